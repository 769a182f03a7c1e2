/*
 * Builds small UI trees on a headless engine and checks the flat list that the UI system hands to
 * a renderer. The tests create elements with images and texts, ask for the draw list and compare
 * its order, pixel values, fading and clipping with figures worked out by hand. The list is read
 * straight after the tree changes, without a frame in between, except where a popup needs frames
 * to fade. The last test also checks touch hits, which have to agree with what is drawn on top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

using test::UiFixture;

// Adds nothing to the fixture but a suite name. GoogleTest builds a new fixture for each test, so
// each starts again at 1080 x 1920.
class DrawListTest : public test::UiFixture {};

// An object with both an image and a text yields two items of the same name, so the suffix tells
// them apart.
std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : items)
        names.push_back(item.object->name() + (item.text ? ":text" : ""));
    return names;
}

TEST_F(DrawListTest, DrawOrderIsHierarchyOrder) {
    GameObject& views = Canvas("Views");
    views.AddComponent<Image>();
    GameObject& menu = Element("Menu", &views.transform());
    menu.AddComponent<Image>();
    Element("Title", &menu.transform()).AddComponent<Text>("VROMTUNE");
    GameObject& play = Element("Play", &menu.transform());
    play.AddComponent<Image>();
    play.AddComponent<Text>("PLAY");
    Element("Hidden", &menu.transform()).SetActive(false);
    Canvas("Popups").AddComponent<Image>();
    // An earlier sibling is drawn first, whenever it was made.
    GameObject& back = Element("Backdrop", &views.transform());
    back.AddComponent<Image>();
    back.transform().SetSiblingIndex(0);

    const std::vector<UiDrawItem> items = ui().DrawList();
    // A parent precedes its children, an object's image precedes its own text, and a whole root's
    // subtree precedes the next root.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Views", "Backdrop", "Menu", "Title:text",
                                                      "Play", "Play:text", "Popups"}));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, static_cast<int>(i));
}

TEST_F(DrawListTest, DrawItemsCarryWhatTheRendererNeeds) {
    // Half the reference size in both directions, so every length below halves.
    engine->screen().SetSize(540, 960);
    GameObject& play = Element("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    play.AddComponent<Image>(Color{1, 0, 0, 1}, "button_play");
    Text& caption = play.AddComponent<Text>("PLAY", 60);
    caption.SetAlignment(TextAlignment::MiddleLeft);
    const std::vector<UiDrawItem> items = ui().DrawList();
    // Play gives an image item and then a text item. The assert stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].image->imageName(), "button_play");
    EXPECT_EQ(items[0].color, (Color{1, 0, 0, 1}));
    // 200 x 100 becomes 100 x 50 around the screen's centre (270, 480), so the corner is at 270 -
    // 50 = 220 and 480 - 25 = 455.
    EXPECT_EQ(items[0].bounds, (Rect{220, 455, 100, 50}));
    EXPECT_EQ(items[1].text->text(), "PLAY");
    EXPECT_EQ(items[1].text->alignment(), TextAlignment::MiddleLeft);
    EXPECT_FLOAT_EQ(items[1].fontSize, 30);  // 60 reference units at half scale
    EXPECT_FALSE(items[1].clipped);
}

// A rounded panel's corners are given in pixels, as the layout scales to the screen.
TEST_F(DrawListTest, ARoundedPanelsRadiusIsInPixels) {
    engine->screen().SetSize(540, 960);
    GameObject& panel = Element("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
    panel.AddComponent<Image>().SetCornerRadius(40);
    GameObject& square = Element("Square", nullptr, {0.5f, 0.5f}, {0, 300}, {400, 200});
    square.AddComponent<Image>().SetCornerRadius(-5);
    const std::vector<UiDrawItem> items = ui().DrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].cornerRadius, 20);
    EXPECT_FLOAT_EQ(items[1].cornerRadius, 0) << "no negative rounding";
}

TEST_F(DrawListTest, FadingPopupFadesEverythingInIt) {
    GameObject& layer = Canvas("Popups");
    GameObject& popup = Element("GiveUp", &layer.transform());
    popup.AddComponent<Popup>("GiveUp");
    Element("Panel", &popup.transform()).AddComponent<Image>(Color{1, 1, 1, 0.5f});
    engine->Service<PopupManager>().Show("GiveUp");
    // Two frames leave the fade partway: at its start alpha would be 0, and at its end the panel's
    // own 0.5, and the strict comparisons below rule out both.
    Frames(2);
    const std::vector<UiDrawItem> items = ui().DrawList();
    // Only the panel has a graphic; the layer and the popup add no items of their own.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GT(items[0].color.a, 0);
    EXPECT_LT(items[0].color.a, 0.5f);
}

TEST_F(DrawListTest, ScrollListContentIsClippedToItsWindow) {
    GameObject& window = Element("List", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 1000});
    auto& list = window.AddComponent<ScrollList>();
    Element("Cell", &list.contentTransform(), {0.5f, 1}, {0, 0}, {700, 200}).AddComponent<Image>();
    // The second cell lies below the window: nothing of it would show.
    Element("Below", &list.contentTransform(), {0.5f, 1}, {0, 0}, {700, 1000})
        .AddComponent<Image>();
    // The two cells before it take 200 + 1000 units, so this one starts past the 1000-high window
    // and gets no item. The one before starts 200 down, so it is cut off but still listed.
    Element("Outside", &list.contentTransform(), {0.5f, 1}, {0, 0}, {700, 200})
        .AddComponent<Image>();
    const std::vector<UiDrawItem> items = ui().DrawList();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Cell", "Below"}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].clipped);
    // The window's own rectangle: 540 - 400 = 140 and 960 - 500 = 460. The first cell carries it
    // even though it fits inside.
    EXPECT_EQ(items[0].clip, (Rect{140, 460, 800, 1000}));
    EXPECT_EQ(items[1].order, 1);
}

// Elements leave the UI when disabled or destroyed, from the front, the middle and the end of
// what it holds, in any order; the rest keep their creation order, and the ones that come back
// take their own place again.
TEST_F(DrawListTest, ElementsThatLeaveInAnyOrderLeaveTheOthersInDrawOrder) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 8; ++i) {
        GameObject& root = Element("R" + std::to_string(i));
        root.AddComponent<Image>();
        Element("C" + std::to_string(i), &root.transform()).AddComponent<Text>("x");
        roots.push_back(&root);
    }
    // Each kept root contributes its image and then its child's text.
    auto expected = [](const std::vector<int>& kept) {
        std::vector<std::string> names;
        for (int i : kept) {
            names.push_back("R" + std::to_string(i));
            names.push_back("C" + std::to_string(i) + ":text");
        }
        return names;
    };
    // Middle, front, then end. Disabling a root takes its child out of the list too.
    roots[3]->SetActive(false);
    roots[0]->SetActive(false);
    roots[7]->SetActive(false);
    roots[1]->transform().GetChild(0)->gameObject().SetActive(false);
    // The pointer stays in roots, so index 5 must not be used from here on.
    engine->DestroyImmediate(*roots[5]);
    std::vector<std::string> names = Names(ui().DrawList());
    std::vector<std::string> want = expected({1, 2, 4, 6});
    // Index 1 is C1's text, right after R1, which stays.
    want.erase(want.begin() + 1);  // C1 went alone
    EXPECT_EQ(names, want);
    // Leaving twice, or an element the UI never held, changes nothing.
    ui().Remove(*roots[3]->GetComponent<RectTransform>());
    EXPECT_EQ(Names(ui().DrawList()), want);

    roots[7]->SetActive(true);
    roots[0]->SetActive(true);
    roots[1]->transform().GetChild(0)->gameObject().SetActive(true);
    // R3 is still disabled and R5 is gone. C1 is back, so nothing is erased from the expected
    // names this time.
    EXPECT_EQ(Names(ui().DrawList()), expected({0, 1, 2, 4, 6, 7}));
    // Touches find only what is there: the topmost image at the centre.
    EXPECT_EQ(ui().RaycastAt({540, 960}), roots[7]->GetComponent<RectTransform>());
    roots[7]->SetActive(false);
    roots[6]->SetActive(false);
    // All roots share the centre, so the hit falls to the last one drawn. With 7 and 6 disabled
    // and 5 destroyed, that is R4, and not its text child lying over it.
    EXPECT_EQ(ui().RaycastAt({540, 960}), roots[4]->GetComponent<RectTransform>());
}

}  // namespace
}  // namespace vt
