/*
 * Builds the song catalogue from its JSON text and answers lookups on it. LoadSong checks the
 * text, falls back to the packaged one, drops what is over the limits and makes two lists with
 * separate records: one to be played with and one kept as delivered. The player's own songs form
 * the tail of both lists, mOwnCount long, and SetOwnSongs swaps that tail without touching the
 * catalogue's part. Until LoadSong has run, GetSong throws and the lookups by id give null or 0.
 */
#include "content/SongMgr.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "content/SongPath.h"
#include "foundations/Config.h"
#include "foundations/SongData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// A catalogue text is a JSON object with a "List" array; anything else is not one.
bool IsCatalogue(const std::string& text) {
    const auto parsed = JsonText::Parse(text);
    return parsed.value && parsed.value->is_object() && parsed.value->contains("List") &&
           (*parsed.value)["List"].is_array();
}

// Songs whose Path names no web address nor packaged file, by kind, for the log.
struct PathRefusals {
    int fileAddresses = 0;
    int leavingAssets = 0;

    // False when the song's Path is refused (and counted).
    bool Allows(const SongInfo& song) {
        switch (SongPath::Of(song.Path)) {
            case SongPath::Kind::FileAddress:
                ++fileAddresses;
                return false;
            case SongPath::Kind::LeavesAssets:
                ++leavingAssets;
                return false;
            default:
                return true;
        }
    }
    int total() const { return fileAddresses + leavingAssets; }
    void Report() const {
        if (fileAddresses > 0) {
            Log::Error("Songs: " + std::to_string(fileAddresses) +
                       " song(s) with a file: Path left out: a song is a web address or a "
                       "packaged file");
        }
        if (leavingAssets > 0) {
            Log::Error("Songs: " + std::to_string(leavingAssets) +
                       " song(s) with a Path that leaves the packaged assets (\"/\" or \"..\") "
                       "left out");
        }
    }
};

// A server's catalogue is taken as far as the game is made for: no song with an overlong text
// (it would stretch the menu and every save of the profile, and an Id or Path cut short would
// name another song), none whose Path names a file of the device (SongPath), and no more than
// kMaxSongs songs, the first ones kept. The packaged catalogue is held to the same.
void KeepWithinLimits(SongData& data) {
    // One counter for each text limit, at the same index as in kTextLimits, so the report below
    // can name the member that was too long.
    std::array<int, SongInfo::kTextLimits.size()> overlong{};
    PathRefusals paths;
    std::vector<SongInfo> kept;
    kept.reserve(std::min(data.List.size(), SongData::kMaxSongs));
    for (SongInfo& song : data.List) {
        // The Path is checked before the room left, so that refused songs beyond the limit are
        // counted too; the sum of usable songs below relies on that. A song is counted for one
        // reason at most, an overlong text coming first.
        if (const int text = song.OverlongText(); text >= 0)
            ++overlong[static_cast<size_t>(text)];
        else if (paths.Allows(song) && kept.size() < SongData::kMaxSongs)
            kept.push_back(std::move(song));
    }
    paths.Report();
    for (size_t i = 0; i < overlong.size(); ++i) {
        if (overlong[i] == 0)
            continue;
        const SongInfo::TextLimit& limit = SongInfo::kTextLimits[i];
        Log::Error("Songs: " + std::to_string(overlong[i]) + " song(s) with a " + limit.member +
                   " over " + std::to_string(limit.maxBytes) + " bytes left out");
    }
    // Moving songs out leaves the size of data.List as it was, so it still counts every song
    // delivered. With 10 songs, 2 overlong and 1 refused for its Path, the sum starts at 1,
    // reaches 3, and 7 are usable.
    const size_t usable = data.List.size() - static_cast<size_t>(std::accumulate(
                                                 overlong.begin(), overlong.end(), paths.total()));
    if (usable > SongData::kMaxSongs) {
        Log::Error("Songs: " + std::to_string(usable) + " songs in the catalogue; only the first " +
                   std::to_string(SongData::kMaxSongs) + " are offered");
    }
    data.List = std::move(kept);
}

SongListRef ToList(const SongData& data) {
    auto list = std::make_shared<SongVector>();
    for (const SongInfo& song : data.List)
        list->push_back(std::make_shared<SongInfo>(song));
    return list;
}

// Items are taken as they stand, spaces included: "video, diamond" gives "video" and " diamond",
// and the second matches no rule. An empty text gives one empty item.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.push_back(text.substr(start));
    return items;
}

}  // namespace

