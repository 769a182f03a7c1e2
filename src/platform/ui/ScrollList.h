#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace vt {

class GameObject;
class RectTransform;
class Transform;

// A vertical scrolling list. The element it sits on is the window; its content element holds the
// cells as children and is laid out from them: the active children with a rectangle are stacked
// from the top down in sibling order, each pinned to the top edge vertically (its height is its
// sizeDelta.y) and left as it is horizontally. A drag that starts on the list scrolls it and
// cancels the press of the button it started on. Cells outside the window are clipped for
// drawing and touches.
//
// A long list (the menu's songs) is given as rows instead: a count and a way to make and fill one
// cell. Only the rows in the window and kSpareRows either side of it have a cell; as the list
// scrolls, the cells of rows that left that span are bound to the rows that entered it, so that
// the number of cells, and the cost of a frame, stays the same however many rows there are. The
// rows come first, one cell height apart plus the spacing; the other children of the content
// follow them, stacked as above.
class ScrollList : public Component {
public:
    // Rows kept bound beyond each edge of the window, so that a slow scroll shows cells that are
    // already filled.
    static constexpr int kSpareRows = 2;
    // A row's scroll in reference units for a list of plain children.
    static constexpr float kStepWithoutRows = 120;

    struct Rows {
        int count = 0;
        // Adds one cell under the content; the first cell's height is every row's.
        std::function<GameObject&(Transform& content)> make;
        // Shows row in cell (a new cell, or one that showed another row).
        std::function<void(GameObject& cell, int row)> bind;
        // Optional: cell no longer shows a row (it is hidden until bound again).
        std::function<void(GameObject& cell)> release;
    };

    // The content element; made as a child named "Content" on first use when none was set.
    RectTransform& content();
    Transform& contentTransform();
    void SetContent(RectTransform& content);

    float spacing() const { return mSpacing; }
    void SetSpacing(float spacing) { mSpacing = spacing; }
    float paddingTop() const { return mPaddingTop; }
    float paddingBottom() const { return mPaddingBottom; }
    void SetPadding(float top, float bottom);

    // How far the content is scrolled up, in reference units: 0 shows the top of the list.
    float scrollOffset() const { return mOffset; }
    void SetScrollOffset(float offset);
    void ScrollBy(float delta) { SetScrollOffset(mOffset + delta); }
    // Scrolls by rows (a wheel's notch, an arrow key): a row and its spacing each, or
    // kStepWithoutRows for a list without rows. Positive scrolls down the list.
    void ScrollByRows(float rows);
    // Scrolls by pages: the rows that fit the window whole, at least one, so that the row at the
    // bottom edge comes to the top. Positive scrolls down the list.
    void ScrollByPages(int pages);
    float contentHeight() const { return mContentHeight; }
    float maxScrollOffset() const;

    // Sets the rows (the cells of earlier rows are destroyed) and binds those in the window at
    // once, so that their cells can be reached before the next frame.
    void SetRows(Rows rows);
    int rowCount() const { return mRows.count; }
    // Binds every cell to its row again, for rows whose contents changed.
    void RebindRows();
    // The cell showing row, or none: a row away from the window has none.
    GameObject* CellOf(int row) const;
    // The row a cell shows, or -1 for a cell that is not one of this list's or shows none.
    int RowOf(const GameObject& cell) const;
    // Every row cell made so far, in the order made.
    std::vector<GameObject*> rowCells() const;
    // Scrolls the least that shows the whole row in the window, and binds the rows now in it.
    void ScrollToRow(int row);

    // Stacks the cells, places the content at the scroll offset and binds the rows in the window.
    // UiSystem runs it before it handles touches and before it draws, so cells added during a
    // frame are placed by then.
    void Layout();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        GameObject* cell = nullptr;
        std::weak_ptr<void> alive;
        int row = -1;  // -1: free, hidden
    };

    float StackCells(RectTransform& content, float top, bool first);
    float RowsHeight(RectTransform& content);
    float rowPitch() const;
    float windowHeight() const;
    bool IsRowCell(const GameObject& cell) const;
    void BindRows(RectTransform& content);
    size_t MakeSlot(RectTransform& content);
    void PlaceRow(GameObject& cell, int row) const;
    void ForgetDeadCells();

    RectTransform* mContent = nullptr;
    float mSpacing = 0;
    float mPaddingTop = 0;
    float mPaddingBottom = 0;
    float mOffset = 0;
    float mContentHeight = 0;
    Rows mRows;
    std::vector<Slot> mSlots;
    float mRowHeight = 0;
    bool mRowHeightKnown = false;  // from the first cell made for the rows
};

}  // namespace vt
