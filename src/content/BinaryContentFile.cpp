/*
 * Parses a MIDI file held in memory into tracks of events and gives every event its tick, its
 * seconds and its audio sample position. loadStream runs the steps in a fixed order, header, track
 * chunks, tempo maps, event times, because each step uses what the one before it stored. Timing is
 * a pass of its own since a tempo change in a later track can apply to events of an earlier one.
 * Every failing step goes through Fail, which empties the object and keeps only the reason. The
 * merged track is not part of loading; it is put together from the loaded tracks on request.
 */
#include "content/BinaryContentFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vt {

namespace {

using ChannelEvent = BinaryContentHelper::MidiChannelEvent;
using MetaEvent = BinaryContentHelper::MidiMetaEvent;
using TempoChange = BinaryContentTempoMap::Change;

// A four-byte tag and a four-byte big-endian length, which does not count these eight bytes.
constexpr std::size_t ChunkHeaderSize = 8;
// Channels count from 0 here, so this is the one musicians call channel 10, percussion in General
// MIDI.
constexpr std::uint8_t DrumChannel = 9;

// Does no bounds check: the caller makes sure that all the bytes lie inside data. The two bytes
// 0x01 0xE0 give 1 * 256 + 224 = 480.
std::uint32_t ReadBigEndian(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Needs four readable bytes at the position; both callers first check that a whole chunk header is
// there.
bool HasTag(std::span<const std::uint8_t> data, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, data.begin() + static_cast<std::ptrdiff_t>(at));
}

// Only the high four bits choose the kind, the low four are the channel: 0x93 is a Note_On on
// channel 3.
ChannelEvent ChannelEventOf(std::uint8_t status) {
    switch (status & 0xF0) {
        case 0x80:
            return ChannelEvent::Note_Off;
        case 0x90:
            return ChannelEvent::Note_On;
        case 0xA0:
            return ChannelEvent::Note_Aftertouch;
        case 0xB0:
            return ChannelEvent::Controller;
        case 0xC0:
            return ChannelEvent::Program_Change;
        case 0xD0:
            return ChannelEvent::Channel_Aftertouch;
        case 0xE0:
            return ChannelEvent::Pitch_Bend;
        default:
            return ChannelEvent::Unknown;
    }
}

// A type not listed is no error. The event is kept as Unknown, with its type byte in parameter1
// and its data in Parameters.
MetaEvent MetaEventOf(std::uint8_t type) {
    switch (type) {
        case 0x00:
            return MetaEvent::Sequence_Number;
        case 0x01:
            return MetaEvent::Text_Event;
        case 0x02:
            return MetaEvent::Copyright_Notice;
        case 0x03:
            return MetaEvent::Sequence_Or_Track_Name;
        case 0x04:
            return MetaEvent::Instrument_Name;
        case 0x05:
            return MetaEvent::Lyric_Text;
        case 0x06:
            return MetaEvent::Marker_Text;
        case 0x07:
            return MetaEvent::Cue_Point;
        case 0x20:
            return MetaEvent::Midi_Channel_Prefix_Assignment;
        case 0x2F:
            return MetaEvent::End_of_Track;
        case 0x51:
            return MetaEvent::Tempo;
        case 0x54:
            return MetaEvent::Smpte_Offset;
        case 0x58:
            return MetaEvent::Time_Signature;
        case 0x59:
            return MetaEvent::Key_Signature;
        case 0x7F:
            return MetaEvent::Sequencer_Specific_Event;
        default:
            return MetaEvent::Unknown;
    }
}

// Keeps the order of first appearance. A linear search is enough, as program numbers over 127 are
// refused before they get here.
void AddOnce(std::vector<std::uint8_t>& list, std::uint8_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

// Puts the line break before a new piece, so the text neither starts with one nor ends with one
// after its last non-empty piece.
void AppendText(std::string& text, const std::vector<std::uint8_t>& data) {
    if (!text.empty()) {
        text += '\n';
    }
    text.append(data.begin(), data.end());
}

// Reads the events of one track chunk. Running status carries across meta and
// system-exclusive events, as lenient players (and the synthesiser) read it.
class TrackReader {
public:
    TrackReader(std::span<const std::uint8_t> chunk, BinaryContentTrack& track,
                std::vector<TempoChange>& tempos)
        : mData(chunk), mTrack(track), mTempos(tempos) {}

    // An empty text when the track was read to its end event, the reason otherwise.
    std::string Read() {
        mTrack.midiEvents.reserve(CountEvents());
        while (mPosition < mData.size()) {
            // The event is added first and filled in place. One that fails halfway stays in the
            // track until Fail clears all the tracks.
            BinaryContentEvent& event = mTrack.midiEvents.emplace_back();
            if (std::string error = ReadEvent(event); !error.empty()) {
                return error;
            }
            // The end event closes the track even if bytes follow it in the chunk. Its own delta
            // time counts towards the track's length, so silence after the last note is kept.
            if (event.midiMetaEvent == MetaEvent::End_of_Track) {
                mTrack.totalTime = mTick;
                return {};
            }
        }
        return "track has no end-of-track event";
    }

private:
    // Cannot wrap below zero: the position moves on only over bytes already checked to be there.
    std::size_t Remaining() const { return mData.size() - mPosition; }

    // How many events the track holds, by a quick walk over their lengths that stops at the
    // first thing it does not understand (the real reading then says what): the events vector
    // is made once at its size, which saves growing it event by event.
    std::size_t CountEvents() const {
        std::size_t count = 0;
        std::size_t at = 0;
        std::uint8_t running = 0;
        int length = 0;
        while (at < mData.size()) {
            BinaryContentFile::ReadDeltaTime(mData, at, length);
            at += static_cast<std::size_t>(length);
            if (length == 0 || at >= mData.size()) {
                break;
            }
            std::uint8_t status = mData[at];
            if (status & 0x80) {
                ++at;
            } else {
                // With no earlier status this is 0, which ends the walk at the last branch below.
                status = running;
            }
            ++count;
            if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                at += status == 0xFF ? 1 : 0;
                const std::uint32_t size = BinaryContentFile::ReadDeltaTime(mData, at, length);
                // The type byte stands just before the length, so at - 1 still points to it. The
                // count stops at the end event, as Read does.
                if (length == 0 || (status == 0xFF && mData[at - 1] == 0x2F)) {
                    break;
                }
                // This may step past the end of the data when the length is wrong; the loop
                // condition then ends the walk.
                at += static_cast<std::size_t>(length) + size;
            } else if (status >= 0x80 && status < 0xF0) {
                running = status;
                // The mask catches 0xC0 to 0xDF, program change and channel aftertouch, which have
                // one data byte; the other channel messages have two.
                at += (status & 0xE0) == 0xC0 ? 1 : 2;
            } else {
                break;
            }
        }
        return count;
    }

    // Reads the delta time, then the status, then hands over to the reader for that kind of event.
    // The tick is moved on before that, so whatever the event records, such as a tempo change,
    // lands on its own tick.
    std::string ReadEvent(BinaryContentEvent& event) {
        int length = 0;
        event.deltaTime = BinaryContentFile::ReadDeltaTime(mData, mPosition, length);
        if (length == 0) {
            return "bad delta time (truncated or longer than four bytes)";
        }
        mPosition += static_cast<std::size_t>(length);
        mTick += event.deltaTime;
        event.deltaTimeFromStart = mTick;
        if (Remaining() == 0) {
            return "track ends inside an event";
        }
        std::uint8_t status = mData[mPosition];
        // A byte without its top bit is already the first data byte of a message that reuses the
        // last status, so the position must stay on it.
        if (status & 0x80) {
            ++mPosition;
        } else if (mRunningStatus == 0) {
            return "running status with no status before it";
        } else {
            status = mRunningStatus;
        }
        event.status = status;
        if (status == 0xFF) {
            return ReadMeta(event);
        }
        if (status == 0xF0 || status == 0xF7) {
            return ReadData(event, "system-exclusive");
        }
        // What is left here is 0xF1 to 0xF6 and 0xF8 to 0xFE, system messages that have no place
        // in a file's track.
        if (status >= 0xF0) {
            return "unexpected status byte in a track";
        }
        // Set by channel messages only, which is how running status survives a meta or
        // system-exclusive event in between.
        mRunningStatus = status;
        return ReadChannel(event, status);
    }

    std::string ReadChannel(BinaryContentEvent& event, std::uint8_t status) {
        event.midiChannelEvent = ChannelEventOf(status);
        event.channel = static_cast<std::uint8_t>(BinaryContentFile::GetChannel(status));
        const bool oneByte = event.midiChannelEvent == ChannelEvent::Program_Change ||
                             event.midiChannelEvent == ChannelEvent::Channel_Aftertouch;
        const std::size_t count = oneByte ? 1 : 2;
        // Both data bytes are checked for before either is read.
        if (Remaining() < count) {
            return "track ends inside a channel message";
        }
        event.parameter1 = mData[mPosition];
        event.parameter2 = oneByte ? 0 : mData[mPosition + 1];
        mPosition += count;
        // Joining the two bytes tests both at once. A top bit here means that a status byte stands
        // where data should be, as in 0x90 0x3C 0x80.
        if ((event.parameter1 | event.parameter2) & 0x80) {
            return "channel message with a data byte over 127";
        }
        Note(event);
        return {};
    }

    // Called once the data bytes have passed their check. A note-on turned into a note-off keeps
    // its 0x9n status byte, so code that looks for note ends must go by midiChannelEvent and not
    // by status.
    void Note(BinaryContentEvent& event) {
        if (event.midiChannelEvent == ChannelEvent::Note_On) {
            if (event.parameter2 == 0) {
                // A note-on without velocity ends the note.
                event.midiChannelEvent = ChannelEvent::Note_Off;
            } else {
                ++mTrack.notesPlayed;
            }
        } else if (event.midiChannelEvent == ChannelEvent::Program_Change) {
            // Programs on the drum channel choose drum kits rather than instruments, so they are
            // listed apart.
            AddOnce(event.channel == DrumChannel ? mTrack.drumPrograms : mTrack.programs,
                    event.parameter1);
        }
    }

    std::string ReadMeta(BinaryContentEvent& event) {
        if (Remaining() == 0) {
            return "track ends inside a meta event";
        }
        event.parameter1 = mData[mPosition++];
        event.midiMetaEvent = MetaEventOf(event.parameter1);
        if (std::string error = ReadData(event, "meta"); !error.empty()) {
            return error;
        }
        switch (event.midiMetaEvent) {
            case MetaEvent::Tempo:
                return ReadTempo(event);
            case MetaEvent::Sequence_Or_Track_Name:
                // The first name that is not empty wins; later name events stay in the event list
                // but do not change the track's name.
                if (mTrack.trackName.empty()) {
                    mTrack.trackName.assign(event.Parameters.begin(), event.Parameters.end());
                }
                break;
            case MetaEvent::Lyric_Text:
                AppendText(mTrack.lyricText, event.Parameters);
                break;
            case MetaEvent::Marker_Text:
                AppendText(mTrack.markerText, event.Parameters);
                break;
            default:
                break;
        }
        return {};
    }

    std::string ReadTempo(const BinaryContentEvent& event) {
        const auto& data = event.Parameters;
        if (data.size() != 3) {
            return "tempo event of a length other than 3";
        }
        // The three bytes are one big-endian number: 0x07 0xA1 0x20 is 500000 microseconds, half a
        // second a quarter note or 120 beats a minute.
        const std::uint32_t microseconds =
            (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2];
        if (microseconds == 0) {
            return "tempo of 0 microseconds a quarter note";
        }
        // The tick already includes this event's delta time, so the change takes effect where the
        // event stands.
        mTempos.push_back({mTick, microseconds});
        return {};
    }

    // The length-prefixed data of a meta or system-exclusive event, checked against what is
    // left of the track before anything is taken.
    std::string ReadData(BinaryContentEvent& event, const char* kind) {
        int lengthBytes = 0;
        const std::uint32_t length =
            BinaryContentFile::ReadDeltaTime(mData, mPosition, lengthBytes);
        if (lengthBytes == 0) {
            return std::string("bad length of a ") + kind + " event";
        }
        mPosition += static_cast<std::size_t>(lengthBytes);
        // Checked before the copy, so a false length, which can claim up to 268435455 bytes,
        // neither reads past the track nor reserves memory for it.
        if (length > Remaining()) {
            return std::string(kind) + " event longer than what is left of the track";
        }
        const auto begin = mData.begin() + static_cast<std::ptrdiff_t>(mPosition);
        event.Parameters.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
        mPosition += length;
        return {};
    }

    // A view of the chunk's body without its header; the bytes belong to the caller and must
    // outlive the reader.
    std::span<const std::uint8_t> mData;
    BinaryContentTrack& mTrack;
    std::vector<TempoChange>& mTempos;
    // The index of the next unread byte.
    std::size_t mPosition = 0;
    std::uint64_t mTick = 0;
    // 0 means that no channel message has come yet; a real status has its top bit set and is never
    // 0.
    std::uint8_t mRunningStatus = 0;
};

}  // namespace

