/*
 * Stacks a scrolling column of cells and lets a small pool of them stand in for a much longer run
 * of rows. Layout is the hub: it drops dead slots, measures the rows, stacks the plain children
 * below them, clamps the offset, moves the content and binds the rows last, because each of these
 * needs results of earlier steps. The scroll methods only change mOffset, and the cells follow at
 * the next Layout; SetRows and ScrollToRow run it themselves.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

// Pins a cell's top edge top units below the top of the content.
void PinBelowTop(RectTransform& rect, float top, float height) {
    rect.SetAnchorMin({rect.anchorMin().x, 1});
    rect.SetAnchorMax({rect.anchorMax().x, 1});
    const Vector2 position = rect.anchoredPosition();
    // The anchored position is that of the pivot, so the part of the height above the pivot is
    // added: top 100, height 80 and pivot y 0.5 give -(100 + 40) = -140.
    rect.SetAnchoredPosition({position.x, -(top + (1 - rect.pivot().y) * height)});
}

}  // namespace

RectTransform& ScrollList::content() {
    if (!mContent) {
        GameObject& object = gameObject().scene().CreateGameObject("Content", &transform());
        mContent = &object.AddComponent<RectTransform>();
    }
    return *mContent;
}

Transform& ScrollList::contentTransform() {
    return content().transform();
}

void ScrollList::SetContent(RectTransform& content) {
    // Only the pointer is kept, so the element has to outlive its use here.
    mContent = &content;
}

void ScrollList::SetPadding(float top, float bottom) {
    mPaddingTop = top;
    mPaddingBottom = bottom;
}

float ScrollList::windowHeight() const {
    const RectTransform* window = GetComponent<RectTransform>();
    return window ? window->rect().height : 0.0f;
}

float ScrollList::maxScrollOffset() const {
    // Content of 1500 in a window of 600 can scroll 900. The floor of 0 covers content shorter
    // than the window and keeps the clamps' upper bound from falling below their lower one.
    return std::max(0.0f, mContentHeight - windowHeight());
}

void ScrollList::SetScrollOffset(float offset) {
    // The bound rests on the content height of the last Layout, so cells added since then do not
    // extend it yet.
    mOffset = std::clamp(offset, 0.0f, maxScrollOffset());
}

void ScrollList::ScrollByRows(float rows) {
    const float step = mRows.count > 0 ? rowPitch() : kStepWithoutRows;
    ScrollBy(rows * step);
}

void ScrollList::ScrollByPages(int pages) {
    const float step = mRows.count > 0 ? rowPitch() : kStepWithoutRows;
    // A window of 500 and a step of 120 give floor(4.17) = 4 rows a page, a scroll of 480. The
    // minimum of 1 keeps paging moving when a row is taller than the window.
    const float rowsPerPage = std::max(std::floor(windowHeight() / step), 1.0f);
    ScrollByRows(static_cast<float>(pages) * rowsPerPage);
}

// The distance from one row's top to the next. BindRows divides by it, so it must stay above zero
// even with a negative spacing.
float ScrollList::rowPitch() const {
    // Cells of no height would put every row in the window at once.
    return std::max(mRowHeight + mSpacing, 1.0f);
}

bool ScrollList::IsRowCell(const GameObject& cell) const {
    return std::any_of(mSlots.begin(), mSlots.end(),
                       [&cell](const Slot& slot) { return slot.cell == &cell; });
}

// Set first when nothing stands above, so that no spacing precedes the first cell. From top 20
// with spacing 10, cells of 100 and 50 land at 20 and 130, and the result is 180 plus the bottom
// padding.
float ScrollList::StackCells(RectTransform& content, float top, bool first) {
    for (Transform* child : content.transform().children()) {
        GameObject& cell = child->gameObject();
        auto* rect = cell.GetComponent<RectTransform>();
        // Row cells are children too, but PlaceRow positions them and RowsHeight has already
        // counted them.
        if (!rect || !cell.activeSelf() || cell.isDestroyed() || IsRowCell(cell))
            continue;
        if (!first)
            top += mSpacing;
        first = false;
        const float height = rect->sizeDelta().y;
        PinBelowTop(*rect, top, height);
        top += height;
    }
    return top + mPaddingBottom;
}

void ScrollList::ForgetDeadCells() {
    // The lifetime is tested first because the cell pointer may be followed only while its object
    // still exists.
    std::erase_if(
        mSlots, [](const Slot& slot) { return slot.alive.expired() || slot.cell->isDestroyed(); });
}

size_t ScrollList::MakeSlot(RectTransform& content) {
    GameObject& cell = mRows.make(content.transform());
    if (cell.transform().parent() != &content.transform())
        cell.transform().SetParent(&content.transform(), false);
    // Measured before the cell is bound and kept until SetRows, so a height that bind gives a cell
    // later does not change the row distance.
    if (!mRowHeightKnown) {
        const auto* rect = cell.GetComponent<RectTransform>();
        mRowHeight = rect ? rect->sizeDelta().y : 0.0f;
        mRowHeightKnown = true;
    }
    mSlots.push_back({&cell, cell.lifetime(), -1});
    // An index, since the push may have moved the slots in memory.
    return mSlots.size() - 1;
}

float ScrollList::RowsHeight(RectTransform& content) {
    if (mRows.count <= 0 || !mRows.make)
        return 0;
    // The cell made for measuring is not wasted: its slot is free, and BindRows gives it a row.
    if (!mRowHeightKnown)
        MakeSlot(content);
    // In double: a long list's far rows are further down than a float counts exactly.
    const double rows = mRows.count;
    // There is one gap fewer than there are rows: 5 rows of 100 with spacing 10 take 540.
    return static_cast<float>(rows * mRowHeight + (rows - 1) * mSpacing);
}

void ScrollList::PlaceRow(GameObject& cell, int row) const {
    if (auto* rect = cell.GetComponent<RectTransform>()) {
        const double top = mPaddingTop + static_cast<double>(row) * rowPitch();
        PinBelowTop(*rect, static_cast<float>(top), mRowHeight);
    }
}

void ScrollList::BindRows(RectTransform& content) {
    int first = 0;
    int last = -1;  // an empty span
    if (mRows.count > 0 && mRows.make && mRows.bind) {
        const float pitch = rowPitch();
        const float from = mOffset - mPaddingTop;
        // The rows from the one at the window's top edge to the last that begins above its
        // bottom edge.
        first = static_cast<int>(std::floor(from / pitch)) - kSpareRows;
        // With pitch 100, a window of 350 and from at 250, the window touches rows 2 to 5, and the
        // spare rows widen that to 0 to 7.
        last = static_cast<int>(std::ceil((from + windowHeight()) / pitch)) - 1 + kSpareRows;
        // When the list is scrolled past its rows to the children below, both ends clamp to the
        // last row, so one row stays bound.
        first = std::clamp(first, 0, mRows.count - 1);
        last = std::clamp(last, 0, mRows.count - 1);
    }
    // An empty span gives a size of 0, and the loop below then frees every slot.
    std::vector<bool> bound(static_cast<size_t>(last - first + 1), false);
    for (Slot& slot : mSlots) {
        if (slot.row >= first && slot.row <= last)
            bound[static_cast<size_t>(slot.row - first)] = true;
        else
            slot.row = -1;
    }
    // The cells that just left the span take the rows that entered it; more are made only when
    // the span has grown.
    size_t spare = 0;
    for (int row = first; row <= last; ++row) {
        if (bound[static_cast<size_t>(row - first)])
            continue;
        // The search never goes back: slots it has passed show a row, and so does the one just
        // filled.
        while (spare < mSlots.size() && mSlots[spare].row >= 0)
            ++spare;
        const size_t slot = spare < mSlots.size() ? spare : MakeSlot(content);
        // Recorded before bind runs, so RowOf already answers for this cell inside the callback.
        mSlots[slot].row = row;
        GameObject& cell = *mSlots[slot].cell;
        if (!cell.activeSelf())
            cell.SetActive(true);
        mRows.bind(cell, row);
    }
    for (Slot& slot : mSlots) {
        if (slot.row >= 0) {
            PlaceRow(*slot.cell, slot.row);
        } else if (slot.cell->activeSelf()) {
            // Only a cell that is still active gets here, so release runs when a cell falls idle
            // and not again at each later Layout.
            slot.cell->SetActive(false);
            if (mRows.release)
                mRows.release(*slot.cell);
        }
    }
}

void ScrollList::Layout() {
    RectTransform& area = content();
    ForgetDeadCells();
    const float rows = RowsHeight(area);
    // The children start where the rows end, and count as first only when there are no rows.
    mContentHeight = StackCells(area, mPaddingTop + rows, mRows.count <= 0);
    area.SetAnchors({0, 1}, {1, 1});
    area.SetPivot({0.5f, 1});
    area.SetSizeDelta({0, mContentHeight});
    // The window may have shrunk or cells gone away since the offset was set.
    mOffset = std::clamp(mOffset, 0.0f, maxScrollOffset());
    area.SetAnchoredPosition({0, mOffset});
    // Cells made here leave the content height right, because RowsHeight counted every row, with
    // or without a cell.
    BindRows(area);
}

void ScrollList::SetRows(Rows rows) {
    for (const Slot& slot : mSlots) {
        if (!slot.alive.expired())
            slot.cell->Destroy();
    }
    // IsRowCell no longer knows the old cells after this, so the isDestroyed test in StackCells
    // has to leave out those still among the children.
    mSlots.clear();
    mRows = std::move(rows);
    mRowHeight = 0;
    mRowHeightKnown = false;
    Layout();
}

void ScrollList::RebindRows() {
    ForgetDeadCells();
    for (const Slot& slot : mSlots) {
        // The callback must not add or remove slots, which would upset this loop.
        if (slot.row >= 0 && mRows.bind)
            mRows.bind(*slot.cell, slot.row);
    }
}

GameObject* ScrollList::CellOf(int row) const {
    // Free slots hold -1, so a search for it would return a hidden cell.
    if (row < 0)
        return nullptr;
    for (const Slot& slot : mSlots) {
        if (slot.row == row && !slot.alive.expired() && !slot.cell->isDestroyed())
            return slot.cell;
    }
    return nullptr;
}

int ScrollList::RowOf(const GameObject& cell) const {
    for (const Slot& slot : mSlots) {
        // A dead cell's address may have been reused by a new object, which must not pass for a
        // row.
        if (slot.cell == &cell && !slot.alive.expired())
            return slot.row;
    }
    return -1;
}

std::vector<GameObject*> ScrollList::rowCells() const {
    std::vector<GameObject*> cells;
    for (const Slot& slot : mSlots) {
        if (!slot.alive.expired() && !slot.cell->isDestroyed())
            cells.push_back(slot.cell);
    }
    return cells;
}

void ScrollList::ScrollToRow(int row) {
    if (row < 0 || row >= mRows.count)
        return;
    Layout();  // the row height and the content height, for the offset's bounds
    const float top = static_cast<float>(mPaddingTop + static_cast<double>(row) * rowPitch());
    const float bottom = top + mRowHeight;
    const float window = windowHeight();
    // A row already in view moves nothing. In a window of 500 at offset 0, a row from 660 to 760
    // with spacing 10 scrolls to 760 + 10 - 500 = 270.
    if (top < mOffset)
        SetScrollOffset(top - mSpacing);
    else if (bottom > mOffset + window)
        SetScrollOffset(bottom + mSpacing - window);
    Layout();
}

void ScrollList::OnEnable() {
    engine().Service<UiSystem>().Add(*this);
}

void ScrollList::OnDisable() {
    engine().Service<UiSystem>().Remove(*this);
}

}  // namespace vt
