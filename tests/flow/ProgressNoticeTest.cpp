#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/ui/SaveNoticeView.h"
#include "content/Profiles.h"
#include "content/ProgressSaving.h"
#include "flow/SessionFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/LogCapture.h"
#include "platform/ui/Text.h"
#include "screens/SaveNotice.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using State = GameMgr::STATE;

// The checks of a test played in a child process. gtest's assertions do not report from there, so
// a check that fails writes its number (checks count from 1 in the order they run) and what it
// found to the error output, and the child ends with the number of the first check that failed
// (0 when none did).
class ChildChecks {
public:
    // The highest number a check ends the child with; those above say how else it ended.
    static constexpr int kMost = 250;

    bool operator()(bool holds, std::string_view found = {}) {
        ++mCount;
        if (holds)
            return true;
        std::fprintf(stderr, "check %d failed in the child%s%.*s\n", mCount,
                     found.empty() ? "" : ": ", static_cast<int>(found.size()), found.data());
        if (mFirstFailed == 0)
            mFirstFailed = std::min(mCount, kMost);
        return false;
    }
    template <typename T, typename U>
    bool Equal(const T& value, const U& expected) {
        std::ostringstream found;
        found << value << ", not " << expected;
        return (*this)(value == expected, found.str());
    }
    int firstFailed() const { return mFirstFailed; }

private:
    int mCount = 0;
    int mFirstFailed = 0;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The session with the notice that progress cannot be saved, built as the main scene has it: the
// watch on the store and the notice over the views, waiting while a run is played.
class ProgressNoticeTest : public test::SessionFixture {
protected:
    void SetUp() override { WriteSong("song0", 12); }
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
    // Plays the first song to its result; false when it did not get there.
    bool Win() {
        StartSong(0);
        if (game->state() != State::TAP_TO_PLAY)
            return false;
        Show(*game->UIViewIngame);
        Tap();
        const bool won = RunUntil([this] { return game->state() == State::RESULT; });
        Hide(*game->UIViewIngame);
        return won;
    }
    // Plays the whole game of body in a child that has given root up and owns the data folder and
    // the songs, so that file permissions hold for it as they do for a player (the tests run as
    // root too). The test fails with the first check that failed there.
    void AsPlayer(const std::function<void(ChildChecks&)>& body) {
        constexpr int kStillRoot = ChildChecks::kMost + 1;
        constexpr int kThrew = ChildChecks::kMost + 2;
        test::GiveToPlayer(dataDir.path());
        test::GiveToPlayer(assets.path());
        const int failed = test::RunInChild([&] {
            if (!test::DropRoot())
                return kStillRoot;
            ChildChecks check;
            try {
                body(check);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "the child ended on an exception: %s\n", error.what());
                return kThrew;
            }
            return check.firstFailed();
        });
        ASSERT_NE(failed, -1) << "the child did not end by itself";
        ASSERT_NE(failed, kStillRoot) << "the child could not give root up";
        ASSERT_NE(failed, kThrew) << "the child ended on an exception";
        EXPECT_EQ(failed, 0) << "check " << failed << " failed in the child (its line is above)";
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
    AsPlayer([&](ChildChecks& check) {
        MakeGame();
        check(engine->prefs().loadStatus() == KeyValueStore::LoadStatus::Unreadable,
              "the progress file is not found unreadable");
        check(notice->isShowing(), "no notice");
        check.Equal(notice->shownCount(), 1);
        check(Contains(caption(), dataDir.path().string()), caption());
        check(Contains(caption(), "can't be read"), caption());

        check(Win(), "the run did not reach its result");
        check(Song(0)->Completed, "the run does not count in memory");
        Seconds(SaveNotice::kSeconds + 1);
        Saved();
        check(!notice->isShowing(), "the notice stays");
        check.Equal(notice->shownCount(), 1);
        check.Equal(logs.CountContaining("progress: the player is told"), 1);
    });
    fs::permissions(prefsFile(), fs::perms::owner_read);
    EXPECT_EQ(test::ReadText(prefsFile()), kept);
    EXPECT_FALSE(fs::exists(AtomicFile::TemporaryPathOf(prefsFile().string())));
}

// A data folder that stops taking writes: the first failed save is told once, the later ones are
// tried again quietly, and once the folder takes writes the next save holds everything.
TEST_F(ProgressNoticeTest, AReadOnlyFolderIsToldOnceAndTheNextSaveAfterItLands) {
    AsPlayer([&](ChildChecks& check) {
        MakeGame();
        check.Equal(notice->shownCount(), 0);
        check(!notice->isShowing(), "a notice with nothing to tell");
        const std::string before = test::ReadText(prefsFile());
        if (!check(!before.empty(), "nothing saved at the start"))
            return;

        fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        profile->UnlockSong(Song(1));
        Saved();
        check.Equal(notice->shownCount(), 1);
        check(notice->isShowing(), "no notice");
        check(Contains(caption(), dataDir.path().string() + " is read-only"), caption());

        Seconds(SaveNotice::kSeconds + 1);
        check(!notice->isShowing(), "the notice stays");
        check(Win(), "the run did not reach its result");  // the result's saves fail too
        profile->SetLastSongId("id2");
        Saved();
        check.Equal(notice->shownCount(), 1);
        check(!notice->isShowing(), "the notice is back");
        check(test::ReadText(prefsFile()) == before, "the progress file changed");
        check(!fs::exists(AtomicFile::TemporaryPathOf(prefsFile().string())),
              "a temporary file is left");
        check.Equal(logs.CountContaining("progress: the player is told"), 1);

        fs::permissions(dataDir.path(), fs::perms::owner_all);
        profile->SetLastSongId("id2");  // the same value: still a save, since the last one failed
        Saved();
        check(saving->problem().empty(), saving->problem());
        const auto landed =
            Profiles::FromJsonText(KeyValueStore(prefsFile().string()).GetString("profiles"));
        if (!check(landed.has_value(), "no profiles in the file"))
            return;
        check.Equal(landed->LastSongId, "id2");
        const SongProgress* won = landed->Find(Song(0)->Id);
        const SongProgress* unlocked = landed->Find(Song(1)->Id);
        check(won && won->Completed, "the won run is lost");          // its saves failed
        check(unlocked && unlocked->Unlocked, "the unlock is lost");  // the first save that failed
        check.Equal(logs.CountContaining("progress: saved in"), 1);

        // Saving works again, so a later problem is a new one, told anew.
        fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        profile->SetLastSongId("id0");
        Saved();
        check.Equal(notice->shownCount(), 2);
    });
}

// A save that fails whoever runs the game (root included): a folder stands where the save's
// temporary file goes. Told once, tried again at every change, quiet once a save lands, and a
// later failure is a new one, told anew.
class BlockedSaveTest : public ProgressNoticeTest {
protected:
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
    const SongProgress* unlocked = landed->Find(Song(1)->Id);
    ASSERT_TRUE(unlocked);
    EXPECT_TRUE(unlocked->Unlocked);  // from the first save that failed

