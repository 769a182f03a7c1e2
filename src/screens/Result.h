#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "content/SongList.h"
#include "foundations/Timer.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace vt {

class AudioSource;
class Camera;
class GameObject;
class SessionControls;
class Text;

// The result of every run, won or lost: the song's title, the score counted up from 0, the
// earned stars lit one after another, the best score of the song's tab with a "NEW BEST" badge
// when the run beat it, the controls for fewer than three stars or for all three,
// and a suggested next song in a song cell. Each showing gives the ad rules a chance to show an
// interstitial; the back key leaves through "home_finish".
class Result : public Component {
public:
    static constexpr float kScoreCountSeconds = 2;
    // Star i lights kFirstStarSeconds + kStarStepSeconds x i after the view is shown.
    static constexpr float kFirstStarSeconds = 1;
    static constexpr float kStarStepSeconds = 0.5f;
    // The suggestion's press: down to 0.8, back to 0.85, each step 0.15 s.
    static constexpr float kPressScale = 0.8f;
    static constexpr float kReleaseScale = 0.85f;
    static constexpr float kPressSeconds = 0.15f;
    static constexpr const char* kNewBestText = "NEW BEST";

    // References set in the view layout.
    GameObject* SuggestSong = nullptr;  // carries a SelectSong and a Button
    Text* ObjectTitle = nullptr;
    GameObject* ObjectScore = nullptr;     // carries the score Text and the counting sound
    std::vector<GameObject*> ObjectStars;  // each carries a ParticleSystem and an AudioSource
    GameObject* ObjectFlow1 = nullptr;     // fewer than three stars
    GameObject* ObjectFlow2 = nullptr;     // three stars
    Text* TextBest = nullptr;              // "BEST 1234"; hidden without a best
    GameObject* ObjectNewBest = nullptr;   // the badge of a new best
    // References set in the scene: the session (also handed to the suggestion's cell) and the
    // gameplay camera the result switches off.
    SessionControls* Session = nullptr;
    Camera* GameCamera = nullptr;

    // The delay of each earned star; empty for a star not earned.
    std::vector<std::optional<Timer>> mTimerStars;
    int mStar = 0;
    std::int64_t mScore = 0;
    bool mIsStarted = false;

    // The diamond count is not shown. A missing suggestion hides the suggestion cell.
    void SetInfo(const std::string& title, std::int64_t score, int star, int diamond,
                 const SongRef& suggestSongInfo);
    // The best score of the song's tab after the run, and whether the run set it; after SetInfo,
    // which takes an earlier result's badge down.
    void SetBest(std::int64_t best, bool isNewBest);
    std::int64_t GetScore() const { return mScore; }
    void PlayFree(const SongRef& songInfo);
    void Play(const SongRef& songInfo);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void CountScore(std::int64_t score);
    AudioSource* CountingSound() const;
    void ShowSuggestion(const SongRef& suggestSongInfo);
    void UpdateStars(float dt);

    Tween mScoreCount;
    // The counting sound waits for the view to be up: a hidden source cannot play.
    bool mIsCountingSoundPending = false;
    // The suggestion now shown: the cell's click plays it, and only it.
    SongRef mSuggestSongInfo;
    bool mIsSuggestionBound = false;
};

}  // namespace vt
