#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace vt {

class Button;
class Image;

// The feel of a button: its panel takes the pressed colour while a finger holds it down, and
// fades while the button cannot be clicked.
class ButtonLook : public Component {
public:
    Button* Target = nullptr;
    Image* Panel = nullptr;
    Color Normal;
    Color Pressed;

protected:
    void Update() override;
};

}  // namespace vt