    Block(true);
    profile->SetLastSongId("id0");
    Saved();
    EXPECT_EQ(notice->shownCount(), 2);
}

// A save that fails during a run is told once the run's view is gone, not over the road.
TEST_F(ProgressNoticeTest, ANoticeWaitsWhileARunIsPlayed) {
    AsPlayer([&](ChildChecks& check) {
        MakeGame();
        Show(*game->UIViewIngame);
        fs::permissions(dataDir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        profile->SetLastSongId("id2");
        Saved();
        check(!saving->problem().empty(), "the failed save is not seen");
        check(!notice->isShowing(), "the notice covers the run");
        Hide(*game->UIViewIngame);
        Frames(1);
        check(notice->isShowing(), "no notice after the run");
        check.Equal(notice->shownCount(), 1);

        // A notice on screen as a run begins steps aside for it and comes back for its seconds
        // left.
        Seconds(SaveNotice::kSeconds / 2);
        Show(*game->UIViewIngame);
        Seconds(SaveNotice::kSeconds);
        check(!notice->isShowing(), "the notice covers the run");
        Hide(*game->UIViewIngame);
        Frames(1);
        check(notice->isShowing(), "the notice does not come back after the run");
        Seconds(SaveNotice::kSeconds / 2 + 0.5);
        check(!notice->isShowing(), "the notice stays past its seconds");
        check.Equal(notice->shownCount(), 1);
    });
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

// A data folder named in another encoding than UTF-8 is named readably on the screen.
TEST(ProgressSavingDescribe, NamesAFolderOfAnyEncodingReadably) {
    const std::string text = ProgressSaving::Describe(
        KeyValueStore::LoadStatus::Loaded, KeyValueStore::SaveStatus::ReadOnly, "/home/Jos\xE9");
    EXPECT_NE(text.find("/home/Jos\xC3\xA9 is read-only"), std::string::npos) << text;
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