// The result of the load is not returned from here; it shows in the loaded flag and the error
// text.
BinaryContentFile::BinaryContentFile(std::span<const std::uint8_t> data) {
    loadStream(data);
}

// Takes the starting values from a fresh object, so they need not be repeated here. It returns
// false so that a failing step can report and leave in one statement.
bool BinaryContentFile::Fail(std::string reason) {
    const BinaryContentFile empty;
    BPM = empty.BPM;
    MPQN = empty.MPQN;
    mheader = empty.mheader;
    tracks.clear();
    combinedTrack = {};
    mTempoMaps.clear();
    mTempoChanges = 0;
    mLoaded = false;
    mError = std::move(reason);
    return false;
}

bool BinaryContentFile::loadStream(std::span<const std::uint8_t> stream) {
    // Used here as a reset with an empty reason: loading again into the same object leaves nothing
    // of the former song or its error.
    Fail({});
    std::size_t position = 0;
    int trackCount = 0;
    if (!ReadHeader(stream, position, trackCount)) {
        return false;
    }
    std::vector<std::vector<TempoChange>> tempos;
    if (!ReadTracks(stream, position, trackCount, tempos)) {
        return false;
    }
    BuildTempoMaps(std::move(tempos));
    if (!TimeEvents()) {
        return false;
    }
    // Set last, so a file counts as loaded only when every step has succeeded.
    mLoaded = true;
    return true;
}

