#pragma once

#include <string>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace vt::test {

// A headless engine on a 1080 x 1920 screen (one pixel per reference unit unless a test resizes
// it), with helpers that build UI elements and tap them.
class UiFixture : public EngineFixture {
protected:
    UiFixture() { engine->screen().SetSize(1080, 1920); }

    UiSystem& ui() { return engine->Service<UiSystem>(); }

    // An element pinned at anchor of its parent (or the canvas), centred at offset from it.
    GameObject& Element(const std::string& name, Transform* parent = nullptr,
                        Vector2 anchor = {0.5f, 0.5f}, Vector2 offset = {0, 0},
                        Vector2 size = {200, 100}) {
        GameObject& object = Create(name, parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchor, anchor);
        rect.SetAnchoredPosition(offset);
        rect.SetSizeDelta(size);
        return object;
    }

    // A full-canvas root element.
    GameObject& Canvas(const std::string& name = "Canvas") {
        GameObject& object = Create(name);
        object.AddComponent<RectTransform>().Stretch();
        return object;
    }

    // A finger down at the point for one frame, then lifted at release for the next.
    void Tap(Vector2 press, Vector2 release) {
        backend.TouchDown(press);
        Frames(1);
        backend.TouchMove(release);
        backend.TouchUp();
        Frames(1);
    }
    void Tap(Vector2 point) { Tap(point, point); }
};

}  // namespace vt::test
