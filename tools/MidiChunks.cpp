/*
 * Takes a MIDI file apart into tagged chunks and puts it back together, so that whole tracks can
 * be removed, added or inserted without their events being parsed. Split copies the chunks out of
 * the input, the edits change that list, and Join writes a new header and the chunk lengths from
 * what the list then holds. Positions given to the edits count only "MTrk" chunks; chunks with
 * other tags keep their place but are not counted.
 */
#include "tools/MidiChunks.h"

#include <algorithm>

namespace vt {

namespace {

// The most significant byte comes first: 0x01 0xE0 gives 1 * 256 + 224 = 480. The caller must have
// checked that count bytes exist from at on.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
    for (int shift = (count - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

}  // namespace

std::optional<MidiChunks> MidiChunks::Split(std::span<const std::uint8_t> bytes,
                                            std::string& error) {
    // The size test must come first, since the other two read the bytes it vouches for. Only a
    // header of exactly 6 bytes is accepted, which is why the chunks can start at 14.
    if (bytes.size() < 14 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd") ||
        BigEndian(bytes, 4, 4) != 6) {
        error = "not a MIDI file";
        return std::nullopt;
    }
    MidiChunks file;
    file.format = static_cast<std::uint16_t>(BigEndian(bytes, 8, 2));
    const std::uint32_t announced = BigEndian(bytes, 10, 2);
    file.division = static_cast<std::uint16_t>(BigEndian(bytes, 12, 2));
    std::size_t position = 14;
    // Only tracks count towards the announced number, so chunks with other tags are kept on the
    // way. A header announcing 0 tracks gives an empty list.
    while (file.TrackCount() < announced) {
        if (bytes.size() - position < 8) {
            error = "MIDI file has fewer tracks than its header announces";
            return std::nullopt;
        }
        const std::uint32_t length = BigEndian(bytes, position + 4, 4);
        // Comparing with the bytes that remain, instead of adding length to position, cannot
        // overflow; the check above ensures the subtraction does not wrap.
        if (length > bytes.size() - position - 8) {
            error = "MIDI chunk runs past the end of the file";
            return std::nullopt;
        }
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(position);
        file.chunks.push_back({std::string(begin, begin + 4),
                               std::vector<std::uint8_t>(begin + 8, begin + 8 + length)});
        position += 8 + length;
    }
    return file;
}

std::vector<std::uint8_t> MidiChunks::Join() const {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    PutBigEndian(out, format, 2);
    PutBigEndian(out, static_cast<std::uint32_t>(TrackCount()), 2);
    PutBigEndian(out, division, 2);
    for (const Chunk& chunk : chunks) {
        out.insert(out.end(), chunk.tag.begin(), chunk.tag.end());
        PutBigEndian(out, static_cast<std::uint32_t>(chunk.body.size()), 4);
        out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    }
    return out;
}

std::size_t MidiChunks::TrackCount() const {
    return static_cast<std::size_t>(std::count_if(
        chunks.begin(), chunks.end(), [](const Chunk& chunk) { return chunk.tag == "MTrk"; }));
}

void MidiChunks::RemoveTrack(std::size_t track) {
    std::size_t seen = 0;
    for (auto chunk = chunks.begin(); chunk != chunks.end(); ++chunk) {
        // The tag test short-circuits, so seen advances on tracks alone. A position past the last
        // track removes nothing.
        if (chunk->tag == "MTrk" && seen++ == track) {
            chunks.erase(chunk);
            return;
        }
    }
}

void MidiChunks::AddTrack(std::vector<std::uint8_t> body) {
    chunks.push_back({"MTrk", std::move(body)});
}

void MidiChunks::InsertTrack(std::size_t track, std::vector<std::uint8_t> body) {
    std::size_t seen = 0;
    auto at = chunks.begin();
    // Stops on the track now at that position, so the new one goes directly before it and after
    // any other chunk in between.
    while (at != chunks.end() && !(at->tag == "MTrk" && seen++ == track)) {
        ++at;
    }
    chunks.insert(at, {"MTrk", std::move(body)});
}

}  // namespace vt
