#pragma once

#include "foundations/Timer.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace vt {

class FlowGraphController;
class MainMenu;
class ProfileMgr;
class SongMgr;

// The last step of start-up, in the main scene: waits for the user interface's flow graph and for
// the remote configuration, builds the configuration, the catalogue, the profile and the song list
// from it, keeps the start view up for at least 3 seconds, and then sends "init_completed".
class Init : public Component {
public:
    enum class STATE { NONE = 0, INIT_UI = 1, INIT_REMOTE_CONFIG = 2, WAITING = 3 };

    void SetState(STATE state) { mState = state; }
    STATE state() const { return mState; }
    void OnRemoteConfigFetchComplete(bool result);

    vt::SongMgr* SongMgr = nullptr;
    vt::ProfileMgr* ProfileMgr = nullptr;
    FlowGraphController* MainGraph = nullptr;
    MainMenu* UIViewMainMenu = nullptr;

    STATE mState = STATE::NONE;
    Timer mTimerWaiting;
    bool mIsRemoteConfigFetchCompleted = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Subscription mFetchReport;
};

}  // namespace vt
