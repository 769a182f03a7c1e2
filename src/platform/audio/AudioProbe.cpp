/*
 * Checks the size of one MP3 file, reads it whole, decodes it under the default limits and prints
 * its properties as JSON. Each failure writes its reason to err and returns 1 before anything
 * reaches out.
 */
#include "platform/audio/AudioProbe.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Mp3Decoder.h"

namespace vt {

int ProbeAudioFile(const std::string& path, std::ostream& out, std::ostream& err) {
    const Mp3Decoder::Limits limits;
    std::error_code code;
    // The overload with an error code reports a missing file through code instead of throwing.
    const auto size = std::filesystem::file_size(path, code);
    if (code) {
        err << "probe-audio: cannot read " << path << ": " << code.message() << "\n";
        return 1;
    }
    // Checked before reading, so a huge file is refused without loading it.
    if (size > limits.maxInputBytes) {
        err << "probe-audio: " << path << " has " << size << " bytes, more than the limit of "
            << limits.maxInputBytes << "\n";
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    // A file that shrank after its size was taken gives a short read, which fails here too.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        err << "probe-audio: cannot read " << path << "\n";
        return 1;
    }
    const Mp3Decoder::Result result = Mp3Decoder::TryDecode(bytes, path, limits);
    if (!result.clip) {
        err << "probe-audio: " << path << ": " << result.error << "\n";
        return 1;
    }
    // The library's default object sorts its keys, so the line reads channels, length, rate.
    const nlohmann::json line = {{"length", result.clip->lengthSeconds()},
                                 {"rate", result.clip->frequency()},
                                 {"channels", result.clip->channels()}};
    out << line.dump() << "\n";
    return 0;
}

}  // namespace vt
