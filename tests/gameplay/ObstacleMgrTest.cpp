/*
 * Runs the obstacle scheduler on a full gameplay rig and checks when notes are placed, when their
 * obstacles reach the rider, and where the song stands against the scheduler's clock. A test
 * builds the rig, hands over a list of notes through StartRun, and then either runs engine frames
 * or calls the scheduler's placing and drawing functions directly. Results come back through
 * static events for beats, scores, wins, progress and boss charges, and through the pool, where
 * obstacles are hidden and reused rather than removed. The notes must be set before the
 * scheduler's Init, because its start index is clamped to that list and its clock starts from the
 * note it picks.
 */
#include "gameplay/ObstacleMgr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "platform/engine/LogCapture.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

// The rates the checks assume: 60 frames a second, two physics steps to a frame, and sound at
// 44100 samples a second. They serve as tolerances, so a change of the engine's rates has to be
// followed here.
constexpr double kFrame = 1.0 / 60;
constexpr double kStep = 1.0 / 120;
constexpr double kSample = 1.0 / 44100;

class ObstacleMgrTest : public EngineFixture {
protected:
    // The rig is made in the test body, not in SetUp, so that a test can choose the song's length;
    // anything that uses rig has to come after this call.
    void Build(double songSeconds = 40) {
        rig = MakeGameplay(*engine, songSeconds);
        Frames(1);
    }
    // The session's order: rider and boss made ready, the notes handed over, then the start.
    void StartRun(NoteList notes, int index = 0) {
        rig.rider->Init();
        rig.boss->Init(&rig.rider->transform(), false);
        rig.mgr->mNotes = std::move(notes);
        rig.mgr->Init(index);
    }
    // Runs one frame and records the time it ended at. Physics steps of the next frame come before
    // the scheduler's clock moves on, so their distance from this mark is what has to be added to
    // currentTime() inside a beat.
    void Frame() {
        engine->RunFrame();
        lastUpdateTime = engine->time().time();
    }
    std::vector<Obstacle*> Live() const {
        std::vector<Obstacle*> live;
        for (GameObject* object : rig.mgr->pool()) {
            auto* obstacle = object->GetComponent<Obstacle>();
            if (!obstacle->IsHidden())
                live.push_back(obstacle);
        }
        return live;
    }
    // Looks a note up by its order among the obstacles on show. Hidden ones are passed over, so
    // note data left from an earlier placement cannot match, and an absent note throws, which
    // fails the test instead of handing back a null.
    Obstacle& Placed(int noteOrder) const {
        for (GameObject* object : rig.mgr->pool()) {
            auto* obstacle = object->GetComponent<Obstacle>();
            if (!obstacle->IsHidden() && obstacle->GetNoteData().noteOrder == noteOrder)
                return *obstacle;
        }
        throw std::runtime_error("note not placed");
    }

    LogCapture log;
    GameplayRig rig;
    double lastUpdateTime = 0;
};

// Gaps of at least a frame, some shorter and some longer than the large-vehicle gap.
std::vector<float> SongTimes(float first, int count) {
    // The shortest gap, 0.017 s, is just over a frame (0.0167 s), so a scheduler that places one
    // note a frame keeps up. The index starts at 1, so 0.5 is used last in each round:
    // SongTimes(5, 4) gives 5, 5.017, 5.917 and 6.167.
    const float gaps[] = {0.5f, 0.017f, 0.9f, 0.25f, 1.3f, 0.034f, 0.86f, 0.6f};
    std::vector<float> times{first};
    for (int i = 1; i < count; ++i)
        times.push_back(times.back() + gaps[i % 8]);
    return times;
}

// The heart of the game: every obstacle reaches the rider in the physics step at or after its
// note on the scheduler's clock, however late in a frame it was placed, and the song plays the
// delay ahead of that clock, to the sample; the player's audio offset moves the song that much
// further ahead while the obstacles keep to their notes.
struct SyncCase {
    const char* name;
    float firstNote;
    // Above 0 the run is a continued one: the notes before this index are neither placed nor
    // counted as beats.
    int startIndex;
    // In seconds; a negative value holds the song back towards the clock.
    double offset = 0;
};

