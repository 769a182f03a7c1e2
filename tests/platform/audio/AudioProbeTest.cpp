/*
 * Runs ProbeAudioFile on paths in a temporary directory: success returns zero and writes JSON to
 * the first stream, failure returns nonzero and names the file on the second, and the other stream
 * stays empty.
 */
#include "platform/audio/AudioProbe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/audio/Mp3Fixture.h"
#include "support/TempDir.h"

namespace vt {
namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The unnamed stream closes when this statement ends, so the bytes are flushed before the
    // probe reads the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(AudioProbe, PrintsOneJsonLineForAnMp3) {
    test::TempDir dir;
    const std::string path = dir.File("song.mp3");
    WriteFile(path, test::EncodeMp3(test::SineTone(1000, 0.3, 48000, 2), 48000, 2));
    std::ostringstream out, err;
    EXPECT_EQ(ProbeAudioFile(path, out, err), 0);
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    // The first newline is also the last character, which proves a single terminated line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    const auto json = nlohmann::json::parse(text);
    // 0.3 s is 14400 frames at 48000, and the tolerance is far below one frame, so counted encoder
    // padding would fail.
    EXPECT_NEAR(json.at("length").get<double>(), 0.3, 1e-9);
    EXPECT_EQ(json.at("rate").get<int>(), 48000);
    EXPECT_EQ(json.at("channels").get<int>(), 2);
    EXPECT_TRUE(err.str().empty());
}

TEST(AudioProbe, FailsWithTheReason) {
    test::TempDir dir;
    WriteFile(dir.File("text.mp3"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    WriteFile(dir.File("empty.mp3"), {});
    for (const char* name : {"text.mp3", "empty.mp3", "missing.mp3"}) {
        std::ostringstream out, err;
        EXPECT_NE(ProbeAudioFile(dir.File(name), out, err), 0) << name;
        EXPECT_TRUE(out.str().empty()) << name;
        EXPECT_NE(err.str().find(name), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace vt
