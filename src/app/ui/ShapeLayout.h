#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vt {

// Lets a view arrange itself for the shape of the screen it is on. The canvas is 1080 units wide
// on a phone held upright and 1920 units high on a wider window, so anchors alone would stretch a
// phone layout across a landscape window; a view with this component places its parts again,
// through Arrange, whenever it is shown and whenever the canvas changes size (a turned phone, a
// resized window).
class ShapeLayout : public Component {
public:
    // Receives the canvas size in layout units.
    std::function<void(Vector2 canvas)> Arrange;

    // A canvas wider than high: the window of a computer or a phone on its side.
    static bool IsLandscape(Vector2 canvas) { return canvas.x > canvas.y; }

    // Arranges for the current canvas now, whether or not it changed.
    void Refresh();

protected:
    void OnEnable() override;
    void Update() override;

private:
    Vector2 mArranged{-1, -1};
};

}  // namespace vt
