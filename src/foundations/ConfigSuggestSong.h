#pragma once

#include <string>

#include "foundations/ConfigRange.h"

namespace vt {

// How the next song to suggest is chosen. Part of the configuration tree; each member is the JSON
// member of the same name, and the range beside it in Members bounds what the remote configuration
// may set.
class ConfigSuggestSong {
public:
    std::string Order =
        "video_new,video,diamond_new,diamond,uncomplete";  // suggestion rules, comma-separated,
                                                           // tried in order

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("Order", self.Order, ConfigRange<std::string>{0, 1000});
    }

    friend bool operator==(const ConfigSuggestSong&, const ConfigSuggestSong&) = default;
};

}  // namespace vt
