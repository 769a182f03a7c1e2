/*
 * Runs real programs through ProcessRunner::Run and checks what comes back: the arguments as the
 * program saw them, the exit code, and the error when nothing started.
 */
#include "tools/ProcessRunner.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "tools/ToolFiles.h"

namespace vt {
namespace {

TEST(ProcessRunner, PassesEveryArgumentAsItIsWithoutAShell) {
    test::TempDir dir;
    const auto output = dir.path() / "out.txt";
    const ProcessRunner::Result result = ProcessRunner::Run(
        {"printf", "[%s]", "two words", "$(touch pwned)", "; exit 3", "*"}, output);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.exitCode, 0);
    std::string error;
    // printf uses its format again for each argument left over, so each one shows in its own
    // brackets; splitting at a space or expanding the star would change this text.
    EXPECT_EQ(ToolFiles::ReadText(output, error).value_or(""),
              "[two words][$(touch pwned)][; exit 3][*]");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ProcessRunner, ReportsTheExitCodeAndProgramsThatCannotStart) {
    test::TempDir dir;
    const auto output = dir.path() / "out.txt";
    EXPECT_EQ(ProcessRunner::Run({"false"}, output).exitCode, 1);
    const ProcessRunner::Result missing = ProcessRunner::Run({"no-such-program-here"}, output);
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("cannot run no-such-program-here"), std::string::npos);
    EXPECT_FALSE(ProcessRunner::Run({}, output).started);
}

}  // namespace
}  // namespace vt