class ObstacleMgrSync : public ObstacleMgrTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(ObstacleMgrSync, BeatsLandOnTheirNotesAndTheAudioLeadsByTheDelay) {
    const SyncCase c = GetParam();
    Build();
    const std::vector<float> times = SongTimes(c.firstNote, 48);
    std::vector<double> late;
    bool beatThisFrame = false;
    Subscription beats(Obstacle::onBeat, [&](Obstacle& obstacle) {
        // A beat fires inside a physics step, when currentTime() still holds the value of the
        // frame before. Adding the time from that frame's end to this step gives the clock at the
        // step itself; without it a beat in the frame's second step would look a step too early.
        const double inFrame = engine->time().fixedTime() - lastUpdateTime;
        const double clock = rig.mgr->currentTime() + inFrame;
        late.push_back(clock - obstacle.GetNoteData().timeAppear);
        beatThisFrame = true;
    });
    rig.mgr->SetAudioOffset(c.offset);
    StartRun(Notes(times), c.startIndex);
    // Build ran its frame through Frames, which does not record the time, so the mark is set by
    // hand before the first measured frame.
    lastUpdateTime = engine->time().time();

    const double end = times.back() + 1;
    int checkedBeats = 0;
    while (rig.mgr->currentTime() < end) {
        beatThisFrame = false;
        Frame();
        // Where the song should be now. While this is below zero the song cannot have begun, so
        // its position must stay at 0; from then on the two have to move together.
        const double expected = rig.mgr->currentTime() + Config::AudioDelayTime + c.offset;
        if (expected < 0) {
            EXPECT_EQ(rig.audio->time(), 0) << "the song waits for the clock";
            continue;
        }
        // An ASSERT, so that a drifting song stops the test at the first bad frame instead of
        // failing again on each one after it.
        ASSERT_NEAR(rig.audio->time(), expected, kSample) << "clock " << rig.mgr->currentTime();
        // Counts frames, not beats: two beats in one frame add one. The count shows that beats
        // really fell in frames where the song's position was checked, so the loop cannot pass by
        // skipping them all.
        checkedBeats += beatThisFrame ? 1 : 0;
    }
    // One beat for each note from the start index on: the revival case starts at 20 of 48 notes
    // and must give 28.
    ASSERT_EQ(late.size(), times.size() - c.startIndex);
    EXPECT_GT(checkedBeats, 20);
    for (size_t i = 0; i < late.size(); ++i) {
        // A beat may not come before its note and may follow it by at most one physics step, 1/120
        // s. The 1e-5 allows for rounding, as note times are floats and the clock is a double.
        EXPECT_GE(late[i], -1e-5) << "note " << i;
        EXPECT_LE(late[i], kStep + 1e-5) << "note " << i;
    }
}

