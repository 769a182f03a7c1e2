#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/JsonText.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace vt {

void PrintTo(KeyValueStore::LoadStatus status, std::ostream* out) {
    *out << KeyValueStore::Name(status);
}
void PrintTo(KeyValueStore::SaveStatus status, std::ostream* out) {
    *out << KeyValueStore::Name(status);
}

namespace {

namespace fs = std::filesystem;
using LoadStatus = KeyValueStore::LoadStatus;
using SaveStatus = KeyValueStore::SaveStatus;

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

bool LogHas(const LogCapture& log, const std::vector<std::string>& parts) {
    for (const std::string& line : log.Texts()) {
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // The folder goes back to its owner, who removes it.
    ~KeyValueStoreTest() override {
        std::error_code error;
        fs::permissions(dir.path(), fs::perms::owner_all, error);
    }

    test::TempDir dir;
    std::string path = dir.File("prefs.json");
    std::string temporary = path + ".tmp";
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
        store.Flush();
        EXPECT_TRUE(store.lastSaveSucceeded());
    }
    KeyValueStore store(path);
    EXPECT_EQ(store.loadStatus(), LoadStatus::Loaded);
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

TEST_F(KeyValueStoreTest, AMissingFileIsANewStoreWithoutComplaint) {
    KeyValueStore store(path);
    EXPECT_EQ(store.loadStatus(), LoadStatus::New);
    EXPECT_EQ(store.saveStatus(), SaveStatus::Ok);
    EXPECT_FALSE(store.HasKey("profiles"));
    store.Flush();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(fs::exists(path));  // nothing is written until something changes
}

TEST_F(KeyValueStoreTest, ATemporaryFileLeftByACrashIsIgnoredAndRemoved) {
    KeyValueStore(path).SetInt("song_buy", 2);
    WriteFile(temporary, "{\"song_bu");
    KeyValueStore store(path);
    EXPECT_EQ(store.GetInt("song_buy"), 2);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(KeyValueStoreTest, AFolderThatDoesNotExistYetIsMade) {
    const std::string nested = dir.File("a/b/prefs.json");
    KeyValueStore(nested).SetString("profiles", "{}");
    EXPECT_EQ(KeyValueStore(nested).GetString("profiles"), "{}");
}

// Every change is saved, the last one included, whether the store is flushed or ends.
TEST_F(KeyValueStoreTest, TheFileEndsWithTheLastChange) {
    KeyValueStore store(path);
    const std::string bulk(64 * 1024, 'b');  // so that saves take a while and pile up
    for (int n = 1; n <= 300; ++n)
        store.SetString("count", std::to_string(n) + bulk);
    store.Flush();
    EXPECT_EQ(std::stoi(KeyValueStore(path).GetString("count", "0")), 300);
    {
        KeyValueStore ending(path);
        for (int n = 301; n <= 600; ++n)
            ending.SetString("count", std::to_string(n) + bulk);
    }
    EXPECT_EQ(std::stoi(KeyValueStore(path).GetString("count", "0")), 600);
}

// Reads a pipe to its end; opening it lets a writer waiting to open it go on.
std::string DrainPipe(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(fd);
    return text;
}

// The writer's temporary file is a pipe that nobody reads, so its save cannot end; the changes
// return all the same, and are read back from memory.
TEST_F(KeyValueStoreTest, ChangesReturnWhileTheSaveWaitsForTheDisk) {
    KeyValueStore store(path);
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);

    // A store that waited for the disk would hang here for ever; the watchdog then reads the pipe
    // so that the test ends, and fails. It is no measure of speed.
    std::mutex mutex;
    std::condition_variable returned;
    bool setReturned = false;
    bool watchdogLetItThrough = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(30), [&] { return setReturned; })) {
            watchdogLetItThrough = true;
            lock.unlock();
            DrainPipe(temporary);
        }
    });
    const std::string profile(256 * 1024, 'p');  // more than a pipe holds
    store.SetString("profiles", profile);
    store.SetInt("song_buy", 2);
    {
        std::lock_guard lock(mutex);
        setReturned = true;
    }
    returned.notify_one();
    watchdog.join();
    ASSERT_FALSE(watchdogLetItThrough) << "a change waited for the disk";
    EXPECT_TRUE(store.GetString("profiles") == profile);
    EXPECT_EQ(store.GetInt("song_buy"), 2);

    EXPECT_NE(DrainPipe(temporary).find(profile), std::string::npos);
    store.Flush();  // a pipe cannot be flushed to a disk: that save failed, the next one writes
    store.SetInt("song_buy", 3);
    store.Flush();
    EXPECT_TRUE(store.lastSaveSucceeded());
    KeyValueStore reopened(path);
    EXPECT_TRUE(reopened.GetString("profiles") == profile);
    EXPECT_EQ(reopened.GetInt("song_buy"), 3);
}

