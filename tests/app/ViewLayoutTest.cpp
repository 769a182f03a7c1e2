/*
 * Boots the game from its splash scene to the menu at a given window size, then measures the
 * views' parts as pixel rectangles whose y grows upwards. A test sets the size first, waits in
 * ReachMenu until the menu has reported itself, changes what it needs and runs a frame so that the
 * layout catches up before anything is measured. Box gives the rectangle a part is laid out in and
 * Drawn the narrower or wider one its text really takes; ExpectApart then holds them against the
 * screen and against each other. Lengths in the interface's own units go through the scale factor
 * before they are compared with pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/MainScene.h"
#include "app/SceneTestData.h"
#include "app/Services.h"
#include "app/Settings.h"
#include "app/SplashScene.h"
#include "content/ProfileMgr.h"
#include "flow/GameMgr.h"
#include "foundations/Config.h"
#include "gameplay/Character.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlowGraphController.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/Ingame.h"
#include "screens/MainMenu.h"
#include "screens/Result.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace vt::test {
namespace {

// The smallest rectangle holding both. Start a chain of unions from a real part's box, since an
// empty rectangle at 0, 0 would stretch the result to the screen's corner.
Rect Union(const Rect& a, const Rect& b) {
    const float x = std::min(a.xMin(), b.xMin());
    const float y = std::min(a.yMin(), b.yMin());
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}

// Rectangles that share more than a sliver of a pixel.
bool Overlap(const Rect& a, const Rect& b) {
    // The shared length on an axis is zero for edges that touch and negative for a gap, so
    // neighbours may touch or cross by up to half a pixel of rounding. Both axes must exceed it:
    // boxes in one row share their height but not their width.
    constexpr float kSliver = 0.5f;
    return std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin()) > kSliver &&
           std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin()) > kSliver;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

// The game on screens of the shapes it is played on, from small phones held upright to large
// landscape monitors: the named parts of each view are measured where they are drawn, the texts
// by the game's own font.
class ViewLayoutTest : public EngineFixture,
                       public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The listener is added before any scene loads, so the event that ends ReachMenu cannot be
    // missed. The font may come back null, which is why the tests that measure text assert it
    // first.
    void SetUp() override {
        Services::Install(*engine, Settings{});
        RegisterScenes(*engine, test::kSceneSettings);
        font = Font::Load((AssetsDir() / "fonts" / "DejaVuSans.ttf").string());
        events = engine->Service<GameEventBus>().AddListener([this](const GameEventMessage& m) {
            if (m.eventName == "init_completed")
                reachedMenu = true;
        });
    }
    // The listener captures this fixture, so it is dropped before the base class takes the rest
    // down.
    void TearDown() override {
        events.Reset();
        EngineFixture::TearDown();
    }

    // The stored profile has to be in the prefs before the splash scene loads. The two further
    // frames let the menu settle before it is measured. Callers must assert the result, as the
    // views and the registered GameMgr are dereferenced without a check afterwards.
    bool ReachMenu() {
        engine->prefs().SetString(ProfileMgr::KEY_PROFILES, test::kReturningProfile);
        engine->scenes().LoadScene(SplashScene::kName);
        test::RunUntil(*engine, [this] { return reachedMenu; });
        Frames(2);
        return reachedMenu;
    }

    FlowGraphController& graph() { return *engine->FindObjectOfType<FlowGraphController>(true); }
    GameObject& View(const char* name) { return *graph().FindView(name); }
    // A missing part fails the test by name but yields the root, so the remaining measurements
    // still run instead of following a null pointer.
    GameObject& Part(GameObject& root, const std::string& name) {
        GameObject* found = test::FindChild(root, name);
        EXPECT_NE(found, nullptr) << name;
        return found ? *found : root;
    }
    static Rect Box(GameObject& object) {
        return object.GetComponent<RectTransform>()->screenRect();
    }

    // Where a one-line text is drawn in its box: the width its glyphs take, aligned in the box,
    // a line high.
    Rect Drawn(GameObject& object) {
        const Text& text = *object.GetComponent<Text>();
        const Rect box = Box(object);
        // The font size is in interface units and the box in pixels; scaling the size first makes
        // the glyph widths comparable with the box.
        const float size = text.fontSize() * engine->Service<UiSystem>().scaleFactor();
        const float width = font->Width(text.text(), size);
        const float height = font->LineHeight(size);
        // Centred unless one of the two alignments below applies. In a box from x 100 to 300, a
        // text 60 wide starts at 170 centred, 240 to the right and 100 to the left. The width is
        // not cut to the box, so a text too long for it sticks out and is caught by ExpectApart.
        float x = box.center().x - width / 2;
        if (text.alignment() == TextAlignment::MiddleRight)
            x = box.xMax() - width;
        else if (text.alignment() == TextAlignment::MiddleLeft)
            x = box.xMin();
        return {x, box.center().y - height / 2, width, height};
    }

    Rect ScreenRect() const {
        return {0, 0, static_cast<float>(engine->screen().width()),
                static_cast<float>(engine->screen().height())};
    }
    float Units(float units) { return units * engine->Service<UiSystem>().scaleFactor(); }

    // One pixel of slack on every side absorbs rounding.
    void ExpectOnScreen(const std::string& name, const Rect& r) {
        const Rect screen = ScreenRect();
        EXPECT_TRUE(r.xMin() >= -1 && r.yMin() >= -1 && r.xMax() <= screen.xMax() + 1 &&
                    r.yMax() <= screen.yMax() + 1)
            << name << " " << Describe(r) << " leaves the screen";
    }
    // Takes each pair once, so five parts give ten comparisons. The expectations are not fatal, so
    // one run reports every clash of a shape.
    void ExpectApart(const std::vector<std::pair<std::string, Rect>>& parts) {
        for (size_t i = 0; i < parts.size(); ++i) {
            ExpectOnScreen(parts[i].first, parts[i].second);
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                    << parts[i].first << " " << Describe(parts[i].second) << " overlaps "
                    << parts[j].first << " " << Describe(parts[j].second);
        }
    }
    // A square window counts as upright.
    bool Landscape() const { return engine->screen().width() > engine->screen().height(); }
    std::string Shape() const {
        return std::to_string(engine->screen().width()) + "x" +
               std::to_string(engine->screen().height());
    }

    std::shared_ptr<Font> font;
    bool reachedMenu = false;
    Subscription events;
};

TEST_P(ViewLayoutTest, TheHudKeepsScoreLivesPauseAndProgressApartAtAnyScore) {
    engine->screen().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(ReachMenu());
    ASSERT_NE(font, nullptr);
    graph().ShowView(MainScene::kIngameView);
    Frames(1);
    GameMgr& game = *GameMgr::Registered();
    Ingame& hud = *game.UIViewIngame;
    GameObject& view = View(MainScene::kIngameView);
    // The container is only ever filled up, never emptied, so the counts must rise. Each new pip
    // takes the index it is about to have: the fourth sits at three spacings from the container's
    // origin.
    for (const int lives : {3, 10}) {
        while (static_cast<int>(hud.ObjectLifeContainer->children().size()) < lives) {
            const int i = static_cast<int>(hud.ObjectLifeContainer->children().size());
            engine->Instantiate(hud.ObjectLife, hud.ObjectLifeContainer)
                .transform()
                .SetLocalPosition({Ingame::kLifeSpacing * static_cast<float>(i), 0, 0});
        }
        // From one digit to the ten of 2147483647, the longest an int can show without a sign.
        for (const int score : {0, 9999, 999999999, INT_MAX}) {
            SCOPED_TRACE(Shape() + ", " + std::to_string(lives) + " lives, score " +
                         std::to_string(score));
            hud.SetScore(score);
            Frames(1);
            // Fatal, because the widths below mean nothing unless the whole number is on the
            // label, neither shortened nor left from the previous score.
            ASSERT_EQ(hud.TextScore->text(), std::to_string(score));
            Rect lifeRow = Box(Part(view, "LifeHeart"));
            for (Transform* pip : hud.ObjectLifeContainer->children())
                lifeRow = Union(lifeRow, Box(pip->gameObject()));
            GameObject& progressHolder = Part(view, "IngameProgress");
            Rect progress = Box(progressHolder);
            // The stars and the flyer are added because they may reach beyond the holder's own
            // box.
            for (const char* part : {"Star0", "Star1", "Star2", "Flyer"})
                progress = Union(progress, Box(Part(progressHolder, part)));
            ExpectApart({{"the pause button", Box(hud.ButtonGiveUp->gameObject())},
                         {"the lives", lifeRow},
                         {"the score", Drawn(hud.TextScore->gameObject())},
                         {"the score's label", Drawn(Part(view, "ScoreLabel"))},
                         {"the progress bar", progress}});
            // However long, the score stays readable: at least a third of its full size.
            EXPECT_GE(hud.TextScore->fontSize(), 44);
        }
    }
}

TEST_P(ViewLayoutTest, TheNextSongsLabelSitsOverItsCellClearOfTheControls) {
    engine->screen().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(ReachMenu());
    ASSERT_NE(font, nullptr);
    GameMgr& game = *GameMgr::Registered();
    // Switched on before the view is shown, so that the frame below lays it out with the rest.
    game.UIViewResult->ObjectFlow2->SetActive(true);
    graph().ShowView(MainScene::kResultView);
    Frames(1);
    GameObject& view = View(MainScene::kResultView);
    const Rect label = Drawn(Part(view, "NextLabel"));
    const Rect cell = Box(*game.UIViewResult->SuggestSong);
    SCOPED_TRACE(Shape());
    // Just above the cell, starting over its left end.
    EXPECT_GE(label.yMin(), cell.yMax() - 0.5f);
    // Bounded from both sides with the check above: the label may not sink into the cell, nor
    // float more than 40 units over it. At a scale factor of 0.5 that is 20 pixels.
    EXPECT_LE(label.yMin() - cell.yMax(), Units(40));
    EXPECT_GE(label.xMin(), cell.xMin());
    EXPECT_LE(label.xMin() - cell.xMin(), Units(40));
    ExpectApart({{"the label", label},
                 {"the cell", cell},
                 {"the controls", Box(*game.UIViewResult->ObjectFlow1)},
                 {"the score", Box(*game.UIViewResult->ObjectScore)}});
}

TEST_P(ViewLayoutTest, TheMenuFitsAndIsNoStretchedPhoneOnALandscapeWindow) {
    engine->screen().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(ReachMenu());
    SCOPED_TRACE(Shape());
    GameObject& view = View(MainScene::kMainMenuView);
    const Rect quick = Box(Part(view, "QuickPlay"));
    const Rect list = Box(Part(view, "SongList"));
    ExpectApart({{"the name", Box(Part(view, "Logo"))},
                 {"the quick play", quick},
                 {"the songs' label", Box(Part(view, "SongsLabel"))},
                 {"the first tab", Box(Part(view, "TabEASY"))},
                 {"the list", list}});
    const float middle = ScreenRect().center().x;
    if (Landscape()) {
        // Side by side, the list no wider than a phone's.
        EXPECT_LT(quick.center().x, middle);
        EXPECT_GT(list.center().x, middle);
        EXPECT_LE(list.width, Units(1080) + 1);
    } else {
        EXPECT_LT(quick.yMin(), ScreenRect().yMax());
        // Upright, the two are stacked: the list's top edge lies at or below the quick play's
        // bottom edge.
        EXPECT_LE(list.yMax(), quick.yMin());
        EXPECT_NEAR(list.center().x, middle, 1);
    }
}

TEST_P(ViewLayoutTest, TheRoadsFiveLanesFillASensibleShareOfTheScreen) {
    engine->screen().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(ReachMenu());
    Frames(1);
    GameMgr& game = *GameMgr::Registered();
    // Perspective makes the road narrower with distance, so the lanes are measured at the rider's
    // own depth.
    const float z = game.Character->transform().position().z;
    // Five lanes centred on x = 0 have their middles at -2, -1, 0, 1 and 2 lane distances. The
    // span measured is therefore between the outer lanes' middles, four distances and not the
    // road's full five.
    const float outer = 2 * Config::LaneDistance;
    const Vector3 left = game.MainCamera->WorldToScreenPoint({-outer, 0, z});
    const Vector3 right = game.MainCamera->WorldToScreenPoint({outer, 0, z});
    const Rect screen = ScreenRect();
    SCOPED_TRACE(Shape());
    // Both outer lanes in sight at the rider, and low on the screen, where the rider rides.
    EXPECT_GT(left.x, 0);
    EXPECT_LT(right.x, screen.width);
    EXPECT_GT(left.y, 0);
    EXPECT_LT(left.y, screen.height / 2);
    const float share = (right.x - left.x) / screen.width;
    std::cout << Shape() << ": the outer lanes span " << share << " of the width\n";
    // A landscape window is wide for its height, so a smaller share is enough there: 0.2 of 2560
    // is 512 pixels, while 0.35 of 1080 is 378.
    EXPECT_GT(share, Landscape() ? 0.2f : 0.35f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ViewLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{720, 1280},
                                           std::pair{1080, 2400}, std::pair{1440, 3200},
                                           std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{3840, 2160}, std::pair{2560, 1080}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence an
                             // x between the sizes.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// A window turned from upright to landscape while the menu shows is laid out again at once.
TEST_F(ViewLayoutTest, AResizedWindowGetsTheLayoutOfItsNewShape) {
    // This test has no parameter, so GetParam must not be called here and the sizes are fixed. The
    // halves of the two widths, 640 and 360, are the middles used below.
    engine->screen().SetSize(720, 1280);
    ASSERT_TRUE(ReachMenu());
    // The reference is kept across both turns, so the view must be laid out again in place and not
    // rebuilt.
    GameObject& view = View(MainScene::kMainMenuView);
    const float portraitCamera = engine->FindObjectOfType<GameMgr>(true)->MainCamera->fieldOfView();
    engine->screen().SetSize(1280, 720);
    Frames(1);
    const Rect quick = Box(Part(view, "QuickPlay"));
    const Rect list = Box(Part(view, "SongList"));
    EXPECT_LT(quick.center().x, 640);
    EXPECT_GT(list.center().x, 640);
    EXPECT_LT(GameMgr::Registered()->MainCamera->fieldOfView(), portraitCamera);
    engine->screen().SetSize(720, 1280);
    Frames(1);
    EXPECT_NEAR(Box(Part(view, "SongList")).center().x, 360, 1);
    // Compared exactly: the field of view has to follow from the window's shape alone, with
    // nothing left over from the turn to landscape.
    EXPECT_EQ(GameMgr::Registered()->MainCamera->fieldOfView(), portraitCamera);
}

}  // namespace
}  // namespace vt::test
