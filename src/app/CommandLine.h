#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/NoteTab.h"
#include "flow/GameMgr.h"

namespace vt {

// What the program was asked to do.
struct CommandLine {
    bool headless = false;
    std::string autoplay;         // "", "perfect", "dodge", "crash", "idle"
    std::string song;             // the song id to play (with autoplay)
    NoteTab tab = NoteTab::Easy;  // the tab of the song's chart to play (with autoplay)
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string reportFile;
    // With autoplay: the ride ends once the song has played this many seconds (0: to its end).
    double untilSeconds = 0;
    // A frame of the window to write to a PNG file.
    struct Screenshot {
        std::string file;
        double at = 0;  // seconds of unscaled game time
        // The session state from whose first entry `at` counts; none: from the start of the
        // program.
        std::optional<GameMgr::STATE> afterState;
    };
    std::vector<Screenshot> screenshots;
    // Windowed: frames of this many seconds of game time, drawn as fast as they go (0: real time).
    double frameSeconds = 0;
    // Windowed: the window's size in points (0: the game's own).
    int windowWidth = 0;
    int windowHeight = 0;
    std::string probeAudioFile;
    std::string recordAudioFile;        // the headless device writes what it played here (WAV)
    std::vector<std::string> settings;  // name=value overrides
    bool help = false;

    // Parses argv; on a mistake returns nothing and sets error.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error);
    // The options and what they do, from the same table the parsing goes by.
    static std::string Usage();
    // The length of the window's frames: --frame-seconds, 1/60 s for a screenshot, otherwise 0
    // (the real clock).
    double fixedFrameSeconds() const;
};

}  // namespace vt
