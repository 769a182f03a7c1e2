#pragma once

#include <string>

#include "app/MainScene.h"
#include "app/SceneTestData.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/SplashScene.h"
#include "content/ProfileMgr.h"
#include "flow/GameMgr.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "support/EngineFixture.h"

namespace vt::test {

// The game's scenes without a window, started as a player who has played before starts them:
// start-up runs to the main menu, which stays up.
class MenuSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        Services::Install(*engine, Settings{});
        RegisterScenes(*engine, kSceneSettings);
        mEvents = engine->Service<GameEventBus>().AddListener([this](const GameEventMessage& m) {
            if (m.eventName == "init_completed")
                reachedMenu = true;
        });
    }
    void TearDown() override {
        mEvents.Reset();
        EngineFixture::TearDown();
    }

    bool ReachMenu() {
        engine->prefs().SetString(ProfileMgr::KEY_PROFILES, kReturningProfile);
        engine->scenes().LoadScene(SplashScene::kName);
        RunUntil(*engine, [this] { return reachedMenu; });
        Frames(2);
        return reachedMenu;
    }
    GameMgr& game() { return *GameMgr::Registered(); }
    FlowGraphController& graph() { return *engine->FindObjectOfType<FlowGraphController>(true); }
    GameObject& View(const char* name) { return *graph().FindView(name); }
    // The named part of the scene below root; root itself (and a failure) when there is none.
    GameObject& Part(GameObject& root, const std::string& name) {
        GameObject* found = FindChild(root, name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : root;
    }
    PopupManager& popups() { return engine->Service<PopupManager>(); }
    bool Shown(const char* popup) {
        const Popup* found = popups().Find(popup);
        return found && found->isVisible();
    }

    bool reachedMenu = false;

private:
    Subscription mEvents;
};

}  // namespace vt::test
