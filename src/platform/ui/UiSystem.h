#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiInput.h"

namespace vt {

class Button;
class Engine;
class GameObject;
class ScrollList;

// The UI of the game: the canvas that the element tree is laid out on, the order in which
// elements are drawn and take touches, and the touches themselves (clicks and scroll drags,
// handled at the start of each frame, before any Update).
//
// Scaling: the layout is made for a portrait screen of 1080 x 1920 reference units. The canvas is
// scaled by the smaller of screen width / 1080 and screen height / 1920, so the whole reference
// layout always fits; the canvas is then 1080 wide on a screen taller than 9:16 (the extra height
// goes to the elements anchored to the top or bottom) and 1920 high on a wider one. Anchors place
// elements on the canvas, so a button pinned to a corner stays in that corner.
//
// Draw order is hierarchy order: root elements (those without a UI element above) in creation
// order, each followed by its children in sibling order. The topmost element under a finger is
// the last one in that order that takes touches.
class UiSystem : public EngineSystem {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    explicit UiSystem(Engine& engine);

    // Screen pixels per reference unit, and the canvas size in reference units.
    float scaleFactor() const;
    Vector2 canvasSize() const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    RectTransform::Placement canvasPlacement() const;

    // Lays out the scroll lists (cells added since the last layout get their places).
    void RefreshLayout();
    // Everything visible, back to front; lays out first. Elements wholly outside the window of
    // the scroll list they are in are left out.
    std::vector<UiDrawItem> DrawList();

    // The topmost element that takes touches at a screen point, or none.
    RectTransform* RaycastAt(Vector2 screenPoint);
    // The button a touch at the point presses: the nearest button at or above the topmost
    // element there, if it is clickable.
    Button* ButtonAt(Vector2 screenPoint);
    static Button* ButtonOf(RectTransform* target);
    // The main button a confirm key presses: of the default buttons that a tap on their centre
    // would press (clickable, not covered, not scrolled out of their list's window), the topmost;
    // while a popup is up, only one inside the last shown popup. None when there is none.
    Button* DefaultButton();
    // Clicks DefaultButton() as a tap on it would; false when there is none.
    bool ClickDefault();
    // Clicks the button as a finished press does: a handler's exception is logged, naming the
    // button, and goes no further.
    static void Click(Button& button);

    void OnPhase(FramePhase phase) override;

    // Element side: active rectangles and scroll lists.
    void Add(RectTransform& rect);
    void Remove(RectTransform& rect);
    void Add(ScrollList& list);
    void Remove(ScrollList& list);

    // One laid-out element met while walking the tree in draw order.
    struct Visit {
        GameObject& object;
        RectTransform& rect;
        const RectTransform::Placement& placement;
        float alpha;  // product of the fades of the popups it is in
        bool clipped;
        const Rect& clip;
    };
    void Walk(const std::function<void(const Visit&)>& visit);

private:
    // Elements held in no particular order, each found in constant time through its place in the
    // list, so that adding or removing one costs the same however many there are: a removal moves
    // the last one into the gap. The order is free because the roots are drawn in creation order
    // (sorted by object id) and lists lay out independently of each other.
    template <typename T>
    struct Registry {
        std::vector<T*> items;
        std::unordered_map<const T*, size_t> places;

        void Add(T& item) {
            if (places.try_emplace(&item, items.size()).second)
                items.push_back(&item);
        }
        void Remove(T& item) {
            const auto found = places.find(&item);
            if (found == places.end())
                return;
            const size_t place = found->second;
            places.erase(found);
            T* last = items.back();
            items.pop_back();
            if (last != &item) {
                items[place] = last;
                places[last] = place;
            }
        }
    };

    struct Branch {
        RectTransform::Placement placement;
        float alpha;
        bool clipped;
        Rect clip;
    };

    void Descend(GameObject& object, const Branch& parent,
                 const std::function<void(const Visit&)>& visit);
    std::vector<RectTransform*> Roots() const;

    Engine& mEngine;
    Registry<RectTransform> mRects;
    Registry<ScrollList> mLists;
    UiInput mInput;
};

}  // namespace vt
