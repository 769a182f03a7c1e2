#pragma once

#include "platform/engine/Component.h"

namespace vt {

// Puts its element back at full size each time it is shown: the result's suggestion cell is
// left pressed (scaled down) by the press that played it.
class RestScale : public Component {
protected:
    void OnEnable() override;
};

}  // namespace vt
