/*
 * Takes format numbers 0 to 2 and refuses others before the enum cast.
 */
#include "content/BinaryContentHeader.h"

namespace vt {

bool BinaryContentHeader::setMidiFormat(int format) {
    if (format < 0 || format > 2) {
        return false;
    }
    MidiFormat = static_cast<BinaryContentHelper::MidiFormat>(format);
    return true;
}

}  // namespace vt
