#pragma once

#include <vector>

namespace vt {

// Lucky event tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name.
class ConfigLuckyEvent {
public:
    int ImportSongCount = 2;
    int StartSongCount = 4;
    std::vector<int> DiamondPercent{100, 95, 95, 75, 75, 75, 50, 50, 0};  // nine values

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("ImportSongCount", self.ImportSongCount);
        visit("StartSongCount", self.StartSongCount);
        visit("DiamondPercent", self.DiamondPercent);
    }

    friend bool operator==(const ConfigLuckyEvent&, const ConfigLuckyEvent&) = default;
};

}  // namespace vt
