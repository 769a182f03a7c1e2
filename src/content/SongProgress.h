#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundations/SongInfo.h"
#include "foundations/TabProgress.h"

namespace vt {

// What the player has earned with one song, as the profile keeps it: whether they unlocked it,
// finished it, played it (which takes its "new" tag off), and the best stars, percent and score
// of each tab. The catalogue holds everything else of a song, so the profile keeps only this, and
// only for a song that has any of it. A song's own Star, Percent and Score are its best over the
// tabs, and come back from them.
//
// Stored as one row, in this order: ["the key", flags, then for each tab played: tab, stars,
// percent, best score]; flags add up 1 (unlocked), 2 (completed) and 4 (played). The key is the
// song's Id when that is short, else a digest of it: 30,000 songs on every tab then fit in half
// of what the key-value store may hold, whatever their ids.
class SongProgress {
public:
    static constexpr int kUnlocked = 1;
    static constexpr int kCompleted = 2;
    static constexpr int kPlayed = 4;
    // Ids up to this long are their own key; a digest is as long, and begins with '#'.
    static constexpr std::size_t kKeyBytes = 12;

    std::string Key;
    bool Unlocked = false;
    bool Completed = false;
    bool Played = false;
    std::vector<TabProgress> Tabs;  // only tabs with something earned

    // The key of the song of that id: the id itself when it is short valid UTF-8 that does not
    // begin with '#', else '#' and the first 64 bits of its BLAKE2b digest in URL-safe base64.
    static std::string KeyOf(std::string_view id);

    // What song holds beyond delivered, its record as the catalogue delivered it: nothing when
    // that is nothing. Without delivered only what is always earned counts (completed, tabs).
    static std::optional<SongProgress> Of(const SongInfo& song, const SongInfo* delivered);
    // A song record of a profile stored before this form (whole catalogue records): what it
    // holds of progress, nothing when it holds none.
    static std::optional<SongProgress> OfStoredRecord(const SongInfo& stored);
    // Gives song what was earned with it: it unlocks, completes and stops being new as earned,
    // takes each tab's best, and its own stars, percent and score are the best over them.
    void ApplyTo(SongInfo& song) const;

    nlohmann::json Row() const;
    // Nothing when row is not one (a damaged profile).
    static std::optional<SongProgress> FromRow(const nlohmann::json& row);

    friend bool operator==(const SongProgress&, const SongProgress&) = default;
};

}  // namespace vt
