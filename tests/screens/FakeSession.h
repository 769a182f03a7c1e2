#pragma once

#include <string>
#include <vector>

#include "foundations/RunModel.h"
#include "screens/SessionControls.h"

namespace vt::test {

// A stand-in for the game session that the screens are handed in their tests: it records what
// the screens ask of it and shows a run the test sets.
class FakeSession : public SessionControls {
public:
    const RunModel& run() const override { return runModel; }
    bool IsFirstLaunch() const override { return firstLaunch; }
    void SetSong(const SongRef& song) override { this->song = song; }
    const SongRef& currentSong() const override { return song; }
    int GetLastSongIndex() const override { return lastSongIndex; }
    void SetDifficulty(Difficulty difficulty) override { tab = difficulty; }
    Difficulty difficulty() const override { return tab; }
    std::string GetNotificationSong() const override { return notificationSong; }
    void ShowRewardVideoForUnlock(const SongRef& song) override { unlockAsked.push_back(song); }
    bool CanPause() const override { return pausable; }
    bool IsGamePause() const override { return paused; }
    int ResumeCountdown() const override { return countdown; }
    void Pause() override {
        paused = true;
        countdown = 0;  // a pause stops a resume's countdown
        calls.push_back("Pause");
    }
    void Resume() override {
        paused = false;
        calls.push_back("Resume");
    }
    void GiveUp() override { calls.push_back("GiveUp"); }
    void GameReload() override { calls.push_back("GameReload"); }
    void CancelLoading() override { calls.push_back("CancelLoading"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }

    int Count(const std::string& call) const {
        int count = 0;
        for (const std::string& made : calls)
            count += made == call ? 1 : 0;
        return count;
    }

    RunModel runModel;
    SongRef song;
    bool firstLaunch = false;
    int lastSongIndex = 0;
    Difficulty tab = Difficulty::Easy;
    std::string notificationSong;
    std::vector<SongRef> unlockAsked;
    bool pausable = true;
    bool paused = false;
    // The whole seconds a resume has left to count (the run still paused meanwhile); 0: none.
    int countdown = 0;
    // Pause, Resume, GiveUp, GameReload, CancelLoading and ShowInterstitial, in the order they
    // came.
    std::vector<std::string> calls;
};

}  // namespace vt::test
