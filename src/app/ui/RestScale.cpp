/*
 * Resets the local scale to one whenever the component is enabled.
 */
#include "app/ui/RestScale.h"

#include "platform/engine/Transform.h"

namespace vt {

void RestScale::OnEnable() {
    transform().SetLocalScale({1, 1, 1});
}

}  // namespace vt
