#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/PcmSource.h"
#include "platform/audio/WavWriter.h"

// POSIX leaves this declaration to the program; EncodeMp3 hands it on so that lame runs in the
// test's own environment.
extern char** environ;

namespace vt::test {

// Sound fixtures made on the spot: tones as 16-bit PCM, and the same encoded to MP3 by LAME.

inline std::vector<int16_t> SineTone(double hz, double seconds, int rate, int channels,
                                     double amplitude = 0.5) {
    // Rounded rather than truncated, so a product just under a whole number keeps its last frame:
    // 0.3 s at 44100 Hz is 13230 frames.
    const auto frames = static_cast<size_t>(std::llround(seconds * rate));
    std::vector<int16_t> pcm(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double s = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = static_cast<int16_t>(s * 32767);
    }
    return pcm;
}

// Stereo stereo music-like sound (chords that change every second, over a little noise),
// so that the encoder uses its bit reservoir and every block type.
inline std::vector<int16_t> Music(double seconds, int rate) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate) * 2);
    uint32_t state = 7;
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The modulo works on whole seconds before the division makes it a fraction: second 8
        // gives 8 % 7 = 1, so 220 x 2^(1/12), about 233 Hz.
        const double root = 220.0 * std::pow(2.0, static_cast<int>(t) % 7 / 12.0);
        const double chord = std::sin(2 * std::numbers::pi * root * t) +
                             std::sin(2 * std::numbers::pi * root * 1.26 * t) +
                             std::sin(2 * std::numbers::pi * root * 1.5 * t);
        for (int c = 0; c < 2; ++c) {
            state = state * 1103515245u + 12345u;
            // Drawn anew for each channel, so the sides differ. Noise within 0.05 and a chord
            // within 0.75 stay below full scale, so the cast cannot overflow.
            const double noise = (static_cast<double>(state >> 16) / 65536.0 - 0.5) * 0.1;
            pcm[2 * i + c] = static_cast<int16_t>((0.25 * chord + noise) * 32767);
        }
    }
    return pcm;
}

// Every sample of a source, read block by block from the given frames on, wrapping round, each
// block waited for.
inline std::vector<int16_t> AllSamples(const PcmSource& source, int64_t from = 0) {
    std::vector<int16_t> all(static_cast<size_t>(source.frames() * source.channels()));
    int64_t frame = from;
    for (int64_t read = 0; read < source.frames();) {
        const PcmBlock block = source.AwaitBlock(frame);
        if (!block.Holds(frame))
            return {};
        const int64_t count = std::min(block.first + block.frames, source.frames()) - frame;
        const auto begin = block.samples->begin() + (frame - block.first) * source.channels();
        std::copy(begin, begin + count * source.channels(),
                  all.begin() + frame * source.channels());
        read += count;
        frame = (frame + count) % source.frames();
    }
    return all;
}

// Where each MPEG-1 layer III frame of an MP3 file begins (an Info frame first, as LAME writes
// it), and the file's end last.
inline std::vector<size_t> FrameOffsets(const std::vector<uint8_t>& bytes) {
    static const int kKbps[] = {0,   32,  40,  48,  56,  64,  80,  96,
                                112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[] = {44100, 48000, 32000, 0};
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const int kbps = kKbps[bytes[at + 2] >> 4];
        const int rate = kRates[(bytes[at + 2] >> 2) & 3];
        if (bytes[at] != 0xFF || (bytes[at + 1] & 0xFE) != 0xFA || kbps == 0 || rate == 0) {
            ++at;
            continue;
        }
        offsets.push_back(at);
        at += static_cast<size_t>(144 * kbps * 1000 / rate + ((bytes[at + 2] >> 1) & 1));
    }
    offsets.push_back(bytes.size());
    return offsets;
}

// The song with count of its audio frames from frame at on (0 is the first after the Info frame)
// replaced by as many frames from the middle of another MP3 file: a song stitched together.
inline std::vector<uint8_t> Stitch(const std::vector<uint8_t>& song,
                                   const std::vector<uint8_t>& other, size_t at, size_t count) {
    const std::vector<size_t> mine = FrameOffsets(song);
    const std::vector<size_t> theirs = FrameOffsets(other);
    const size_t from = theirs.size() / 2;
    std::vector<uint8_t> out(song.begin(), song.begin() + static_cast<long>(mine[at + 1]));
    out.insert(out.end(), other.begin() + static_cast<long>(theirs[from]),
               other.begin() + static_cast<long>(theirs[from + count]));
    out.insert(out.end(), song.begin() + static_cast<long>(mine[at + 1 + count]), song.end());
    return out;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs lame on the samples in a temporary folder; empty if lame is missing or fails.
inline std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, int rate, int channels,
                                      std::vector<std::string> extra = {}) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vromtune-lame-XXXXXX").string();
    // Replaces the X's in pattern itself, which then names the new folder.
    if (!mkdtemp(pattern.data()))
        return {};
    const std::filesystem::path dir = pattern;
    const std::string wav = (dir / "in.wav").string();
    const std::string mp3 = (dir / "out.mp3").string();
    {
        WavWriter writer;
        writer.Open(wav, rate, channels);
        writer.Write(pcm);
    }
    std::vector<std::string> args = {"lame", "--quiet", "-b", "128"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(wav);
    args.push_back(mp3);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    // The pointers lead into args, which must not change before the spawn; the null ends the list.
    argv.push_back(nullptr);
    pid_t pid = 0;
    std::vector<uint8_t> bytes;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            bytes = ReadBytes(mp3);
    }
    std::error_code error;
    // The error_code overload keeps a failed clean-up from throwing.
    std::filesystem::remove_all(dir, error);
    return bytes;
}

}  // namespace vt::test
