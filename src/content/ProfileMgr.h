#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/Difficulty.h"
#include "content/Profiles.h"
#include "platform/engine/Component.h"

namespace vt {

class SongMgr;

// Keeps the player's progress between launches, as one JSON text under "profiles" in the
// key-value store: what was earned with each song that earned anything (Profiles). Initialised once
// per start, right after the catalogue; from then on its song list is the catalogue's own, and
// every change is saved at once. Songs are found by record identity: the records the menu cells and
// the session hold are the catalogue's.
//
// Progress is kept per tab (the difficulty a song was played on) and, over every tab, in the
// song's own Star, Percent and Score. A profile stored before tabs were kept holds only the
// latter, earned on Easy (the one tab played then): it loads as that song's Easy progress.
class ProfileMgr : public Component {
public:
    static constexpr const char* KEY_PROFILES = "profiles";
    // Where a stored text that is not a profile is kept, so that no progress is destroyed by it.
    static constexpr const char* KEY_PROFILES_UNREADABLE = "profiles.unreadable";
    static constexpr const char* KEY_SONG_BUY = "song_buy";

    void Init();
    void Load();
    void Save();
    static SongRef GetSongById(const SongVector& songs, const std::string& id);
    void UnlockSong(const SongRef& songInfo);
    // Fails with std::out_of_range for a position outside the list.
    bool IsSongLocked(int index) const;
    // Keeps the stars and the percent of a run on tab where they beat the tab's; true when
    // either did.
    bool UpdateSongProcess(const SongRef& songInfo, Difficulty tab, int star, int percent);
    // Keeps a run's score on tab when it beats the tab's best; true then (a new best).
    bool UpdateBestScore(const SongRef& songInfo, Difficulty tab, std::int64_t score);
    void UpdateSongComplete(const SongRef& songInfo);
    // Takes the "new" tag off a song once it is played; any other tag stays.
    void UpdateSongTag(const SongRef& songInfo);
    void AddSong(const SongRef& songInfo);
    void DeleteSong(const SongRef& songInfo);
    // A song that leaves the list while the game runs (a file of the player's own taken away)
    // keeps what it earned, as one the catalogue lacks at start-up does (at most
    // Profiles::kMaxAbsent of them, those gone longest let go first); one that comes takes what
    // was kept for it.
    void KeepAbsent(const SongInfo& song);
    void TakeKept(const SongRef& song);
    // Records how many songs are unlocked, for the analytics side.
    void TrackingSongBuy();

    const std::string& LastSongId() const { return mProfiles.LastSongId; }
    void SetLastSongId(const std::string& id);
    bool IsFirstLaunch() const { return mProfiles.IsFirstLaunch; }
    void SetIsFirstLaunch(bool value);
    bool isLoaded() const { return mIsLoaded; }
    // Whether this start is the first launch, also before the profile is initialised: true
    // unless a stored profile says otherwise.
    bool IsFirstLaunchStored() const;
    const Profiles& profiles() const { return mProfiles; }

    vt::SongMgr* SongMgr = nullptr;

private:
    bool Contains(const SongRef& songInfo) const;
    void StartFresh();
    void Merge(const std::vector<SongProgress>& stored);
    void MergeOldForm(std::vector<SongInfo>& stored);
    void KeepAbsentWithinBound();
    // An old record's progress becomes its Easy tab's.
    static void MoveProgressToEasy(SongInfo& song);

    Profiles mProfiles;
    bool mIsLoaded = false;
};

}  // namespace vt
