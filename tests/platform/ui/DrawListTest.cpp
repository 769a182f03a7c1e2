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

class DrawListTest : public test::UiFixture {};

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
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Views", "Backdrop", "Menu", "Title:text",
                                                      "Play", "Play:text", "Popups"}));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, static_cast<int>(i));
}

TEST_F(DrawListTest, DrawItemsCarryWhatTheRendererNeeds) {
    engine->screen().SetSize(540, 960);
    GameObject& play = Element("Play", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    play.AddComponent<Image>(Color{1, 0, 0, 1}, "button_play");
    Text& caption = play.AddComponent<Text>("PLAY", 60);
    caption.SetAlignment(TextAlignment::MiddleLeft);
    const std::vector<UiDrawItem> items = ui().DrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].image->imageName(), "button_play");
    EXPECT_EQ(items[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(items[0].bounds, (Rect{220, 455, 100, 50}));
    EXPECT_EQ(items[1].text->text(), "PLAY");
    EXPECT_EQ(items[1].text->alignment(), TextAlignment::MiddleLeft);
    EXPECT_FLOAT_EQ(items[1].fontSize, 30);  // 60 reference units at half scale
    EXPECT_FALSE(items[1].clipped);
}

TEST_F(DrawListTest, FadingPopupFadesEverythingInIt) {
    GameObject& layer = Canvas("Popups");
    GameObject& popup = Element("GiveUp", &layer.transform());
    popup.AddComponent<Popup>("GiveUp");
    Element("Panel", &popup.transform()).AddComponent<Image>(Color{1, 1, 1, 0.5f});
    engine->Service<PopupManager>().Show("GiveUp");
    Frames(2);
    const std::vector<UiDrawItem> items = ui().DrawList();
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
    Element("Outside", &list.contentTransform(), {0.5f, 1}, {0, 0}, {700, 200})
        .AddComponent<Image>();
    const std::vector<UiDrawItem> items = ui().DrawList();
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Cell", "Below"}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].clipped);
    EXPECT_EQ(items[0].clip, (Rect{140, 460, 800, 1000}));
    EXPECT_EQ(items[1].order, 1);
}

}  // namespace
}  // namespace vt
