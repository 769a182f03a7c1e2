#pragma once

#include <string>
#include <string_view>

namespace vt {

// Replaces a whole file so that a crash, a kill or a power cut at any moment leaves its old
// content or its new one, never a mixture and never an empty file. The new content goes to a
// temporary file beside it; every step is checked; the temporary file is flushed to the disk and
// renamed over the old one, and then the folder is flushed so that the rename survives a power
// cut too. A write that fails leaves the old file as it was, removes the temporary file and says
// why in the log, once per cause: the same failure again stays quiet until a write succeeds. Each
// file the game keeps is written through one of these, from one thread at a time.
class AtomicFile {
public:
    // How a write ended. The failures are told apart because the player is told what to do.
    enum class Outcome {
        Written,
        ReadOnly,  // the folder or the file may not be written (permissions, a read-only disk)
        Full,      // no room left: the disk, the quota or the file size limit is full
        Failed,    // anything else: an input/output error, a folder in the way
    };

    explicit AtomicFile(std::string path) : mPath(std::move(path)) {}

    const std::string& path() const { return mPath; }
    // Replaces the file's content; the folder is made when it does not exist yet.
    Outcome Write(std::string_view content);

    // The name of the temporary file a write of path uses.
    static std::string TemporaryPathOf(const std::string& path) { return path + ".tmp"; }
    // Removes the temporary file that a write interrupted by a crash left behind.
    static void RemoveLeftover(const std::string& path);
    // The outcome a failed step's errno stands for.
    static Outcome OutcomeOf(int error);

private:
    void Report(const std::string& step, int error, const char* consequence);

    std::string mPath;
    std::string mLastProblem;  // the cause of the last failed write, while writes keep failing
};

}  // namespace vt