// The cases cover a first note on either side of the obstacles' travel time, a continued run, and
// offsets both ways. Each name becomes part of a test name, so it must be unique and hold no
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Starts, ObstacleMgrSync,
                         ::testing::Values(SyncCase{"LateFirstNote", 5.0f, 0},
                                           SyncCase{"FirstNoteBeforeMoveTime", 1.0f, 0},
                                           SyncCase{"Revival", 5.0f, 20},
                                           SyncCase{"LateOutputOffset", 5.0f, 0, 0.12},
                                           SyncCase{"EarlyOutputOffset", 5.0f, 0, -0.03},
                                           SyncCase{"OffsetBeforeMoveTime", 1.0f, 0, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleMgrTest, EarlyFirstNoteHoldsTheSongBackAndIsPlacedAtOnce) {
    Build();
    StartRun(Notes({1.0f, 1.5f, 2.0f}));
    // The clock starts one travel time before the first note, so that its obstacle can be placed
    // on the first frame and still arrive on the beat.
    EXPECT_DOUBLE_EQ(rig.mgr->currentTime(), 1.0 - Config::ObstacleMoveTime);
    // The source already counts as playing while its position stays at 0, so isPlaying() alone
    // does not tell whether the song has begun to move.
    EXPECT_TRUE(rig.audio->isPlaying());
    EXPECT_EQ(rig.audio->time(), 0);
    Frame();
    EXPECT_EQ(rig.mgr->noteIndex(), 1);
    EXPECT_EQ(rig.audio->time(), 0);
}

TEST_F(ObstacleMgrTest, NotesWithinOneFrameArePlacedOnConsecutiveFrames) {
    Build();
    // The notes are 1 ms apart and fall due in the same frame, but the index may rise by only one
    // each frame. The loop stops right after the first placement, so the next three frames must
    // give 2, 3 and 4.
    StartRun(Notes({5.0f, 5.001f, 5.002f, 5.003f, 7.0f}));
    while (rig.mgr->noteIndex() == 0)
        Frame();
    for (int expected = 2; expected <= 4; ++expected) {
        Frame();
        EXPECT_EQ(rig.mgr->noteIndex(), expected);
    }
}

// A run started at a note (a continue) has reached it already: a death before the first
// obstacle arrives records that note, and the next continue starts from it again.
TEST_F(ObstacleMgrTest, InitPastTheEndStartsAtTheLastNoteWhichCountsAsReached) {
    Build();
    StartRun(Notes({5, 6, 7, 8}), 99);
    // noteIndex() is the next note to place, GetNoteIndex() the last one reached. They agree here
    // only because nothing has been placed yet; start 99 is cut to 3, the last of four notes, and
    // 3 / 4 gives 0.75.
    EXPECT_EQ(rig.mgr->noteIndex(), 3);
    EXPECT_EQ(rig.mgr->state(), ObstacleMgr::STATE::ACTIVE);
    EXPECT_EQ(rig.mgr->GetNoteIndex(), 3);
    EXPECT_FLOAT_EQ(rig.mgr->GetPercentCompleted(), 0.75f);
    EXPECT_TRUE(rig.road->isRunning());
}

TEST_F(ObstacleMgrTest, LastNoteWinsOnceWithFullProgress) {
    Build();
    const std::vector<float> times = SongTimes(5, 10);
    int wins = 0;
    int scores = 0;
    std::vector<float> progress;
    Subscription win(ObstacleMgr::onWin, [&] { ++wins; });
    Subscription score(ObstacleMgr::onScore, [&](bool) { ++scores; });
    Subscription report(ObstacleMgr::onProgress, [&](float p) { progress.push_back(p); });
    StartRun(Notes(times));
    // The last note is at about 9.48 s, so the run goes on for seconds after the win and a second
    // win would be caught.
    Seconds(times.back() + 6);

    EXPECT_EQ(wins, 1);
    EXPECT_EQ(scores, 10);
    ASSERT_EQ(progress.size(), 10u);
    // The reported progress goes from 0 at the first note to 1 at the last, while
    // GetPercentCompleted divides the reached index by the number of notes: 9 / 10 = 0.9 even
    // after a win.
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(rig.mgr->GetNoteIndex(), 9);
    EXPECT_FLOAT_EQ(rig.mgr->GetPercentCompleted(), 0.9f);
    // The rider flashes on every beat.
    EXPECT_EQ(rig.rider->ParticlePerfect[1]->playCount(), 10);
}

// A near miss: at least 0.38 (in double precision) and less than 0.5 beside the obstacle.
struct PerfectCase {
    // How far the obstacle stands to the side of the rider, who is at x = 0 here, so the distance
    // is used as the x position itself.
    float distance;
    ObstacleType type;
    bool perfect;
};

class ObstacleMgrPerfect : public ObstacleMgrTest,
                           public ::testing::WithParamInterface<PerfectCase> {};

TEST_P(ObstacleMgrPerfect, NearMissesArePerfect) {
    const PerfectCase c = GetParam();
    Build();
    rig.mgr->mNotes = Notes({5, 6});
    // Placed and beaten by direct calls with no frame in between, so the obstacle stays exactly
    // where the test puts it. The second note keeps note 0 from being the last one.
    rig.mgr->AddObstacle(c.type, (*rig.mgr->mNotes)[0], 1, false);
    Obstacle& obstacle = Placed(0);
    for (float side : {1.0f, -1.0f}) {
        obstacle.transform().SetPosition({side * c.distance, 0, 0});
        std::vector<bool> perfect;
        Subscription score(ObstacleMgr::onScore, [&](bool p) { perfect.push_back(p); });
        rig.mgr->OnBeat(obstacle);
        ASSERT_EQ(perfect.size(), 1u);
        EXPECT_EQ(perfect[0], c.perfect) << "side " << side;
    }
}

// The edges are the point of these cases. As a float 0.38 is slightly less than 0.38 in double
// precision, so it falls outside; the largest float below 0.5 is inside and 0.5 is not. A ring is
// not perfect at any distance that would do for a vehicle, such as 0.45.
INSTANTIATE_TEST_SUITE_P(
    Distances, ObstacleMgrPerfect,
    ::testing::Values(PerfectCase{0.39f, ObstacleType::VEHICLE_SMALL_TAXI, true},
                      PerfectCase{0.45f, ObstacleType::VEHICLE_LARGE_TRUCK, true},
                      PerfectCase{std::nextafter(0.5f, 0.0f), ObstacleType::VEHICLE_SMALL_HOVER,
                                  true},
                      PerfectCase{0.5f, ObstacleType::VEHICLE_SMALL_TAXI, false},
                      PerfectCase{0.3f, ObstacleType::VEHICLE_SMALL_TAXI, false},
                      PerfectCase{0.38f, ObstacleType::VEHICLE_SMALL_TAXI, false},
                      PerfectCase{0.45f, ObstacleType::ATTACK_RING, false}));

// The lane walk: one lane left or right, never the centre, wrapping 2 -> -1 and -2 -> 2.
TEST_F(ObstacleMgrTest, LaneWalkStepsOneLaneAndWrapsPastTheCentre) {
    Build();
    // For each lane the step to the right, then the step to the left. From 2 a step right wraps to
    // -1; from -1 a step right passes over the centre to 1.
    const std::map<int, std::pair<int, int>> steps{
        {-2, {-1, 2}}, {-1, {1, -2}}, {1, {2, -1}}, {2, {-1, 1}}};
    std::set<std::pair<int, int>> seen;
    for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
        engine->random().Seed(seed);
        // Starts at note 1 because at note 0 a lane is drawn freely and the walk does not apply
        // yet.
        StartRun(Notes({5, 6, 7}), 1);
        int lane = rig.mgr->laneIndex();
        for (int i = 0; i < 2000; ++i) {
            const int next = rig.mgr->GetLane();
            ASSERT_NE(next, 0);
            const auto [right, left] = steps.at(lane);
            ASSERT_TRUE(next == right || next == left) << lane << " -> " << next;
            seen.insert({lane, next});
            lane = next;
        }
    }
    // Four lanes with two steps each make 8 pairs. The seeds are fixed, so the draws are the same
    // on each run of the test.
    EXPECT_EQ(seen.size(), 8u) << "every step, wraps included, happens";
}

