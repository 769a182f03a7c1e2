/*
 * Stops tweens in different ways and checks what is left behind: through the handle, by target,
 * all at once, by losing the manager, and by destroying the object they move. A kill that
 * completes sets the end value first and then raises the completion; a plain kill leaves the value
 * where it stood. Targets are matched by address, and Kill returns how many tweens it stopped. For
 * a target that is gone, the tweens still count as stopped, but neither their update nor their
 * completion callbacks run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/engine/Material.h"
#include "platform/tween/TweenFixture.h"

namespace vt {
namespace {

using test::TweenFixture;

class TweenKillTest : public TweenFixture {};

struct KillCase {
    bool complete;
    // Killed at 0.5 s the tween stands at 5; completing takes it to 10.
    float expected;  // of a linear 0..10 tween killed halfway
    int completions;
};

class KillHalfway : public TweenFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillHalfway, SetsTheEndAndCompletesOnlyWhenAsked) {
    const KillCase& c = GetParam();
    float got = 0;
    int done = 0;
    int updates = 0;
    Tween tween = tweens()
                      .Value(0, 10, 1, [&](float v) { got = v; })
                      .SetEase(Ease::Linear)
                      .OnUpdate([&] { ++updates; })
                      .OnComplete([&] {
                          // Runs inside the kill when completing is asked for, so it proves the
                          // order: the setter has already delivered 10 by then.
                          EXPECT_EQ(got, 10.0f) << "completion comes after the final value";
                          ++done;
                      });
    tweens().Advance(0.5f, 0.5f);
    // Taken before the kill and compared after it, so a completing kill must not raise the update
    // callback although it sets a new value.
    const int updatesBefore = updates;
    tween.Kill(c.complete);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(done, c.completions);
    EXPECT_FALSE(tween.IsActive());

    tween.Kill(true);  // a second kill of a stopped tween changes nothing
    Seconds(2);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(done, c.completions);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(tweens().activeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tweens, KillHalfway,
                         ::testing::Values(KillCase{true, 10, 1}, KillCase{false, 5, 0}));

TEST_F(TweenKillTest, KillingATargetStopsOnlyItsTweens) {
    Transform& a = Create("A").transform();
    Transform& b = Create("B").transform();
    tweens().Move(a, {1, 2, 3}, 1);
    tweens().Scale(a, {2, 2, 2}, 1);
    tweens().Move(b, {4, 5, 6}, 1);
    float untargeted = 0;
    tweens().Value(0, 1, 1, [&](float v) { untargeted = v; });
    Seconds(0.25);

    // Both the move and the scale of a count. The move of b and the tween without a target go on,
    // which leaves two active.
    EXPECT_EQ(tweens().Kill(&a, true), 2);
    EXPECT_EQ(a.position(), Vector3(1, 2, 3));
    EXPECT_EQ(a.localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(tweens().Kill(&a, true), 0);
    // The Value tween above has no target, so a null that matched it would stop it here.
    EXPECT_EQ(tweens().Kill(nullptr, true), 0) << "a null target names no tween";
    EXPECT_EQ(tweens().activeCount(), 2);

    // Together with the first quarter second this passes the one-second duration, so the remaining
    // two tweens are on their end values.
    Seconds(1);
    EXPECT_EQ(b.position(), Vector3(4, 5, 6));
    EXPECT_EQ(untargeted, 1.0f);
}

TEST_F(TweenKillTest, KillingByTargetWithoutCompletingLeavesTheValue) {
    Material material(Color::White());
    tweens().ColorTo(material, Color::Green(), Material::kMainColor, 1).SetEase(Ease::Linear);
    tweens().Advance(0.5f, 0.5f);
    const Color halfway = material.color();
    // Without the second argument the kill does not complete, so the colour stays halfway.
    EXPECT_EQ(tweens().Kill(&material), 1);
    Seconds(1);
    EXPECT_EQ(material.color(), halfway);
    // Red falls from 1 in white to 0 in green, so half time gives 0.5.
    EXPECT_NEAR(halfway.r, 0.5f, 1e-6);
}

TEST_F(TweenKillTest, VolumeFadeThroughASetterCompletesAtOnceWhenKilled) {
    // The song's fade-out, cut short on the way to the menu.
    struct Source {
        float volume = 1;
    } source;
    int stopped = 0;
    // The last argument names the target for Kill; the value itself goes through the getter and
    // setter. The start volume is not passed in but read through the getter.
    tweens()
        .To([&] { return source.volume; }, [&](float v) { source.volume = v; }, 0, 2, &source)
        .OnComplete([&] {
            ++stopped;
            source.volume = 1;  // the fade's own completion puts the volume back
        });
    Seconds(1);
    EXPECT_GT(source.volume, 0.0f);
    EXPECT_LT(source.volume, 1.0f);
    EXPECT_EQ(tweens().Kill(&source, true), 1);
    EXPECT_EQ(stopped, 1);
    // The fade's end value is 0, so a volume of 1 shows that the completion ran after the final
    // set.
    EXPECT_EQ(source.volume, 1.0f);
}

// The way in progress at the kill decides the end: 0.5 s is on the way up and ends at 0.2, 1.5 s
// is on the way back and ends at 0, 2.5 s is on the way up again.
struct EndlessKillCase {
    float after;  // seconds into a 0 -> 0.2 yoyo of one second per way
    float expected;
};

class EndlessKill : public TweenFixture, public ::testing::WithParamInterface<EndlessKillCase> {};

TEST_P(EndlessKill, CompletingAnEndlessYoyoEndsItsCurrentWay) {
    Transform& group = Create("ControlGroup").transform();
    int done = 0;
    tweens()
        .LocalMoveY(group, 0.2f, 1)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .OnComplete([&] { ++done; });
    tweens().Advance(GetParam().after, GetParam().after);
    EXPECT_EQ(tweens().Kill(&group, true), 1);
    EXPECT_EQ(group.localPosition().y, GetParam().expected);
    // An endless tween does not complete by itself; the completing kill raises its completion
    // once.
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(Tweens, EndlessKill,
                         ::testing::Values(EndlessKillCase{0.5f, 0.2f}, EndlessKillCase{1.5f, 0.0f},
                                           EndlessKillCase{2.5f, 0.2f}));

TEST_F(TweenKillTest, CompletingBeforeTheDelayEndsReadsTheStartAndSetsTheEnd) {
    Transform& fire = Create("PSFire").transform();
    int done = 0;
    tweens().Move(fire, {0, 1, 2}, 1).SetDelay(5).OnComplete([&] { ++done; });
    // One second into a delay of five, so the tween has not moved the object yet. Completing must
    // still land on the target.
    Seconds(1);
    EXPECT_EQ(tweens().Kill(&fire, true), 1);
    EXPECT_EQ(fire.position(), Vector3(0, 1, 2));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenKillTest, KillAllStopsEverything) {
    int done = 0;
    for (int i = 0; i < 3; ++i)
        tweens().Value(0, 1, 1, [](float) {}).OnComplete([&] { ++done; });
    EXPECT_EQ(tweens().KillAll(true), 3);
    EXPECT_EQ(done, 3);
    // Nothing is left after the first call, so the count drops to zero.
    EXPECT_EQ(tweens().KillAll(), 0);
}

TEST_F(TweenKillTest, EmptyHandleIgnoresEveryCall) {
    // A default-made handle belongs to no tween. The setters still return something to chain on,
    // and the queries answer false or zero.
    Tween none;
    none.SetEase(Ease::Linear).SetLoops(-1).SetDelay(1).SetUpdate(true).OnComplete([] {});
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Elapsed(), 0.0f);
    EXPECT_EQ(none.Duration(), 0.0f);
}

TEST_F(TweenKillTest, HandleOutlivingTheManagerReportsItStopped) {
    Tween kept = Linear01();
    // Destroys the engine and its tween manager while the handle lives on. The later calls on the
    // handle must cope with that, and no completion may run.
    engine.reset();
    EXPECT_FALSE(kept.IsActive());
    kept.Kill(true);
    EXPECT_EQ(completions, 0);
}

enum class Removal { Destroy, DestroyImmediate, DestroyParent };

class DestroyedTarget : public TweenFixture, public ::testing::WithParamInterface<Removal> {};

TEST_P(DestroyedTarget, TweensOfADestroyedObjectStopWithoutTouchingIt) {
    GameObject& parent = Create("Parent");
    GameObject& rider = Create("Rider", &parent.transform());
    int touches = 0;
    auto count = [&] { ++touches; };
    Transform& t = rider.transform();
    // Kept as a key for Kill after the transform may be gone; the test does not read through it.
    const Transform* address = &t;
    tweens().Move(t, {1, 1, 1}, 1).OnUpdate(count).OnComplete(count);
    tweens().LocalMoveY(t, 1, 1).SetLoops(-1, LoopType::Yoyo).OnUpdate(count);
    tweens().Scale(t, {2, 2, 2}, 1).OnUpdate(count).OnComplete(count);
    tweens().PunchScale(t, {1, 1, 1}, 1).OnUpdate(count).OnComplete(count);
    Frames(2);
    // Four tweens stepped in two frames make eight updates, and none has completed yet.
    EXPECT_EQ(touches, 8);

    switch (GetParam()) {
        case Removal::Destroy:
            rider.Destroy();
            break;
        case Removal::DestroyImmediate:
            engine->DestroyImmediate(rider);
            break;
        case Removal::DestroyParent:
            parent.Destroy();
            break;
    }
    // From here on, a count above zero means a callback ran after the removal.
    touches = 0;
    // Completing them now must not reach into the object either (the sanitizer build would
    // catch a write into the freed transform).
    EXPECT_EQ(tweens().Kill(address, true), 4) << "still listed until the next pass drops them";
    Frames(3);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(tweens().activeCount(), 0);
}

// Unlike the test above, nothing calls Kill here: the frames alone have to drop the tween.
TEST_P(DestroyedTarget, TweensOfADestroyedObjectAreDroppedAtTheNextPass) {
    GameObject& parent = Create("Parent");
    GameObject& rider = Create("Rider", &parent.transform());
    int touches = 0;
    Tween move = tweens().Move(rider.transform(), {1, 1, 1}, 1).OnUpdate([&] { ++touches; });
    engine->RunFrame();
    switch (GetParam()) {
        case Removal::Destroy:
            rider.Destroy();
            break;
        case Removal::DestroyImmediate:
            engine->DestroyImmediate(rider);
            break;
        case Removal::DestroyParent:
            parent.Destroy();
            break;
    }
    Frames(3);
    // The one update comes from the frame before the removal.
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(move.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Tweens, DestroyedTarget,
                         ::testing::Values(Removal::Destroy, Removal::DestroyImmediate,
                                           Removal::DestroyParent));

TEST_F(TweenKillTest, TweensOfAGoneMaterialStopWithoutTouchingIt) {
    // The optional lets the test end the material's life at a chosen moment, while the address
    // stays usable as a key.
    std::optional<Material> material(Color::White());
    const Material* address = &*material;
    int touches = 0;
    tweens()
        .ColorTo(*material, Color::Red(), Material::kMainColor, 1)
        .OnUpdate([&] { ++touches; })
        .OnComplete([&] { ++touches; });
    engine->RunFrame();
    EXPECT_EQ(touches, 1);
    material.reset();
    // The kill reports the tween, but its completion would raise touches, and the count stays at
    // 1.
    EXPECT_EQ(tweens().Kill(address, true), 1);
    Frames(2);
    EXPECT_EQ(touches, 1);
}

TEST_F(TweenKillTest, TweenWhoseStepDestroysItsObjectStopsThere) {
    GameObject& rider = Create("Rider");
    int updates = 0;
    int done = 0;
    tweens()
        .Move(rider.transform(), {1, 1, 1}, 0.01f)  // ends in its first step
        .OnUpdate([&] {
            ++updates;
            // Destroys the target between the step's value and its completion. The tween is
            // shorter than a frame, so completion would be due in this same step, and it must be
            // dropped.
            engine->DestroyImmediate(rider);
        })
        .OnComplete([&] { ++done; });
    Frames(5);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace vt
