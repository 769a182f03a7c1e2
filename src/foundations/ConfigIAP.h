#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// In-app purchase amounts. Carried in the configuration text; nothing in the game reads them. Part
// of the configuration tree; each member is the JSON member of the same name, and the range beside
// it in Members bounds what the remote configuration may set.
class ConfigIAP {
public:
    int DiamondSmall = 120;
    int DiamondMedium = 250;
    int DiamondLarge = 400;
    int DiamondMaximum = 800;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("DiamondSmall", self.DiamondSmall, ConfigRange{1, 1000000});
        visit("DiamondMedium", self.DiamondMedium, ConfigRange{1, 1000000});
        visit("DiamondLarge", self.DiamondLarge, ConfigRange{1, 1000000});
        visit("DiamondMaximum", self.DiamondMaximum, ConfigRange{1, 1000000});
    }

    friend bool operator==(const ConfigIAP&, const ConfigIAP&) = default;
};

}  // namespace vt
