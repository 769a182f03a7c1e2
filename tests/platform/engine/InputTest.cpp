#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <limits>

namespace vt {
namespace {

struct StickCase {
    float fed;
    float read;
};

// What a backend reports of a stick is kept until it reports again, cut to -1..1; a damaged
// report (not a number) is the stick at rest, so that no lane or list moves on it.
TEST(InputTest, AStickIsKeptCutToItsRangeAndADamagedReportIsAtRest) {
    Input input;
    for (const StickCase& c : {StickCase{0.5f, 0.5f}, StickCase{3, 1}, StickCase{-2, -1},
                               StickCase{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        input.BeginFrame();
        input.FeedPadAxis(PadAxis::RightY, 0.25f);
        input.FeedPadAxis(PadAxis::LeftX, c.fed);
        input.EndFeed();
        EXPECT_EQ(input.padAxis(PadAxis::LeftX), c.read) << c.fed;
        input.BeginFrame();
        input.EndFeed();
        EXPECT_EQ(input.padAxis(PadAxis::LeftX), c.read) << c.fed << ", a frame later";
        EXPECT_EQ(input.padAxis(PadAxis::RightY), 0.25f);
    }
}

}  // namespace
}  // namespace vt
