/*
 * Turns argv into a CommandLine, or into one message saying what is wrong with it. A single table
 * serves both ways: Parse looks each word up in it and calls the entry's function, and Usage
 * prints the same entries as help. Those functions write into a Reading, which carries the result
 * together with facts needed only during parsing, such as a time given before its screenshot.
 * Values are checked one by one as they are read; combinations are checked after the last word, so
 * the order of the options cannot hide a conflict.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/Autoplay.h"
#include "content/ContentNoteGenerator.h"

namespace vt {
namespace {

// A screenshot's frames, unless --frame-seconds says otherwise.
constexpr double kScreenshotFrameSeconds = 1.0 / 60.0;
// Where the help of each option starts on its line.
constexpr size_t kHelpColumn = 29;

// A number of seconds: finite and not negative.
bool ParseSeconds(const std::string& text, double& seconds) {
    // std::stod throws when the text holds no number or one out of range, and the catch turns that
    // into false. It also stops quietly at the first character it cannot use, so the count is
    // compared: "5x" reads 5 with one character used out of two, and is refused. By then seconds
    // has already been overwritten, which does no harm because Parse gives up the whole line on a
    // mistake.
    try {
        size_t used = 0;
        seconds = std::stod(text, &used);
        return used == text.size() && std::isfinite(seconds) && seconds >= 0;
    } catch (...) {
        return false;
    }
}

// "WIDTHxHEIGHT", each from 16 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The first 'x' splits the text: "540x960" has it at index 3, giving "540" and "960".
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    try {
        size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        // The number must reach right up to the 'x': in "54ax960" only two characters are used
        // while the 'x' is at 3.
        if (used != x)
            return false;
        const std::string rest = text.substr(x + 1);
        const int h = std::stoi(rest, &used);
        if (used != rest.size() || w < 16 || h < 16 || w > 16384 || h > 16384)
            return false;
        // The results are written only once both halves have passed, so a refused size leaves the
        // caller's values as they were.
        width = w;
        height = h;
        return true;
    } catch (...) {
        return false;
    }
}

// The line being read. --at and --at-state belong to the screenshot named last (or, before any,
// to the next).
struct Reading {
    CommandLine line;
    // Collects --at and --at-state given ahead of the first --screenshot, which then copies them.
    CommandLine::Screenshot pending;
    bool screenshotTimed = false;  // --at or --at-state was given
    bool tabGiven = false;

    // The reference points into the vector once there is a screenshot, so use it at once: the next
    // push_back may move the elements.
    CommandLine::Screenshot& shot() {
        return line.screenshots.empty() ? pending : line.screenshots.back();
    }
};

// An option: its name, the word for its value (empty for a switch), its help (further lines
// after '\n'), and what it does with its value: the mistake, or an empty text.
struct Option {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    // A plain function pointer, so the lambdas in the table capture nothing and reach their state
    // through reading alone.
    std::string (*apply)(Reading& reading, const std::string& value);
};

// Returns the empty text that means success, so an option that accepts any value can be a single
// return. A repeated option overwrites the earlier value.
std::string Text(std::string& into, const std::string& value) {
    into = value;
    return {};
}

// The order here is the order of the help. Keep the array's size equal to the number of entries:
// with a larger one the spare entries would have an empty name and a null apply, and an empty
// argument would match them and call it.
const std::array<Option, 18> kOptions{{
    {"--headless", "", "run without a window or sound card",
     [](Reading& r, const std::string&) {
         r.line.headless = true;
         return std::string();
     }},
    {"--autoplay", "MODE",
     "perfect, dodge, crash, idle, keys or pad: the game plays itself\n(keys and pad as a person "
     "would with those controls)",
     [](Reading& r, const std::string& value) {
         Autoplay::Mode mode{};
         if (!Autoplay::ParseMode(value, mode))
             return "unknown autoplay mode " + value;
         // The mode is parsed here only to refuse a bad name early; the line keeps the text, and
         // Game::Start parses it again.
         return Text(r.line.autoplay, value);
     }},
    {"--song", "ID", "the song to play with --autoplay",
     [](Reading& r, const std::string& value) { return Text(r.line.song, value); }},
    {"--tab", "TAB",
     "the tab of the song's chart to play with --autoplay:\nsuppereasy, easy (the default), "
     "medium, hard or expert",
     [](Reading& r, const std::string& value) {
         const std::optional<NoteTab> tab = ContentNoteGenerator::TabNamed(value);
         if (!tab)
             return "unknown tab " + value + " (suppereasy, easy, medium, hard, expert)";
         r.line.tab = *tab;
         // The tab has a default, so its value cannot show whether the option was used; Conflicts
         // needs this flag for that.
         r.tabGiven = true;
         return std::string();
     }},
    {"--seed", "N", "seed of the game's random draws",
     [](Reading& r, const std::string& value) {
         // Digits only: the conversion would wrap a minus sign around to a huge seed.
         if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
             return std::string("--seed needs a whole number of 0 or more");
         // Digits alone can still be too many: 18446744073709551616 is one more than 64 bits hold,
         // and std::stoull throws for it.
         try {
             r.line.seed = std::stoull(value);
             return std::string();
         } catch (...) {
             return std::string("--seed needs a whole number of 0 or more");
         }
     }},
    {"--data-dir", "DIR", "where progress, caches and logs are kept",
     [](Reading& r, const std::string& value) { return Text(r.line.dataDir, value); }},
    {"--assets", "DIR", "the packaged assets",
     [](Reading& r, const std::string& value) { return Text(r.line.assetsDir, value); }},
    {"--until", "S",
     "with --autoplay: end the ride once the song has played\nS seconds, and write the report",
     [](Reading& r, const std::string& value) {
         // ParseSeconds lets 0 through, but in untilSeconds 0 means the song's end, so it is
         // refused here.
         if (!ParseSeconds(value, r.line.untilSeconds) || r.line.untilSeconds <= 0)
             return std::string("--until needs a number of seconds above 0");
         return std::string();
     }},
    {"--report", "FILE", "write the autoplay report (JSON) here",
     [](Reading& r, const std::string& value) { return Text(r.line.reportFile, value); }},
    {"--screenshot", "FILE",
     "write a frame of the window (PNG); with --autoplay the run goes\non to its result; "
     "repeatable",
     [](Reading& r, const std::string& value) {
         if (value.empty())
             return std::string("--screenshot needs a file name");
         // Only the first screenshot takes over the pending time; later ones start from the
         // defaults. "--at 5 --screenshot a.png --screenshot b.png" gives a.png a time of 5 and
         // b.png a time of 0.
         CommandLine::Screenshot next =
             r.line.screenshots.empty() ? r.pending : CommandLine::Screenshot{};
         next.file = value;
         r.line.screenshots.push_back(next);
         return std::string();
     }},
    {"--at", "S", "that screenshot: the frame after S seconds of game time",
     [](Reading& r, const std::string& value) {
         // Set so that Conflicts can tell when a time was given but no screenshot ever followed.
         r.screenshotTimed = true;
         if (!ParseSeconds(value, r.shot().at))
             return std::string("--at needs a number of seconds");
         return std::string();
     }},
    {"--at-state", "STATE",
     "that screenshot's --at counts from the session's first\nSTATE (PLAYING, LOSE, RESULT, ... "
     "as in the report)",
     [](Reading& r, const std::string& value) {
         r.screenshotTimed = true;
         r.shot().afterState = GameMgr::StateNamed(value);
         if (!r.shot().afterState)
             return "unknown session state " + value;
         return std::string();
     }},
    {"--frame-seconds", "S",
     "windowed: frames of S seconds of game time, drawn as\nfast as they go, the sound in step "
     "with them",
     [](Reading& r, const std::string& value) {
         double& seconds = r.line.frameSeconds;
         // Zero is refused because frameSeconds uses it for the real clock.
         if (!ParseSeconds(value, seconds) || seconds <= 0 || seconds > 1)
             return std::string("--frame-seconds needs a number of seconds above 0, at most 1");
         return std::string();
     }},
    {"--window-size", "WxH", "the window's size (default 540x960); headless: the screen's",
     [](Reading& r, const std::string& value) {
         if (!ParseSize(value, r.line.windowWidth, r.line.windowHeight))
             return std::string("--window-size needs WIDTHxHEIGHT, e.g. 540x960");
         return std::string();
     }},
    {"--record-audio", "FILE", "headless: write what was played to a WAV file",
     [](Reading& r, const std::string& value) { return Text(r.line.recordAudioFile, value); }},
    {"--probe-audio", "FILE", "decode an MP3 as the game does and describe it",
     [](Reading& r, const std::string& value) { return Text(r.line.probeAudioFile, value); }},
    {"--setting", "NAME=VALUE", "override a setting of assets/settings.json",
     [](Reading& r, const std::string& value) {
         // Kept unread and in order: Game::Start applies them over the loaded settings, and a
         // malformed one is found only there.
         r.line.settings.push_back(value);
         return std::string();
     }},
    {"--help", "", "this text (also -h)",
     [](Reading& r, const std::string&) {
         // Only sets the flag. Parsing goes on, so the remaining words and the combinations are
         // still checked.
         r.line.help = true;
         return std::string();
     }},
}};

// Matches whole names only, so there is no "--name=value" form and no abbreviation. The pointer
// stays valid because the table is constant and static; null means an unknown word.
const Option* Find(std::string_view word) {
    if (word == "-h")
        word = "--help";
    for (const Option& option : kOptions) {
        if (option.name == word)
            return &option;
    }
    return nullptr;
}

// Options that cannot work, alone or together.
std::string Conflicts(const Reading& reading) {
    // Runs on the finished Reading and reports the first conflict found, or an empty text.
    const CommandLine& line = reading.line;
    if (!line.screenshots.empty() && line.headless)
        return "--screenshot needs the window; leave out --headless";
    if (line.frameSeconds > 0 && line.headless)
        return "--frame-seconds is for the window; the headless clock has its own";
    // Probing an audio file needs no player, so it is the one headless run allowed without the
    // autoplay.
    if (line.headless && line.autoplay.empty() && line.probeAudioFile.empty())
        return "--headless needs --autoplay: without a window nobody can play";
    if (!line.song.empty() && line.autoplay.empty())
        return "--song needs --autoplay; in a window the player chooses the song";
    if (line.untilSeconds > 0 && line.autoplay.empty())
        return "--until needs --autoplay: it ends the autoplay's ride";
    if (reading.tabGiven && line.autoplay.empty())
        return "--tab needs --autoplay; in a window the player chooses the tab";
    if (reading.screenshotTimed && line.screenshots.empty())
        return "--at and --at-state belong to a --screenshot";
    return {};
}

}  // namespace

// An explicit length wins over the screenshot's default, so --frame-seconds 0.5 with a screenshot
// gives 0.5.
double CommandLine::fixedFrameSeconds() const {
    if (frameSeconds > 0)
        return frameSeconds;
    return screenshots.empty() ? 0 : kScreenshotFrameSeconds;
}

std::string CommandLine::Usage() {
    std::string usage = "usage: vromtune [options]\n";
    for (const Option& option : kOptions) {
        std::string head = "  ";
        head += option.name;
        if (!option.value.empty())
            head.append(" ").append(option.value);
        // Pads the option to the help column: "  --headless" has 12 characters and gets 17 spaces.
        // The size plus one guarantees a space even after an option that reaches past the column;
        // without the max, resize would cut such an option short.
        head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
        usage += head;
        // A line break in the help is followed by the same indent, so further lines stay in the
        // column.
        for (char c : option.help) {
            usage += c;
            if (c == '\n')
                usage += std::string(kHelpColumn, ' ');
        }
        usage += '\n';
    }
    return usage;
}

std::optional<CommandLine> CommandLine::Parse(int argc, const char* const* argv,
                                              std::string& error) {
    Reading reading;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const Option* option = Find(word);
        if (!option) {
            error = "unknown option " + std::string(word);
            return std::nullopt;
        }
        std::string value;
        if (!option->value.empty()) {
            if (i + 1 >= argc) {
                error = std::string(word) + " needs a value";
                return std::nullopt;
            }
            // Takes the next word whatever it looks like, so a value may begin with a dash, and
            // advances i so that the word is not read as an option too.
            value = argv[++i];
        }
        error = option->apply(reading, value);
        if (!error.empty())
            return std::nullopt;
    }
    // On success this leaves the caller's error empty.
    error = Conflicts(reading);
    if (!error.empty())
        return std::nullopt;
    return reading.line;
}

}  // namespace vt
