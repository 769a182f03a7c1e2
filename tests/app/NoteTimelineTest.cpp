#include "app/NoteTimeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundations/Config.h"
#include "gameplay/GameplayRig.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

class NoteTimelineTest : public EngineFixture {
protected:
    Obstacle& Make(ObstacleType type, double noteTime, int order) {
        GameObject& object = engine->Instantiate(ObstacleTemplate(type));
        pool.push_back(&object);
        NoteData note;
        note.noteOrder = order;
        note.timeAppear = static_cast<float>(noteTime);
        Obstacle& obstacle = *object.GetComponent<Obstacle>();
        obstacle.Spawn(note, 2);
        return obstacle;
    }
    // Frames until every obstacle has passed, each sampled as if shown at the engine's time
    // plus a fixed delay of the screen.
    void PlayThrough(double shownDelay) {
        for (int frame = 0; frame < 60 * 6; ++frame) {
            Frames(1);
            timeline.Sample(pool, engine->time().time() + shownDelay);
        }
    }

    std::vector<GameObject*> pool;
    NoteTimeline timeline;
};

// A vehicle and an attack ring, moved by the engine, are shown at the rider when their move time
// runs out: within a physics step of it, on the clock the frames were shown on.
TEST_F(NoteTimelineTest, ObstaclesAreShownAtTheRiderWhenTheirMoveTimeIsUp) {
    const double spawned = engine->time().time();
    Make(ObstacleType::ATTACK_RING, 11.0, 1);
    Make(ObstacleType::VEHICLE_SMALL_TAXI, 10.0, 0);
    PlayThrough(100);
    const std::vector<NoteTimeline::Entry> entries = timeline.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FLOAT_EQ(entries[0].note, 10.0f) << "in the order of the notes";
    EXPECT_FLOAT_EQ(entries[1].note, 11.0f);
    const double step = engine->time().fixedDeltaTime();
    for (const NoteTimeline::Entry& entry : entries)
        EXPECT_NEAR(entry.shown, spawned + 100 + Config::ObstacleMoveTime, 1.5 * step)
            << entry.note;
    EXPECT_EQ(timeline.ToJson().size(), 2u);
    EXPECT_DOUBLE_EQ(timeline.ToJson()[0]["shown"].get<double>(), entries[0].shown);
}

// Between two frames the moment is where the obstacle's place says: a vehicle 0.6 ahead in one
// frame and 0.2 past in the next reached the rider three quarters of the way between them.
TEST_F(NoteTimelineTest, TheMomentIsInterpolatedByTheObstaclesPlace) {
    struct Case {
        float before, after;
        double shown;
    };
    for (const Case& c : {Case{0.6f, -0.2f, 10.015}, Case{0.3f, 0.0f, 10.02},
                          Case{0.0f, -0.4f, -1}, Case{0.5f, 0.1f, -1}}) {
        NoteTimeline fresh;
        Obstacle& car = Make(ObstacleType::VEHICLE_SMALL_TAXI, 7, static_cast<int>(pool.size()));
        Frames(1);  // it starts to move
        ASSERT_EQ(car.state(), Obstacle::STATE::MOVE);
        Transform& place = car.transform();
        place.SetPosition({0, 0, c.before});
        fresh.Sample({pool.back()}, 10.0);
        place.SetPosition({0, 0, c.after});
        fresh.Sample({pool.back()}, 10.02);
        if (c.shown < 0) {
            EXPECT_TRUE(fresh.entries().empty()) << c.before << " to " << c.after;
        } else {
            ASSERT_EQ(fresh.entries().size(), 1u) << c.before << " to " << c.after;
            EXPECT_NEAR(fresh.entries()[0].shown, c.shown, 1e-9) << c.before << " to " << c.after;
        }
    }
}

// An obstacle taken from the pool for another note does not carry the old note's place over.
TEST_F(NoteTimelineTest, AReusedObstacleStartsAfresh) {
    Obstacle& car = Make(ObstacleType::VEHICLE_SMALL_TAXI, 7, 4);
    Frames(1);
    car.transform().SetPosition({0, 0, 0.5f});
    timeline.Sample(pool, 1.0);
    NoteData next;
    next.noteOrder = 9;
    next.timeAppear = 12;
    car.Spawn(next, 1);
    Frames(1);
    car.transform().SetPosition({0, 0, -0.1f});
    timeline.Sample(pool, 1.02);
    EXPECT_TRUE(timeline.entries().empty());
}

}  // namespace
}  // namespace vt::test