// A chart that gives its lanes is followed note by note, the first one and a continued run's
// too; a note without one in such a list goes on with the walk from the last lane.
TEST_F(ObstacleMgrTest, TheChartsLanesAreFollowed) {
    Build();
    NoteList notes = Notes({5, 5.05f, 5.1f, 5.15f, 5.2f, 5.25f});
    // Holds what the walk would not give: the same lane twice and the centre. The note without a
    // lane follows the centre, so one step from there must be 1 or -1.
    const std::vector<std::optional<int>> lanes = {2, 2, -1, 0, std::nullopt, -2};
    for (size_t i = 0; i < lanes.size(); ++i)
        (*notes)[i].lane = lanes[i];
    for (int start : {0, 2}) {
        StartRun(notes, start);
        // The notes span 0.25 s and the first is placed at once, so 30 frames (0.5 s) are enough
        // to place them all.
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        for (int i = start; i < static_cast<int>(lanes.size()); ++i) {
            const int lane = Placed(i).GetLane();
            if (lanes[static_cast<size_t>(i)])
                EXPECT_EQ(lane, *lanes[static_cast<size_t>(i)]) << "note " << i;
            else
                EXPECT_TRUE(lane == 1 || lane == -1) << "a step from the centre lane: " << lane;
        }
        // Hides this run's obstacles; otherwise Placed could find a note of the first run when the
        // second one is checked.
        rig.mgr->Reset();
    }
}

TEST_F(ObstacleMgrTest, FirstLaneIsAnyLaneButTheCentre) {
    Build();
    StartRun(Notes({5, 6, 7}), 0);
    std::set<int> lanes;
    // No frame runs between the draws, so the scheduler stays at note 0 and each draw is again a
    // first lane.
    for (int i = 0; i < 400; ++i)
        lanes.insert(rig.mgr->GetLane());
    EXPECT_EQ(lanes, (std::set<int>{-2, -1, 1, 2}));
}

