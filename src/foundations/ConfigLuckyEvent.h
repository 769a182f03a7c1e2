#pragma once

#include <vector>

#include "foundations/ConfigRange.h"

namespace vt {

// Lucky event tuning. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name, and the range beside it in
// Members bounds what the remote configuration may set.
class ConfigLuckyEvent {
public:
    int ImportSongCount = 2;
    int StartSongCount = 4;
    std::vector<int> DiamondPercent{100, 95, 95, 75, 75, 75, 50, 50, 0};  // nine values

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("ImportSongCount", self.ImportSongCount, ConfigRange{0, 100});
        visit("StartSongCount", self.StartSongCount, ConfigRange{0, 100});
        visit("DiamondPercent", self.DiamondPercent,
              ConfigRange<std::vector<int>>{{0, 100}, 0, 100});
    }

    friend bool operator==(const ConfigLuckyEvent&, const ConfigLuckyEvent&) = default;
};

}  // namespace vt
