#include <gtest/gtest.h>

#include "app/MenuSceneFixture.h"
#include "platform/engine/Application.h"
#include "platform/ui/Button.h"
#include "screens/PopupQuit.h"
#include "screens/PopupSettings.h"

namespace vt::test {
namespace {

using QuitPopupViewTest = MenuSceneFixture;

// The back key on the menu asks whether to quit; asked again it closes the question; the confirm
// key quits. A popup of the menu closes first, without the question.
TEST_F(QuitPopupViewTest, EscapeOnTheMenuAsksWhetherToQuit) {
    ASSERT_TRUE(ReachMenu());
    backend.PressKey(KeyCode::Escape);
    Seconds(0.5);
    EXPECT_TRUE(Shown(PopupQuit::kPopupName));
    backend.PressKey(KeyCode::Escape);
    Seconds(0.5);
    EXPECT_FALSE(Shown(PopupQuit::kPopupName));
    EXPECT_FALSE(engine->application().quitRequested());

    popups().Show(PopupSettings::kPopupName);
    Seconds(0.5);
    backend.PressKey(KeyCode::Escape);
    Seconds(0.5);
    EXPECT_FALSE(Shown(PopupSettings::kPopupName));
    EXPECT_FALSE(Shown(PopupQuit::kPopupName));

    backend.PressKey(KeyCode::Escape);
    Seconds(0.5);
    ASSERT_TRUE(Shown(PopupQuit::kPopupName));
    backend.PressKey(KeyCode::Return);
    Frames(2);
    EXPECT_TRUE(engine->application().quitRequested());
}

TEST_F(QuitPopupViewTest, StayingClosesTheQuestion) {
    ASSERT_TRUE(ReachMenu());
    backend.PressKey(KeyCode::Escape);
    Seconds(0.5);
    PopupQuit* quit = engine->FindObjectOfType<PopupQuit>(true);
    ASSERT_NE(quit, nullptr);
    quit->ButtonStay->Click();
    Seconds(0.5);
    EXPECT_FALSE(Shown(PopupQuit::kPopupName));
    EXPECT_FALSE(engine->application().quitRequested());
}

}  // namespace
}  // namespace vt::test
