#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// Gift progress. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name, and the range beside it in
// Members bounds what the remote configuration may set.
class ConfigGift {
public:
    int ProgressCount = 4;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("ProgressCount", self.ProgressCount, ConfigRange{1, 100});
    }

    friend bool operator==(const ConfigGift&, const ConfigGift&) = default;
};

}  // namespace vt
