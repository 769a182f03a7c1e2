#pragma once

#include "platform/engine/Component.h"

namespace vt {

class Text;

// Breathes a text's opacity between full and a fraction of it, for hints that ask to be noticed
// ("TAP TO RIDE", the start view's "GETTING READY"). It runs on real time, so it also breathes
// while the game is paused.
class Pulse : public Component {
public:
    Text* Target = nullptr;
    float LowAlpha = 0.35f;
    float Seconds = 0.8f;

protected:
    void Start() override;
};

}  // namespace vt
