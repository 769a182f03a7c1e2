#pragma once

#include "foundations/ConfigRange.h"

namespace vt {

// The rider's lives per run. Part of the configuration tree; each member is the JSON member of the
// same name, and the range beside it in Members bounds what the remote configuration may set.
class ConfigLife {
public:
    int Max = 3;            // lives at the start of a run
    int ComboBonus = 9999;  // carried in the text only
    float DelayBonus = 5;   // carried in the text only

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        // The run's view makes one icon per life.
        visit("Max", self.Max, ConfigRange{1, 10});
        visit("ComboBonus", self.ComboBonus, ConfigRange{0, 1000000});
        visit("DelayBonus", self.DelayBonus, ConfigRange{0.f, 3600.f});
    }

    friend bool operator==(const ConfigLife&, const ConfigLife&) = default;
};

}  // namespace vt
