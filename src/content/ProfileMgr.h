#pragma once

#include <string>

#include "content/Profiles.h"
#include "platform/engine/Component.h"

namespace vt {

class SongMgr;

// Keeps the player's progress between launches, as one JSON text under "profiles" in the
// key-value store. Initialised once per start, right after the catalogue; from then on its song
// list is the catalogue's own, and every change is saved at once. Songs are found by record
// identity: the records the menu cells and the session hold are the catalogue's.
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
    bool UpdateSongProcess(const SongRef& songInfo, int star, int percent);
    void UpdateSongComplete(const SongRef& songInfo);
    void UpdateSongTag(const SongRef& songInfo);
    void AddSong(const SongRef& songInfo);
    void DeleteSong(const SongRef& songInfo);
    // A song that leaves the list while the game runs (a file of the player's own taken away)
    // keeps its record, as one the catalogue lacks at start-up does; one that comes takes the
    // record kept for it.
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
    bool Kept(const std::string& id) const;
    void StartFresh();

    Profiles mProfiles;
    bool mIsLoaded = false;
};

}  // namespace vt
