#pragma once

#include "platform/engine/Component.h"

namespace vt {

class ParticleSystem;

// The rider shown on the main menu: it bobs up and down for as long as it exists, and fires its
// flame when asked (the menu fires the same flame when the preview music peaks).
class UICharacter : public Component {
public:
    ParticleSystem* PSFire = nullptr;

    void Fire();

protected:
    void Start() override;
};

}  // namespace vt
