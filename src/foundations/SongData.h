#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/SongInfo.h"

namespace vt {

// The song list as it travels as text: the catalogue ("Songs") is the JSON form of this record,
// an object whose one member "List" holds the songs in menu order.
class SongData {
public:
    // The most songs a catalogue offers: the menu and the profile are made for this many.
    static constexpr size_t kMaxSongs = 10000;

    std::vector<SongInfo> List;

    // Reads a catalogue text; what cannot be read is logged under context and left out (an
    // element of "List" that is not an object) or kept at its default (a member of the wrong
    // type). A text that is not JSON gives an empty list.
    static SongData FromJsonText(std::string_view text, const std::string& context = "Songs");
    std::string ToJsonText() const;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit&& visit) {
        visit("List", self.List);
    }

    friend bool operator==(const SongData&, const SongData&) = default;
};

}  // namespace vt
