#include "tools/MidiSynthesizer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "content/BinaryContentFile.h"

namespace vt {

namespace {

using ChannelEvent = BinaryContentHelper::MidiChannelEvent;

// What went wrong last in the synthesiser on this thread. FluidSynth reports through one
// process-wide log function, and songs render side by side, so each thread keeps its own.
thread_local std::string tLastSynthError;

void KeepError(int /*level*/, const char* message, void* /*data*/) {
    tLastSynthError = message != nullptr ? message : "";
}

void QuietSynthLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        fluid_set_log_function(FLUID_PANIC, KeepError, nullptr);
        fluid_set_log_function(FLUID_ERR, KeepError, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

// One event of the song and where it falls.
struct Timed {
    double seconds;
    std::size_t track;
    std::size_t index;
    const BinaryContentEvent* event;
};

// Every event of the tracks to play, in the order they sound; events at one moment keep their
// track's order and, within a track, the file's order (a note-off before a note-on).
std::vector<Timed> EventsInOrder(const BinaryContentFile& song, std::size_t skipTrack) {
    std::vector<Timed> events;
    for (std::size_t t = 0; t < song.Tracks().size(); ++t) {
        if (t == skipTrack) {
            continue;
        }
        const auto& track = song.Tracks()[t].midiEvents;
        for (std::size_t i = 0; i < track.size(); ++i) {
            events.push_back({track[i].seconds, t, i, &track[i]});
        }
    }
    std::sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) {
        if (a.seconds != b.seconds) {
            return a.seconds < b.seconds;
        }
        return a.track != b.track ? a.track < b.track : a.index < b.index;
    });
    return events;
}

void Hand(fluid_synth_t* synth, const BinaryContentEvent& event) {
    const int channel = event.channel;
    const int a = event.parameter1;
    const int b = event.parameter2;
    switch (event.midiChannelEvent) {
        case ChannelEvent::Note_On:
            fluid_synth_noteon(synth, channel, a, b);
            return;
        case ChannelEvent::Note_Off:
            fluid_synth_noteoff(synth, channel, a);
            return;
        case ChannelEvent::Note_Aftertouch:
            fluid_synth_key_pressure(synth, channel, a, b);
            return;
        case ChannelEvent::Controller:
            fluid_synth_cc(synth, channel, a, b);
            return;
        case ChannelEvent::Program_Change:
            fluid_synth_program_change(synth, channel, a);
            return;
        case ChannelEvent::Channel_Aftertouch:
            fluid_synth_channel_pressure(synth, channel, a);
            return;
        case ChannelEvent::Pitch_Bend:
            fluid_synth_pitch_bend(synth, channel, a | (b << 7));
            return;
        default:
            break;
    }
    // A system-exclusive message: its data between the 0xF0 and the closing 0xF7.
    if (event.status == 0xF0 && !event.Parameters.empty()) {
        std::size_t length = event.Parameters.size();
        if (event.Parameters.back() == 0xF7) {
            --length;
        }
        fluid_synth_sysex(synth, reinterpret_cast<const char*>(event.Parameters.data()),
                          static_cast<int>(length), nullptr, nullptr, nullptr, 0);
    }
}

// The synthesiser starts what it is handed at the start of its next block of 64 samples, so an
// event handed right at its own sample would sound up to 1.45 ms late. Handed at the block
// start nearest its sample, it sounds within 0.73 ms of it, early or late.
std::size_t BlockNearest(std::size_t frame) {
    constexpr std::size_t Block = 64;
    return (frame + Block / 2) / Block * Block;
}

}  // namespace

struct MidiSynthesizer::Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    ~Synth() {
        if (synth != nullptr) {
            delete_fluid_synth(synth);
        }
        if (settings != nullptr) {
            delete_fluid_settings(settings);
        }
    }
};

MidiSynthesizer::MidiSynthesizer(int rate, double gain) : mRate(rate), mSynth(new Synth) {
    QuietSynthLog();
    mSynth->settings = new_fluid_settings();
    if (mSynth->settings == nullptr) {
        return;
    }
    fluid_settings_setnum(mSynth->settings, "synth.sample-rate", rate);
    fluid_settings_setnum(mSynth->settings, "synth.gain", gain);
    // One thread drives the synthesiser, so it needs no locking of its own.
    fluid_settings_setint(mSynth->settings, "synth.threadsafe-api", 0);
    mSynth->synth = new_fluid_synth(mSynth->settings);
}

MidiSynthesizer::~MidiSynthesizer() = default;

bool MidiSynthesizer::LoadSoundFont(const std::filesystem::path& file, std::string& error) {
    if (mSynth->synth == nullptr) {
        error = "the synthesiser cannot start";
        return false;
    }
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code)) {
        error = "sound font not found: " + file.string();
        return false;
    }
    // Checked first: a file of another kind reaches loaders that complain on the console.
    if (!fluid_is_soundfont(file.c_str())) {
        error = "sound font does not load: " + file.string() + " is not a SoundFont 2 file";
        return false;
    }
    tLastSynthError.clear();
    if (fluid_synth_sfload(mSynth->synth, file.c_str(), 1) == FLUID_FAILED) {
        error = "sound font does not load: " + file.string();
        if (!tLastSynthError.empty()) {
            error += " (" + tLastSynthError + ")";
        }
        return false;
    }
    return true;
}

std::optional<std::vector<float>> MidiSynthesizer::Play(const BinaryContentFile& song,
                                                        std::size_t skipTrack, std::string& error) {
    fluid_synth_t* synth = mSynth->synth;
    if (synth == nullptr || fluid_synth_sfcount(synth) == 0) {
        error = "no sound font loaded";
        return std::nullopt;
    }
    fluid_synth_system_reset(synth);
    const std::vector<Timed> events = EventsInOrder(song, skipTrack);
    const double end = events.empty() ? 0.0 : events.back().seconds;
    if (!(end <= LongestSeconds)) {
        error = "the song lasts " + std::to_string(static_cast<long long>(end / 60)) +
                " minutes; at most " + std::to_string(static_cast<int>(LongestSeconds / 60)) +
                " can be rendered";
        return std::nullopt;
    }
    // What still sounds when the last track ends rings out, for at most this long.
    constexpr double Tail = 3.0;
    constexpr std::size_t TailBlock = 1024;
    const auto frames = static_cast<std::size_t>(std::llround(end * mRate));
    std::vector<float> samples;
    samples.reserve((frames + static_cast<std::size_t>(Tail * mRate) + TailBlock) * Channels);
    const auto writeTo = [&](std::size_t frame) {
        const std::size_t written = samples.size() / Channels;
        if (frame <= written) {
            return;
        }
        samples.resize(frame * Channels);
        float* at = samples.data() + written * Channels;
        fluid_synth_write_float(synth, static_cast<int>(frame - written), at, 0, Channels, at, 1,
                                Channels);
    };
    for (const Timed& timed : events) {
        writeTo(BlockNearest(static_cast<std::size_t>(std::llround(timed.seconds * mRate))));
        Hand(synth, *timed.event);
    }
    const std::size_t last = frames + static_cast<std::size_t>(Tail * mRate);
    while (fluid_synth_get_active_voice_count(synth) > 0 && samples.size() / Channels < last) {
        writeTo(samples.size() / Channels + TailBlock);
    }
    return samples;
}

}  // namespace vt
