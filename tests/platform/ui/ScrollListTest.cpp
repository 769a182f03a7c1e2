#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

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

TEST_F(ScrollListTest, AListWithoutRowsScrollsByAFixedStep) {
    list->ScrollByRows(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), ScrollList::kStepWithoutRows);
    list->ScrollByPages(1);
    EXPECT_FLOAT_EQ(
        list->scrollOffset(),
        ScrollList::kStepWithoutRows * (1 + std::floor(1000 / ScrollList::kStepWithoutRows)));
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

// The same window given a long list as rows: 200-high cells 20 apart (a pitch of 220) that show
// their row in a text and report clicks with the row they show; bind and release are counted.
class ScrollRowsTest : public test::UiFixture {
protected:
    static constexpr int kRows = 1000;
    // At most the rows a 1000-high window can touch (six at a pitch of 220), and the spares.
    static constexpr size_t kMostCells = 6 + 2 * ScrollList::kSpareRows;

    ScrollRowsTest() {
        GameObject& window = Element("List", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 1000});
        window.AddComponent<Image>();
        list = &window.AddComponent<ScrollList>();
        list->SetSpacing(20);
        list->SetPadding(10, 10);
        list->SetRows(Rows(kRows));
        Frames(1);
    }

    ScrollList::Rows Rows(int count) {
        ScrollList::Rows rows;
        rows.count = count;
        rows.make = [this](Transform& content) -> GameObject& {
            GameObject& cell = Element("Cell", &content, {0.5f, 1}, {0, 0}, {700, 200});
            cell.AddComponent<Image>();
            Element("Label", &cell.transform()).AddComponent<Text>();
            GameObject* at = &cell;
            cell.AddComponent<Button>().onClick().Subscribe(
                [this, at] { clicked.push_back(list->RowOf(*at)); });
            ++made;
            return cell;
        };
        rows.bind = [this](GameObject& cell, int row) {
            cell.GetComponentInChildren<Text>(true)->SetText("Row " + std::to_string(row));
            ++binds;
        };
        rows.release = [this](GameObject&) { ++releases; };
        return rows;
    }

    std::string Shown(int row) const {
        GameObject* cell = list->CellOf(row);
        return cell ? cell->GetComponentInChildren<Text>(true)->text() : "no cell";
    }
    // Where row's top edge is on the screen: the window's top at 1460, less the padding and the
    // rows above, plus the scroll.
    float RowTop(int row) const { return 1460 - 10 - row * 220.0f + list->scrollOffset(); }
    Rect CellRect(int row) const {
        return list->CellOf(row)->GetComponent<RectTransform>()->screenRect();
    }
    // Every row that shows in the window has one cell, showing that row, where the row is, as
    // the renderer finds them (it lays out first: a drag's scroll lands after the frame's layout).
    void ExpectTheWindowFilled() {
        ui().RefreshLayout();
        const int first = static_cast<int>(std::floor((list->scrollOffset() - 10) / 220));
        const int last = static_cast<int>(std::floor((list->scrollOffset() - 10 + 1000) / 220));
        for (int row = std::max(first, 0); row <= std::min(last, list->rowCount() - 1); ++row) {
            ASSERT_NE(list->CellOf(row), nullptr) << row;
            EXPECT_EQ(Shown(row), "Row " + std::to_string(row));
            EXPECT_TRUE(list->CellOf(row)->activeInHierarchy()) << row;
            EXPECT_NEAR(CellRect(row).yMax(), RowTop(row), 0.5f) << row;
            EXPECT_EQ(list->RowOf(*list->CellOf(row)), row);
        }
        std::set<int> rows;
        for (GameObject* cell : list->rowCells()) {
            const int row = list->RowOf(*cell);
            if (row >= 0) {
                EXPECT_TRUE(rows.insert(row).second) << "row " << row << " in two cells";
            }
        }
    }

    ScrollList* list = nullptr;
    std::vector<int> clicked;
    int made = 0;
    int binds = 0;
    int releases = 0;
};