void SongMgr::LoadSong(const std::string& data) {
    std::string text = data;
    if (!IsCatalogue(text)) {
        Log::Error(
            "Songs: the catalogue text is not a JSON object with a \"List\" array; using "
            "the packaged catalogue");
        const auto packaged = application().LoadPackagedText("Songs");
        // The packaged text has to pass the same check. An empty text from here on means no
        // catalogue, and the lists then come out empty, not null.
        text = packaged && IsCatalogue(*packaged) ? *packaged : "";
        if (text.empty())
            Log::Error("Songs: the packaged catalogue cannot be read; no songs");
    }
    SongData songs = text.empty() ? SongData{} : SongData::FromJsonText(text);
    // The limits are applied before either list is made, so both hold the same songs at the same
    // places. Saving the profile looks for a delivered record at the song's own place first.
    KeepWithinLimits(songs);
    SongList = ToList(songs);
    SongListDefault = ToList(songs);  // equal values, records of its own
    // The new lists hold catalogue songs alone. With the old count left in place, SetOwnSongs
    // would cut that many of them off the end.
    mOwnCount = 0;
    if (OwnSongs)
        SetOwnSongs(OwnSongs());
}

SongVector SongMgr::SetOwnSongs(const SongVector& own) {
    SongVector before;
    if (!SongList || !SongListDefault)
        return before;
    // The number of catalogue songs, which come first in both lists: with 12 songs listed and 2 of
    // them the player's own, places 0 to 9 stay and the rest is replaced.
    const auto kept = static_cast<std::ptrdiff_t>(SongList->size() - mOwnCount);
    // Copied before the erase, so the caller gets the old records even when the list was their
    // last owner.
    before.assign(SongList->begin() + kept, SongList->end());
    SongList->erase(SongList->begin() + kept, SongList->end());
    SongListDefault->resize(static_cast<size_t>(kept));
    // The list shares the records handed over, while the default list gets a copy of each as it is
    // now, so later changes to a record do not reach the copy. No entry of own may be null.
    for (const SongRef& song : own) {
        SongList->push_back(song);
        SongListDefault->push_back(std::make_shared<SongInfo>(*song));
    }
    mOwnCount = own.size();
    return before;
}

// The record is changed in place and not replaced, because the profile and the menu hold the same
// pointer. An empty Tag in song leaves the record's tag alone.
void SongMgr::SetSong(int index, const SongInfo& song) {
    SongInfo& record = *SongList->at(index);
    record.TakeProgressOf(song);
    if (!song.Tag.empty())
        record.Tag = song.Tag;
}

SongRef SongMgr::GetSong(int index) const {
    // The same exception that at() throws for a bad position, so callers have one case to handle.
    // A negative index becomes a huge unsigned one and ends there too.
    if (!SongList)
        throw std::out_of_range("the catalogue is not loaded");
    return SongList->at(index);
}

SongRef SongMgr::GetSongDefaultById(const std::string& id) const {
    if (!SongListDefault)
        return nullptr;
    for (const SongRef& song : *SongListDefault) {
        if (song->Id == id)
            return song;
    }
    return nullptr;
}

// Gives 0 for an id that is not listed as well, so the result alone does not tell an unknown id
// from the first song.
int SongMgr::GetSongIndexById(const std::string& id) const {
    if (!SongList)
        return 0;
    for (size_t i = 0; i < SongList->size(); ++i) {
        if ((*SongList)[i]->Id == id)
            return static_cast<int>(i);
    }
    return 0;
}

bool SongMgr::Matches(const std::string& rule, const SongInfo& song) {
    // The four rules for locked songs differ by price (Diamond 0 or above) and by the new tag, so
    // a song matches at most one of them. An unlocked song that is completed matches no rule.
    const bool isNew = song.IsNew();
    if (rule == "video_new")
        return song.Locked && song.Diamond == 0 && isNew;
    if (rule == "diamond_new")
        return song.Locked && song.Diamond > 0 && isNew;
    if (rule == "video")
        return song.Locked && song.Diamond == 0 && !isNew;
    if (rule == "diamond")
        return song.Locked && song.Diamond > 0 && !isNew;
    if (rule == "uncomplete")
        return !song.Locked && !song.Completed;
    return false;  // an unknown rule finds nothing
}

SongRef SongMgr::GetSuggestSongs(const SongRef& /*songInfo*/) const {
    if (IsEmpty())
        return nullptr;
    // A song of the player's own that cannot be played is no suggestion.
    SongVector candidates;
    std::copy_if(SongList->begin(), SongList->end(), std::back_inserter(candidates),
                 [](const SongRef& song) { return song && song->IsPlayable(); });
    if (candidates.empty())
        return nullptr;
    // The order of the rules counts before the order of the menu: with "video,uncomplete", a
    // locked song with Diamond 0 and no new tag is chosen even when an unlocked, uncompleted one
    // stands above it.
    for (const std::string& rule : SplitAtCommas(Config::Remote.SuggestSong.Order)) {
        for (const SongRef& song : candidates) {
            if (Matches(rule, *song))
                return song;
        }
    }
    // Reached when no rule found a song; the draw is among all playable songs, completed ones
    // included. The check for an empty list above keeps the range from being empty.
    return candidates[random().Range(0, static_cast<int>(candidates.size()))];
}

int SongMgr::GetCompleteSongCount() const {
    int count = 0;
    if (SongList) {
        for (const SongRef& song : *SongList)
            count += song->Completed ? 1 : 0;
    }
    return count;
}

}  // namespace vt
