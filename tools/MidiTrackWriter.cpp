/*
 * Keeps events as ready-made bytes with an absolute tick and a rank, and works out their order and
 * delta times only in Finish. Rank 0 marks meta and system-exclusive events, 1 note-offs and 2 the
 * other channel messages. Finish sorts pointers and leaves the stored events alone, so it can run
 * again with another end tick.
 */
#include "tools/MidiTrackWriter.h"

#include <algorithm>

namespace vt {

namespace {

constexpr std::uint64_t LongestDelta = 0x0FFFFFFF;  // four bytes of a variable-length number

// Takes seven bits at a time from the low end, then writes the groups highest first, with the top
// bit set on all but the last: 200 becomes 0x81 0x48. At most four groups are taken, so the value
// must not exceed LongestDelta.
void PutVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 4);
    while (count > 0) {
        --count;
        out.push_back(static_cast<std::uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
    }
}

// A delta time longer than four bytes can hold is spread over empty text events.
void PutDelta(std::vector<std::uint8_t>& out, std::uint64_t delta) {
    // A delta of 0x10000000 comes out as LongestDelta, an empty text event, and then a delta of 1
    // for the real event.
    while (delta > LongestDelta) {
        PutVariableLength(out, static_cast<std::uint32_t>(LongestDelta));
        out.insert(out.end(), {0xFF, 0x01, 0x00});
        delta -= LongestDelta;
    }
    PutVariableLength(out, static_cast<std::uint32_t>(delta));
}

}  // namespace

void MidiTrackWriter::Meta(std::uint64_t tick, std::uint8_t type, std::string_view data) {
    Event event{tick, 0, {0xFF, type}};
    PutVariableLength(event.bytes, static_cast<std::uint32_t>(data.size()));
    event.bytes.insert(event.bytes.end(), data.begin(), data.end());
    mEvents.push_back(std::move(event));
}

void MidiTrackWriter::NoteOn(std::uint64_t tick, std::uint8_t channel, std::uint8_t note,
                             std::uint8_t velocity) {
    Channel(tick, 0x90, channel, note, velocity);
}

void MidiTrackWriter::NoteOff(std::uint64_t tick, std::uint8_t channel, std::uint8_t note) {
    mEvents.push_back({tick,
                       1,
                       {static_cast<std::uint8_t>(0x80 | (channel & 0x0F)),
                        static_cast<std::uint8_t>(note & 0x7F), 0}});
}

void MidiTrackWriter::KeyPressure(std::uint64_t tick, std::uint8_t channel, std::uint8_t note,
                                  std::uint8_t pressure) {
    Channel(tick, 0xA0, channel, note, pressure);
}

void MidiTrackWriter::Controller(std::uint64_t tick, std::uint8_t channel, std::uint8_t controller,
                                 std::uint8_t value) {
    Channel(tick, 0xB0, channel, controller, value);
}

void MidiTrackWriter::Channel(std::uint64_t tick, std::uint8_t status, std::uint8_t channel,
                              std::uint8_t first, std::uint8_t second) {
    // The masks keep a channel above 15 from changing the message type, and keep data bytes below
    // 0x80, where they cannot be taken for a status byte.
    mEvents.push_back(
        {tick,
         2,
         {static_cast<std::uint8_t>(status | (channel & 0x0F)),
          static_cast<std::uint8_t>(first & 0x7F), static_cast<std::uint8_t>(second & 0x7F)}});
}

void MidiTrackWriter::SystemExclusive(std::uint64_t tick, std::string_view data) {
    Event event{tick, 0, {0xF0}};
    PutVariableLength(event.bytes, static_cast<std::uint32_t>(data.size()));
    event.bytes.insert(event.bytes.end(), data.begin(), data.end());
    mEvents.push_back(std::move(event));
}

std::vector<std::uint8_t> MidiTrackWriter::Finish(std::uint64_t endTick) const {
    std::vector<const Event*> order;
    order.reserve(mEvents.size());
    for (const Event& event : mEvents) {
        order.push_back(&event);
    }
    // The sort has to be stable: events of equal tick and rank keep the order in which they were
    // added.
    std::stable_sort(order.begin(), order.end(), [](const Event* a, const Event* b) {
        return a->tick != b->tick ? a->tick < b->tick : a->rank < b->rank;
    });
    std::vector<std::uint8_t> out;
    std::uint64_t tick = 0;
    for (const Event* event : order) {
        PutDelta(out, event->tick - tick);
        tick = event->tick;
        out.insert(out.end(), event->bytes.begin(), event->bytes.end());
    }
    // An endTick before the last event gives a delta of 0 here; the unsigned subtraction would
    // otherwise wrap.
    PutDelta(out, std::max(endTick, tick) - tick);
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    return out;
}

}  // namespace vt
