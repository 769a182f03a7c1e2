/*
 * Checks on each update whether the menu is hidden while its audio source still holds a clip, and
 * if so detaches and unloads it.
 */
#include "app/ui/PreviewRelease.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace vt {

void PreviewRelease::Update() {
    if (!Preview || !Menu || Menu->activeInHierarchy() || !Preview->clip())
        return;
    // Copied before the source lets go, which might otherwise drop the last owner before the
    // unload call.
    const std::shared_ptr<AudioClip> clip = Preview->clip();
    Preview->SetClip(nullptr);
    clip->UnloadAudioData();
}

}  // namespace vt
