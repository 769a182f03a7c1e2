#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Diamond earnings. Carried in the configuration text; nothing in the game reads them. Part of the
// configuration tree; each member is the JSON member of the same name, and the range beside it in
// Members bounds what the remote configuration may set.
class ConfigDiamond {
public:
    int VideoEarning = 20;
    int Multiply = 5;
    int LevelEarningMin = 8;
    int LevelEarningMax = 12;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("VideoEarning", self.VideoEarning, ConfigRange{0, 100000});
        visit("Multiply", self.Multiply, ConfigRange{1, 100});
        visit("LevelEarningMin", self.LevelEarningMin, ConfigRange{0, 100000});
        visit("LevelEarningMax", self.LevelEarningMax, ConfigRange{0, 100000});
    }

    friend bool operator==(const ConfigDiamond&, const ConfigDiamond&) = default;
};

}  // namespace vt
