#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ui/SaveNoticeView.h"
#include "content/Profiles.h"
#include "content/ProgressSaving.h"
#include "flow/SessionFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Text.h"
#include "screens/SaveNotice.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using State = GameMgr::STATE;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The session with the notice that progress cannot be saved, built as the main scene has it: the
// watch on the store and the notice over the views, waiting while a run is played.
class ProgressNoticeTest : public test::SessionFixture {
protected:
    void SetUp() override {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads and writes whatever the permissions say";
        WriteSong("song0", 12);
    }
    void TearDown() override {
        // The temporary folders are removed whatever a test left.
        std::error_code error;
        fs::permissions(dataDir.path(), fs::perms::owner_all, error);
        fs::permissions(prefsFile(), fs::perms::owner_read | fs::perms::owner_write, error);
        SessionFixture::TearDown();
    }
    void MakeGame() {
        MakeSession();
        saving = &Create("Saving").AddComponent<ProgressSaving>();
        notice = &SaveNoticeView::Build(canvas->transform());
        notice->Saving = saving;
        notice->WaitWhile = {&game->UIViewIngame->gameObject()};
        Saved();
    }
    // Waits for the saves asked for so far, and lets the game see how they went.
    void Saved() {
        engine->prefs().Flush();
        Frames(2);
    }
    void Win() {
        StartSong(0);
        ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
        Show(*game->UIViewIngame);
        Tap();
        ASSERT_TRUE(RunUntil([this] { return game->state() == State::RESULT; }));
        Hide(*game->UIViewIngame);
    }
    fs::path prefsFile() const { return dataDir.path() / "prefs.json"; }
    std::string caption() const { return notice->Caption->text(); }

    LogCapture logs;
    ProgressSaving* saving = nullptr;
    SaveNotice* notice = nullptr;
};

// Saving over a progress file the game may not read would destroy the progress in it: the file is
// left as it was, the game plays on, and the player is told once which folder holds it.
TEST_F(ProgressNoticeTest, AProgressFileThatCannotBeReadIsLeftAloneAndToldOnce) {
    const std::string kept = R"({"profiles":"progress of another day"})";
    std::ofstream(prefsFile()) << kept;
    fs::permissions(prefsFile(), fs::perms::none);
    MakeGame();
    EXPECT_EQ(engine->prefs().loadStatus(), KeyValueStore::LoadStatus::Unreadable);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_NE(caption().find(dataDir.path().string()), std::string::npos) << caption();
    EXPECT_NE(caption().find("can't be read"), std::string::npos) << caption();

    Win();
    EXPECT_TRUE(Song(0)->Completed);  // the run counts in memory
    Seconds(SaveNotice::kSeconds + 1);
    Saved();
    EXPECT_FALSE(notice->isShowing());
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_EQ(logs.CountContaining("progress: the player is told"), 1);
    fs::permissions(prefsFile(), fs::perms::owner_read);
    EXPECT_EQ(Read(prefsFile()), kept);
    EXPECT_FALSE(fs::exists(AtomicFile::TemporaryPathOf(prefsFile().string())));
}

// A data folder that stops taking writes: the first failed save is told once, the later ones are
// tried again quietly, and once the folder takes writes the next save holds everything.
TEST_F(ProgressNoticeTest, AReadOnlyFolderIsToldOnceAndTheNextSaveAfterItLands) {
    MakeGame();
    EXPECT_EQ(notice->shownCount(), 0);
    EXPECT_FALSE(notice->isShowing());
    const std::string before = Read(prefsFile());
    ASSERT_FALSE(before.empty());

    fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    profile->UnlockSong(Song(1));
    Saved();
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_NE(caption().find(dataDir.path().string() + " is read-only"), std::string::npos)
        << caption();

    Seconds(SaveNotice::kSeconds + 1);
    EXPECT_FALSE(notice->isShowing());
    Win();  // the game plays on, and the result's saves fail too
    profile->SetLastSongId("id2");
    Saved();
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_FALSE(notice->isShowing());
    EXPECT_EQ(Read(prefsFile()), before);  // nothing half-written
    EXPECT_FALSE(fs::exists(AtomicFile::TemporaryPathOf(prefsFile().string())));
    EXPECT_EQ(logs.CountContaining("progress: the player is told"), 1);

    fs::permissions(dataDir.path(), fs::perms::owner_all);
    profile->SetLastSongId("id2");  // the same value: still a save, since the last one failed
    Saved();
    EXPECT_TRUE(saving->problem().empty());
    const auto landed =
        Profiles::FromJsonText(KeyValueStore(prefsFile().string()).GetString("profiles"));
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->LastSongId, "id2");
    ASSERT_EQ(landed->Songs.size(), 3u);
    EXPECT_TRUE(landed->Songs[0].Completed);  // from the run whose saves failed
    EXPECT_FALSE(landed->Songs[1].Locked);    // from the first save that failed
    EXPECT_EQ(logs.CountContaining("progress: saved in"), 1);

    // Saving works again, so a later problem is a new one, told anew.
    fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    profile->SetLastSongId("id0");
    Saved();
    EXPECT_EQ(notice->shownCount(), 2);
}