bool BinaryContentFile::ReadHeader(std::span<const std::uint8_t> stream, std::size_t& headerEnd,
                                   int& trackCount) {
    // The size test comes first because HasTag reads four bytes unchecked.
    if (stream.size() < ChunkHeaderSize || !HasTag(stream, 0, "MThd")) {
        return Fail("not a MIDI file (no MThd header)");
    }
    const std::uint32_t length = ReadBigEndian(stream, 4, 4);
    if (length != 6) {
        return Fail("MIDI header length " + std::to_string(length) + ", expected 6");
    }
    if (stream.size() < ChunkHeaderSize + 6) {
        return Fail("MIDI header is truncated");
    }
    const auto format = static_cast<int>(ReadBigEndian(stream, 8, 2));
    trackCount = static_cast<int>(ReadBigEndian(stream, 10, 2));
    const std::uint32_t division = ReadBigEndian(stream, 12, 2);
    if (!mheader.setMidiFormat(format)) {
        return Fail("unknown MIDI format " + std::to_string(format));
    }
    if (trackCount == 0) {
        return Fail("MIDI file with no tracks");
    }
    if (format == 0 && trackCount != 1) {
        return Fail("MIDI format 0 with " + std::to_string(trackCount) + " tracks");
    }
    if (division == 0) {
        return Fail("MIDI time division of 0");
    }
    // The top bit of the division chooses between two meanings: set, it is frames a second and
    // ticks a frame; clear, it is ticks a quarter note.
    if (division & 0x8000) {
        // The high byte is the frame rate as a negative number. For 0xE728, 0xE7 is -25, so 25
        // frames a second, and 0x28 is 40 ticks a frame, which makes 1000 ticks a second.
        const int frames = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        const int ticks = static_cast<int>(division & 0xFF);
        if (frames != 24 && frames != 25 && frames != 29 && frames != 30) {
            return Fail("unknown SMPTE frame rate " + std::to_string(frames));
        }
        if (ticks == 0) {
            return Fail("SMPTE time division with 0 ticks a frame");
        }
        mheader.TimeFormat = BinaryContentHelper::MidiTimeFormat::FamesPerSecond;
        mheader.framesPerSecond = frames;
        mheader.ticksPerFrame = ticks;
    } else {
        mheader.TimeFormat = BinaryContentHelper::MidiTimeFormat::TicksPerBeat;
        mheader.deltaTicksPerQuarterNote = static_cast<int>(division);
    }
    // 8 + 6 = 14, where the first chunk after the header begins.
    headerEnd = ChunkHeaderSize + length;
    return true;
}

