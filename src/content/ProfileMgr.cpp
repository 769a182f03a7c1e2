/*
 * Keeps the player's progress on the songs and its stored text in step. Init reads the stored
 * profile and lays it over the records SongMgr gives out, or starts a fresh one; from then on
 * mProfiles.Songs points at that same list, so the update methods change the records the rest of
 * the game sees. Each change that counts is followed by Save, which writes the whole profile as
 * one text. Progress of songs the list lacks waits in mProfiles.Absent until TakeKept puts it back
 * on its song.
 */
#include "content/ProfileMgr.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "content/SongMgr.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace vt {

// SongMgr must have its song list by now, since both ways on go through it. The key alone decides:
// a text that is there but cannot be read is dealt with in Load.
void ProfileMgr::Init() {
    if (engine().prefs().HasKey(KEY_PROFILES)) {
        Load();
        return;
    }
    StartFresh();
}

void ProfileMgr::StartFresh() {
    mProfiles.Songs = SongMgr->GetSongs();
    // Progress a catalogue delivers with its songs is taken as what a profile of its time held.
    for (const SongRef& song : *mProfiles.Songs) {
        if (song)
            MoveProgressToEasy(*song);
    }
    // Set before Save, which writes nothing while the profile is not loaded.
    mIsLoaded = true;
    Save();
}

void ProfileMgr::Load() {
    KeyValueStore& store = engine().prefs();
    const std::string text = store.GetString(KEY_PROFILES);
    auto stored = Profiles::FromJsonText(text);
    if (!stored) {
        // The player's progress must not be lost to a damaged text: it is kept aside, and the
        // game goes on with a fresh profile.
        Log::Error("profiles: the stored profile cannot be read; it is kept under \"" +
                   std::string(KEY_PROFILES_UNREADABLE) + "\" and a fresh profile starts");
        // Done before StartFresh, whose Save writes over KEY_PROFILES. There is one such place, so
        // a later unreadable text replaces an earlier one.
        store.SetString(KEY_PROFILES_UNREADABLE, text);
        mProfiles = Profiles{};
        StartFresh();
        return;
    }
    if (stored->damagedRows > 0) {
        Log::Error("profiles: " + std::to_string(stored->damagedRows) +
                   " damaged song record(s) left out; the others are read");
    }
    mProfiles.LastSongId = stored->LastSongId;
    mProfiles.IsFirstLaunch = stored->IsFirstLaunch;
    if (stored->OldSongs)
        MergeOldForm(*stored->OldSongs);
    else
        Merge(stored->Progress);
    KeepAbsentWithinBound();
    mProfiles.Songs = SongMgr->GetSongs();
    // Counts the Locked flags, so it comes after the merge and after Songs is set.
    TrackingSongBuy();
    mIsLoaded = true;
}

// Looked up by key, so that a list of thousands of songs loads in one pass; a stored profile
// that repeats a song counts its first record.
void ProfileMgr::Merge(const std::vector<SongProgress>& stored) {
    // The views point into stored, which must stay unchanged while the map and the set are in use.
    std::unordered_map<std::string_view, const SongProgress*> storedByKey;
    for (const SongProgress& progress : stored)
        storedByKey.try_emplace(progress.Key, &progress);
    std::unordered_set<std::string_view> offered;
    for (const SongRef& song : *SongMgr->GetSongs()) {
        std::string key = SongProgress::KeyOf(song->Id);
        if (const auto found = storedByKey.find(key); found != storedByKey.end()) {
            found->second->ApplyTo(*song);
            // The view from the map goes in, not one of key, which is gone at the end of this
            // round.
            offered.insert(found->first);
        }
    }
    // A song this list lacks (a server that left it out for a while) keeps its record.
    mProfiles.Absent.clear();
    // Walks stored in its own order, so the songs longest gone stay in front for
    // KeepAbsentWithinBound. The pointer test drops repeats: of A, B, A with only B on offer, just
    // the first A is kept.
    for (const SongProgress& progress : stored) {
        if (!offered.contains(progress.Key) && storedByKey.at(progress.Key) == &progress)
            mProfiles.Absent.push_back(progress);
    }
}

