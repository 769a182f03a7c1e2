#pragma once

#include <string>

#include "content/Difficulty.h"
#include "content/SongList.h"

namespace vt {

class RunModel;

// What the screens may ask of the game session. Each screen is handed it by its scene, so a
// screen reaches the session only through these calls and the named game events (retry,
// continue, share and the like go through the event router), and a test can stand in for the
// session.
class SessionControls {
public:
    virtual ~SessionControls() = default;

    // The run as the player has played it so far: what the HUD, revival and result show.
    virtual const RunModel& run() const = 0;

    // Whether this launch of the game is the player's first (the first ride then teaches).
    virtual bool IsFirstLaunch() const = 0;

    // Choosing songs on the menu and the result.
    virtual void SetSong(const SongRef& song) = 0;
    // The song chosen last: the one being played, loaded or just played; none before any.
    virtual const SongRef& currentSong() const = 0;
    virtual int GetLastSongIndex() const = 0;
    // The tab the next runs are played on (the menu's choice).
    virtual void SetDifficulty(Difficulty difficulty) = 0;
    virtual Difficulty difficulty() const = 0;
    // The song the next day's reminder invites the player to.
    virtual std::string GetNotificationSong() const = 0;
    // Unlocking a locked song by watching a rewarded video.
    virtual void ShowRewardVideoForUnlock(const SongRef& song) = 0;

    // During a run. Only a run being played (or waiting for its first tap) can be paused and
    // given up: not after its last note, nor once its last life is lost.
    virtual bool CanPause() const = 0;
    virtual bool IsGamePause() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // While a resume counts down: the whole seconds left (3, 2, 1); 0 otherwise.
    virtual int ResumeCountdown() const { return 0; }
    virtual void GiveUp() = 0;
    // A song that failed to load, tried again.
    virtual void GameReload() = 0;
    // A song being loaded, or whose load failed, left for the menu.
    virtual void CancelLoading() = 0;

    // Between runs: the result screen offers the ad rules a place for an interstitial.
    virtual void ShowInterstitial() = 0;
};

}  // namespace vt