// Counts only track chunks towards the announced number, so skipped chunks do not use it up, and
// bytes after the last announced track are not looked at.
bool BinaryContentFile::ReadTracks(std::span<const std::uint8_t> stream, std::size_t position,
                                   int trackCount, std::vector<std::vector<TempoChange>>& tempos) {
    while (static_cast<int>(tracks.size()) < trackCount) {
        if (stream.size() - position < ChunkHeaderSize) {
            return Fail("MIDI header announces " + std::to_string(trackCount) +
                        " tracks, the file holds " + std::to_string(tracks.size()));
        }
        const std::uint32_t length = ReadBigEndian(stream, position + 4, 4);
        const std::size_t body = position + ChunkHeaderSize;
        // Comparing with what is left, rather than adding the length to the position, keeps the
        // sum from overflowing and the position within the stream for the next round.
        if (length > stream.size() - body) {
            return Fail("chunk length runs past the end of the file");
        }
        if (HasTag(stream, position, "MTrk")) {
            tracks.emplace_back();
            // Grows together with tracks, so both use the same index; BuildTempoMaps relies on
            // this for files of several songs.
            tempos.emplace_back();
            // The reader holds references into both vectors. It is finished before the next
            // emplace_back, which may move their elements.
            TrackReader reader(stream.subspan(body, length), tracks.back(), tempos.back());
            if (std::string error = reader.Read(); !error.empty()) {
                return Fail("track " + std::to_string(tracks.size() - 1) + ": " + error);
            }
        }
        // Chunks of other kinds are skipped, as the format asks of readers.
        position = body + length;
    }
    return true;
}

