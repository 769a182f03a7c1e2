/*
 * Steps start-up through a small state machine, one state at most per frame, while the fetch
 * report arrives separately through a callback. The callback rebuilds the game's data and raises a
 * flag; Update looks at that flag only once the flow graph is ready, so either may finish first.
 */
#include "flow/Init.h"

#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "foundations/Config.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "screens/MainMenu.h"
#include "services/RemoteConfigFetcher.h"

namespace vt {

void Init::Awake() {
    mTimerWaiting.SetDuration(3);
    if (Camera* camera = Camera::main(engine()))
        camera->SetEnabled(false);
}

void Init::Start() {
    mFetchReport = Subscription(RemoteConfigFetcher::onCompleted,
                                [this](bool result) { OnRemoteConfigFetchComplete(result); });
    SetState(STATE::INIT_UI);
}

void Init::Update() {
    // Advances in every state, so waiting for the graph and the fetch counts towards the 3
    // seconds: if both are ready after 1 second, about 2 remain.
    mTimerWaiting.Update(time().deltaTime());
    switch (mState) {
        case STATE::INIT_UI:
            if (MainGraph && MainGraph->IsInitialized())
                SetState(STATE::INIT_REMOTE_CONFIG);
            break;
        case STATE::INIT_REMOTE_CONFIG:
            if (mIsRemoteConfigFetchCompleted)
                SetState(STATE::WAITING);
            break;
        case STATE::WAITING:
            if (mTimerWaiting.IsDone()) {
                // Leaving WAITING before sending keeps later frames from sending the event again.
                SetState(STATE::NONE);
                engine().Service<GameEventBus>().Send("init_completed");
            }
            break;
        case STATE::NONE:
            break;
    }
}

void Init::OnRemoteConfigFetchComplete(bool /*result*/) {
    // Whatever the fetch brought: the service now holds the fetched values or its defaults.
    RemoteConfigService& remote = engine().Service<RemoteConfigService>();
    Config::Remote = RemoteGameConfig::FromJsonText(remote.GetString("GameConfig"));
    if (SongMgr)
        SongMgr->LoadSong(remote.GetString("Songs"));
    if (ProfileMgr)
        ProfileMgr->Init();
    // Reads the catalogue filled above, so it has to follow LoadSong.
    if (UIViewMainMenu && SongMgr)
        UIViewMainMenu->CreateSongList(*SongMgr->GetSongs());
    // Set last, so Update moves on only after the steps above have run.
    mIsRemoteConfigFetchCompleted = true;
}

}  // namespace vt
