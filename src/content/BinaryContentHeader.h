#pragma once

#include "content/BinaryContentHelper.h"

namespace vt {

// The header chunk of a MIDI file: its format and how its ticks measure time, either in
// ticks per quarter note (the tempo map gives their length) or in SMPTE frames.
class BinaryContentHeader {
public:
    int deltaTicksPerQuarterNote = 0;
    BinaryContentHelper::MidiFormat MidiFormat = BinaryContentHelper::MidiFormat::SingleTrack;
    BinaryContentHelper::MidiTimeFormat TimeFormat =
        BinaryContentHelper::MidiTimeFormat::TicksPerBeat;
    // SMPTE time only: frames per second as the file says it (24, 25, 29 for 30 drop-frame,
    // 30) and ticks per frame.
    int framesPerSecond = 0;
    int ticksPerFrame = 0;

    // False, leaving the format as it was, for a number that names no format.
    bool setMidiFormat(int format);
};

}  // namespace vt
