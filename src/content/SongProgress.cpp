/*
 * Converts between a song's record and the compact row that is saved for it. Of compares a song
 * with its delivered record and gives nothing when there is no progress to keep; OfStoredRecord
 * does the same for a record of the older profile form. Row and FromRow write and read the JSON
 * array, and ApplyTo puts the progress back on a song. Key ties a row to its song, so saving and
 * searching both have to go through KeyOf.
 */
#include "content/SongProgress.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "content/Difficulty.h"
#include "foundations/RunModel.h"
#include "platform/engine/Utf8Text.h"

namespace vt {
namespace {

constexpr std::size_t kDigestBytes = 8;
constexpr std::size_t kTabFields = 4;

bool Earned(const TabProgress& tab) {
    return tab.Star != 0 || tab.Percent != 0 || tab.Best != 0;
}

std::vector<TabProgress> EarnedTabs(const std::vector<TabProgress>& tabs) {
    std::vector<TabProgress> earned;
    std::copy_if(tabs.begin(), tabs.end(), std::back_inserter(earned), Earned);
    return earned;
}

// A whole number in [low, high], as a JSON number of the row holds it.
std::optional<std::int64_t> Whole(const nlohmann::json& value, std::int64_t low,
                                  std::int64_t high) {
    std::int64_t number = 0;
    // nlohmann's is_number_integer is true for unsigned numbers as well, so those are tested
    // first. Comparing them while still unsigned keeps a value above INT64_MAX from turning
    // negative in the cast. A number with a fraction part, even 3.0, is refused.
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        if (unsignedNumber > static_cast<std::uint64_t>(high))
            return std::nullopt;
        number = static_cast<std::int64_t>(unsignedNumber);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

}  // namespace

std::string SongProgress::KeyOf(std::string_view id) {
    // A short, valid id is its own key. One that begins with '#' is hashed too, so that it cannot
    // pass for a digest key, and so is invalid UTF-8, which JSON text cannot hold.
    if (id.size() <= kKeyBytes && !id.starts_with('#') && Utf8Text::IsValid(id))
        return std::string(id);
    static const bool ready = sodium_init() >= 0;
    (void)ready;  // the digest works either way; the library only picks its fastest code
    std::array<unsigned char, crypto_generichash_BYTES_MIN> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(id.data()), id.size(), nullptr, 0);
    // The length includes the closing zero: 8 bytes make 11 characters without padding, so the
    // array has 12 and the key, with its '#', is 12 characters long.
    constexpr std::size_t kTextBytes =
        sodium_base64_ENCODED_LEN(kDigestBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::array<char, kTextBytes> text{};
    sodium_bin2base64(text.data(), text.size(), digest.data(), kDigestBytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return "#" + std::string(text.data());
}

std::optional<SongProgress> SongProgress::Of(const SongInfo& song, const SongInfo* delivered) {
    SongProgress progress;
    progress.Key = KeyOf(song.Id);
    progress.Unlocked = !song.Locked;
    progress.Completed = song.Completed;
    progress.Played = delivered && delivered->IsNew() && !song.IsNew();
    progress.Tabs = EarnedTabs(song.Tabs);
    bool worth = !progress.Tabs.empty() || progress.Played;
    if (delivered) {
        // Being unlocked or completed counts when the song was not delivered that way. Without a
        // delivered record nobody can tell whether the song was unlocked by the player, so that
        // alone earns no row.
        worth = worth || (progress.Unlocked && delivered->Locked) ||
                (progress.Completed && !delivered->Completed);
    } else {
        worth = worth || progress.Completed;
    }
    if (!worth)
        return std::nullopt;
    return progress;
}

std::optional<SongProgress> SongProgress::OfStoredRecord(const SongInfo& stored) {
    SongProgress progress;
    progress.Key = KeyOf(stored.Id);
    progress.Unlocked = !stored.Locked;
    progress.Completed = stored.Completed;
    // Such a profile kept the tag itself, and it stood for the catalogue's.
    progress.Played = !stored.Tag.empty() && !stored.IsNew();
    progress.Tabs = EarnedTabs(stored.Tabs);
    // There is no delivered record to compare with here, so an unlocked song is kept on that
    // ground alone, while Played by itself is not enough.
    if (!progress.Unlocked && !progress.Completed && progress.Tabs.empty())
        return std::nullopt;
    return progress;
}

// Progress is merged and never lowered, so applying the same row twice changes nothing more. A tab
// with 2 stars and 80 percent that meets a stored 3 and 60 ends with 3 and 80.
void SongProgress::ApplyTo(SongInfo& song) const {
    if (Unlocked)
        song.Locked = false;
    if (Completed)
        song.Completed = true;
    if (Played && song.IsNew())
        song.Tag = "hidden";
    for (const TabProgress& tab : Tabs) {
        TabProgress& kept = song.ProgressFor(tab.Tab);
        kept.Star = std::max(kept.Star, tab.Star);
        kept.Percent = std::max(kept.Percent, tab.Percent);
        kept.Best = std::max(kept.Best, tab.Best);
        // The row has no values for the song as a whole, so they are raised from the tabs.
        song.Star = std::max(song.Star, tab.Star);
        song.Percent = std::max(song.Percent, tab.Percent);
        song.Score = std::max(song.Score, tab.Best);
    }
}

nlohmann::json SongProgress::Row() const {
    nlohmann::json row = nlohmann::json::array();
    row.push_back(Key);
    row.push_back((Unlocked ? kUnlocked : 0) | (Completed ? kCompleted : 0) |
                  (Played ? kPlayed : 0));
    // Four numbers for each tab, in the order FromRow reads them: a song with two tabs gives a row
    // of 10 elements.
    for (const TabProgress& tab : Tabs) {
        row.push_back(tab.Tab);
        row.push_back(tab.Star);
        row.push_back(tab.Percent);
        row.push_back(tab.Best);
    }
    return row;
}

std::optional<SongProgress> SongProgress::FromRow(const nlohmann::json& row) {
    // The size is tested before 2 is taken from it, since the unsigned result would wrap round. A
    // row of 6 holds one whole tab; one of 5 is refused.
    if (!row.is_array() || row.size() < 2 || (row.size() - 2) % kTabFields != 0 ||
        !row[0].is_string() || row[0].get_ref<const std::string&>().empty())
        return std::nullopt;
    const auto flags = Whole(row[1], 0, kUnlocked | kCompleted | kPlayed);
    if (!flags)
        return std::nullopt;
    SongProgress progress;
    progress.Key = row[0].get<std::string>();
    progress.Unlocked = (*flags & kUnlocked) != 0;
    progress.Completed = (*flags & kCompleted) != 0;
    progress.Played = (*flags & kPlayed) != 0;
    for (std::size_t at = 2; at < row.size(); at += kTabFields) {
        // The ranges are checked before the casts below, so no value is cut short by becoming an
        // int. One bad field refuses the whole row, not just its tab.
        const auto tab = Whole(row[at], 0, static_cast<int>(Difficulty::NUM_TYPE) - 1);
        const auto star = Whole(row[at + 1], 0, RunModel::kStars);
        const auto percent = Whole(row[at + 2], 0, 100);
        const auto best = Whole(row[at + 3], 0, INT64_MAX);
        if (!tab || !star || !percent || !best)
            return std::nullopt;
        progress.Tabs.push_back(
            {static_cast<int>(*tab), static_cast<int>(*star), static_cast<int>(*percent), *best});
    }
    return progress;
}

}  // namespace vt
