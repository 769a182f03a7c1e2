#pragma once

#include <cstdint>
#include <vector>

#include "content/BinaryContentHelper.h"

namespace vt {

// One event of a MIDI track as the reader keeps it: its place in ticks and on the audio's time
// line, and what it is (a channel message, a meta event or a system-exclusive message).
class BinaryContentEvent {
public:
    std::uint32_t sampleTime = 0;          // samples at 44.1 kHz from the start of the song
    std::uint32_t deltaTime = 0;           // ticks since the previous event of the same track
    std::uint64_t deltaTimeFromStart = 0;  // ticks since the start of the track
    double seconds = 0.0;                  // from the start of the song, through the tempo map
    BinaryContentHelper::MidiMetaEvent midiMetaEvent = BinaryContentHelper::MidiMetaEvent::None;
    BinaryContentHelper::MidiChannelEvent midiChannelEvent =
        BinaryContentHelper::MidiChannelEvent::None;
    // The data of a meta or system-exclusive event; empty for channel messages.
    std::vector<std::uint8_t> Parameters;
    // Channel messages: the data bytes. Meta events: parameter1 holds the meta type byte.
    std::uint8_t parameter1 = 0;
    std::uint8_t parameter2 = 0;
    std::uint8_t channel = 0;
    // The status byte the event was read with (0xFF meta, 0xF0/0xF7 system exclusive).
    std::uint8_t status = 0;

    bool isChannelEvent() const;
};

}  // namespace vt
