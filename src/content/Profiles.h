#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/SongList.h"
#include "content/SongProgress.h"

namespace vt {

// The player's saved progress: the song played last, whether this is the first launch, and what
// was earned with each song. After the profile is loaded, Songs is the catalogue's own list;
// Absent holds what was earned with songs this launch's list lacks (a server that left a song
// out for a while, a file taken from the songs folder), oldest first, kept so that it comes back
// with them.
//
// Stored as {"LastSongId", "IsFirstLaunch", "Progress": [one row per song that has earned
// anything (SongProgress), the listed songs in list order, then the absent ones]}. A profile of
// the form before ("Songs": whole catalogue records, every song) is read as well, and the next
// save writes it in this form.
class Profiles {
public:
    // Beyond this many, the absent songs longest gone lose their progress.
    static constexpr std::size_t kMaxAbsent = 10000;

    std::string LastSongId;
    bool IsFirstLaunch = true;
    SongListRef Songs;
    std::vector<SongProgress> Absent;

    // delivered is the list as the catalogue delivered it (SongMgr's untouched copy): only what
    // a song holds beyond that is kept.
    std::string ToJsonText(const SongVector& delivered) const;

    // The stored form as read back.
    struct Stored {
        std::string LastSongId;
        bool IsFirstLaunch = true;
        std::vector<SongProgress> Progress;  // in stored order
        // A profile of the form before: its whole records, and nothing in Progress.
        std::optional<std::vector<SongInfo>> OldSongs;
        int damagedRows = 0;

        // The stored progress of the song of that id, the first when it is there twice.
        const SongProgress* Find(std::string_view id) const;
    };
    // Nothing when the text is not a profile: not JSON, not an object, or with neither a
    // "Progress" nor a "Songs" array. Members of the wrong type keep their defaults, rows that
    // are not rows are left out (logged).
    static std::optional<Stored> FromJsonText(const std::string& text);
};

}  // namespace vt