// A row is a cell and its spacing; a page the rows the window holds whole (four of 220 in 1000),
// so that the row at the bottom edge comes to the top.
TEST_F(ScrollRowsTest, RowsAndPagesScrollByTheRowPitch) {
    list->ScrollByRows(2);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 440);
    list->ScrollByPages(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 440 + 4 * 220);
    list->ScrollByRows(-0.5f);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 440 + 4 * 220 - 110);
    list->ScrollByPages(-3);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0) << "not above the top";
    list->ScrollByPages(10000);
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScrollOffset());
}

TEST_F(ScrollRowsTest, OnlyTheRowsInTheWindowAndTheSparesHaveCells) {
    EXPECT_FLOAT_EQ(list->contentHeight(), 10 + kRows * 200.0f + (kRows - 1) * 20.0f + 10);
    // Rows 0..4 touch the window, and two spares below.
    EXPECT_EQ(made, 5 + ScrollList::kSpareRows);
    EXPECT_EQ(Shown(6), "Row 6");
    EXPECT_EQ(list->CellOf(7), nullptr);
    ExpectTheWindowFilled();
}

// Scrolled into the middle, the rows just above the window have their cells too, as many as
// below it, so that a slow scroll back up shows rows already filled.
TEST_F(ScrollRowsTest, TheSparesLieAboveTheWindowAsWellAsBelowIt) {
    // Row 100 starts at 10 + 100 * 220: the window shows rows 100 to 104.
    list->SetScrollOffset(10 + 100 * 220);
    Frames(1);
    for (int row = 100 - ScrollList::kSpareRows; row <= 104 + ScrollList::kSpareRows; ++row)
        EXPECT_EQ(Shown(row), "Row " + std::to_string(row));
    EXPECT_EQ(list->CellOf(100 - ScrollList::kSpareRows - 1), nullptr);
    EXPECT_EQ(list->CellOf(104 + ScrollList::kSpareRows + 1), nullptr);
}

// A list scrolled to its end that then holds less (the player's songs taken away) or shows more
// (a window made taller) comes back to its new end, with the rows there in their cells, instead
// of showing an empty window below its last row.
TEST_F(ScrollRowsTest, AShrunkListOrAGrownWindowKeepsTheScrollWithinTheList) {
    list->SetScrollOffset(1e9f);
    Frames(1);
    list->SetRows(Rows(8));
    Frames(1);
    const float eight = 10 + 8 * 200.0f + 7 * 20.0f + 10;
    EXPECT_FLOAT_EQ(list->scrollOffset(), eight - 1000);
    ExpectTheWindowFilled();
    EXPECT_NEAR(CellRect(7).yMin(), 460 + 10, 0.5f) << "the last row at the window's bottom";

    list->GetComponent<RectTransform>()->SetSizeDelta({800, 1500});
    Frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), eight - 1500);
    list->GetComponent<RectTransform>()->SetSizeDelta({800, 1900});
    Frames(1);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0) << "a list shorter than its window shows its top";
}

TEST_F(ScrollRowsTest, ScrollingRebindsTheCellsToTheRowsScrolledIn) {
    const std::vector<GameObject*> before = list->rowCells();
    for (float offset : {300.0f, 5000.0f, 123456.0f, 1e9f, 77.0f, 0.0f}) {
        list->SetScrollOffset(offset);
        Frames(1);
        ExpectTheWindowFilled();
        EXPECT_LE(list->rowCells().size(), kMostCells) << offset;
    }
    // The same cells throughout, apart from the few the middle of the list needs more.
    const std::vector<GameObject*> after = list->rowCells();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_EQ(made, static_cast<int>(after.size()));
}

TEST_F(ScrollRowsTest, ADragAcrossManyRowsKeepsEveryCellOnItsRow) {
    // Four strokes of 870 up the window: the content follows the finger on down the list.
    for (int stroke = 0; stroke < 4; ++stroke) {
        backend.TouchDown({540, 500});
        Frames(1);
        for (int step = 1; step < 30; ++step) {
            backend.TouchMove({540, 500.0f + 30 * static_cast<float>(step)});
            Frames(1);
            ExpectTheWindowFilled();
        }
        backend.TouchUp();
        Frames(1);
    }
    EXPECT_GT(list->scrollOffset(), 3000);
    EXPECT_LE(made, static_cast<int>(kMostCells));
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRowsTest, ATapOnARecycledCellReachesTheRowItShows) {
    list->SetScrollOffset(500 * 220);
    Frames(1);
    ASSERT_NE(list->CellOf(502), nullptr);
    Tap(CellRect(502).center());
    EXPECT_EQ(clicked, std::vector<int>{502});
}

