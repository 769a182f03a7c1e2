#pragma once

#include <cstdint>

#include <optional>
#include <string>

#include "content/SongList.h"
#include "foundations/Timer.h"
#include "platform/engine/Component.h"

namespace vt {

class Button;
class ProgressBar;
class Text;

// The revival offer after the last life is lost: it counts the run's completion up to the
// percentage reached and, when a rewarded video is ready, offers to continue by watching it, with
// a 3-second countdown after which the no-thanks button appears as well. Its two buttons raise
// "revival_click" and "revival_no_thanks" through their click events (set in the layout).
class Revival : public Component {
public:
    static constexpr float kCountUpSeconds = 3;
    static constexpr float kCountdownSeconds = 3;

    // References set in the view layout.
    vt::ProgressBar* ProgressBar = nullptr;
    Text* TextPercent = nullptr;
    vt::ProgressBar* ProgressCountdown = nullptr;
    Button* ButtonWatchAds = nullptr;
    Button* ButtonNoThanks = nullptr;

    // The countdown; none when no video is offered.
    std::optional<Timer> mTimerContinue;
    bool mIsStarted = false;

    // The song and the score are not shown.
    void SetInfo(const SongRef& songInfo, float percent, std::int64_t score);
    bool IsShowContinue() const;
    // "73% COMPLETE" for 0.734.
    static std::string PercentText(float fraction);

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace vt
