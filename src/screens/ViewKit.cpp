#include "screens/ViewKit.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

#include "flow/GameMgr.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace vt {

void ViewKit::Show(GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

void ViewKit::BindClick(Button* button, const Component& owner, std::function<void()> handler) {
    if (!button)
        return;
    std::weak_ptr<void> alive = owner.gameObject().lifetime();
    button->onClick().Subscribe([alive, handler = std::move(handler)] {
        if (!alive.expired())
            handler();
    });
}

void ViewKit::DisableGameCamera(Engine& engine) {
    GameMgr* game = GameMgr::Registered();
    Camera* camera = game && game->MainCamera ? game->MainCamera : Camera::main(engine);
    if (camera)
        camera->SetEnabled(false);
}

std::string ViewKit::Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

int ViewKit::WholePercent(float fraction) {
    const float percent = fraction * 100.0f;
    // A damaged progress report must not reach the integer conversion.
    if (!std::isfinite(percent))
        return 0;
    return static_cast<int>(std::floor(percent));
}

}  // namespace vt
