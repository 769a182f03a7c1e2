/*
 * Recounts the row's children every frame; with the default sizes three icons (316 wide) keep full
 * scale, while four (426) shrink to about 0.8.
 */
#include "app/ui/FitRow.h"

#include <algorithm>

#include "platform/engine/Transform.h"

namespace vt {

float FitRow::ScaleFor(int count) const {
    if (count <= 0)
        return 1;
    const float width = Spacing * static_cast<float>(count - 1) + IconWidth;
    return width > MaxWidth ? MaxWidth / width : 1.0f;
}

void FitRow::Update() {
    const float scale = ScaleFor(static_cast<int>(transform().children().size()));
    if (transform().localScale().x != scale)
        transform().SetLocalScale({scale, scale, 1});
}

}  // namespace vt
