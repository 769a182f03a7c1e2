#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vt {

// Writes the body of a MIDI track from events given in any order: they are laid out by tick,
// and on one tick meta events come first, then note-offs, then everything else, so a note
// that ends where the same note starts again is not cut short.
class MidiTrackWriter {
public:
    void Meta(std::uint64_t tick, std::uint8_t type, std::string_view data);
    void NoteOn(std::uint64_t tick, std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);
    void NoteOff(std::uint64_t tick, std::uint8_t channel, std::uint8_t note);
    // A key pressure (polyphonic aftertouch); on the tick of its note-on it comes after it when
    // written after it.
    void KeyPressure(std::uint64_t tick, std::uint8_t channel, std::uint8_t note,
                     std::uint8_t pressure);
    void Controller(std::uint64_t tick, std::uint8_t channel, std::uint8_t controller,
                    std::uint8_t value);
    // A system-exclusive message: data is what follows 0xF0, the closing 0xF7 included.
    void SystemExclusive(std::uint64_t tick, std::string_view data);

    // The track body, closed by its end event at endTick (or at the last event, if later).
    std::vector<std::uint8_t> Finish(std::uint64_t endTick) const;

private:
    struct Event {
        std::uint64_t tick;
        int rank;
        std::vector<std::uint8_t> bytes;
    };

    // A channel message other than a note-off, with its two data bytes.
    void Channel(std::uint64_t tick, std::uint8_t status, std::uint8_t channel, std::uint8_t first,
                 std::uint8_t second);

    std::vector<Event> mEvents;
};

}  // namespace vt
