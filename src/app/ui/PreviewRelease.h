#pragma once

#include "platform/engine/Component.h"

namespace vt {

class AudioSource;

// Lets go of the menu's preview when the menu gives way to a run, so that a decoded preview
// (as large as the song itself) is not kept in memory next to the song being played. The menu
// loads a preview anew each time it is shown.
class PreviewRelease : public Component {
public:
    AudioSource* Preview = nullptr;

protected:
    void OnDisable() override;
};

}  // namespace vt
