#pragma once

namespace vt {

// Diamond earnings. Carried in the configuration text; nothing in the game reads them. Part of the
// configuration tree; each member is the JSON member of the same name.
class ConfigDiamond {
public:
    int VideoEarning = 20;
    int Multiply = 5;
    int LevelEarningMin = 8;
    int LevelEarningMax = 12;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("VideoEarning", self.VideoEarning);
        visit("Multiply", self.Multiply);
        visit("LevelEarningMin", self.LevelEarningMin);
        visit("LevelEarningMax", self.LevelEarningMax);
    }

    friend bool operator==(const ConfigDiamond&, const ConfigDiamond&) = default;
};

}  // namespace vt
