#pragma once

#include "platform/engine/Component.h"

namespace vt {

class RectTransform;
class Transform;

// A vertical scrolling list. The element it sits on is the window; its content element holds the
// cells as children (the menu creates song cells there) and is laid out from them: the active
// children with a rectangle are stacked from the top down in sibling order, each pinned to the
// top edge vertically (its height is its sizeDelta.y) and left as it is horizontally. A drag that
// starts on the list scrolls it and cancels the press of the button it started on. Cells outside
// the window are clipped for drawing and touches.
class ScrollList : public Component {
public:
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
    float contentHeight() const { return mContentHeight; }
    float maxScrollOffset() const;

    // Stacks the cells and places the content at the scroll offset. UiSystem runs it before it
    // handles touches and before it draws, so cells added during a frame are placed by then.
    void Layout();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float StackCells(RectTransform& content);

    RectTransform* mContent = nullptr;
    float mSpacing = 0;
    float mPaddingTop = 0;
    float mPaddingBottom = 0;
    float mOffset = 0;
    float mContentHeight = 0;
};

}  // namespace vt