TEST_F(ObstacleMgrTest, OtherLaneIsAnyLaneButTheGivenOne) {
    Build();
    for (int lane = -2; lane <= 2; ++lane) {
        std::set<int> others;
        for (int i = 0; i < 200; ++i)
            others.insert(rig.mgr->GetOtherLane(lane));
        // Unlike the lane walk, this draw may give the centre.
        std::set<int> expected{-2, -1, 0, 1, 2};
        expected.erase(lane);
        EXPECT_EQ(others, expected);
    }
}

TEST_F(ObstacleMgrTest, TypeDrawsCoverTheirGroups) {
    Build();
    using T = ObstacleType;
    // The large group also holds two small types, FUTURE and SWEEPO, so those two do not tell
    // which group a note was drawn from. The sets are compared whole: a type that is not drawn
    // fails as much as one that does not belong.
    const std::vector<std::pair<ObstacleGroup, std::set<T>>> groups{
        {ObstacleGroup::VEHICLE_SMALL,
         {T::VEHICLE_SMALL_FUTURE, T::VEHICLE_SMALL_HOVER, T::VEHICLE_SMALL_POLICE,
          T::VEHICLE_SMALL_SWEEPO, T::VEHICLE_SMALL_TAXI}},
        {ObstacleGroup::VEHICLE_LARGE,
         {T::VEHICLE_SMALL_FUTURE, T::VEHICLE_SMALL_SWEEPO, T::VEHICLE_LARGE_TRUCK,
          T::VEHICLE_LARGE_GARBAGE}},
        {ObstacleGroup::ATTACK, {T::ATTACK_RING}}};
    for (const auto& [group, candidates] : groups) {
        std::set<T> drawn;
        for (int i = 0; i < 300; ++i)
            drawn.insert(rig.mgr->GetRandomObstacleByGroup(group));
        EXPECT_EQ(drawn, candidates) << "group " << static_cast<int>(group);
    }
}

// A note with more than 0.85 s on both sides is placed from the large group; the first and the
// last note never are.
struct GapCase {
    float before;
    float after;
    bool large;
};

class ObstacleMgrGaps : public ObstacleMgrTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(ObstacleMgrGaps, LargeVehiclesNeedRoomOnBothSides) {
    const GapCase c = GetParam();
    Build();
    // Only types found in a single group are telling. The two shared ones are left out of both
    // sets, since they may turn up whichever group was used.
    const std::set<ObstacleType> onlyLarge{ObstacleType::VEHICLE_LARGE_TRUCK,
                                           ObstacleType::VEHICLE_LARGE_GARBAGE};
    const std::set<ObstacleType> onlySmall{ObstacleType::VEHICLE_SMALL_HOVER,
                                           ObstacleType::VEHICLE_SMALL_POLICE,
                                           ObstacleType::VEHICLE_SMALL_TAXI};
    // Gaps taken in single precision, as the note times are: 1.85f - 1.0f is exactly 0.85f.
    const float second = 1;
    const float third = second + c.before;
    const float fourth = third + c.after;
    // Makes sure the additions did not round the gaps, or the 0.85 cases would test a gap slightly
    // off the limit. As a float 0.85 is a hair above 0.85 in double precision, so those cases also
    // need the limit to be compared in single precision.
    ASSERT_EQ(third - second, c.before);
    ASSERT_EQ(fourth - third, c.after);
    // The first and the last notes have room too, and still stay small.
    const NoteList notes = Notes({-2, second, third, fourth, fourth + 3});
    // The types drawn for each note over all runs. The note under test is number 2, with c.before
    // ahead of it and c.after behind it.
    std::map<int, std::set<ObstacleType>> drawn;
    for (int run = 0; run < 60; ++run) {
        StartRun(notes);
        // Notes are placed by direct calls without a frame, so the clock plays no part and the
        // five calls place notes 0 to 4.
        for (int i = 0; i < 5; ++i)
            rig.mgr->AddBeatObstacle(false);
        for (int i = 0; i < 5; ++i)
            drawn[i].insert(Placed(i).GetObstacleType());
        rig.mgr->Reset();
    }
    for (int i : {0, 4}) {
        for (ObstacleType type : drawn[i]) {
            EXPECT_EQ(onlyLarge.count(type), 0u) << "end note " << i;
        }
    }
    // A large gap is shown by two things together: no type that is only small, and at least one
    // that is only large in the 60 runs. For a small gap, no type that is only large may appear.
    bool anyLarge = false;
    for (ObstacleType type : drawn[2]) {
        anyLarge = anyLarge || onlyLarge.count(type) > 0;
        if (c.large) {
            EXPECT_EQ(onlySmall.count(type), 0u);
        }
    }
    EXPECT_EQ(anyLarge, c.large);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ObstacleMgrGaps,
                         ::testing::Values(GapCase{0.9f, 0.9f, true}, GapCase{0.85f, 0.9f, false},
                                           GapCase{0.9f, 0.85f, false}, GapCase{0.86f, 2.0f, true},
                                           GapCase{0.5f, 2.0f, false}));

