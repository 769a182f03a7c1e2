#pragma once

#include <string>

#include "content/LoadFailure.h"
#include "platform/engine/Component.h"

namespace vt {

class Button;
class GameObject;
class ProgressBar;
class SessionControls;
class Text;

// The loading view of a run: a progress bar with a line such as "Loading audio ... 42%", and,
// when loading fails, an error panel that says what went wrong (the connection, a missing file,
// a damaged one) and whose reload button starts the song's loading again. Its back button, like
// the back key, leaves the song for the menu at any moment, loading or failed.
class Loading : public Component {
public:
    // References set in the view layout.
    ProgressBar* LoadingBar = nullptr;
    Button* ButtonReload = nullptr;
    Button* ButtonBack = nullptr;
    Text* TextInfo = nullptr;
    GameObject* ObjectError = nullptr;
    Text* TextHint = nullptr;  // the error panel's line on what went wrong
    // The session, set in the scene: the reload button asks it to load the song again, the back
    // button to leave it.
    SessionControls* Session = nullptr;

    void SetProgressInfo(const std::string& info, float progress);
    void ShowLoadingError(LoadFailure::Kind why = LoadFailure::Kind::Network);
    // What the error panel says for a failure of that kind.
    static const char* HintFor(LoadFailure::Kind why);
    void HideLoadingError();
    // "Loading audio ... 42%" for ("Loading audio", 0.426).
    static std::string ProgressText(const std::string& info, float progress);

protected:
    void Start() override;

private:
    void ShowInfo(bool visible);
};

}  // namespace vt
