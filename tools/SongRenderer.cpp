#include "tools/SongRenderer.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "tools/MidiChunks.h"
#include "tools/ProcessRunner.h"
#include "tools/ToolFiles.h"

namespace vt {

namespace {

// A folder of its own for one rendering, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vromtune-render-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            mPath = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code code;
        if (!mPath.empty()) {
            std::filesystem::remove_all(mPath, code);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Ready() const { return !mPath.empty(); }
    std::filesystem::path operator/(const char* name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

std::optional<std::vector<std::uint8_t>> WithoutChart(std::span<const std::uint8_t> midi,
                                                      std::string& error) {
    BinaryContentFile song;
    if (!song.loadStream(midi)) {
        error = song.LoadError();
        return std::nullopt;
    }
    std::optional<MidiChunks> chunks = MidiChunks::Split(midi, error);
    if (!chunks) {
        return std::nullopt;
    }
    if (const BinaryContentTrack* chart = ContentNoteGenerator::FindChartTrack(song)) {
        chunks->RemoveTrack(static_cast<std::size_t>(chart - song.Tracks().data()));
    }
    return chunks->Join();
}

// The loudest sample of a 32-bit PCM WAV file, from 0 to 1; nothing for another kind of file.
std::optional<double> WavPeak(const std::filesystem::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    char riff[12];
    if (!in.read(riff, sizeof riff) || std::string_view(riff, 4) != "RIFF" ||
        std::string_view(riff + 8, 4) != "WAVE") {
        return std::nullopt;
    }
    bool pcm32 = false;
    char header[8];
    while (in.read(header, sizeof header)) {
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i) {
            length = (length << 8) | static_cast<unsigned char>(header[4 + i]);
        }
        const std::string_view tag(header, 4);
        if (tag == "fmt " && length >= 16) {
            char format[16];
            in.read(format, sizeof format);
            const int bits = static_cast<unsigned char>(format[14]);
            pcm32 = in && bits == 32;
            in.seekg(length - 16 + (length & 1), std::ios::cur);
        } else if (tag == "data" && pcm32) {
            std::int64_t peak = 0;
            std::vector<char> block(1 << 16);
            for (std::uint32_t left = length; left >= 4 && in;) {
                const std::uint32_t take = std::min<std::uint32_t>(left & ~3u, block.size());
                in.read(block.data(), take);
                const auto got = static_cast<std::size_t>(in.gcount()) & ~std::size_t{3};
                for (std::size_t i = 0; i < got; i += 4) {
                    std::int32_t sample;
                    std::memcpy(&sample, block.data() + i, 4);
                    peak = std::max(peak, std::abs(static_cast<std::int64_t>(sample)));
                }
                left -= take;
            }
            return static_cast<double>(peak) / 2147483648.0;
        } else {
            in.seekg(length + (length & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

// The gain that brings the song's loudest moment to about -1 dB: the General MIDI sound font
// plays a soft piano performance at a quarter of the level of a loud one.
std::string LoudnessScale(const std::filesystem::path& wav) {
    constexpr double Target = 0.89;
    constexpr double MostGain = 8.0;
    const std::optional<double> peak = WavPeak(wav);
    const double scale = peak && *peak > 0.0 ? std::min(MostGain, Target / *peak) : 1.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", scale);
    return text;
}

std::string LastLine(const std::filesystem::path& log) {
    std::string error;
    std::optional<std::string> text = ToolFiles::ReadText(log, error);
    if (!text) {
        return {};
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) {
        text->pop_back();
    }
    const std::size_t start = text->find_last_of('\n');
    return start == std::string::npos ? *text : text->substr(start + 1);
}

bool Step(const std::vector<std::string>& arguments, const std::filesystem::path& log,
          std::string& error) {
    const ProcessRunner::Result result = ProcessRunner::Run(arguments, log);
    if (!result.started) {
        error = result.error;
        return false;
    }
    if (result.exitCode != 0) {
        error = arguments[0] + " failed (exit " + std::to_string(result.exitCode) + ")";
        if (const std::string line = LastLine(log); !line.empty()) {
            error += ": " + line;
        }
        return false;
    }
    return true;
}

}  // namespace

bool SongRenderer::Render(std::span<const std::uint8_t> midi, const std::filesystem::path& mp3,
                          const Options& options, std::string& error) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(options.soundFont, code)) {
        error = "sound font not found: " + options.soundFont.string();
        return false;
    }
    std::optional<std::vector<std::uint8_t>> music = WithoutChart(midi, error);
    if (!music) {
        return false;
    }
    ScratchFolder scratch;
    if (!scratch.Ready()) {
        error = "cannot make a scratch folder for rendering";
        return false;
    }
    const auto song = scratch / "song.mid";
    const auto wav = scratch / "song.wav";
    const auto encoded = scratch / "song.mp3";
    const auto log = scratch / "log.txt";
    if (!ToolFiles::Write(song, *music, error)) {
        return false;
    }
    const std::string rate = std::to_string(SampleRate);
    // 32-bit samples, so that raising a soft song to full level loses nothing.
    if (!Step({options.fluidsynth, "-n", "-i", "-q", "-F", wav.string(), "-r", rate, "-T", "wav",
               "-O", "s32", "-g", "0.5", "-o", "audio.file.endian=little", "--",
               options.soundFont.string(), song.string()},
              log, error) ||
        !Step({options.lame, "--quiet", "--noreplaygain", "-V", "4", "--resample", "44.1",
               "--scale", LoudnessScale(wav), wav.string(), encoded.string()},
              log, error)) {
        return false;
    }
    std::optional<std::vector<std::uint8_t>> audio = ToolFiles::Read(encoded, error);
    return audio && ToolFiles::Write(mp3, *audio, error);
}

}  // namespace vt
