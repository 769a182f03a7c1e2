#include "platform/backend/web/WebAudioOutput.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The worklet left: ring frames read so far, and the context frame just after the last one it
// played. The frame heard at a context time counts back from there, onto the mixer's count.
TEST(WebAudioOutputTest, TheFrameHeardCountsBackFromWhereTheWorkletGot) {
    struct Case {
        WebAudioOutput::Position position;
        int64_t base;
        double contextSeconds;
        int64_t heard;
    };
    for (const Case c : {
             // Heard exactly at the end of the last block: the next ring frame.
             Case{{4800, 48000}, 0, 1.0, 4800},
             // 10 ms earlier: 480 frames back.
             Case{{4800, 48000}, 0, 0.99, 4320},
             // The ring started when the mixer had rendered 1000 frames.
             Case{{4800, 48000}, 1000, 0.99, 5320},
             // An underrun delayed the ring: context frames ran on without ring frames.
             Case{{4800, 96000}, 0, 1.99, 4320},
         }) {
        EXPECT_EQ(WebAudioOutput::HeardFrame(c.position, c.base, c.contextSeconds, 48000), c.heard)
            << c.contextSeconds;
    }
}

}  // namespace
}  // namespace vt
