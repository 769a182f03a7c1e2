#include "gameplay/FlashGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gameplay/LightFade.h"
#include "platform/engine/Light.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

// The most flashes that start within any one second of the given start times.
int MostInOneSecond(const std::vector<double>& starts) {
    int most = 0;
    for (const double from : starts) {
        int inside = 0;
        for (const double at : starts)
            inside += (at >= from && at <= from + 1.0) ? 1 : 0;
        most = std::max(most, inside);
    }
    return most;
}

// A light flashed on every frame for three seconds, as beats a frame apart would flash it.
class FlashRateTest : public EngineFixture {
protected:
    std::vector<double> FlashEveryFrame(bool reduced) {
        engine->Service<FlashGate>().SetReduced(reduced);
        GameObject& object = Create("Lamp");
        Light& light = object.AddComponent<Light>();
        object.AddComponent<LightFade>();
        std::vector<double> starts;
        for (int frame = 0; frame < 180; ++frame) {
            object.SetActive(false);
            object.SetActive(true);
            if (light.enabled() && light.intensity() > 0) {
                starts.push_back(engine->time().unscaledTime());
                peak = std::max(peak, light.intensity());
            }
            Frames(1);
        }
        return starts;
    }
    float peak = 0;
};

TEST_F(FlashRateTest, ReducedFlashingAllowsAtMostThreeFlashesASecondAtLowerContrast) {
    const std::vector<double> starts = FlashEveryFrame(true);
    EXPECT_LE(MostInOneSecond(starts), 3);
    EXPECT_GE(starts.size(), 8u);  // it still flashes on the beat, only less often
    EXPECT_LT(peak, 7 * 0.5f);
}

TEST_F(FlashRateTest, WithoutReducedFlashingEveryFlashPassesAtFullStrength) {
    const std::vector<double> starts = FlashEveryFrame(false);
    EXPECT_EQ(starts.size(), 180u);
    EXPECT_FLOAT_EQ(peak, 7);
}

TEST(FlashGate, LightsSwitchedOnTogetherAreOneFlash) {
    FlashGate gate;
    gate.SetReduced(true);
    EXPECT_TRUE(gate.TryFlash(1.0));
    EXPECT_TRUE(gate.TryFlash(1.0));  // a second light of the same beat
    EXPECT_FALSE(gate.TryFlash(1.2));
    EXPECT_FALSE(gate.TryFlash(1.0 + FlashGate::kMinInterval - 1e-6));
    EXPECT_TRUE(gate.TryFlash(1.0 + FlashGate::kMinInterval));
    EXPECT_LT(gate.contrast(), 0.5f);
    gate.SetReduced(false);
    EXPECT_TRUE(gate.TryFlash(1.0 + FlashGate::kMinInterval + 0.01));
    EXPECT_EQ(gate.contrast(), 1.0f);
}

// The gate's interval is slightly over a third of a second: a flash 0.34 s after the last
// passes, one a hair sooner does not, so that four flashes never fit in one second.
TEST(FlashGate, AFlashComesNoSoonerThanAThirdOfASecondAndABitAfterTheLast) {
    FlashGate gate;
    gate.SetReduced(true);
    EXPECT_TRUE(gate.TryFlash(0.0));
    EXPECT_FALSE(gate.TryFlash(0.339));
    EXPECT_TRUE(gate.TryFlash(0.34));
    EXPECT_TRUE(gate.TryFlash(0.68));
    EXPECT_FALSE(gate.TryFlash(1.0)) << "a fourth flash within the second";
    EXPECT_TRUE(gate.TryFlash(1.021));
}

}  // namespace
}  // namespace vt::test
