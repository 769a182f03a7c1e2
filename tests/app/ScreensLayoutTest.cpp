#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MenuSceneFixture.h"
#include "app/ui/IngameView.h"
#include "content/SongMgr.h"
#include "flow/GameMgr.h"
#include "gameplay/Character.h"
#include "gameplay/UICharacter.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "screens/Ingame.h"
#include "screens/Loading.h"
#include "screens/MainMenu.h"
#include "screens/PopupGiveUp.h"
#include "screens/PopupLoading.h"
#include "screens/PopupQuit.h"
#include "screens/PopupSettings.h"
#include "screens/PopupSongsFolder.h"
#include "screens/Result.h"
#include "screens/Revival.h"
#include "screens/SelectSong.h"

namespace vt::test {
namespace {

// The longest score a run can have.
constexpr std::int64_t kLongestScore = std::numeric_limits<std::int64_t>::max();

std::string Describe(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " +
           std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.width)) +
           " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

// Within the other rectangle, but for a pixel's rounding.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kPixel = 1;
    return inner.xMin() >= outer.xMin() - kPixel && inner.yMin() >= outer.yMin() - kPixel &&
           inner.xMax() <= outer.xMax() + kPixel && inner.yMax() <= outer.yMax() + kPixel;
}

bool Apart(const Rect& a, const Rect& b) {
    constexpr float kSliver = 0.5f;
    return std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin()) <= kSliver ||
           std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin()) <= kSliver;
}

// Every screen of the game laid out on windows of the shapes it is played on, looked at as the
// renderer sees it: each text's lines measured with the game's font where they are drawn, each
// panel and the riders where they are. Every text lies inside the screen, within its own box's
// width, and inside the panel it is drawn on (the nearest element above it with a picture or a
// colour, a button, a badge, a dialog); the riders are in sight and clear of the buttons.
class ScreensLayoutTest : public MenuSceneFixture,
                          public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MenuSceneFixture::SetUp();
        font = Font::Load((AssetsDir() / Font::kUiFontFile).string());
        ASSERT_NE(font, nullptr);
        engine->screen().SetSize(GetParam().first, GetParam().second);
        ASSERT_TRUE(ReachMenu());
    }

    std::string Shape() const {
        return std::to_string(engine->screen().width()) + "x" +
               std::to_string(engine->screen().height());
    }
    Rect Screen() const {
        return {0, 0, static_cast<float>(engine->screen().width()),
                static_cast<float>(engine->screen().height())};
    }
    static Rect Box(const GameObject& object) {
        return object.GetComponent<RectTransform>()->screenRect();
    }

    // Where a text's lines are drawn in its box, as the renderer lays them out.
    Rect Drawn(const UiDrawItem& item) {
        const Rect box = item.bounds;
        const auto lines = font->Lines(item.text->text(), item.fontSize, box.width);
        float width = 0;
        for (std::string_view line : lines)
            width = std::max(width, font->Width(line, item.fontSize));
        const float height =
            (static_cast<float>(lines.size()) - 1) * font->LineHeight(item.fontSize) +
            font->Ascent(item.fontSize) - font->Descent(item.fontSize);
        const int column = static_cast<int>(item.text->alignment()) % 3;
        const int row = static_cast<int>(item.text->alignment()) / 3;
        const float x = column == 0   ? box.xMin()
                        : column == 1 ? box.center().x - width / 2
                                      : box.xMax() - width;
        const float y = row == 0   ? box.yMax() - height
                        : row == 1 ? box.center().y - height / 2
                                   : box.yMin();
        return {x, y, width, height};
    }

    // The panel a text is drawn on: the nearest element at or above it with a visible picture or
    // colour that does not cover the whole screen (a view's backdrop, a popup's scrim).
    const GameObject* PanelOf(const GameObject& text) const {
        for (const Transform* at = &text.transform(); at; at = at->parent()) {
            const GameObject& object = at->gameObject();
            const Image* image = object.GetComponent<Image>();
            if (!image || !image->enabled() || image->color().a <= 0.01f)
                continue;
            const Rect box = Box(object);
            if (box.width >= Screen().width - 1 && box.height >= Screen().height - 1)
                continue;
            return &object;
        }
        return nullptr;
    }

    // Every text drawn under root, checked; how many.
    int ExpectTextsFit(const GameObject& root, const std::string& what) {
        SCOPED_TRACE(Shape() + ", " + what);
        int checked = 0;
        for (const UiDrawItem& item : engine->Service<UiSystem>().DrawList()) {
            if (!item.text || item.text->text().empty() || item.color.a <= 0.01f ||
                !item.object->transform().IsChildOf(root.transform()))
                continue;
            ++checked;
            const std::string name = item.object->name() + " \"" + item.text->text() + "\"";
            const Rect drawn = Drawn(item);
            EXPECT_LE(drawn.width, item.bounds.width + 1)
                << name << " " << Describe(drawn) << " is wider than its box "
                << Describe(item.bounds);
            // A text of a list shows in its window; the list's cells are looked at on their own.
            if (!item.clipped) {
                EXPECT_TRUE(Inside(drawn, Screen()))
                    << name << " " << Describe(drawn) << " leaves the screen";
            }
            if (const GameObject* panel = PanelOf(*item.object)) {
                EXPECT_TRUE(Inside(drawn, Box(*panel)))
                    << name << " " << Describe(drawn) << " leaves its panel " << panel->name()
                    << " " << Describe(Box(*panel));
            }
        }
        return checked;
    }

    // The bounds on the screen of every mesh drawn under an object, seen by a camera.
    static Rect SeenBy(const Camera& camera, const GameObject& object) {
        Vector2 low(1e9f), high(-1e9f);
        for (const MeshRenderer* part : object.GetComponentsInChildren<MeshRenderer>(true)) {
            const Matrix4 place = part->transform().localToWorldMatrix();
            for (const Vector3& point : part->mesh()->positions) {
                const Vector3 seen = camera.WorldToScreenPoint(Vector3(place * Vector4(point, 1)));
                low = glm::min(low, Vector2(seen));
                high = glm::max(high, Vector2(seen));
            }
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }

    void ShowPopup(const char* name) {
        popups().Show(name);
        Seconds(0.5);
    }
    void HidePopups() {
        while (popups().IsAnyVisible())
            popups().Hide(popups().LastShown()->popupName());
        Seconds(0.5);
    }

    std::shared_ptr<Font> font;
};

