#include "app/ui/PreviewRelease.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace vt {

void PreviewRelease::OnDisable() {
    if (!Preview || !Preview->clip())
        return;
    Preview->Stop();
    Preview->clip()->UnloadAudioData();
    Preview->SetClip(nullptr);
}

}  // namespace vt
