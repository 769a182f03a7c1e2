#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/SongList.h"

namespace vt {

// The player's saved progress: the song played last, whether this is the first launch, and the
// songs with their progress. After the profile is loaded, Songs is the catalogue's own list;
// Absent holds the stored records of songs this launch's catalogue lacks, kept so that their
// progress comes back with them.
class Profiles {
public:
    std::string LastSongId;
    bool IsFirstLaunch = true;
    SongListRef Songs;
    std::vector<SongInfo> Absent;

    // The stored text: {"LastSongId", "IsFirstLaunch", "Songs": [songs in catalogue order, then
    // the absent ones]}.
    std::string ToJsonText() const;

    // The stored form as read back, with the songs as plain records.
    struct Stored {
        std::string LastSongId;
        bool IsFirstLaunch = true;
        std::vector<SongInfo> Songs;

        template <typename Self, typename Visit>
        static void Members(Self& self, Visit&& visit) {
            visit("LastSongId", self.LastSongId);
            visit("IsFirstLaunch", self.IsFirstLaunch);
            visit("Songs", self.Songs);
        }
    };
    // Nothing when the text is not a profile: not JSON, not an object, or without a "Songs"
    // array. Members of the wrong type keep their defaults (logged).
    static std::optional<Stored> FromJsonText(const std::string& text);
};

}  // namespace vt