// The songs the menu shows at their longest: a long name, a best score of ten digits, the
// player's own song that cannot be played with the longest of reasons, the one that plays.
TEST_P(ScreensLayoutTest, TheMenuItsCellsAndItsPopups) {
    GameObject& menuView = View(MainScene::kMainMenuView);
    MainMenu& menu = *game().UIViewMainMenu;
    SongMgr& songs = *game().SongMgr;
    const SongRef own = songs.GetSong(1);
    own->Name = "A Song Of The Player's Own With A Long Name Indeed";
    own->Tag = "Your songs";
    own->Unplayable =
        "no sound (the sound font /usr/share/sounds/sf2/FluidR3_GM.sf2 cannot be read)";
    songs.GetSong(0)->ProgressFor(0).Best = kLongestScore;
    menu.RefreshSongList(*songs.GetSongs());
    Seconds(1);
    EXPECT_GT(ExpectTextsFit(menuView, "the menu"), 20);

    // In every cell the parts shown keep apart: the title, the badge, the stars, the preview
    // control, the best score, the faces, the reason of the one that cannot be played.
    ASSERT_NE(menu.GetCell(1), nullptr);
    EXPECT_TRUE(menu.GetCell(1)->TextReason->gameObject().activeInHierarchy());
    std::vector<std::pair<const GameObject*, Rect>> drawnTexts;
    for (const UiDrawItem& item : engine->Service<UiSystem>().DrawList()) {
        if (item.text && !item.text->text().empty())
            drawnTexts.emplace_back(item.object, Drawn(item));
    }
    const auto where = [&](const GameObject& part) {
        for (const auto& [object, rect] : drawnTexts) {
            if (object == &part)
                return rect;
        }
        return Box(part);
    };
    int cells = 0;
    for (int index = 0; index < menu.songCount(); ++index) {
        SelectSong* cell = menu.GetCell(index);
        if (!cell)
            continue;
        ++cells;
        std::vector<std::pair<std::string, Rect>> parts;
        for (const GameObject* part :
             {&cell->Title->gameObject(), cell->ObjectTag, cell->ObjectStarContainer,
              cell->ObjectListen, &cell->TextBest->gameObject(), cell->ObjectPlay,
              cell->ObjectUnlock, &cell->TextReason->gameObject()}) {
            if (part && part->activeInHierarchy())
                parts.emplace_back(part->name(), where(*part));
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(Inside(parts[i].second, Box(cell->gameObject())))
                << Shape() << ", cell " << index << ": " << parts[i].first << " leaves it";
            for (size_t j = i + 1; j < parts.size(); ++j) {
                // The best score lies inside the stars' holder, past the three stars.
                if (parts[i].first == "Stars" && parts[j].first == "Best")
                    continue;
                EXPECT_TRUE(Apart(parts[i].second, parts[j].second))
                    << Shape() << ", cell " << index << ": " << parts[i].first << " "
                    << Describe(parts[i].second) << " and " << parts[j].first << " "
                    << Describe(parts[j].second);
            }
        }
    }
    EXPECT_GE(cells, 3);

    // The rider in the room between the buttons along the top and the quick-play button.
    const Camera* stage = FindChild(menuView, "MenuCamera")->GetComponent<Camera>();
    const Rect rider = SeenBy(*stage, menu.UICharacter->gameObject());
    SCOPED_TRACE(Shape());
    EXPECT_TRUE(Inside(rider, Screen())) << "the menu rider " << Describe(rider);
    for (const char* part : {"QuickPlay", "OwnSongsFolder", "ButtonSettings", "Logo"}) {
        EXPECT_TRUE(Apart(rider, Box(Part(menuView, part))))
            << "the menu rider " << Describe(rider) << " and " << part << " "
            << Describe(Box(Part(menuView, part)));
    }
    EXPECT_GT(rider.height, Screen().height * 0.08f) << "large enough to see";

    // Its popups, the path of the songs folder at its longest.
    PopupSongsFolder* folder = engine->FindObjectOfType<PopupSongsFolder>(true);
    ASSERT_NE(folder, nullptr);
    folder->TextPath->SetText(
        "/home/a-player-with-a-long-name/.local/share/Vromtune/Vromtune/"
        "songs");
    for (const char* popup :
         {PopupQuit::kPopupName, PopupSongsFolder::kPopupName, PopupSettings::kPopupName}) {
        ShowPopup(popup);
        GameObject& root = popups().Find(popup)->gameObject();
        EXPECT_GT(ExpectTextsFit(root, popup), 2);
        HidePopups();
    }
}