TEST_F(ScrollRowsTest, CellsLeftWithoutARowAreHiddenAndReleased) {
    list->SetScrollOffset(20000);
    Frames(1);
    const size_t middle = list->rowCells().size();
    list->SetScrollOffset(0);
    Frames(1);
    int hidden = 0;
    for (GameObject* cell : list->rowCells()) {
        if (list->RowOf(*cell) < 0) {
            EXPECT_FALSE(cell->activeSelf());
            ++hidden;
        }
    }
    EXPECT_EQ(hidden, static_cast<int>(middle) - (5 + ScrollList::kSpareRows));
    EXPECT_EQ(releases, hidden);
    ExpectTheWindowFilled();
}

TEST_F(ScrollRowsTest, TheOtherChildrenFollowTheLastRow) {
    GameObject& footer =
        Element("Privacy", &list->contentTransform(), {0.5f, 1}, {0, 0}, {700, 100});
    list->SetScrollOffset(1e9f);
    Frames(1);
    const float rowsEnd = 10 + kRows * 200.0f + (kRows - 1) * 20.0f;
    EXPECT_FLOAT_EQ(list->contentHeight(), rowsEnd + 20 + 100 + 10);
    EXPECT_NEAR(footer.GetComponent<RectTransform>()->screenRect().yMax(),
                1460 - (rowsEnd + 20) + list->scrollOffset(), 0.5f);
    EXPECT_EQ(list->RowOf(footer), -1);
    ExpectTheWindowFilled();
}

struct ScrollToRowCase {
    const char* label;
    float from;
    int row;
    float to;
};

class ScrollToRowTest : public ScrollRowsTest,
                        public ::testing::WithParamInterface<ScrollToRowCase> {};

TEST_P(ScrollToRowTest, ShowsTheRowWholeMovingTheLeast) {
    const ScrollToRowCase& c = GetParam();
    list->SetScrollOffset(c.from);
    list->ScrollToRow(c.row);
    EXPECT_FLOAT_EQ(list->scrollOffset(), c.to);
    // Bound at once, before any frame.
    if (c.row >= 0 && c.row < kRows) {
        EXPECT_EQ(Shown(c.row), "Row " + std::to_string(c.row));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScrollToRowTest,
    ::testing::Values(
        // Row 500 spans 110010..110210: its bottom (and a gap) at the window's bottom edge.
        ScrollToRowCase{"Below", 0, 500, 110210 + 20 - 1000},
        // Its top (and a gap) at the window's top edge.
        ScrollToRowCase{"Above", 200000, 500, 110010 - 20},
        ScrollToRowCase{"AlreadyShown", 109500, 500, 109500},
        ScrollToRowCase{"TheFirst", 5000, 0, 0}, ScrollToRowCase{"NoSuchRow", 5000, 1000, 5000},
        ScrollToRowCase{"NoRowBeforeTheFirst", 5000, -1, 5000}),
    [](const auto& info) { return info.param.label; });

TEST_F(ScrollRowsTest, NewRowsReplaceTheCellsOfTheOldOnes) {
    const std::vector<GameObject*> old = list->rowCells();
    list->SetRows(Rows(3));
    for (GameObject* cell : old)
        EXPECT_TRUE(cell->isDestroyed());
    Frames(1);
    EXPECT_EQ(list->rowCells().size(), 3u);
    EXPECT_FLOAT_EQ(list->contentHeight(), 10 + 3 * 200 + 2 * 20 + 10);
    ExpectTheWindowFilled();
    list->SetRows(Rows(0));
    Frames(1);
    EXPECT_TRUE(list->rowCells().empty());
    EXPECT_FLOAT_EQ(list->contentHeight(), 20);
}

}  // namespace
}  // namespace vt
