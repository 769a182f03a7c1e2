#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"

namespace vt {
namespace {

// A list window of 800 x 1000 centred on the screen (140..940 x 460..1460) with ten 200-high
// cells 20 apart, each a button counting its clicks, made the way the menu makes its song cells.
class ScrollListTest : public test::UiFixture {
protected:
    ScrollListTest() {
        GameObject& window = Element("List", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 1000});
        window.AddComponent<Image>();
        list = &window.AddComponent<ScrollList>();
        list->SetSpacing(20);
        list->SetPadding(10, 10);
        clicks.assign(10, 0);
        for (int i = 0; i < 10; ++i) {
            GameObject& cell = Element("Cell" + std::to_string(i), &list->contentTransform(),
                                       {0.5f, 1}, {0, 0}, {700, 200});
            cell.AddComponent<Image>();
            cell.AddComponent<Button>().onClick().Subscribe([this, i] { ++clicks[i]; });
            cells.push_back(&cell);
        }
        Frames(1);
    }

    Rect CellRect(int i) { return cells[i]->GetComponent<RectTransform>()->screenRect(); }

    ScrollList* list = nullptr;
    std::vector<GameObject*> cells;
    std::vector<int> clicks;
};

TEST_F(ScrollListTest, CellsStackFromTheTopInSiblingOrder) {
    EXPECT_FLOAT_EQ(list->contentHeight(), 10 + 10 * 200 + 9 * 20 + 10);
    for (int i = 0; i < 3; ++i) {
        const Rect cell = CellRect(i);
        EXPECT_FLOAT_EQ(cell.yMax(), 1460 - 10 - i * 220.0f) << i;
        EXPECT_FLOAT_EQ(cell.height, 200) << i;
        EXPECT_FLOAT_EQ(cell.x, 190) << i;
    }
}

TEST_F(ScrollListTest, InactiveCellsTakeNoRoom) {
    cells[0]->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(CellRect(1).yMax(), 1450);
}

TEST_F(ScrollListTest, TapOnACellClicksIt) {
    Tap({540, 1350});
    EXPECT_EQ(clicks[0], 1);
}

TEST_F(ScrollListTest, DragScrollsTheListAndClicksNothing) {
    backend.TouchDown({540, 1000});
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        backend.TouchMove({540, 1000.0f + 30 * step});
        Frames(1);
    }
    backend.TouchUp();
    Frames(1);
    EXPECT_EQ(clicks, std::vector<int>(10, 0));
    // The content follows the finger from the move that passed the threshold on.
    EXPECT_FLOAT_EQ(list->scrollOffset(), 300);
    EXPECT_FLOAT_EQ(CellRect(0).yMax(), 1450 + 300);
}

TEST_F(ScrollListTest, SmallWobbleIsStillATap) {
    Tap({540, 1350}, {550, 1360});
    EXPECT_EQ(clicks[0], 1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
}

TEST_F(ScrollListTest, ScrollStopsAtBothEnds) {
    list->SetScrollOffset(-50);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
    list->SetScrollOffset(1e6f);
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->contentHeight() - 1000);
}

TEST_F(ScrollListTest, CellsOutsideTheWindowTakeNoTouches) {
    // Cell 5 lies at 1460 - 10 - 5 * 220 - 200 = 150 .. 350, below the window's bottom at 460.
    Tap({540, 250});
    EXPECT_EQ(clicks[5], 0);
    list->SetScrollOffset(600);
    Frames(1);
    Tap({540, 850});  // the same cell, now inside
    EXPECT_EQ(clicks[5], 1);
}

TEST_F(ScrollListTest, CellsAddedLaterAreLaidOutBeforeTheNextTouch) {
    GameObject& extra =
        Element("Privacy", &list->contentTransform(), {0.5f, 1}, {0, 0}, {700, 100});
    list->SetScrollOffset(1e6f);  // clamped against the list as it was
    Frames(1);
    EXPECT_FLOAT_EQ(list->contentHeight(), 10 + 10 * 200 + 10 * 20 + 100 + 10);
    EXPECT_FLOAT_EQ(extra.GetComponent<RectTransform>()->screenRect().yMin(),
                    1460 - list->contentHeight() + 10 + list->scrollOffset());
}

}  // namespace
}  // namespace vt