TEST_F(ObstacleMgrTest, DeadFreezesTheRoadAndResetHidesForReuseByType) {
    Build();
    StartRun(Notes(SongTimes(5, 30)));
    Seconds(6);
    const std::vector<Obstacle*> live = Live();
    ASSERT_GE(live.size(), 4u);
    rig.mgr->Dead();
    // The positions are taken right after the death and compared two seconds later, so anything
    // that still moves shows up.
    std::vector<Vector3> at;
    for (Obstacle* obstacle : live)
        at.push_back(obstacle->transform().position());
    const Vector3 tile = rig.road->Grounds[0]->transform().position();
    const int placed = rig.mgr->noteIndex();
    Seconds(2);
    EXPECT_EQ(rig.mgr->noteIndex(), placed);
    EXPECT_EQ(rig.road->Grounds[0]->transform().position(), tile);
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i]->state(), Obstacle::STATE::DEAD);
        EXPECT_EQ(live[i]->transform().position(), at[i]);
        // A dead run keeps its obstacles in view; it is Reset that switches the renderers off.
        EXPECT_TRUE(live[i]->GetComponentInChildren<MeshRenderer>(true)->enabled());
    }

    rig.mgr->Reset();
    EXPECT_TRUE(Live().empty());
    for (Obstacle* obstacle : live)
        EXPECT_FALSE(obstacle->GetComponentInChildren<MeshRenderer>(true)->enabled());
    // The next placement of a pooled type takes the first hidden object of that type; a type
    // not in the pool yet gets a new object.
    const size_t poolSize = rig.mgr->pool().size();
    // The type is taken from an obstacle that was just hidden, so the pool is known to hold one to
    // reuse. The coin further down is in none of the groups the scheduler draws from, so it has to
    // add an object.
    const ObstacleType pooled = live.front()->GetObstacleType();
    GameObject* first = rig.mgr->GetObjectObstacle(pooled);
    rig.mgr->AddObstacle(pooled, (*rig.mgr->mNotes)[0], 1, false);
    EXPECT_EQ(rig.mgr->pool().size(), poolSize);
    EXPECT_FALSE(first->GetComponent<Obstacle>()->IsHidden());
    rig.mgr->AddObstacle(ObstacleType::COLLECTIBLE_COIN, (*rig.mgr->mNotes)[1], 1, false);
    EXPECT_EQ(rig.mgr->pool().size(), poolSize + 1);
}

TEST_F(ObstacleMgrTest, WithoutAnAttackingBossNoRingIsPlacedAndTheDelayStillRestarts) {
    Build();
    StartRun(Notes(SongTimes(5, 60)));
    rig.boss->SetState(Boss::STATE::NONE);  // never appears
    int restarts = 0;
    while (rig.mgr->noteIndex() < 60) {
        // Read before the frame, because a placement that uses the chance restarts the delay
        // within that same frame. Only frames that began with the delay over and then placed a
        // note are counted.
        const bool chance = rig.mgr->attackDelay().IsDone();
        const int before = rig.mgr->noteIndex();
        Frame();
        if (chance && rig.mgr->noteIndex() > before) {
            ++restarts;
            EXPECT_FALSE(rig.mgr->attackDelay().IsDone());
            // Each restart draws a new delay between 2 and 4 seconds, whether or not a ring came
            // of the chance.
            EXPECT_GE(rig.mgr->attackDelay().GetDuration(), 2);
            EXPECT_LE(rig.mgr->attackDelay().GetDuration(), 4);
        }
    }
    EXPECT_GE(restarts, 3);
    for (GameObject* object : rig.mgr->pool())
        EXPECT_NE(object->GetComponent<Obstacle>()->GetObstacleType(), ObstacleType::ATTACK_RING);
}

