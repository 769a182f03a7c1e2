/*
 * Raises the camera events by hand to check that fog is off only for the camera whose object also
 * holds OverrideFog. The flag lives in the engine's shared RenderSettings service, so a change
 * left behind by one camera would show up in the other's draw.
 */
#include "gameplay/OverrideFog.h"

#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/RenderSettings.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class OverrideFogTest : public EngineFixture {
protected:
    OverrideFogTest() {
        engine->Service<RenderSettings>().fog = true;
        GameObject& menu = Create("MenuCamera");
        menuCamera = &menu.AddComponent<Camera>();
        menu.AddComponent<OverrideFog>();
        gameCamera = &Create("GameCamera").AddComponent<Camera>();
    }
    bool Fog() { return engine->Service<RenderSettings>().fog; }

    Camera* menuCamera = nullptr;
    Camera* gameCamera = nullptr;
};

TEST_F(OverrideFogTest, OnlyItsOwnCameraDrawsWithoutFog) {
    // Both flags start opposite to the expected result, so a handler that never ran would fail the
    // test.
    bool fogSeenByMenu = true;
    bool fogSeenByGame = false;
    Subscription menuDraw(menuCamera->onPreRender, [&] { fogSeenByMenu = Fog(); });
    Subscription gameDraw(gameCamera->onPreRender, [&] { fogSeenByGame = Fog(); });
    menuCamera->onPreRender.Invoke();
    menuCamera->onPostRender.Invoke();
    gameCamera->onPreRender.Invoke();
    gameCamera->onPostRender.Invoke();
    EXPECT_FALSE(fogSeenByMenu);
    EXPECT_TRUE(fogSeenByGame);
    EXPECT_TRUE(Fog());
}

// Catches a post-render that switches fog on outright instead of restoring the earlier value.
TEST_F(OverrideFogTest, SceneWithoutFogStaysWithout) {
    engine->Service<RenderSettings>().fog = false;
    menuCamera->onPreRender.Invoke();
    menuCamera->onPostRender.Invoke();
    EXPECT_FALSE(Fog());
}

}  // namespace
}  // namespace vt::test
