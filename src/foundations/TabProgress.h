#pragma once

#include <cstdint>

namespace vt {

// The best the player has done on one tab of a song's chart (a tab is the chart's density, from
// the sparse Easy to the dense Hard): the stars, the share of the song reached in percent and the
// best score. Tab is the tab's number, as the session's difficulty counts it. Every field is the
// member of the same name in the stored profile.
class TabProgress {
public:
    int Tab = 0;
    int Star = 0;
    int Percent = 0;
    std::int64_t Best = 0;  // a dense hour of perfect passes passes an int

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Tab", self.Tab);
        visit("Star", self.Star);
        visit("Percent", self.Percent);
        visit("Best", self.Best);
    }

    friend bool operator==(const TabProgress&, const TabProgress&) = default;
};

}  // namespace vt
