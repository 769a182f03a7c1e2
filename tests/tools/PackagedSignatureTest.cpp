#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "content/ContentEnvelope.h"
#include "content/NoteGeneration.h"
#include "tools/SigningKeyFile.h"
#include "tools/SongFiles.h"

namespace vt {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::string error;
    const auto text = ToolFiles::ReadText(file, error);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// The build signs the packaged songs and hands the game the public key in its own settings:
// every song the build made opens with the build folder's settings.json, and the key it signed
// with (its own signing.key, when no publisher's key was named) lives in the build folder only.
TEST(PackagedSignature, TheBuildsSettingsTrustTheKeyThatSignedEverySong) {
    const std::filesystem::path assets = test::AssetsDir();
    const nlohmann::json settings = ReadJson(assets / "settings.json");
    if (!settings.is_object() || !settings.contains("contentPublicKey")) {
        GTEST_SKIP() << "the packaged songs are not built";
    }
    EXPECT_FALSE(std::filesystem::is_symlink(assets / "settings.json"));
    ASSERT_TRUE(ContentEnvelope::SetKeyHex(settings["contentKey"].get<std::string>()));
    ASSERT_TRUE(ContentEnvelope::SetPublicKeyHex(settings["contentPublicKey"].get<std::string>()));
    for (const std::string& name : test::PackagedSongNames()) {
        std::string error;
        const auto bin = ToolFiles::Read(assets / "Audios" / (name + ".bin"), error);
        ASSERT_TRUE(bin) << error;
        NoteGeneration::GetNotes(
            *bin, NoteTab::Easy, [](NoteList, float) {},
            [&name](const std::string& reason) { ADD_FAILURE() << name << ": " << reason; });
    }
    ContentEnvelope::ClearKey();
    ContentEnvelope::ClearPublicKey();

    // A publisher's key in the source settings is the one the build signed with.
    const nlohmann::json source = ReadJson(test::SourceDir() / "assets" / "settings.json");
    if (source.contains("contentPublicKey")) {
        EXPECT_EQ(source["contentPublicKey"], settings["contentPublicKey"]);
    }
    const std::filesystem::path own = assets.parent_path() / "signing.key";
    if (std::getenv("VROMTUNE_SIGNING_KEY") == nullptr && std::filesystem::exists(own)) {
        std::string error;
        const auto signer = SigningKeyFile::Load(own, error);
        ASSERT_TRUE(signer) << error;
        EXPECT_EQ(ContentEnvelope::Hex(ContentEnvelope::PublicKeyOf(*signer)),
                  settings["contentPublicKey"]);
        EXPECT_EQ(std::filesystem::status(own).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

}  // namespace
}  // namespace vt
