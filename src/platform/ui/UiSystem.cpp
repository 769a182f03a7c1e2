/*
 * Walks the element tree and answers from it what to draw, what a touch meets and which button a
 * confirm key presses. Walk takes the sorted roots and Descend hands each active element to a
 * callback with its placement, fade and clip. Drawing and hit tests share that order, so the
 * element drawn last is the first to get a touch. RaycastAt and ButtonAt do not lay out the scroll
 * lists, so RefreshLayout has to run before them, as OnPhase does ahead of the touches.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"

namespace vt {
namespace {

// A disabled component does not end the search: the next kind is still tried. An enabled button
// counts even without an image or text that is a raycast target.
bool TakesTouches(const GameObject& object) {
    if (const auto* image = object.GetComponent<Image>();
        image && image->enabled() && image->raycastTarget())
        return true;
    if (const auto* text = object.GetComponent<Text>();
        text && text->enabled() && text->raycastTarget())
        return true;
    const auto* button = object.GetComponent<Button>();
    return button && button->enabled();
}

// How much the element's own scale enlarges its text: the length of its mapped y axis.
float TextScale(const RectTransform::Placement& placement) {
    // Column 1 is where one unit along y lands, so its length is pixels per unit. With a canvas
    // scale of 0.5 and a local scale of 2 it is 1, and a 48 unit font is drawn 48 pixels high.
    return glm::length(glm::vec2(placement.toScreen[1]));
}

// The turn of the element on the screen, all its parents' turns included.
float ScreenRotation(const RectTransform::Placement& placement) {
    return glm::degrees(std::atan2(placement.toScreen[0][1], placement.toScreen[0][0]));
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : mEngine(engine), mInput(engine, *this) {}

float UiSystem::scaleFactor() const {
    const Screen& screen = mEngine.screen();
    // On 1080 x 2400 the ratios are 1 and 1.25, so the width decides: the scale is 1 and the
    // canvas 1080 x 2400.
    return std::min(screen.width() / kReferenceWidth, screen.height() / kReferenceHeight);
}

Vector2 UiSystem::canvasSize() const {
    const Screen& screen = mEngine.screen();
    return Vector2(screen.width(), screen.height()) / scaleFactor();
}

Vector2 UiSystem::ScreenToCanvas(Vector2 screenPoint) const {
    return screenPoint / scaleFactor();
}

RectTransform::Placement UiSystem::canvasPlacement() const {
    const Vector2 size = canvasSize();
    RectTransform::Placement canvas;
    // The canvas has its origin in the lower left corner, and the map below only scales, so canvas
    // (0, 0) is screen pixel (0, 0).
    canvas.rect = {0, 0, size.x, size.y};
    const float scale = scaleFactor();
    canvas.toScreen[0][0] = scale;
    canvas.toScreen[1][1] = scale;
    return canvas;
}

void UiSystem::RefreshLayout() {
    // By place: a list's layout may make cells, and with them more lists.
    for (size_t i = 0; i < mLists.items.size(); ++i)
        mLists.items[i]->Layout();
}

std::vector<UiDrawItem> UiSystem::DrawList() {
    RefreshLayout();
    std::vector<UiDrawItem> items;
    Walk([&](const Visit& visit) {
        // A cell scrolled out of its list's window would be clipped away entirely.
        const Rect bounds = visit.placement.Bounds();
        if (visit.clipped && !visit.clip.Overlaps(bounds))
            return;
        // One item serves both image and text: push_back copies it, and the image's own fields are
        // cleared before the text's are filled in.
        UiDrawItem item;
        item.object = &visit.object;
        item.corners = visit.placement.Corners();
        item.bounds = bounds;
        item.rotation = ScreenRotation(visit.placement);
        item.clipped = visit.clipped;
        item.clip = visit.clip;
        if (const auto* image = visit.object.GetComponent<Image>(); image && image->enabled()) {
            item.image = image;
            item.color = image->color();
            item.color.a *= visit.alpha;
            item.cornerRadius = image->cornerRadius() * TextScale(visit.placement);
            // The order is the index in the list, so elements left out leave no gaps.
            item.order = static_cast<int>(items.size());
            items.push_back(item);
            item.image = nullptr;
            item.cornerRadius = 0;
        }
        if (const auto* text = visit.object.GetComponent<Text>(); text && text->enabled()) {
            item.text = text;
            item.color = text->color();
            item.color.a *= visit.alpha;
            item.fontSize = text->fontSize() * TextScale(visit.placement);
            item.order = static_cast<int>(items.size());
            items.push_back(item);
        }
    });
    return items;
}

// Each later hit replaces the earlier one, which leaves the last in draw order. A cell outside its
// list's window is passed over even when its rectangle holds the point.
RectTransform* UiSystem::RaycastAt(Vector2 screenPoint) {
    RectTransform* topmost = nullptr;
    Walk([&](const Visit& visit) {
        if (visit.clipped && !visit.clip.Contains(screenPoint))
            return;
        if (TakesTouches(visit.object) && visit.placement.Contains(screenPoint))
            topmost = &visit.rect;
    });
    return topmost;
}

Button* UiSystem::ButtonAt(Vector2 screenPoint) {
    return ButtonOf(RaycastAt(screenPoint));
}

Button* UiSystem::ButtonOf(RectTransform* target) {
    if (!target)
        return nullptr;
    // A touch on a caption or icon reaches the button above it. If that nearest button is not
    // clickable the answer is none; the search does not go on to one further up.
    Button* button = target->gameObject().GetComponentInParent<Button>();
    return button && button->IsClickable() ? button : nullptr;
}

Button* UiSystem::DefaultButton() {
    RefreshLayout();
    const PopupManager* popups = mEngine.FindService<PopupManager>();
    const Popup* top = popups ? popups->LastShown() : nullptr;
    // Candidates are gathered in draw order and tested from the back, so the topmost comes first.
    // The test is a real ButtonAt on the centre, which rejects a covered button and moves on to
    // the next.
    std::vector<std::pair<Button*, Vector2>> candidates;
    Walk([&](const Visit& visit) {
        auto* button = visit.object.GetComponent<Button>();
        if (!button || !button->isDefault() || !button->IsClickable())
            return;
        if (top && visit.object.GetComponentInParent<Popup>() != top)
            return;
        candidates.emplace_back(button, visit.placement.Bounds().center());
    });
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (ButtonAt(it->second) == it->first)
            return it->first;
    }
    return nullptr;
}

void UiSystem::Click(Button& button) {
    try {
        button.Click();
    } catch (const std::exception& error) {
        Log::Error("Exception in the click of " + button.gameObject().name() + ": " + error.what());
    } catch (...) {
        Log::Error("Exception in the click of " + button.gameObject().name());
    }
}

bool UiSystem::ClickDefault() {
    Button* button = DefaultButton();
    if (!button)
        return false;
    // Click keeps a handler's exception to itself, so the result is true even when the handler
    // failed.
    Click(*button);
    return true;
}

void UiSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input)
        return;
    RefreshLayout();
    mInput.HandleTouches();
}

// Adding an element twice, or removing one that is not held, changes nothing.
void UiSystem::Add(RectTransform& rect) {
    mRects.Add(rect);
}

void UiSystem::Remove(RectTransform& rect) {
    mRects.Remove(rect);
}

void UiSystem::Add(ScrollList& list) {
    mLists.Add(list);
}

void UiSystem::Remove(ScrollList& list) {
    mLists.Remove(list);
}

std::vector<RectTransform*> UiSystem::Roots() const {
    std::vector<RectTransform*> roots;
    // Nested elements are registered too, but Descend reaches them through their root; listing
    // them here would visit them twice. The sort is needed because removals shuffle the registry.
    for (RectTransform* rect : mRects.items) {
        if (!rect->parentRect() && !rect->gameObject().isDestroyed())
            roots.push_back(rect);
    }
    std::sort(roots.begin(), roots.end(), [](const RectTransform* a, const RectTransform* b) {
        return a->gameObject().id() < b->gameObject().id();
    });
    return roots;
}

void UiSystem::Walk(const std::function<void(const Visit&)>& visit) {
    const Branch canvas{canvasPlacement(), 1.0f, false, {}};
    for (RectTransform* root : Roots())
        Descend(root->gameObject(), canvas, visit);
}

void UiSystem::Descend(GameObject& object, const Branch& parent,
                       const std::function<void(const Visit&)>& visit) {
    // An inactive or destroyed object takes its whole subtree out of drawing and touches.
    if (!object.activeInHierarchy() || object.isDestroyed())
        return;
    // A copy for this subtree, so that a fade or clip set here does not leak to siblings. An
    // object without a rectangle passes its parent's placement on unchanged.
    Branch branch = parent;
    if (auto* rect = object.GetComponent<RectTransform>()) {
        branch.placement = rect->PlacementIn(parent.placement);
        if (const auto* popup = object.GetComponent<Popup>())
            branch.alpha *= popup->alpha();
        // Visited before the list's window is applied, so a list's own background is not cut by
        // its own window, only by those of lists around it. Nested windows intersect.
        visit({object, *rect, branch.placement, branch.alpha, branch.clipped, branch.clip});
        if (const auto* list = object.GetComponent<ScrollList>(); list && list->enabled()) {
            const Rect window = branch.placement.Bounds();
            branch.clip = branch.clipped ? branch.clip.Intersect(window) : window;
            branch.clipped = true;
        }
    }
    for (Transform* child : object.transform().children())
        Descend(child->gameObject(), branch, visit);
}

}  // namespace vt
