#pragma once

namespace vt {

// Gift progress. Carried in the configuration text; nothing in the game reads it. Part of the
// configuration tree; each member is the JSON member of the same name.
class ConfigGift {
public:
    int ProgressCount = 4;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("ProgressCount", self.ProgressCount);
    }

    friend bool operator==(const ConfigGift&, const ConfigGift&) = default;
};

}  // namespace vt
