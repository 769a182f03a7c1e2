#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vt {

// The engine's log: information, warnings and errors as plain lines, written to stderr and,
// once a file is set, to the log file. Any thread may log. Every line is written as one line of
// valid UTF-8 (Utf8Text::OneLine), whatever names it holds. Tests capture the lines with
// LogCapture instead of reading stderr.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(Level level, std::string_view line);

    // Lines also go to this file (appended); an empty path stops writing to a file.
    static void SetFile(const std::string& path);
    // Mutes stderr (the file and the sinks still get every line).
    static void SetQuiet(bool quiet);

    // Extra receivers of every line: the crash-report service, test captures.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

const char* ToString(Log::Level level);

}  // namespace vt
