#pragma once

namespace vt {

// In-app purchase amounts. Carried in the configuration text; nothing in the game reads them. Part
// of the configuration tree; each member is the JSON member of the same name.
class ConfigIAP {
public:
    int DiamondSmall = 120;
    int DiamondMedium = 250;
    int DiamondLarge = 400;
    int DiamondMaximum = 800;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("DiamondSmall", self.DiamondSmall);
        visit("DiamondMedium", self.DiamondMedium);
        visit("DiamondLarge", self.DiamondLarge);
        visit("DiamondMaximum", self.DiamondMaximum);
    }

    friend bool operator==(const ConfigIAP&, const ConfigIAP&) = default;
};

}  // namespace vt
