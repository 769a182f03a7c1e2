#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vt {

// A MIDI file as its chunks, for the tool's edits that must leave the song's own tracks byte
// for byte as they were (adding the chart track, leaving it out for the synthesiser).
class MidiChunks {
public:
    struct Chunk {
        std::string tag;
        std::vector<std::uint8_t> body;
    };

    std::uint16_t format = 1;
    std::uint16_t division = 480;
    std::vector<Chunk> chunks;

    // The chunks up to the last track the header announces; nothing when the bytes are not
    // laid out as a MIDI file.
    static std::optional<MidiChunks> Split(std::span<const std::uint8_t> bytes, std::string& error);
    // The file again, its header counting the tracks now present.
    std::vector<std::uint8_t> Join() const;

    std::size_t TrackCount() const;
    // Removes the track at this position among the tracks (not among all chunks).
    void RemoveTrack(std::size_t track);
    void AddTrack(std::vector<std::uint8_t> body);
    // Puts a track at this position among the tracks (last, when there are fewer).
    void InsertTrack(std::size_t track, std::vector<std::uint8_t> body);
};

}  // namespace vt
