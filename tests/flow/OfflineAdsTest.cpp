#include <gtest/gtest.h>

#include <memory>

#include "SessionFixture.h"
#include "platform/services/StandInAdNetwork.h"

namespace vt {
namespace {

using State = GameMgr::STATE;

// The desktop's stand-in ad network without any network: the connectivity address answers
// nothing, and the stand-in's videos unlock songs and continue runs all the same.
class OfflineAdsTest : public test::SessionFixture {
protected:
    void SetUp() override {
        StandInAdNetwork::Settings settings;
        settings.adSeconds = 1;
        standIn = std::make_shared<StandInAdNetwork>(*engine, settings);
        engine->SetService<AdService>(standIn);
        WriteSong("song0", 12);
        MakeSession();
        StreamingAssetLoader::Instance()->SetConnectivityUrl(dataDir.File("unreachable"));
    }
    std::shared_ptr<StandInAdNetwork> standIn;
};

TEST_F(OfflineAdsTest, AVideoUnlocksASongWithoutANetwork) {
    // Without this the wait below could end at once, with no video played.
    ASSERT_TRUE(profile->IsSongLocked(1));
    game->ShowRewardVideoForUnlock(Song(1));
    ASSERT_TRUE(RunUntil([this] { return !profile->IsSongLocked(1); }));
    EXPECT_EQ(standIn->videosShown(), 1);
    EXPECT_EQ(game->currentSong(), Song(1));
    EXPECT_EQ(Count("select_song"), 1);
    EXPECT_FALSE(popups().Find(PopupLoading::kPopupName)->isVisible());
}

TEST_F(OfflineAdsTest, AVideoContinuesALostRunWithoutANetwork) {
    // One life, so the single collision below loses the run.
    Config::Remote.Life.Max = 1;
    StartSong(0);
    ASSERT_EQ(game->state(), State::TAP_TO_PLAY);
    Tap();
    // Being past the first notes lets the noteStartIndex check tell a continue from a restart at
    // 0.
    ASSERT_TRUE(RunUntil([this] { return gameplay.obstacleMgr->GetNoteIndex() >= 4; }));
    game->OnCollisionWithObstacle();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::LOSE; }));
    // ShowRewardVideo takes no argument, so the reward is chosen beforehand.
    game->SetCurrentRewardType(RewardType::Continue);
    game->ShowRewardVideo();
    ASSERT_TRUE(RunUntil([this] { return game->state() == State::TAP_TO_PLAY; }));
    EXPECT_EQ(standIn->videosShown(), 1);
    EXPECT_GT(game->run().noteStartIndex(), 0);  // from where the run was lost
    EXPECT_EQ(Count("continue_completed"), 1);
}

}  // namespace
}  // namespace vt
