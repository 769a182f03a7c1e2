#pragma once

#include "platform/engine/Component.h"

namespace vt {

class AudioSource;
class GameObject;

// Lets go of the menu's preview whenever the menu is not shown, so that a decoded preview (as
// large as a song) is never kept in memory next to the song being played: neither the one that
// was playing when a run began, nor one that finished loading after the menu had given way. The
// menu loads a preview anew each time it is shown. Put it on an object that stays active.
class PreviewRelease : public Component {
public:
    AudioSource* Preview = nullptr;
    GameObject* Menu = nullptr;

protected:
    void Update() override;
};

}  // namespace vt
