/*
 * Runs each kind of tween on its own sort of value: world position, local height, scale, material
 * colour, plain numbers, whole-number counts, and values behind a getter and setter. The tests let
 * time run past the duration or stop halfway, then compare what the target holds. End values are
 * compared exactly where the tween writes them directly, and with a tolerance where a parent's
 * transform lies between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Material.h"
#include "platform/tween/TweenFixture.h"

namespace vt {
namespace {

using test::TweenFixture;

class TweenKindsTest : public TweenFixture {};

TEST_F(TweenKindsTest, MoveReachesTheWorldTargetExactlyUnderAMovedParent) {
    GameObject& parent = Create("Boss");
    parent.transform().SetPosition({10, 0, 0});
    // With the parent moved and scaled, the world target differs from the local position that is
    // stored. The conversion there and back can round, hence the tolerance below.
    parent.transform().SetLocalScale({2, 2, 2});
    Transform& fire = Create("PSFire", &parent.transform()).transform();
    fire.SetPosition({10, 1, 0});
    const Vector3 target{-0.7f, 0.3f, 1.1f};
    int done = 0;
    tweens().Move(fire, target, 0.4f).SetEase(Ease::InSine).OnComplete([&] { ++done; });
    Seconds(0.2);
    EXPECT_GT(fire.position().x, target.x);
    EXPECT_LT(fire.position().x, 10.0f);
    // Brings the total to 0.45 s, just past the 0.4 s duration.
    Seconds(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(fire.position().x, target.x, 1e-5);
    EXPECT_NEAR(fire.position().y, target.y, 1e-5);
    EXPECT_NEAR(fire.position().z, target.z, 1e-5);
}

TEST_F(TweenKindsTest, MoveOfARootObjectEndsExactlyOnTheTarget) {
    Transform& fire = Create("PSFire").transform();
    const Vector3 target{-0.7f, 0.3f, 1.1f};
    tweens().Move(fire, target, 0.4f).SetEase(Ease::InSine);
    Seconds(0.5);
    // Without a parent there is no conversion, so the match is exact.
    EXPECT_EQ(fire.position(), target);
}

TEST_F(TweenKindsTest, LocalMoveYTouchesOnlyTheHeight) {
    Transform& character = Create("UICharacter").transform();
    character.SetLocalPosition({3, 1, -2});
    tweens().LocalMoveY(character, 10, 0.5f).SetEase(Ease::Linear);
    tweens().Advance(0.25f, 0.25f);
    // Halfway from 1 to 10 is 5.5; x and z stay as set.
    EXPECT_EQ(character.localPosition(), Vector3(3, 5.5f, -2));
    // Someone else moving x meanwhile is kept.
    character.SetLocalPosition({4, character.localPosition().y, -2});
    tweens().Advance(0.25f, 0.25f);
    EXPECT_EQ(character.localPosition(), Vector3(4, 10, -2));
}

TEST_F(TweenKindsTest, ScaleWithBackEaseOvershootsAndSettles) {
    Transform& popup = Create("Popup").transform();
    float largest = 0;
    tweens().Scale(popup, {2, 2, 1}, 1).SetEase(Ease::OutBack).OnUpdate([&] {
        // Sampled after each step, because the overshoot is gone by the time the tween ends.
        largest = std::max(largest, popup.localScale().x);
    });
    Seconds(1);
    EXPECT_GT(largest, 2.0f);
    EXPECT_EQ(popup.localScale(), Vector3(2, 2, 1));
}

TEST_F(TweenKindsTest, ColorToTweensOnlyTheNamedProperty) {
    Material material;
    material.SetColor(Material::kMainColor, {1, 1, 1, 1});
    const Color emission{0.1f, 0.2f, 0.3f, 1};
    material.SetColor("_EmissionColor", emission);
    const Color rider{0.9f, 0.2f, 0.1f, 0.5f};
    tweens().ColorTo(material, rider, Material::kMainColor, 0.25f).SetEase(Ease::Linear);
    tweens().Advance(0.125f, 0.125f);
    // Green runs from 1 to 0.2 and alpha from 1 to 0.5, so half time gives 0.6 and 0.75.
    EXPECT_NEAR(material.color().g, 0.6f, 1e-6);
    EXPECT_NEAR(material.color().a, 0.75f, 1e-6);
    Seconds(0.25);
    EXPECT_EQ(material.color(), rider);
    EXPECT_EQ(material.GetColor("_EmissionColor"), emission);
}

TEST_F(TweenKindsTest, ColorThroughAGetterAndSetter) {
    Color tint = Color::Black();
    // The start colour is not passed in; the tween reads it through the getter.
    tweens().To([&] { return tint; }, [&](Color c) { tint = c; }, Color::White(), 0.5f);
    Seconds(0.6);
    EXPECT_EQ(tint, Color::White());
}

TEST_F(TweenKindsTest, VectorThroughAGetterAndSetter) {
    Vector3 point{1, 2, 3};
    tweens().To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3(-1, 0, 0.3f), 0.5f);
    Seconds(0.6);
    EXPECT_EQ(point, Vector3(-1, 0, 0.3f));
}

TEST_F(TweenKindsTest, PercentCountUpReportsEveryStepAndEndsOnTheValue) {
    // The revival view's bar: 0 to the run's fraction over three seconds.
    std::vector<float> shown;
    const float percent = 0.73f;
    tweens().Value(0, percent, 3, [&](float v) { shown.push_back(v); });
    Seconds(3);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), percent);
    // The value may repeat but must not fall, or the bar would jump back.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]);
    // The shown percentage is rounded down, so an end value slightly too low would read 72 instead
    // of 73.
    EXPECT_EQ(static_cast<int>(std::floor(shown.back() * 100)), 73);
}

struct CountCase {
    int from;
    int to;
};

class WholeNumberCount : public TweenFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(WholeNumberCount, CountsInWholeStepsAndEndsExactly) {
    const CountCase& c = GetParam();
    std::vector<int> shown;
    long completedAt = 0;
    tweens().Count(c.from, c.to, 2, [&](int v) { shown.push_back(v); }).OnComplete([&] {
        // Stores the frame in which the completion comes, so that the timing can be checked as
        // well as the value.
        completedAt = engine->time().frameCount();
    });
    Seconds(2.5);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.to);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]) << "the default ease never goes back";
    // Two seconds at 60 frames a second. The count from 0 to 0 must wait this long too, although
    // its number does not change.
    EXPECT_EQ(completedAt, 120) << "completes when the two seconds are over, not before";
}

// 2000000001 fits an int but not a float, whose neighbours at that size lie 128 apart, so a count
// going through float would miss the end.
INSTANTIATE_TEST_SUITE_P(Tweens, WholeNumberCount,
                         ::testing::Values(CountCase{0, 0}, CountCase{0, 1}, CountCase{0, 1234},
                                           CountCase{-5, 5}, CountCase{0, 2000000001}));

TEST_F(TweenKindsTest, ServiceIsOnePerEngine) {
    EXPECT_EQ(&engine->Service<TweenManager>(), &tweens());
}

}  // namespace
}  // namespace vt
