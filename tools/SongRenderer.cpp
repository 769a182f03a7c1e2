#include "tools/SongRenderer.h"

#include <stdlib.h>

#include <optional>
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
    const bool rendered =
        Step({options.fluidsynth, "-n", "-i", "-q", "-F", wav.string(), "-r", rate, "-T", "wav",
              "-O", "s16", "-g", "0.5", "-o", "audio.file.endian=little", "--",
              options.soundFont.string(), song.string()},
             log, error) &&
        Step({options.lame, "--quiet", "--noreplaygain", "-V", "4", "--resample", "44.1",
              wav.string(), encoded.string()},
             log, error);
    if (!rendered) {
        return false;
    }
    std::optional<std::vector<std::uint8_t>> audio = ToolFiles::Read(encoded, error);
    return audio && ToolFiles::Write(mp3, *audio, error);
}

}  // namespace vt