// A profile of the form before held a whole record of every song; what it held of progress is
// taken over, and the next save writes the form of today.
void ProfileMgr::MergeOldForm(std::vector<SongInfo>& stored) {
    const SongListRef& catalogue = SongMgr->GetSongs();
    // Comes before the records are handed to SetSong or turned into SongProgress, so that both see
    // the progress under its tab.
    for (SongInfo& song : stored)
        MoveProgressToEasy(song);
    std::unordered_map<std::string_view, const SongInfo*> storedById;
    for (const SongInfo& song : stored)
        storedById.try_emplace(song.Id, &song);
    std::unordered_set<std::string_view> offered;
    for (size_t i = 0; i < catalogue->size(); ++i) {
        const std::string& id = (*catalogue)[i]->Id;
        offered.insert(id);
        if (const auto saved = storedById.find(id); saved != storedById.end())
            SongMgr->SetSong(static_cast<int>(i), *saved->second);
    }
    mProfiles.Absent.clear();
    for (const SongInfo& song : stored) {
        if (offered.contains(song.Id) || storedById.at(song.Id) != &song)
            continue;
        // A record that yields no progress leaves nothing behind.
        if (auto progress = SongProgress::OfStoredRecord(song))
            mProfiles.Absent.push_back(std::move(*progress));
    }
}

// The songs longest gone make room first, so that the profile stays within what the store holds
// however many songs come and go.
void ProfileMgr::KeepAbsentWithinBound() {
    // The front is the oldest, because KeepAbsent adds at the back: with three too many, the first
    // three go.
    std::vector<SongProgress>& absent = mProfiles.Absent;
    if (absent.size() <= Profiles::kMaxAbsent)
        return;
    const size_t dropped = absent.size() - Profiles::kMaxAbsent;
    absent.erase(absent.begin(), absent.begin() + static_cast<std::ptrdiff_t>(dropped));
    Log::Warning("profiles: the progress of " + std::to_string(dropped) +
                 " song(s) no longer listed is let go, those gone longest first; the last " +
                 std::to_string(Profiles::kMaxAbsent) + " are kept");
}

// Before loading this does nothing, so an early call cannot replace the stored progress with an
// empty profile.
void ProfileMgr::Save() {
    if (!mIsLoaded)
        return;
    const SongListRef& delivered = SongMgr ? SongMgr->SongListDefault : nullptr;
    engine().prefs().SetString(KEY_PROFILES,
                               mProfiles.ToJsonText(delivered ? *delivered : SongVector{}));
}

// Gives the first match, or null when no song has the id. The list must hold no null entries.
SongRef ProfileMgr::GetSongById(const SongVector& songs, const std::string& id) {
    for (const SongRef& song : songs) {
        if (song->Id == id)
            return song;
    }
    return nullptr;
}

// Compares the references, not the ids: another record with the same Id does not count. The update
// methods use this to turn away null and songs outside the profile.
bool ProfileMgr::Contains(const SongRef& songInfo) const {
    return songInfo && mProfiles.Songs &&
           std::find(mProfiles.Songs->begin(), mProfiles.Songs->end(), songInfo) !=
               mProfiles.Songs->end();
}

void ProfileMgr::UnlockSong(const SongRef& songInfo) {
    if (Contains(songInfo))
        songInfo->Locked = false;
    Save();
}

// Throws std::out_of_range without a list, and equally for an index outside it, negative ones
// included.
bool ProfileMgr::IsSongLocked(int index) const {
    if (!mProfiles.Songs)
        throw std::out_of_range("the profile is not loaded");
    return mProfiles.Songs->at(index)->Locked;
}

// A song that already has tabs is left alone, so progress kept by difficulty is not overwritten.
// The song's own figures stay as they are.
void ProfileMgr::MoveProgressToEasy(SongInfo& song) {
    if (!song.Tabs.empty() || (song.Star == 0 && song.Percent == 0 && song.Score == 0))
        return;
    TabProgress& easy = song.ProgressFor(static_cast<int>(Difficulty::Easy));
    easy.Star = song.Star;
    easy.Percent = song.Percent;
    easy.Best = song.Score;
}

