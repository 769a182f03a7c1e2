#include "app/ui/ShapeLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace vt {

void ShapeLayout::Refresh() {
    // Before its arrangement is handed over, it has nothing to do, and the first frame arranges.
    if (!Arrange)
        return;
    const Vector2 canvas = engine().Service<UiSystem>().canvasSize();
    mArranged = canvas;
    Arrange(canvas);
}

void ShapeLayout::OnEnable() {
    Refresh();
}

void ShapeLayout::Update() {
    if (engine().Service<UiSystem>().canvasSize() != mArranged)
        Refresh();
}

}  // namespace vt
