/*
 * Cleans each logged text into one line and hands it to stderr, the log file and the registered
 * sinks, in that order. The level shorthands all go through Write, which reads the one shared
 * state that the setters change. A mutex guards that state and keeps lines from different threads
 * apart in both outputs. Sinks run after it is released, so several threads may be inside the same
 * sink at once.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/Utf8Text.h"

namespace vt {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool quiet = false;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(Log::Level level) {
    switch (level) {
        case Log::Level::Info:
            return "info";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
    }
    return "info";
}

void Log::Info(std::string_view line) {
    Write(Level::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(Level::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(Level::Error, line);
}

// A line is one line of valid UTF-8 whatever it holds: names from files and folders may carry
// newlines, bytes of other encodings or a terminal's escapes.
void Log::Write(Level level, std::string_view text) {
    // Owns the text that line views, so it must live until the last sink has returned.
    const std::string safe = Utf8Text::OneLine(text);
    const std::string_view line = safe;
    std::vector<Sink> sinks;
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        const int length = static_cast<int>(line.size());
        if (!state.quiet) {
            std::fprintf(stderr, "[%s] %.*s\n", ToString(level), length, line.data());
        }
        if (state.file) {
            std::fprintf(state.file, "[%s] %.*s\n", ToString(level), length, line.data());
            // Flushed per line, so that lines already logged survive a crash of the process.
            std::fflush(state.file);
        }
        // A sink added while this line is being delivered gets only later lines.
        sinks.reserve(state.sinks.size());
        for (auto& [id, sink] : state.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or add sinks itself.
    for (auto& sink : sinks)
        sink(level, line);
}

void Log::SetFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file)
        std::fclose(state.file);
    // If the file cannot be opened this is null, and Write skips the file until another path is
    // set.
    state.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetQuiet(bool quiet) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.quiet = quiet;
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids are not reused: after adding 1 and 2 and removing 2, the next is 3.
    const int id = state.nextSinkId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // An unknown id, or one already removed, erases nothing.
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace vt