// The settings' values between their buttons, clear of both, at their longest.
TEST_P(ScreensLayoutTest, TheSettingsValuesKeepClearOfTheirButtons) {
    ShowPopup(PopupSettings::kPopupName);
    PopupSettings& settings = *engine->FindObjectOfType<PopupSettings>(true);
    settings.TextOffset->SetText(PopupSettings::OffsetText(-250));
    settings.TextMusic->SetText(PopupSettings::VolumeText(1));
    Frames(1);
    const std::vector<std::pair<Text*, std::pair<Button*, Button*>>> rows = {
        {settings.TextMusic, {settings.ButtonMusicDown, settings.ButtonMusicUp}},
        {settings.TextEffects, {settings.ButtonEffectsDown, settings.ButtonEffectsUp}},
        {settings.TextOffset, {settings.ButtonOffsetDown, settings.ButtonOffsetUp}}};
    SCOPED_TRACE(Shape());
    for (const auto& [value, buttons] : rows) {
        const Rect drawn = Box(value->gameObject());
        for (Button* button : {buttons.first, buttons.second}) {
            EXPECT_TRUE(Apart(drawn, Box(button->gameObject())))
                << value->text() << " " << Describe(drawn) << " and " << button->gameObject().name()
                << " " << Describe(Box(button->gameObject()));
        }
    }
}

