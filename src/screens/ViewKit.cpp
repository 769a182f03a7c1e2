/*
 * Stateless helpers through which screens drive layout parts that may be missing, bind clicks,
 * send events and format text.
 */
#include "screens/ViewKit.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GameEventBus.h"

namespace vt {

void ViewKit::Show(GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

void ViewKit::BindClick(Button* button, const Component& owner, std::function<void()> handler) {
    if (!button)
        return;
    // The weak reference does not keep the owner alive. It expires with the owner's object, and
    // the handler, which may capture the screen, is then skipped.
    std::weak_ptr<void> alive = owner.gameObject().lifetime();
    button->onClick().Subscribe([alive, handler = std::move(handler)] {
        if (!alive.expired())
            handler();
    });
}

void ViewKit::DisableGameCamera(Camera* camera, Engine& engine) {
    if (!camera)
        camera = Camera::main(engine);
    // The scene may have no main camera either, hence the second check.
    if (camera)
        camera->SetEnabled(false);
}

void ViewKit::SendEvent(Engine& engine, const std::string& name) {
    engine.Service<GameEventBus>().Send(name);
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
    // Floor rather than a plain cast, so negatives round down too: -0.005 becomes -0.5 and then
    // -1, not 0.
    return static_cast<int>(std::floor(percent));
}

}  // namespace vt