TEST_F(ObstacleMgrTest, AttackingBossTurnsChancesIntoRingsAimedAtTheRider) {
    Build();
    const std::vector<float> times = SongTimes(5, 80);
    std::vector<float> ringTimes;
    int charges = 0;
    Subscription charge(Obstacle::onCharge, [&](Obstacle& ring) {
        ++charges;
        // At the charge the ring has moved from the centre to the rider, and the boss aims at that
        // same spot and lane. With the rider at 0.5 a ring left in the centre would fail here.
        EXPECT_EQ(ring.transform().position(), rig.rider->transform().position());
        EXPECT_EQ(rig.boss->target(), ring.transform().position());
        EXPECT_EQ(rig.boss->targetLane(), ring.GetLane());
    });
    Subscription beat(Obstacle::onBeat, [&](Obstacle& obstacle) {
        if (obstacle.GetObstacleType() == ObstacleType::ATTACK_RING)
            ringTimes.push_back(obstacle.GetNoteData().timeAppear);
    });
    StartRun(Notes(times));
    rig.rider->Run();
    rig.rider->transform().SetPosition({0.5f, 0, 0});  // off the centre, where rings spawn
    Seconds(times.back() + 5);
    EXPECT_EQ(rig.boss->state(), Boss::STATE::ATTACK);
    ASSERT_GE(ringTimes.size(), 2u);
    EXPECT_EQ(charges, static_cast<int>(ringTimes.size()));
    // Rings come only once the boss has taken its place after half of the notes were placed.
    EXPECT_GT(ringTimes.front(), times[40]);
    for (size_t i = 1; i < ringTimes.size(); ++i)
        EXPECT_GE(ringTimes[i] - ringTimes[i - 1], 2 - kFrame);
    // The boss fires once for each ring.
    EXPECT_EQ(rig.boss->PSFire->playCount(), static_cast<int>(ringTimes.size()));
}

// The boss sets off once more than half of the song's notes have been placed.
struct HalfCase {
    int notes;
    // The smallest count above half: 6 of 10, as 5 is exactly half; 6 of 11, as 5 is less than
    // 5.5; and 2 of 2, as 1 is exactly half.
    int placedWhenTheBossSetsOff;
};

class ObstacleMgrBossHalf : public ObstacleMgrTest,
                            public ::testing::WithParamInterface<HalfCase> {};

TEST_P(ObstacleMgrBossHalf, TheBossSetsOffPastHalfTheNotes) {
    const HalfCase c = GetParam();
    Build();
    std::vector<float> times;
    for (int i = 0; i < c.notes; ++i)
        times.push_back(5 + 0.5f * static_cast<float>(i));
    StartRun(Notes(times));
    int placed = -1;
    // With two notes the loop ends with the frame that places the second, so the boss has to set
    // off in that very frame or placed stays at -1.
    while (placed < 0 && rig.mgr->noteIndex() < c.notes) {
        Frame();
        if (rig.boss->state() != Boss::STATE::INIT)
            placed = rig.mgr->noteIndex();
    }
    EXPECT_EQ(placed, c.placedWhenTheBossSetsOff);
    EXPECT_EQ(rig.boss->state(), Boss::STATE::APPEAR);
}

INSTANTIATE_TEST_SUITE_P(Counts, ObstacleMgrBossHalf,
                         ::testing::Values(HalfCase{10, 6}, HalfCase{11, 6}, HalfCase{2, 2}));

TEST_F(ObstacleMgrTest, MissingTemplateSkipsTheNoteWithALogLine) {
    Build();
    // Leaves only two templates, so the truck, type 6 in the log line, has none. The pool must
    // stay empty: a skipped note leaves no object behind.
    rig.mgr->ObstacleTemplates.resize(2);
    rig.mgr->mNotes = Notes({5, 6});
    rig.mgr->AddObstacle(ObstacleType::VEHICLE_LARGE_TRUCK, (*rig.mgr->mNotes)[0], 1, false);
    EXPECT_TRUE(rig.mgr->pool().empty());
    EXPECT_TRUE(log.Contains("ObstacleMgr has no template for obstacle type 6"));
}

}  // namespace
}  // namespace vt::test
