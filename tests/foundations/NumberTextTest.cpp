#include "foundations/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace vt {
namespace {

// printf's way (the web's) finds the same number as std::to_chars's shortest text: the settings
// read back the same on every build.
TEST(NumberTextTest, PrintfsShortestTextReadsBackAsTheNumber) {
    for (const float value :
         {0.35f, 0.1f, 1.0f, 3.0f, 0.05f, 1e-8f, 123456.78f, 16777216.0f, 3.4028235e38f,
          std::numeric_limits<float>::denorm_min(), -2.5f, 0.0f, 1.0f / 3.0f, 0.3f + 0.6f}) {
        const std::string text = ShortestTextByPrintf(value);
        EXPECT_EQ(static_cast<float>(std::strtod(text.c_str(), nullptr)), value) << text;
        char digits[64];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        const std::string shortest(digits, written.ptr);
        // The same number, and no longer: only the form may differ (1e+08 against 100000000).
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(shortest.c_str(), nullptr))
            << text << " against " << shortest;
        const auto significant = [](const std::string& s) {
            std::string kept;
            for (char c : s.substr(0, s.find_first_of("eE")))
                if (c >= '0' && c <= '9' && !(kept.empty() && c == '0'))
                    kept += c;
            while (!kept.empty() && kept.back() == '0')
                kept.pop_back();
            return kept;
        };
        EXPECT_EQ(significant(text), significant(shortest)) << text << " against " << shortest;
    }
    EXPECT_EQ(ShortestTextByPrintf(0.35f), "0.35");
    EXPECT_EQ(ShortestTextByPrintf(0.1), "0.1");
    EXPECT_EQ(ShortestText(42), "42");
}

}  // namespace
}  // namespace vt
