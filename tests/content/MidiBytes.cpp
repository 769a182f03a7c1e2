/*
 * Builds a Standard MIDI File in memory. Each event call appends encoded bytes to the newest
 * track's buffer, and Bytes() then puts the file header, the track headers and the lengths in
 * front. Track() has to come before the first event, because events go to the back of the track
 * list. Values are written as given, so a test can also build malformed files.
 */
#include "content/MidiBytes.h"

namespace vt::test {

namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

}  // namespace

MidiBytes::MidiBytes(int format, std::uint16_t division) : mFormat(format), mDivision(division) {}

MidiBytes& MidiBytes::Track() {
    mTracks.emplace_back();
    return *this;
}

MidiBytes& MidiBytes::Raw(std::initializer_list<std::uint8_t> bytes) {
    mTracks.back().insert(mTracks.back().end(), bytes);
    return *this;
}

MidiBytes& MidiBytes::Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    // The delta counts ticks since the previous event of the same track, not since the start of
    // the song.
    const std::vector<std::uint8_t> vlq = Vlq(delta);
    mTracks.back().insert(mTracks.back().end(), vlq.begin(), vlq.end());
    return Raw(bytes);
}

MidiBytes& MidiBytes::Tempo(std::uint32_t delta, std::uint32_t microseconds) {
    // The tempo is a 24-bit big-endian number: 500000 microseconds goes out as 07 A1 20.
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microseconds >> 16),
                         static_cast<std::uint8_t>(microseconds >> 8),
                         static_cast<std::uint8_t>(microseconds)});
}

MidiBytes& MidiBytes::Meta(std::uint32_t delta, std::uint8_t type, const std::string& text) {
    Event(delta, {0xFF, type});
    const std::vector<std::uint8_t> length = Vlq(static_cast<std::uint32_t>(text.size()));
    mTracks.back().insert(mTracks.back().end(), length.begin(), length.end());
    mTracks.back().insert(mTracks.back().end(), text.begin(), text.end());
    return *this;
}

MidiBytes& MidiBytes::NoteOn(std::uint32_t delta, int channel, int note, int velocity) {
    return Event(delta, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
                         static_cast<std::uint8_t>(velocity)});
}

MidiBytes& MidiBytes::NoteOff(std::uint32_t delta, int channel, int note) {
    return Event(delta,
                 {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0});
}

MidiBytes& MidiBytes::End(std::uint32_t delta) {
    return Event(delta, {0xFF, 0x2F, 0x00});
}

MidiBytes& MidiBytes::AnnounceTracks(int count) {
    mAnnounced = count;
    return *this;
}

std::vector<std::uint8_t> MidiBytes::Bytes() const {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(out, static_cast<std::uint32_t>(mFormat), 2);
    // A count from 0 up replaces the real one; the initial -1 means that none was announced.
    PutBigEndian(out, static_cast<std::uint32_t>(mAnnounced >= 0 ? mAnnounced : mTracks.size()), 2);
    PutBigEndian(out, mDivision, 2);
    for (const auto& track : mTracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length is known once the track's events are complete, so it is worked out here
        // rather than in Track().
        PutBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

std::vector<std::uint8_t> MidiBytes::Vlq(std::uint32_t value) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(value & 0x7F)};
    // Seven bits go in each byte, the highest group first, with the top bit set on all but the
    // last: 480 becomes 83 60, and 0 stays a single 00.
    while (value >>= 7) {
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    }
    return bytes;
}

}  // namespace vt::test
