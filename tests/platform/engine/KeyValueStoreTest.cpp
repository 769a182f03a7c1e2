#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/JsonText.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("prefs.json");
    LogCapture log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopening) {
    {
        KeyValueStore store(path);
        store.SetInt("song_buy", 3);
        store.SetInt("low", INT_MIN);
        store.SetInt("high", INT_MAX);
        store.SetString("profiles", "{\"Songs\":[\"a \\\" b\"]}\n\ttabbed \xC3\xA9");
        store.SetString("empty", "");
        store.SetString("NotifyID", "7");
        store.SetInt("NotifyID", 8);  // a key changes kind with its last value
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        EXPECT_TRUE(store.lastSaveSucceeded());
    }
    KeyValueStore store(path);
    EXPECT_EQ(store.GetInt("song_buy"), 3);
    EXPECT_EQ(store.GetInt("low"), INT_MIN);
    EXPECT_EQ(store.GetInt("high"), INT_MAX);
    EXPECT_EQ(store.GetString("profiles"), "{\"Songs\":[\"a \\\" b\"]}\n\ttabbed \xC3\xA9");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetInt("NotifyID"), 8);
    EXPECT_EQ(store.GetString("NotifyID", "none"), "none");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("gone", -1), -1);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);
}

TEST_F(KeyValueStoreTest, AMissingFileIsAnEmptyStoreWithoutComplaint) {
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("profiles"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(path));  // nothing is written until something changes
}

TEST_F(KeyValueStoreTest, ATemporaryFileLeftByACrashIsIgnoredAndRemoved) {
    KeyValueStore(path).SetInt("song_buy", 2);
    WriteFile(path + ".tmp", "{\"song_bu");
    KeyValueStore store(path);
    EXPECT_EQ(store.GetInt("song_buy"), 2);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KeyValueStoreTest, AFolderThatDoesNotExistYetIsMade) {
    const std::string nested = dir.File("a/b/prefs.json");
    KeyValueStore(nested).SetString("profiles", "{}");
    EXPECT_EQ(KeyValueStore(nested).GetString("profiles"), "{}");
}

struct UnreadableCase {
    const char* label;
    std::string content;
};

class UnreadableStoreTest : public KeyValueStoreTest,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsKeptAsideLoggedAndTheStoreStartsEmpty) {
    const std::string content = GetParam().content;
    WriteFile(path, content);
    KeyValueStore store(path);

    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    const auto aside = FilesStartingWith(dir.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), content);
    EXPECT_FALSE(fs::exists(path));

    store.SetInt("a", 1);
    EXPECT_EQ(KeyValueStore(path).GetInt("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStoreTest,
    ::testing::Values(UnreadableCase{"NotJson", "this is not a store"}, UnreadableCase{"Empty", ""},
                      UnreadableCase{"CutShort", "{\"a\": \"half"},
                      UnreadableCase{"AnArray", "[1, 2]"},
                      UnreadableCase{"AFraction", "{\"a\": 1.5}"},
                      UnreadableCase{"ANestedValue", "{\"a\": {\"b\": 1}}"},
                      UnreadableCase{"ABool", "{\"a\": true}"},
                      UnreadableCase{"BeyondAnInt", "{\"a\": 3000000000}"},
                      UnreadableCase{"DeeplyNested", "{\"a\":" + std::string(100000, '[')},
                      UnreadableCase{"TooLarge", std::string(JsonText::kMaxBytes + 1, ' ') + "{}"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KeyValueStoreTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    WriteFile(path, "first");
    KeyValueStore{path};
    WriteFile(path, "second");
    KeyValueStore{path};
    EXPECT_EQ(FilesStartingWith(dir.path(), "prefs.json.corrupt-").size(), 2u);
}

TEST_F(KeyValueStoreTest, AFullDiskIsAFailedSaveThatKeepsTheOldFile) {
    KeyValueStore store(path);
    store.SetString("profiles", "old");
    const std::string before = ReadFile(path);
    fs::create_symlink("/dev/full", path + ".tmp");  // every write to the temporary file fails

    store.SetString("profiles", "new");
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_EQ(store.GetString("profiles"), "new");  // the game goes on with the new value

    store.SetInt("song_buy", 1);  // the next change writes everything
    EXPECT_TRUE(store.lastSaveSucceeded());
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetString("profiles"), "new");
    EXPECT_EQ(reopened.GetInt("song_buy"), 1);
}

TEST_F(KeyValueStoreTest, AFailedRenameIsAFailedSaveAndLeavesNoTemporaryFile) {
    KeyValueStore store(path);
    fs::create_directories(path + "/in-the-way");  // a file cannot be renamed over a folder
    store.SetInt("song_buy", 1);
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KeyValueStoreTest, ATemporaryFileThatCannotBeMadeIsAFailedSave) {
    KeyValueStore store(path);
    store.SetInt("song_buy", 1);
    fs::create_directories(path + ".tmp/in-the-way");
    store.SetInt("song_buy", 2);
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_EQ(KeyValueStore(path).GetInt("song_buy"), 1);
}

// The content of the store after the child's n-th write: long enough that a write takes a while,
// and different for each n, so that a mixture of two writes would be seen.
std::string Generation(int n) {
    return std::to_string(n) + ":" +
           std::string(32 * 1024 + n % 4096, static_cast<char>('a' + n % 26)) + ":" +
           std::to_string(n);
}

// The generation the file holds, or -1 when it holds anything but a whole store of one generation.
int GenerationOnDisk(const std::string& path) {
    auto parsed = JsonText::Parse(ReadFile(path));
    if (!parsed || !parsed.value->is_object() || parsed.value->size() != 1 ||
        !parsed.value->contains("text") || !(*parsed.value)["text"].is_string())
        return -1;
    const std::string text = (*parsed.value)["text"].get<std::string>();
    const int n = std::stoi(text);
    return text == Generation(n) ? n : -1;
}

[[noreturn]] void WriteGenerationsUntilKilled(const std::string& path, int started) {
    KeyValueStore store(path);
    const int first = std::stoi(store.GetString("text", "0")) + 1;
    (void)!::write(started, "x", 1);
    for (int n = first; n < first + 100000; ++n)
        store.SetString("text", Generation(n));
    ::_exit(0);
}

TEST_F(KeyValueStoreTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
    KeyValueStore(path).SetString("text", Generation(0));
    std::mt19937 random(20241223);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int last = 0;
    int interrupted = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int kill = 0; kill < 40 || (kill < 400 && std::chrono::steady_clock::now() < until);
         ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            WriteGenerationsUntilKilled(path, pipe[1]);
        }
        ::close(pipe[1]);
        char started = 0;
        ASSERT_EQ(::read(pipe[0], &started, 1), 1);
        ::close(pipe[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        interrupted += fs::exists(path + ".tmp");
        const int now = GenerationOnDisk(path);
        ASSERT_GE(now, last) << "after kill " << kill;
        last = now;
    }
    EXPECT_GT(last, 0);
    EXPECT_GT(interrupted, 0);  // some kills did land in the middle of a write
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.corrupt-").empty());
}

}  // namespace
}  // namespace vt
