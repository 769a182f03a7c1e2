#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vt::test {

// Writes small Standard MIDI Files for tests, event by event, so each test shows the bytes it
// feeds the reader. Tracks get their end-of-track event only when End() is called, so tests
// can leave it out on purpose.
class MidiBytes {
public:
    MidiBytes(int format, std::uint16_t division);

    MidiBytes& Track();
    MidiBytes& Raw(std::initializer_list<std::uint8_t> bytes);
    MidiBytes& Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
    MidiBytes& Tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarterNote);
    MidiBytes& Meta(std::uint32_t delta, std::uint8_t type, const std::string& text);
    MidiBytes& Name(std::uint32_t delta, const std::string& name) {
        return Meta(delta, 0x03, name);
    }
    MidiBytes& NoteOn(std::uint32_t delta, int channel, int note, int velocity = 100);
    MidiBytes& NoteOff(std::uint32_t delta, int channel, int note);
    MidiBytes& End(std::uint32_t delta = 0);

    // The header announces this many tracks instead of the number written.
    MidiBytes& AnnounceTracks(int count);
    std::vector<std::uint8_t> Bytes() const;

    static std::vector<std::uint8_t> Vlq(std::uint32_t value);

private:
    int mFormat;
    std::uint16_t mDivision;
    int mAnnounced = -1;
    std::vector<std::vector<std::uint8_t>> mTracks;
};

}  // namespace vt::test