// A save that fails whoever runs the game (root included): a folder stands where the save's
// temporary file goes. Told once, tried again at every change, quiet once a save lands, and a
// later failure is a new one, told anew.
class BlockedSaveTest : public ProgressNoticeTest {
protected:
    void SetUp() override { WriteSong("song0", 12); }
    void Block(bool blocked) {
        const fs::path temporary = AtomicFile::TemporaryPathOf(prefsFile().string());
        if (blocked) {
            fs::create_directories(temporary / "in-the-way");
        } else {
            fs::remove_all(temporary);
        }
    }
};

TEST_F(BlockedSaveTest, AFailedSaveIsToldOnceAndTheNextAfterASaveLandsIsToldAnew) {
    MakeGame();
    Block(true);
    profile->UnlockSong(Song(1));
    Saved();
    EXPECT_EQ(notice->shownCount(), 1);
    EXPECT_NE(caption().find(dataDir.path().string()), std::string::npos) << caption();
    profile->SetLastSongId("id1");
    Saved();
    EXPECT_EQ(notice->shownCount(), 1) << "one notice for one problem";
    EXPECT_EQ(logs.CountContaining("progress: the player is told"), 1);

    Block(false);
    profile->SetLastSongId("id1");  // the same value: still a save, since the last one failed
    Saved();
    EXPECT_TRUE(saving->problem().empty());
    Saved();
    EXPECT_EQ(logs.CountContaining("progress: saved in"), 1);
    const auto landed =
        Profiles::FromJsonText(KeyValueStore(prefsFile().string()).GetString("profiles"));
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->LastSongId, "id1");
    EXPECT_FALSE(landed->Songs[1].Locked);  // from the first save that failed

    Block(true);
    profile->SetLastSongId("id0");
    Saved();
    EXPECT_EQ(notice->shownCount(), 2);
}

// A save that fails during a run is told once the run's view is gone, not over the road.
TEST_F(ProgressNoticeTest, ANoticeWaitsWhileARunIsPlayed) {
    MakeGame();
    Show(*game->UIViewIngame);
    fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    profile->SetLastSongId("id2");
    Saved();
    EXPECT_FALSE(saving->problem().empty());
    EXPECT_FALSE(notice->isShowing());
    Hide(*game->UIViewIngame);
    Frames(1);
    EXPECT_TRUE(notice->isShowing());
    EXPECT_EQ(notice->shownCount(), 1);

    // A notice on screen as a run begins steps aside for it and comes back for its seconds left.
    Seconds(SaveNotice::kSeconds / 2);
    Show(*game->UIViewIngame);
    Seconds(SaveNotice::kSeconds);
    EXPECT_FALSE(notice->isShowing());
    Hide(*game->UIViewIngame);
    Frames(1);
    EXPECT_TRUE(notice->isShowing());
    Seconds(SaveNotice::kSeconds / 2 + 0.5);
    EXPECT_FALSE(notice->isShowing());
    EXPECT_EQ(notice->shownCount(), 1);
}

struct Told {
    const char* name;
    KeyValueStore::LoadStatus load;
    KeyValueStore::SaveStatus save;
    const char* says;  // empty: progress is kept, nothing is said
};

class ProgressSavingDescribeTest : public ::testing::TestWithParam<Told> {};

TEST_P(ProgressSavingDescribeTest, SaysWhyAndNamesTheFolder) {
    const std::string text = ProgressSaving::Describe(GetParam().load, GetParam().save, "/d/v");
    if (std::string(GetParam().says).empty()) {
        EXPECT_EQ(text, "");
        return;
    }
    EXPECT_NE(text.find("Progress can't be saved"), std::string::npos) << text;
    EXPECT_NE(text.find("/d/v"), std::string::npos) << text;
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
}

using Load = KeyValueStore::LoadStatus;
using Save = KeyValueStore::SaveStatus;
INSTANTIATE_TEST_SUITE_P(
    Statuses, ProgressSavingDescribeTest,
    ::testing::Values(Told{"Kept", Load::Loaded, Save::Ok, ""},
                      Told{"KeptFresh", Load::SetAside, Save::Ok, ""},
                      Told{"Unreadable", Load::Unreadable, Save::Off, "can't be read"},
                      Told{"ReadOnly", Load::Loaded, Save::ReadOnly, "is read-only"},
                      Told{"Full", Load::New, Save::Full, "is full"},
                      Told{"TooLarge", Load::Loaded, Save::TooLarge, "too large"},
                      Told{"Failed", Load::Loaded, Save::Failed, "can't be written"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