// Leaves one map shared by all tracks, or one map per track when the tracks are separate songs.
// TimeEvents and Seconds choose the map by that count.
void BinaryContentFile::BuildTempoMaps(std::vector<std::vector<TempoChange>> tempos) {
    std::vector<TempoChange> all;
    for (const auto& track : tempos) {
        all.insert(all.end(), track.begin(), track.end());
    }
    mTempoChanges = all.size();
    // The changes are joined track by track and not yet in tick order, hence the search. Of
    // several at the same lowest tick, the one from the earliest track is taken.
    const auto first = std::min_element(
        all.begin(), all.end(),
        [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Without a tempo event, BPM and MPQN keep their starting values.
    if (first != all.end()) {
        MicroSecondsPerQuarterNote(first->microsecondsPerQuarterNote);
    }
    if (mheader.TimeFormat == BinaryContentHelper::MidiTimeFormat::FamesPerSecond) {
        // 29 stands for 30 drop-frame, which runs at 29.97 frames a second.
        const double frames =
            mheader.framesPerSecond == 29 ? 30000.0 / 1001.0 : mheader.framesPerSecond;
        // Ticks here are fractions of a second, so tempo changes do not bear on the timing. At
        // rate 29 with 80 ticks a frame this is about 2397.6 ticks a second.
        mTempoMaps.push_back(BinaryContentTempoMap::ForSmpte(frames * mheader.ticksPerFrame));
        return;
    }
    const int ticks = mheader.deltaTicksPerQuarterNote;
    // Tracks of one song play together, so a tempo change in one of them, often the first, must
    // count for all.
    if (mheader.MidiFormat != BinaryContentHelper::MidiFormat::MultiSong) {
        mTempoMaps.push_back(BinaryContentTempoMap::ForTicks(ticks, std::move(all)));
        return;
    }
    for (auto& track : tempos) {
        mTempoMaps.push_back(BinaryContentTempoMap::ForTicks(ticks, std::move(track)));
    }
}

bool BinaryContentFile::TimeEvents() {
    constexpr double LastSample = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const BinaryContentTempoMap& map = mTempoMaps[mTempoMaps.size() == 1 ? 0 : t];
        // Ticks never go down within a track, so the hint is passed on from event to event; it
        // starts over with each track, where the ticks begin again.
        std::size_t hint = 0;
        for (BinaryContentEvent& event : tracks[t].midiEvents) {
            event.seconds = map.Seconds(event.deltaTimeFromStart, hint);
            // Adding a half before the cast cuts off the fraction rounds to the nearest sample.
            const double samples = event.seconds * SampleRate + 0.5;
            // Written as a negated comparison so that a value that is not a number fails too.
            // Converting a double too large for 32 bits is undefined, so the test must precede the
            // cast; at 44.1 kHz the limit is about 27 hours.
            if (!(samples < LastSample)) {
                return Fail("track " + std::to_string(t) +
                            ": delta times add up past the longest song the reader can time");
            }
            event.sampleTime = static_cast<std::uint32_t>(samples);
        }
    }
    return true;
}

void BinaryContentFile::MicroSecondsPerQuarterNote(std::uint32_t microseconds) {
    if (microseconds == 0) {
        return;
    }
    MPQN = microseconds;
    // Rounded to whole beats: 500000 gives 120, 700000 gives 86 instead of 85.7. MPQN keeps the
    // exact value.
    BPM = static_cast<std::uint32_t>(std::lround(60e6 / microseconds));
}

// With nothing loaded, a default tempo map answers. A track number without a map of its own uses
// the first map, which is the right one wherever the tracks share it.
double BinaryContentFile::Seconds(std::uint64_t tick, std::size_t track) const {
    if (mTempoMaps.empty()) {
        return BinaryContentTempoMap().Seconds(tick);
    }
    return mTempoMaps[track < mTempoMaps.size() ? track : 0].Seconds(tick);
}

void BinaryContentFile::CombineTracks() {
    combinedTrack = {};
    combinedTrack.trackName = "combined";
    std::size_t count = 0;
    for (const BinaryContentTrack& track : tracks) {
        count += track.midiEvents.size();
    }
    auto& events = combinedTrack.midiEvents;
    // The count includes the tracks' own end events, which are left out below; the one extra place
    // is for the shared end event.
    events.reserve(count + 1);
    for (const BinaryContentTrack& track : tracks) {
        combinedTrack.notesPlayed += track.notesPlayed;
        combinedTrack.totalTime = std::max(combinedTrack.totalTime, track.totalTime);
        for (std::uint8_t program : track.programs) {
            AddOnce(combinedTrack.programs, program);
        }
        for (std::uint8_t program : track.drumPrograms) {
            AddOnce(combinedTrack.drumPrograms, program);
        }
        for (const BinaryContentEvent& event : track.midiEvents) {
            // The end of a short track would otherwise stand in the middle of the merged one.
            if (event.midiMetaEvent != MetaEvent::End_of_Track) {
                events.push_back(event);
            }
        }
    }
    // Must be stable: events on the same tick keep their order within the track, so a program
    // change stays ahead of the note it is meant for, and earlier tracks come first.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a.deltaTimeFromStart < b.deltaTimeFromStart;
    });
    BinaryContentEvent end;
    end.status = 0xFF;
    end.parameter1 = 0x2F;
    end.midiMetaEvent = MetaEvent::End_of_Track;
    // The longest track's length, so no event lies after the end.
    end.deltaTimeFromStart = combinedTrack.totalTime;
    end.seconds = Seconds(end.deltaTimeFromStart);
    end.sampleTime = static_cast<std::uint32_t>(std::round(end.seconds * SampleRate));
    events.push_back(std::move(end));
    // The copied delta times count from neighbours in the old tracks and are worked out anew:
    // events at 0 and 480 merged with one at 240 get 0, 240 and 240.
    std::uint64_t previous = 0;
    for (BinaryContentEvent& event : events) {
        // Between neighbours of the merged track lie no more ticks than the later event's own
        // delta time, so the difference fits.
        event.deltaTime = static_cast<std::uint32_t>(event.deltaTimeFromStart - previous);
        previous = event.deltaTimeFromStart;
    }
}

