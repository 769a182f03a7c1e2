/*
 * Tells channel messages apart by the kind the event carries.
 */
#include "content/BinaryContentEvent.h"

namespace vt {

bool BinaryContentEvent::isChannelEvent() const {
    return midiChannelEvent != BinaryContentHelper::MidiChannelEvent::None;
}

}  // namespace vt
