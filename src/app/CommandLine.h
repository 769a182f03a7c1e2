#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vt {

// What the program was asked to do.
struct CommandLine {
    bool headless = false;
    std::string autoplay;  // "", "perfect", "dodge", "crash", "idle"
    std::string song;      // the song id to play (with autoplay)
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string reportFile;
    std::string screenshotFile;
    double screenshotAt = 0;
    std::string probeAudioFile;
    std::string recordAudioFile;        // the headless device writes what it played here (WAV)
    std::vector<std::string> settings;  // name=value overrides
    bool help = false;

    // Parses argv; on a mistake returns nothing and sets error.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

}  // namespace vt