std::vector<BinaryContentEvent> BinaryContentFile::getAllMidiEventsofType(
    BinaryContentHelper::MidiChannelEvent channelEvent,
    BinaryContentHelper::MidiMetaEvent metaEvent, bool isRequireOriginal) {
    // An event matches if either kind fits, and None asks for nothing, so None for both finds no
    // events. Note-ons with velocity 0 are found as Note_Off.
    const auto matches = [&](const BinaryContentEvent& event) {
        return (channelEvent != ChannelEvent::None && event.midiChannelEvent == channelEvent) ||
               (metaEvent != MetaEvent::None && event.midiMetaEvent == metaEvent);
    };
    std::vector<BinaryContentEvent> found;
    // The original tracks are searched one after another, so the result is in tick order only
    // within each track, and delta times are those of the file.
    if (isRequireOriginal) {
        for (const BinaryContentTrack& track : tracks) {
            std::copy_if(track.midiEvents.begin(), track.midiEvents.end(),
                         std::back_inserter(found), matches);
        }
        return found;
    }
    // Merged on the first request and kept for later ones; Fail empties it, so a newly loaded file
    // is merged afresh.
    if (combinedTrack.midiEvents.empty() && mLoaded) {
        CombineTracks();
    }
    std::copy_if(combinedTrack.midiEvents.begin(), combinedTrack.midiEvents.end(),
                 std::back_inserter(found), matches);
    return found;
}

// The result is 0 to 15.
int BinaryContentFile::GetChannel(std::uint8_t status) {
    return status & 0x0F;
}

// Each byte gives seven bits, highest first, and a set top bit says that another follows: 0x83
// 0x60 is 3 * 128 + 96 = 480. Four bytes reach at most 268435455.
std::uint32_t BinaryContentFile::ReadDeltaTime(std::span<const std::uint8_t> data,
                                               std::size_t currentIndex, int& numOfBytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = currentIndex + static_cast<std::size_t>(i);
        if (at >= data.size()) {
            break;
        }
        value = (value << 7) | (data[at] & 0x7F);
        if (!(data[at] & 0x80)) {
            numOfBytes = i + 1;
            return value;
        }
    }
    // Failure shows only in the byte count, since 0 is also a proper value; callers must test the
    // count before using the result.
    numOfBytes = 0;
    return 0;
}

}  // namespace vt
