#pragma once

namespace vt {

// The rider's lives per run. Part of the configuration tree; each member is the JSON member of the
// same name.
class ConfigLife {
public:
    int Max = 3;            // lives at the start of a run
    int ComboBonus = 9999;  // carried in the text only
    float DelayBonus = 5;   // carried in the text only

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Max", self.Max);
        visit("ComboBonus", self.ComboBonus);
        visit("DelayBonus", self.DelayBonus);
    }

    friend bool operator==(const ConfigLife&, const ConfigLife&) = default;
};

}  // namespace vt