// The ride: the hint before the first tap, the song's name, the combo's word and length at their
// longest, the named first perfect, the score at its longest; the rider on the road in sight.
TEST_P(ScreensLayoutTest, TheRideAndWhatItSays) {
    GameObject& hudView = View(MainScene::kIngameView);
    graph().ShowView(MainScene::kIngameView);
    Ingame& hud = *game().UIViewIngame;
    const SongRef song = game().SongMgr->GetSong(0);
    song->Name = "The Longest Name A Song Of The Catalogue Could Have";
    game().SetSong(song);
    hud.ShowTutorial();
    Frames(2);
    EXPECT_GE(ExpectTextsFit(hudView, "the hint"), 6);

    hud.HideTutorial();
    for (int combo : {1, 6, 76, 12345, INT_MAX}) {
        hud.SetCombo(combo);
        hud.SetScore(kLongestScore);
        hud.TextCoach->SetText(Ingame::kFirstPerfectText);
        hud.TextCoach->gameObject().SetActive(true);
        Frames(1);
        EXPECT_GE(ExpectTextsFit(hudView, "combo " + std::to_string(combo)), 5);
        // Clear of the stars along the right edge.
        for (const char* star : {"Star0", "Star1", "Star2"}) {
            const Rect at = Box(Part(hudView, star));
            for (const Text* text : {hud.TextCombo, hud.TextComboCount, hud.TextCoach}) {
                EXPECT_TRUE(Apart(Box(text->gameObject()), at))
                    << text->gameObject().name() << " " << Describe(Box(text->gameObject()))
                    << " and " << star << " " << Describe(at);
            }
        }
    }

    const Rect rider = SeenBy(*game().MainCamera, game().Character->gameObject());
    SCOPED_TRACE(Shape());
    EXPECT_TRUE(Inside(rider, Screen())) << "the rider " << Describe(rider);
    EXPECT_GT(rider.yMin(), Screen().height * 0.02f) << "not on the bottom edge";

    ShowPopup(PopupGiveUp::kPopupName);
    EXPECT_GT(ExpectTextsFit(popups().Find(PopupGiveUp::kPopupName)->gameObject(), "the pause"), 2);
    HidePopups();
}

// The result of both kinds of run, a long name and a long score, and the screens around a ride.
TEST_P(ScreensLayoutTest, TheResultTheRevivalAndTheLoading) {
    Result& result = *game().UIViewResult;
    const SongRef suggestion = game().SongMgr->GetSong(1);
    for (int stars : {1, 3}) {
        result.SetInfo("The Longest Name A Song Of The Catalogue Could Have", kLongestScore, stars,
                       0, suggestion);
        result.SetBest(kLongestScore, true);
        graph().ShowView(MainScene::kResultView);
        Seconds(3);
        EXPECT_GT(ExpectTextsFit(View(MainScene::kResultView), std::to_string(stars) + " stars"),
                  6);
    }
    game().UIViewRevival->SetInfo(suggestion, 0.73f, 1234);
    graph().ShowView(MainScene::kRevivalView);
    Seconds(3.5);
    EXPECT_GT(ExpectTextsFit(View(MainScene::kRevivalView), "the revival"), 2);
    graph().ShowView(MainScene::kLoadingView);
    game().UIViewLoading->SetProgressInfo("Making your song", 0.5f);
    game().UIViewLoading->ShowLoadingError(LoadFailure::Kind::Damaged);
    Frames(2);
    EXPECT_GT(ExpectTextsFit(View(MainScene::kLoadingView), "the loading"), 3);
    ShowPopup(PopupLoading::kPopupName);
    EXPECT_GE(ExpectTextsFit(popups().Find(PopupLoading::kPopupName)->gameObject(), "the ad wait"),
              1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreensLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1440, 3200},
                                           std::pair{1280, 400}, std::pair{1920, 1080},
                                           std::pair{720, 1280}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace vt::test
