/*
 * Checks how the game starts: what counts as a whole installation, when a start is refused and
 * with what message, and how paths are resolved. Small asset folders are written to a temporary
 * directory. A parameterised test breaks a whole one in a single way and expects a single problem
 * that names the damage. The two refused starts go through RunGame, which parses command words,
 * runs the game headless and gathers the texts a window would show, so exit code, message and
 * files on disk can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Installation.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, because an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read by the next
// one. An existing file is replaced, which is how the cases below damage one.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A small installation made in the test: each file the game needs, whole.
void WholeInstallation(const fs::path& assets) {
    Write(assets / "settings.json", "{}");
    // The text starts with a zero byte, so its length (4 bytes and "font", 8 in all) has to be
    // given: as a plain C string it would be empty.
    Write(assets / "fonts/DejaVuSans.ttf", std::string("\0\1\0\0font", 8));
    Write(assets / "ui/Main.json", R"({"start":"Start","transitions":[]})");
    Write(assets / "Songs.json", R"({"List":[]})");
}

// One way to break an installation. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores. The last field needs to be only a part of the
// problem's text.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* named;  // what the problem names
};

class InstallationTest : public ::testing::TestWithParam<Damage> {};

TEST_P(InstallationTest, ADamagedInstallationNamesTheFile) {
    test::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    WholeInstallation(assets);
    // Shows that the starting point has no problem, so the one counted below comes from the damage
    // alone.
    ASSERT_TRUE(Installation::Problems(assets.string()).empty());
    GetParam().apply(assets);
    const std::vector<std::string> problems = Installation::Problems(assets.string());
    // One cause must give one problem: with the whole folder removed, the four files in it may not
    // be listed as well. The assertion also guards the read of problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(GetParam().named), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Damages, InstallationTest,
    ::testing::Values(
        Damage{"NoAssetsFolder", [](const fs::path& a) { fs::remove_all(a); }, "assets folder"},
        Damage{"NoSettings", [](const fs::path& a) { fs::remove(a / "settings.json"); },
               "settings.json is missing"},
        Damage{"SettingsNotJson", [](const fs::path& a) { Write(a / "settings.json", "{,"); },
               "settings.json is damaged"},
        Damage{"NoFont", [](const fs::path& a) { fs::remove(a / "fonts/DejaVuSans.ttf"); },
               "DejaVuSans.ttf is missing"},
        Damage{"FontNotAFont",
               [](const fs::path& a) { Write(a / "fonts/DejaVuSans.ttf", "<html>"); },
               "DejaVuSans.ttf is damaged"},
        Damage{"NoFlowGraph", [](const fs::path& a) { fs::remove(a / "ui/Main.json"); },
               "Main.json is missing"},
        Damage{"FlowGraphWithoutStart",
               [](const fs::path& a) { Write(a / "ui/Main.json", R"({"transitions":[]})"); },
               "Main.json is damaged"},
        Damage{"NoCatalogue", [](const fs::path& a) { fs::remove(a / "Songs.json"); },
               "Songs.json is missing"},
        Damage{"CatalogueNotACatalogue", [](const fs::path& a) { Write(a / "Songs.json", "[]"); },
               "Songs.json is damaged"},
        Damage{"CatalogueWithoutList",
               [](const fs::path& a) { Write(a / "Songs.json", R"({"Songs":[]})"); },
               "Songs.json is damaged (no \"List\")"},
        Damage{"CatalogueListNotAList",
               [](const fs::path& a) { Write(a / "Songs.json", R"({"List":{"Id":"s0"}})"); },
               "Songs.json is damaged (\"List\" is not a list)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program on a headless backend, as main() starts it, with what the window would show.
struct Start {
    // Stays -1 when the words do not parse and the game never runs, so it cannot pass for the exit
    // code 1 the tests expect.
    int code = -1;
    std::vector<std::string> shown;
};

// The words come without the program's name, which is inserted as the first argument because the
// parser takes an argv. They are a copy, so the caller's list is not changed.
Start RunGame(std::vector<const char*> words, const Game::Paths& paths) {
    words.insert(words.begin(), "vromtune");
    std::string error;
    const auto line = CommandLine::Parse(static_cast<int>(words.size()), words.data(), error);
    // ASSERT_TRUE can't be used in a function that returns a value, so the failure is recorded
    // here and the return below keeps *line from being read.
    EXPECT_TRUE(line) << error;
    Start start;
    if (!line)
        return start;
    HeadlessBackend backend;
    Game::Window window;
    // Holds a reference to the local result, so it may be called only while RunGame is running.
    window.showError = [&start](const std::string& why) { start.shown.push_back(why); };
    start.code = Game::Run(backend, *line, paths, &backend, window);
    return start;
}

// A missing installation stops the program at once with the file it lacks, instead of a black
// window that stays open.
TEST(GameStartTest, AMissingAssetsFolderStopsTheGameAndSaysWhich) {
    test::TempDir dir;
    // Neither folder is created here, so the data folder could exist at the end only if the
    // refused start had made it.
    const Game::Paths paths{(dir.path() / "nowhere").string(), (dir.path() / "data").string()};
    const Start start = RunGame({"--headless", "--autoplay", "idle"}, paths);
    EXPECT_EQ(start.code, 1);
    ASSERT_EQ(start.shown.size(), 1u);
    EXPECT_NE(start.shown[0].find(paths.assets), std::string::npos) << start.shown[0];
    EXPECT_FALSE(fs::exists(paths.data)) << "nothing is written";
}

// Two copies on one data folder would each save over the other's progress: the second says so
// and stops before it writes anything.
TEST(GameStartTest, ASecondCopyOnTheSameDataFolderStopsWithoutWriting) {
    test::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    WholeInstallation(assets);
    const fs::path data = dir.path() / "data";
    // Plays the first copy: the lock is held until the test ends, so through the whole second
    // start. The installation is whole, so that the lock is what stops the game and not the
    // assets.
    const FolderLock first(data.string());
    ASSERT_TRUE(first.held()) << first.error();
    const Start start =
        RunGame({"--headless", "--autoplay", "idle"}, {assets.string(), data.string()});
    EXPECT_EQ(start.code, 1);
    ASSERT_EQ(start.shown.size(), 1u);
    EXPECT_NE(start.shown[0].find("another copy"), std::string::npos) << start.shown[0];
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data))
        files.push_back(entry.path().filename().string());
    // The lock's own file is all that may be in the folder; a save, a setting or a log written
    // before the refusal would add a name and fail.
    EXPECT_EQ(files, std::vector<std::string>{FolderLock::kFileName});
}

TEST(GameStartTest, ARelativeDataFolderIsMadeAbsoluteOnce) {
    const char* words[] = {"vromtune", "--data-dir", "some/data", "--assets", "./here/../assets"};
    std::string error;
    // The count must match the number of words above.
    const auto line = CommandLine::Parse(5, words, error);
    ASSERT_TRUE(line) << error;
    const Game::Paths paths = Game::ResolvePaths(*line);
    EXPECT_EQ(paths.data, (fs::current_path() / "some/data").string());
    // The path is expected in its shortest form: "here" and the ".." after it cancel out, leaving
    // "assets" below the current folder.
    EXPECT_EQ(paths.assets, (fs::current_path() / "assets").string());
}

}  // namespace
}  // namespace vt
