/*
 * Shows loading progress or a loading error, and passes the two buttons on to the session. Each
 * progress report fills the bar and brings back the text line; an error hides that line and opens
 * the panel with a hint chosen by the kind of failure.
 */
#include "screens/Loading.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"

namespace vt {

std::string Loading::ProgressText(const std::string& info, float progress) {
    return info + " ... " + std::to_string(ViewKit::WholePercent(progress)) + "%";
}

void Loading::Start() {
    // Both handlers read Session when clicked, so it may be set after Start has run.
    ViewKit::BindClick(ButtonReload, *this, [this] {
        if (Session)
            Session->GameReload();
    });
    ViewKit::BindClick(ButtonBack, *this, [this] {
        if (Session)
            Session->CancelLoading();
    });
}

void Loading::SetProgressInfo(const std::string& info, float progress) {
    if (LoadingBar)
        LoadingBar->SetFraction(progress);
    if (TextInfo)
        TextInfo->SetText(ProgressText(info, progress));
    // The error handling may have hidden the line.
    ShowInfo(true);
}

const char* Loading::HintFor(LoadFailure::Kind why) {
    // None leaves the switch by its own case rather than a default, so a compiler can point out a
    // kind added later without a hint. None and unlisted values get the general text at the end.
    switch (why) {
        case LoadFailure::Kind::Network:
            return "Check your connection\nand try again.";
        case LoadFailure::Kind::Missing:
            return "The song's file is missing.\nTry again later or pick another song.";
        case LoadFailure::Kind::Damaged:
            return "The song's file is damaged.\nTry again later or pick another song.";
        case LoadFailure::Kind::None:
            break;
    }
    return "Try again.";
}

void Loading::ShowLoadingError(LoadFailure::Kind why) {
    ShowInfo(false);
    // The hint is written before the panel is shown, so the panel does not open with the text of
    // an earlier failure.
    if (TextHint)
        TextHint->SetText(HintFor(why));
    ViewKit::Show(ObjectError, true);
}

void Loading::HideLoadingError() {
    // The line comes back with the next progress report of the new attempt.
    ShowInfo(false);
    ViewKit::Show(ObjectError, false);
}

void Loading::ShowInfo(bool visible) {
    if (TextInfo)
        ViewKit::Show(&TextInfo->gameObject(), visible);
}

}  // namespace vt