struct DamagedCase {
    const char* label;
    std::string content;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.label;
}

class DamagedStoreTest : public KeyValueStoreTest,
                         public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideLoggedAndAFreshStoreStarts) {
    const std::string content = GetParam().content;
    WriteFile(path, content);
    KeyValueStore store(path);

    EXPECT_EQ(store.loadStatus(), LoadStatus::SetAside);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    const auto aside = FilesStartingWith(dir.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(test::ReadText(aside[0]) == content);
    EXPECT_FALSE(fs::exists(path));

    store.SetInt("a", 1);
    store.Flush();
    EXPECT_EQ(store.saveStatus(), SaveStatus::Ok);
    EXPECT_EQ(KeyValueStore(path).GetInt("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(DamagedCase{"NotJson", "this is not a store"}, DamagedCase{"Empty", ""},
                      DamagedCase{"CutShort", "{\"a\": \"half"}, DamagedCase{"AnArray", "[1, 2]"},
                      DamagedCase{"AFraction", "{\"a\": 1.5}"},
                      DamagedCase{"ANestedValue", "{\"a\": {\"b\": 1}}"},
                      DamagedCase{"ABool", "{\"a\": true}"},
                      DamagedCase{"BeyondAnInt", "{\"a\": 3000000000}"},
                      DamagedCase{"DeeplyNested", "{\"a\":" + std::string(100000, '[')},
                      DamagedCase{"TooLarge",
                                  std::string(KeyValueStore::kMaxFileBytes + 1, ' ') + "{}"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KeyValueStoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
    WriteFile(path, "first");
    KeyValueStore{path};
    WriteFile(path, "second");
    KeyValueStore{path};
    EXPECT_EQ(FilesStartingWith(dir.path(), "prefs.json.corrupt-").size(), 2u);
}

// What stands where the store should be and cannot be read as a file; each says whether it is
// still there, untouched.
struct UnreadableCase {
    const char* label;
    std::function<void(const std::string& path)> make;
    std::function<bool(const std::string& path)> stillThere;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.label;
}

class UnreadableStoreTest : public KeyValueStoreTest,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsLeftAloneAndNothingIsSavedOverIt) {
    GetParam().make(path);
    KeyValueStore store(path);
    EXPECT_EQ(store.loadStatus(), LoadStatus::Unreadable);
    EXPECT_EQ(store.saveStatus(), SaveStatus::Off);

    store.SetString("profiles", "fresh");
    store.SetInt("song_buy", 1);
    store.Flush();
    EXPECT_EQ(store.GetString("profiles"), "fresh");  // the game plays on from memory
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_TRUE(GetParam().stillThere(path));
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.corrupt-").empty());
    EXPECT_EQ(log.Count(Log::Level::Error), 1);  // once, not once per change
    EXPECT_TRUE(LogHas(log, {path, "cannot be read", "saves nothing"}));
}

INSTANTIATE_TEST_SUITE_P(
    Things, UnreadableStoreTest,
    ::testing::Values(
        UnreadableCase{"AFolder",
                       [](const std::string& path) { fs::create_directories(path + "/progress"); },
                       [](const std::string& path) { return fs::exists(path + "/progress"); }},
        UnreadableCase{"ASymlinkLoop",
                       [](const std::string& path) { fs::create_symlink(path, path); },
                       [](const std::string& path) {
                           return fs::is_symlink(path) && fs::read_symlink(path) == path;
                       }},
        UnreadableCase{"APipe", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
                       [](const std::string& path) { return fs::is_fifo(path); }}),
    [](const auto& info) { return std::string(info.param.label); });

// The player's own file, which this player (not root) may not read.
TEST_F(KeyValueStoreTest, AFileThatMayNotBeReadIsLeftAloneAndNeverSavedOver) {
    KeyValueStore(path).SetString("profiles", "three stars");
    const std::string before = test::ReadText(path);
    fs::permissions(dir.path(), fs::perms::all);  // the folder itself may be written
    fs::permissions(path, fs::perms::none);
    const int failed = test::RunInChild([&] {
        if (!test::DropRoot())
            return 1;
        KeyValueStore store(path);
        if (store.loadStatus() != LoadStatus::Unreadable)
            return 2;
        store.SetString("profiles", "fresh");
        store.SetInt("song_buy", 1);
        store.Flush();
        if (store.saveStatus() != SaveStatus::Off || store.GetString("profiles") != "fresh")
            return 3;
        if (log.Count(Log::Level::Error) != 1 || !LogHas(log, {"Permission denied"}))
            return 4;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(test::ReadText(path), before);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.corrupt-").empty());
    EXPECT_FALSE(fs::exists(temporary));
}

// A damaged file in a folder this player may not change cannot be kept aside, and so is not
// saved over either.
TEST_F(KeyValueStoreTest, ADamagedFileThatCannotBeMovedAsideIsLeftAlone) {
    WriteFile(path, "{\"profiles\": \"cut sh");
    test::ReadOnlyForEveryone(path);
    test::ReadOnlyForEveryone(dir.path());
    const int failed = test::RunInChild([&] {
        if (!test::DropRoot())
            return 1;
        KeyValueStore store(path);
        store.SetInt("song_buy", 1);
        store.Flush();
        if (store.loadStatus() != LoadStatus::Unreadable || store.saveStatus() != SaveStatus::Off)
            return 2;
        return log.Count(Log::Level::Error) == 1 ? 0 : 3;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(test::ReadText(path), "{\"profiles\": \"cut sh");
}

TEST_F(KeyValueStoreTest, AFolderThatMayNotBeWrittenFailsSavesOnceInTheLogAndKeepsTheFile) {
    KeyValueStore(path).SetString("profiles", "old");
    const std::string before = test::ReadText(path);
    test::ReadOnlyForEveryone(path);
    test::ReadOnlyForEveryone(dir.path());
    const int failed = test::RunInChild([&] {
        if (!test::DropRoot())
            return 1;
        KeyValueStore store(path);
        if (store.loadStatus() != LoadStatus::Loaded || store.GetString("profiles") != "old")
            return 2;
        for (int n = 1; n <= 3; ++n) {
            store.SetInt("song_buy", n);
            store.Flush();
        }
        if (store.saveStatus() != SaveStatus::ReadOnly || store.lastSaveSucceeded())
            return 3;
        if (store.GetInt("song_buy") != 3)
            return 4;
        return log.Count(Log::Level::Error) == 1 ? 0 : 5;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(test::ReadText(path), before);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(KeyValueStoreTest, AFullDiskIsAFailedSaveThatKeepsTheOldFile) {
    KeyValueStore store(path);
    store.SetString("profiles", "old");
    store.Flush();
    const std::string before = test::ReadText(path);
    fs::create_symlink("/dev/full", temporary);  // every write to the temporary file fails

    store.SetString("profiles", "new");
    store.Flush();
    EXPECT_EQ(store.saveStatus(), SaveStatus::Full);
    EXPECT_EQ(test::ReadText(path), before);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(LogHas(log, {path, "No space left on device", "keeps its previous content"}));
    EXPECT_EQ(store.GetString("profiles"), "new");  // the game goes on with the new value

    store.SetInt("song_buy", 1);  // the next change writes everything
    store.Flush();
    EXPECT_TRUE(store.lastSaveSucceeded());
    EXPECT_TRUE(LogHas(log, {path, "written again"}));
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetString("profiles"), "new");
    EXPECT_EQ(reopened.GetInt("song_buy"), 1);
}

// The game saves what it holds at each save; after a failed one even a value set again as it
// was is a save, so that a disk with room again gets the value the failed save lost.
TEST_F(KeyValueStoreTest, AfterAFailedSaveTheSameValueSetAgainIsSaved) {
    KeyValueStore store(path);
    store.SetString("profiles", "old");
    store.Flush();
    fs::create_symlink("/dev/full", temporary);
    store.SetString("profiles", "new");
    store.Flush();
    ASSERT_EQ(store.saveStatus(), SaveStatus::Full);
    fs::remove(temporary);

    store.SetString("profiles", "new");
    store.Flush();
    EXPECT_TRUE(store.lastSaveSucceeded());
    EXPECT_EQ(KeyValueStore(path).GetString("profiles"), "new");
}

// The game's exit tries a failed save once more: the disk may have room again by then.
TEST_F(KeyValueStoreTest, TheEndTriesAFailedSaveOnceMore) {
    {
        KeyValueStore store(path);
        store.SetString("profiles", "old");
        store.Flush();
        fs::create_symlink("/dev/full", temporary);
        store.SetString("profiles", "new");
        store.Flush();
        ASSERT_EQ(store.saveStatus(), SaveStatus::Full);
        fs::remove(temporary);
    }
    EXPECT_EQ(KeyValueStore(path).GetString("profiles"), "new");
}

TEST_F(KeyValueStoreTest, AFailedRenameIsAFailedSaveAndLeavesNoTemporaryFile) {
    KeyValueStore store(path);
    fs::create_directories(path + "/in-the-way");  // a file cannot be renamed over a folder
    store.SetInt("song_buy", 1);
    store.Flush();
    EXPECT_EQ(store.saveStatus(), SaveStatus::Failed);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(KeyValueStoreTest, ATemporaryFileThatCannotBeMadeIsAFailedSave) {
    KeyValueStore store(path);
    store.SetInt("song_buy", 1);
    store.Flush();
    fs::create_directories(temporary + "/in-the-way");
    store.SetInt("song_buy", 2);
    store.Flush();
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_EQ(KeyValueStore(path).GetInt("song_buy"), 1);
}

// A value that makes the store file exactly bytes long, next to {"small":"kept"}.
std::string ValueForAFileOf(std::size_t bytes) {
    return std::string(bytes - std::string(R"({"big":"","small":"kept"})").size(), 'x');
}

struct SizeCase {
    const char* label;
    std::size_t fileBytes;
    bool saved;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.label;
}

class StoreSizeTest : public KeyValueStoreTest, public ::testing::WithParamInterface<SizeCase> {};

// What the store writes, the next start reads: one limit for both.
TEST_P(StoreSizeTest, WhatIsSavedLoadsAndWhatWouldNotIsRefused) {
    KeyValueStore store(path);
    store.SetString("small", "kept");
    store.Flush();
    const std::string big = ValueForAFileOf(GetParam().fileBytes);
    store.SetString("big", big);
    store.Flush();
    EXPECT_EQ(store.saveStatus(), GetParam().saved ? SaveStatus::Ok : SaveStatus::TooLarge);
    EXPECT_TRUE(store.GetString("big") == big);  // kept in memory either way

    KeyValueStore next(path);
    EXPECT_EQ(next.loadStatus(), LoadStatus::Loaded);
    EXPECT_EQ(next.GetString("small"), "kept");
    EXPECT_EQ(next.HasKey("big"), GetParam().saved);
    EXPECT_EQ(LogHas(log, {"not saving", path, "\"big\"",
                           std::to_string(GetParam().fileBytes) + " bytes"}),
              !GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Limit, StoreSizeTest,
    ::testing::Values(SizeCase{"AtTheLimit", KeyValueStore::kMaxFileBytes, true},
                      SizeCase{"OneByteOver", KeyValueStore::kMaxFileBytes + 1, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KeyValueStoreTest, ARefusedSaveNamesTheValueThatGrewOnceAndTheStoreRecovers) {
    KeyValueStore store(path);
    const std::string catalogue(3 * 1024 * 1024, 'c');
    store.SetString("catalogue", catalogue);
    store.SetString("profiles", "small");
    store.Flush();
    const std::string before = test::ReadText(path);

    store.SetString("profiles", std::string(1536 * 1024, 'p'));
    store.Flush();
    store.SetString("profiles", std::string(1600 * 1024, 'p'));
    store.Flush();
    EXPECT_EQ(store.saveStatus(), SaveStatus::TooLarge);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(LogHas(log, {"\"profiles\" grew to"}));
    EXPECT_FALSE(LogHas(log, {"\"catalogue\""}));
    EXPECT_TRUE(test::ReadText(path) == before);

    store.SetString("profiles", "small again");
    store.Flush();
    EXPECT_EQ(store.saveStatus(), SaveStatus::Ok);
    EXPECT_EQ(KeyValueStore(path).GetString("profiles"), "small again");
}

// The content of the store after the child's n-th change: long enough that a save takes a while,
// and different for each n, so that a mixture of two saves would be seen.
std::string Generation(int n) {
    return std::to_string(n) + ":" +
           std::string(32 * 1024 + n % 4096, static_cast<char>('a' + n % 26)) + ":" +
           std::to_string(n);
}

// The generation the file holds, or -1 when it holds anything but a whole store of one generation.
int GenerationOnDisk(const std::string& path) {
    auto parsed = JsonText::Parse(test::ReadText(path));
    if (!parsed || !parsed.value->is_object() || parsed.value->size() != 1 ||
        !parsed.value->contains("text") || !(*parsed.value)["text"].is_string())
        return -1;
    const std::string text = (*parsed.value)["text"].get<std::string>();
    const int n = std::stoi(text);
    return text == Generation(n) ? n : -1;
}

[[noreturn]] void ChangeGenerationsUntilKilled(const std::string& path, int started) {
    KeyValueStore store(path);
    int n = std::stoi(store.GetString("text", "0"));
    (void)!::write(started, "x", 1);
    for (;;)
        store.SetString("text", Generation(++n));
}

TEST_F(KeyValueStoreTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewStore) {
    KeyValueStore(path).SetString("text", Generation(0));
    std::mt19937 random(20241223);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int last = 0;
    int interrupted = 0;
    // A save forces its file to the disk, which on a busy machine (or under the sanitizers) can
    // take far longer than the short waits: every eighth kill waits long enough for saves to
    // land, and the kills go on until both outcomes were seen or half a minute has passed.
    const auto start = std::chrono::steady_clock::now();
    const auto going = [&](int kill) {
        const auto spent = std::chrono::steady_clock::now() - start;
        if (kill < 40)
            return true;
        if (last == 0 || interrupted == 0)
            return spent < std::chrono::seconds(30);
        return kill < 400 && spent < std::chrono::milliseconds(1500);
    };
    for (int kill = 0; going(kill); ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            ChangeGenerationsUntilKilled(path, pipe[1]);
        }
        ::close(pipe[1]);
        char started = 0;
        ASSERT_EQ(::read(pipe[0], &started, 1), 1);
        ::close(pipe[0]);
        const int wait = kill % 8 == 7 ? 20000 + 10 * delayMicros(random) : delayMicros(random);
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        interrupted += fs::exists(temporary);
        const int now = GenerationOnDisk(path);
        ASSERT_GE(now, last) << "after kill " << kill;
        last = now;
    }
    EXPECT_GT(last, 0);
    EXPECT_GT(interrupted, 0);  // some kills did land in the middle of a save
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.corrupt-").empty());
    EXPECT_EQ(KeyValueStore(path).loadStatus(), LoadStatus::Loaded);
}

}  // namespace
}  // namespace vt
