#include "platform/ui/ScrollList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vt {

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
    mContent = &content;
}

void ScrollList::SetPadding(float top, float bottom) {
    mPaddingTop = top;
    mPaddingBottom = bottom;
}

float ScrollList::maxScrollOffset() const {
    const RectTransform* window = GetComponent<RectTransform>();
    const float windowHeight = window ? window->rect().height : 0.0f;
    return std::max(0.0f, mContentHeight - windowHeight);
}

void ScrollList::SetScrollOffset(float offset) {
    mOffset = std::clamp(offset, 0.0f, maxScrollOffset());
}

float ScrollList::StackCells(RectTransform& content) {
    float top = mPaddingTop;
    bool first = true;
    for (Transform* child : content.transform().children()) {
        GameObject& cell = child->gameObject();
        auto* rect = cell.GetComponent<RectTransform>();
        if (!rect || !cell.activeSelf() || cell.isDestroyed())
            continue;
        if (!first)
            top += mSpacing;
        first = false;
        const float height = rect->sizeDelta().y;
        rect->SetAnchorMin({rect->anchorMin().x, 1});
        rect->SetAnchorMax({rect->anchorMax().x, 1});
        const Vector2 position = rect->anchoredPosition();
        rect->SetAnchoredPosition({position.x, -(top + (1 - rect->pivot().y) * height)});
        top += height;
    }
    return top + mPaddingBottom;
}

void ScrollList::Layout() {
    RectTransform& area = content();
    mContentHeight = StackCells(area);
    area.SetAnchors({0, 1}, {1, 1});
    area.SetPivot({0.5f, 1});
    area.SetSizeDelta({0, mContentHeight});
    // The window may have shrunk or cells gone away since the offset was set.
    mOffset = std::clamp(mOffset, 0.0f, maxScrollOffset());
    area.SetAnchoredPosition({0, mOffset});
}

void ScrollList::OnEnable() {
    engine().Service<UiSystem>().Add(*this);
}

void ScrollList::OnDisable() {
    engine().Service<UiSystem>().Remove(*this);
}

}  // namespace vt
