#include "app/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/LogCapture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

const std::string PublicKeyHex = "d5e92aa0429b41aea41f5d265a8e9d8208af0270f150e5b4bfe118f9bc342535";

// The publisher's public key is a setting like the content key: read from settings.json and
// open to --setting, so a build's own key and a publisher's reach the game the same way.
TEST(Settings, ReadTheContentPublicKeyAndLetItBeOverridden) {
    test::TempDir dir;
    std::ofstream(dir.File("settings.json"))
        << R"({"contentKey": "00", "contentPublicKey": ")" << PublicKeyHex << R"("})";
    LogCapture log;
    Settings settings = Settings::Load(dir.File("settings.json"));
    EXPECT_EQ(settings.contentPublicKey, PublicKeyHex);
    EXPECT_EQ(log.Count(Log::Level::Error), 0);

    EXPECT_TRUE(settings.Override("contentPublicKey=" + std::string(64, 'a')));
    EXPECT_EQ(settings.contentPublicKey, std::string(64, 'a'));
    EXPECT_TRUE(Settings::Load(dir.File("missing.json")).contentPublicKey.empty());
}

TEST(Settings, APublicKeyThatIsNoTextIsNamedInTheLog) {
    test::TempDir dir;
    std::ofstream(dir.File("settings.json")) << R"({"contentPublicKey": 12})";
    LogCapture log;
    EXPECT_TRUE(Settings::Load(dir.File("settings.json")).contentPublicKey.empty());
    EXPECT_EQ(log.CountContaining("contentPublicKey"), 1) << testing::PrintToString(log.Texts());
}

}  // namespace
}  // namespace vt
