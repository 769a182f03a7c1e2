/*
 * Checks that a write through AtomicFile either replaces the whole file or leaves the old one as
 * it was, and that a failure is classed by cause and logged. The fixture supplies a temporary
 * folder, the target path, its temporary path and a log capture. The parameterised cases prepare
 * the disk in the test process, write twice in a child and hand back one number from it. The last
 * test maps errno values to outcomes without touching a file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/LogCapture.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace vt {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in vt, the namespace
// around AtomicFile; inside the unnamed namespace below it would not be found.
void PrintTo(AtomicFile::Outcome outcome, std::ostream* out) {
    *out << static_cast<int>(outcome);
}

namespace {

namespace fs = std::filesystem;
using Outcome = AtomicFile::Outcome;

class AtomicFileTest : public ::testing::Test {
protected:
    // One failure case takes the write right from the folder. This body runs before the members
    // are destroyed, so the rights are back when dir goes, and the error_code overload keeps a
    // failure from throwing out of a destructor.
    ~AtomicFileTest() override {
        std::error_code error;
        fs::permissions(dir.path(), fs::perms::owner_all, error);
    }

    // The order of these members matters: path is made from dir, and temporary from path.
    test::TempDir dir;
    std::string path = dir.File("schedule.json");
    std::string temporary = AtomicFile::TemporaryPathOf(path);
    LogCapture log;
};

TEST_F(AtomicFileTest, ReplacesTheContentMakesTheFolderAndLeavesNothingElse) {
    const std::string nested = dir.File("a/b/schedule.json");
    AtomicFile file(nested);
    EXPECT_EQ(file.Write("first"), Outcome::Written);
    EXPECT_EQ(file.Write("second, longer"), Outcome::Written);
    // The lengths go from 5 to 14 to 1, so old bytes left behind a shorter text would show in the
    // read below.
    EXPECT_EQ(file.Write("3"), Outcome::Written);
    EXPECT_EQ(test::ReadText(nested), "3");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "a" / "b")) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "schedule.json");
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AtomicFileTest, ALeftoverIsRemovedAndNothingElse) {
    AtomicFile(path).Write("kept");
    std::ofstream(temporary) << "half a wr";
    AtomicFile::RemoveLeftover(path);
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(test::ReadText(path), "kept");
}

// A way for a write to fail: what the test sets up, what the writing process does before each
// write (false when it cannot), and how the writes end.
struct FailureCase {
    const char* label;
    std::function<void(const std::string& path)> prepare;
    std::function<bool(const std::string& path)> beforeWrite;
    Outcome outcome;
    const char* because;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class AtomicFileFailureTest : public AtomicFileTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// The write runs in a child process, so that limits and lost rights stay there.
TEST_P(AtomicFileFailureTest, KeepsTheOldFileAndSaysWhyOnce) {
    ASSERT_EQ(AtomicFile(path).Write("the old schedule"), Outcome::Written);
    GetParam().prepare(path);
    // 256 KiB is four times the limit set in the file size case, so the write has to cross it.
    const std::string content(256 * 1024, 'n');
    // The child reports through one number, since a failed expectation there would not reach the
    // parent's results. Codes from 100 up name the check that went wrong; otherwise the number is
    // the Outcome of the first write.
    enum Problem { kSetUp = 100, kSecondWrite = 101, kLogLines = 102, kLogReason = 103 };
    const int ended = test::RunInChild([&] {
        if (!GetParam().beforeWrite(path))
            return int{kSetUp};
        AtomicFile file(path);
        const Outcome first = file.Write(content);
        if (!GetParam().beforeWrite(path))
            return int{kSetUp};
        if (file.Write(content) != first)
            return int{kSecondWrite};
        if (log.Count(Log::Level::Error) != 1)
            return int{kLogLines};  // the same cause twice is one line
        if (log.CountContaining(path) == 0 || log.CountContaining(GetParam().because) == 0 ||
            log.CountContaining("keeps its previous content") == 0)
            return int{kLogReason};
        return static_cast<int>(first);
    });
    EXPECT_EQ(ended, static_cast<int>(GetParam().outcome));
    EXPECT_TRUE(test::ReadText(path) == "the old schedule");
    // This looks at the entry itself, not at a link's target, and lets a folder pass, because one
    // case puts a folder there.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(temporary)));  // no half-written file
}

INSTANTIATE_TEST_SUITE_P(
    Causes, AtomicFileFailureTest,
    ::testing::Values(
        FailureCase{"ADiskThatIsFull", [](const std::string&) {},
                    [](const std::string& path) {
                        // A failed write removes its temporary file, here the link.
                        std::error_code error;
                        // Writing to /dev/full fails with ENOSPC. The error is not read, because
                        // the next line decides whether the link is there.
                        fs::create_symlink("/dev/full", AtomicFile::TemporaryPathOf(path), error);
                        return fs::is_symlink(AtomicFile::TemporaryPathOf(path));
                    },
                    Outcome::Full, "No space left on device"},
        FailureCase{"AFileSizeLimit", [](const std::string&) {},
                    [](const std::string&) {
                        const rlimit limit{64 * 1024, 64 * 1024};
                        // SIGXFSZ ends the process by default; once it is ignored, a write past
                        // the limit fails with EFBIG instead.
                        return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR &&
                               ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                    },
                    Outcome::Full, "File too large"},
        FailureCase{"AFolderThatMayNotBeWritten",
                    [](const std::string& path) {
                        test::ReadOnlyForEveryone(path);
                        // Replacing a file needs write access to its folder, not to the file, so
                        // the folder is locked too. Root passes over these bits, which is why the
                        // child drops root first.
                        test::ReadOnlyForEveryone(fs::path(path).parent_path());
                    },
                    [](const std::string&) { return test::DropRoot(); }, Outcome::ReadOnly,
                    "Permission denied"},
        FailureCase{"AFolderInTheWay",
                    [](const std::string& path) {
                        // The inner x keeps the folder from being empty, so a plain remove cannot
                        // clear the temporary path.
                        fs::create_directories(AtomicFile::TemporaryPathOf(path) + "/x");
                    },
                    [](const std::string&) { return true; }, Outcome::Failed, "Is a directory"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AtomicFileTest, AWriteThatWorksAgainSaysSo) {
    AtomicFile file(path);
    fs::create_symlink("/dev/full", temporary);
    EXPECT_EQ(file.Write("lost"), Outcome::Full);
    EXPECT_EQ(file.Write("kept"), Outcome::Written);  // the failed write took its link away
    EXPECT_EQ(test::ReadText(path), "kept");
    EXPECT_EQ(log.CountContaining(path + " is written again"), 1);
    fs::create_symlink("/dev/full", temporary);
    EXPECT_EQ(file.Write("lost again"), Outcome::Full);
    EXPECT_EQ(log.Count(Log::Level::Error), 2);  // a new run of failures is told again
}

struct ErrorCase {
    int error;
    Outcome outcome;
};

TEST(AtomicFileOutcome, TellsTheCausesThePlayerCanActOnApart) {
    for (const ErrorCase& c :
         {ErrorCase{EACCES, Outcome::ReadOnly}, ErrorCase{EPERM, Outcome::ReadOnly},
          ErrorCase{EROFS, Outcome::ReadOnly}, ErrorCase{ENOSPC, Outcome::Full},
          ErrorCase{EDQUOT, Outcome::Full}, ErrorCase{EFBIG, Outcome::Full},
          ErrorCase{EIO, Outcome::Failed}, ErrorCase{EISDIR, Outcome::Failed}})
        EXPECT_EQ(AtomicFile::OutcomeOf(c.error), c.outcome) << c.error;
}

}  // namespace
}  // namespace vt
