#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/engine/Random.h"

namespace vt {
namespace {

struct IntRange {
    int min, max;
};

// A seed's run must play the same with every standard library (the web's libc++ draws its own way
// with std::uniform_int_distribution), and the same as it always has on the desktop, whose GCC
// library draws with Lemire's method: the draws here are held against that library's.
TEST(RandomTest, WholeNumbersAreDrawnAsGccsLibraryDrawsThem) {
    for (const IntRange range : {IntRange{0, 1}, IntRange{0, 2}, IntRange{-5, 5}, IntRange{0, 3},
                                 IntRange{0, (1 << 30) + 1}, IntRange{INT_MIN, INT_MAX},
                                 IntRange{-1, INT_MAX}, IntRange{7, 8}}) {
        Random random(4);
        std::mt19937_64 engine(4);
        for (int i = 0; i < 2000; ++i) {
#if defined(__GLIBCXX__)
            std::uniform_int_distribution<int> gcc(range.min, range.max - 1);
            ASSERT_EQ(random.Range(range.min, range.max), gcc(engine))
                << "draw " << i << " of [" << range.min << ", " << range.max << ")";
#else
            const int value = random.Range(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LT(value, range.max);
#endif
        }
    }
}

// The same numbers on any machine: the first draws of seed 4, written down.
TEST(RandomTest, ASeedDrawsTheSameNumbersEverywhere) {
    Random random(4);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(random.Range(0, 5));
    for (int i = 0; i < 4; ++i)
        draws.push_back(random.Range(INT_MIN, INT_MAX));
    EXPECT_EQ(draws, (std::vector<int>{3, 2, 2, 0, 2, 0, 4, 0, 1101946177, 1181222946, 750713291,
                                       -224506355}));
}

TEST(RandomTest, AnEmptyRangeGivesItsLowEndAndDrawsNothing) {
    Random random(4), untouched(4);
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(3, 1), 3);
    EXPECT_EQ(random.Range(0, 100), untouched.Range(0, 100));
}

}  // namespace
}  // namespace vt
