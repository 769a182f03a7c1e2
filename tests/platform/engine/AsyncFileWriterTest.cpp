#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/AsyncFileWriter.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Outcome = AtomicFile::Outcome;

class AsyncFileWriterTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("remote.json");
    LogCapture log;
};

// The first write is held on the writer thread until the test lets it go; the writes asked for
// meanwhile wait, and only the latest of them is made.
TEST_F(AsyncFileWriterTest, WritesWaitingTogetherBecomeTheLatestAndNoneOvertakesAnother) {
    AsyncFileWriter writer(path);
    std::promise<void> started, release;
    std::vector<int> made;
    writer.Write([&]() -> std::optional<std::string> {
        started.set_value();
        // A writer that wrote on the caller's thread would wait here for ever: the bound turns
        // that into a failure below, and is no measure of speed.
        release.get_future().wait_for(std::chrono::seconds(30));
        made.push_back(1);
        return "1";
    });
    started.get_future().wait();
    for (int n = 2; n <= 4; ++n) {
        writer.Write([&made, n]() -> std::optional<std::string> {
            made.push_back(n);
            return std::to_string(n);
        });
    }
    release.set_value();
    writer.Flush();
    EXPECT_EQ(made, (std::vector<int>{1, 4}));
    EXPECT_EQ(test::ReadText(path), "4");
    EXPECT_EQ(writer.lastOutcome(), Outcome::Written);
}

TEST_F(AsyncFileWriterTest, TheEndWritesWhatWaits) {
    {
        AsyncFileWriter writer(path);
        writer.Write(std::string(1024 * 1024, 'a'));
        writer.Write("the last");
    }
    EXPECT_EQ(test::ReadText(path), "the last");
}

TEST_F(AsyncFileWriterTest, AMakerWithNothingWritesNothingAndOneThatThrowsKeepsTheFile) {
    AsyncFileWriter writer(path);
    writer.Write([]() -> std::optional<std::string> { return std::nullopt; });
    writer.Flush();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(writer.lastOutcome(), Outcome::Written);

    writer.Write("kept");
    writer.Flush();
    writer.Write([]() -> std::optional<std::string> { throw std::runtime_error("no memory"); });
    writer.Flush();
    EXPECT_EQ(writer.lastOutcome(), Outcome::Failed);
    EXPECT_EQ(test::ReadText(path), "kept");
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("AsyncFileWriter: cannot write " + path +
                             ": no memory; the file keeps its previous content"));
}

}  // namespace
}  // namespace vt
