/*
 * Drives the loading view through progress reports, its error state and its two buttons, then
 * checks what is shown and what the session was asked to do. The fixture shows the view and runs
 * one frame before each test body, so tests start with it already up. Progress goes in through
 * SetProgressInfo, and button taps come back as names in session.calls.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ScreenFixture.h"

namespace vt {
namespace {

// The loading view of a run, shown.
class LoadingTest : public test::ScreenFixture {
protected:
    LoadingTest() : loading(MakeLoading()) {
        Show(loading);
        Frames(1);
    }

    Loading& loading;
};

struct ProgressCase {
    std::string info;
    float progress;
    std::string text;
};

class LoadingProgressTest : public LoadingTest,
                            public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(LoadingProgressTest, ShowsTheStepAndTheWholePercentRoundedDown) {
    const ProgressCase& c = GetParam();
    loading.SetProgressInfo(c.info, c.progress);
    // The text drops the fraction but the bar keeps it: 0.426 reads 42% and fills 0.426 of the
    // bar.
    EXPECT_EQ(loading.TextInfo->text(), c.text);
    EXPECT_FLOAT_EQ(loading.LoadingBar->fraction(), c.progress);
}

// 0.57f is stored just below 0.57. Multiplied by 100 in float it rounds to 57, but in double it is
// about 56.9999993 and would floor to 56.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoadingProgressTest,
    ::testing::Values(ProgressCase{"Loading audio", 0.426f, "Loading audio ... 42%"},
                      ProgressCase{"Loading audio", 0, "Loading audio ... 0%"},
                      ProgressCase{"Loading audio", 0.57f, "Loading audio ... 57%"},
                      ProgressCase{"Loading audio", 0.999f, "Loading audio ... 99%"},
                      ProgressCase{"Loading level", 1, "Loading level ... 100%"}));

TEST_F(LoadingTest, AProgressReportThatIsNotANumberReadsZero) {
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the percent
    // is computed.
    loading.SetProgressInfo("Loading audio", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(loading.TextInfo->text(), "Loading audio ... 0%");
}

TEST_F(LoadingTest, TheProgressLineStaysHiddenFromAFailureUntilTheNextReport) {
    loading.SetProgressInfo("Loading audio", 0.3f);
    loading.ShowLoadingError();
    EXPECT_FALSE(Visible(loading.TextInfo));
    EXPECT_TRUE(Visible(loading.ObjectError));
    loading.HideLoadingError();
    // Hiding the error does not bring the old 30% line back.
    EXPECT_FALSE(Visible(loading.TextInfo));
    EXPECT_FALSE(Visible(loading.ObjectError));
    loading.SetProgressInfo("Loading audio", 0.1f);
    EXPECT_TRUE(Visible(loading.TextInfo));
    EXPECT_FALSE(Visible(loading.ObjectError));
}

TEST_F(LoadingTest, TheReloadButtonAsksForTheSongAgain) {
    loading.ShowLoadingError();
    ASSERT_TRUE(Visible(loading.ObjectError));
    TapOn(*loading.ButtonReload);
    EXPECT_EQ(session.calls, std::vector<std::string>{"GameReload"});
}

// The way out works while the song loads and once its load has failed alike.
TEST_F(LoadingTest, TheBackButtonLeavesTheSongWhetherLoadingOrFailed) {
    TapOn(*loading.ButtonBack);
    loading.ShowLoadingError();
    TapOn(*loading.ButtonBack);
    // The calls add up over the test: one per tap, and none from ShowLoadingError.
    EXPECT_EQ(session.calls, (std::vector<std::string>{"CancelLoading", "CancelLoading"}));
}

}  // namespace
}  // namespace vt