// Stars and percent rise separately: with 2 stars and 70 percent held, a run of 1 star and 85
// percent leaves 2 and 85, saves and returns true.
bool ProfileMgr::UpdateSongProcess(const SongRef& songInfo, Difficulty tab, int star, int percent) {
    if (!Contains(songInfo))
        return false;
    TabProgress& progress = songInfo->ProgressFor(static_cast<int>(tab));
    bool improved = false;
    if (star > progress.Star) {
        progress.Star = star;
        improved = true;
    }
    if (percent > progress.Percent) {
        progress.Percent = percent;
        improved = true;
    }
    // The song's own figures are the best over its tabs: 3 stars on Easy stay 3 after 1 star on
    // Hard.
    songInfo->Star = std::max(songInfo->Star, star);
    songInfo->Percent = std::max(songInfo->Percent, percent);
    if (improved)
        Save();
    return improved;
}

// An equal score is no new best: it returns false and saves nothing.
bool ProfileMgr::UpdateBestScore(const SongRef& songInfo, Difficulty tab, std::int64_t score) {
    if (!Contains(songInfo))
        return false;
    TabProgress& progress = songInfo->ProgressFor(static_cast<int>(tab));
    if (score <= progress.Best)
        return false;
    progress.Best = score;
    songInfo->Score = std::max(songInfo->Score, score);
    Save();
    return true;
}

void ProfileMgr::UpdateSongComplete(const SongRef& songInfo) {
    if (!Contains(songInfo))
        return;
    songInfo->Completed = true;
    Save();
}

void ProfileMgr::UpdateSongTag(const SongRef& songInfo) {
    if (!Contains(songInfo) || !songInfo->IsNew())
        return;
    songInfo->Tag = "hidden";
    Save();
}

// The new song goes in front, so every index held from before, as for IsSongLocked, is now one too
// low.
void ProfileMgr::AddSong(const SongRef& songInfo) {
    if (!mProfiles.Songs)
        mProfiles.Songs = std::make_shared<SongVector>();
    mProfiles.Songs->insert(mProfiles.Songs->begin(), songInfo);
    Save();
}

void ProfileMgr::DeleteSong(const SongRef& songInfo) {
    if (mProfiles.Songs)
        std::erase(*mProfiles.Songs, songInfo);
    Save();
}

// Nothing is saved: the stored profile holds the song's progress already, and the next start
// finds it absent the same way.
void ProfileMgr::KeepAbsent(const SongInfo& song) {
    if (!mIsLoaded)
        return;
    auto progress = SongProgress::Of(song, nullptr);
    if (!progress)
        return;
    // One record a song: the older one goes and the new one joins at the back, as the song gone
    // most recently.
    std::erase_if(mProfiles.Absent,
                  [&progress](const SongProgress& kept) { return kept.Key == progress->Key; });
    mProfiles.Absent.push_back(std::move(*progress));
    KeepAbsentWithinBound();
}

// The way back from KeepAbsent: the record is applied first, then erased, as erasing ends its
// life. Nothing is saved here.
void ProfileMgr::TakeKept(const SongRef& song) {
    const std::string key = SongProgress::KeyOf(song->Id);
    const auto found = std::find_if(mProfiles.Absent.begin(), mProfiles.Absent.end(),
                                    [&key](const SongProgress& kept) { return kept.Key == key; });
    if (found == mProfiles.Absent.end())
        return;
    found->ApplyTo(*song);
    mProfiles.Absent.erase(found);
}

void ProfileMgr::TrackingSongBuy() {
    int unlocked = 0;
    if (mProfiles.Songs) {
        for (const SongRef& song : *mProfiles.Songs)
            unlocked += song->Locked ? 0 : 1;
    }
    engine().prefs().SetInt(KEY_SONG_BUY, unlocked);
}

// Can be asked before Init: it then reads the store itself and changes nothing. No profile, or one
// that cannot be read, counts as a first launch.
bool ProfileMgr::IsFirstLaunchStored() const {
    if (mIsLoaded)
        return mProfiles.IsFirstLaunch;
    KeyValueStore& store = engine().prefs();
    if (!store.HasKey(KEY_PROFILES))
        return true;
    const auto stored = Profiles::FromJsonText(store.GetString(KEY_PROFILES));
    return !stored || stored->IsFirstLaunch;
}

// Belongs after Init: before it nothing is written, and Load puts the stored id in place of this
// one.
void ProfileMgr::SetLastSongId(const std::string& id) {
    mProfiles.LastSongId = id;
    Save();
}

void ProfileMgr::SetIsFirstLaunch(bool value) {
    mProfiles.IsFirstLaunch = value;
    Save();
}

}  // namespace vt
