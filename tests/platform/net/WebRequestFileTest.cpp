/*
 * Checks how a web request reads local files, named either by a file address or by a plain path.
 * The tests write a file into the fixture's data folder, send a request and run engine frames
 * until the request says it is done; flags, text and size are then read from the request object
 * itself. A table of addresses covers what is accepted and refused, and single tests cover the
 * callback, the buffer and the download limit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/net/NetFrames.h"
#include "platform/net/WebRequest.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using namespace std::chrono_literals;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Local files: file addresses and plain paths (the packaged-asset folder), read on the worker.
class WebRequestFileTest : public test::EngineFixture {
protected:
    // A failed ASSERT_TRUE leaves only this helper: the test is marked as failed, but the checks
    // after the call still run.
    void Finish(WebRequest& request) {
        ASSERT_TRUE(test::RunFramesUntil(*engine, [&] { return request.isDone(); }))
            << request.url();
    }
};

// The worker may finish at any moment; the game sees it only at the start of a frame.
TEST_F(WebRequestFileTest, ResultArrivesAtAFrameOnTheMainThreadOnce) {
    const std::string path = dataDir.File("song.txt");
    WriteFile(path, "la la la");
    WebRequest request = WebRequest::Get(*engine, "file://" + path);
    int calls = 0;
    std::thread::id thread;
    request.SendWebRequest([&] {
        ++calls;
        thread = std::this_thread::get_id();
    });
    // Long enough for the worker to read eight bytes, while no frame runs. A result handed over
    // straight from the worker would show in the next two checks.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(calls, 0);
    Finish(request);
    // Further frames would show a callback that fires again.
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(request.text(), "la la la");
    EXPECT_EQ(request.responseCode(), 0);
}

struct FileCase {
    const char* name;
    // The address for the test's folder (the folder path has no trailing slash).
    std::string (*address)(const std::string& folder);
    bool networkError;
};

class WebRequestFiles : public WebRequestFileTest,
                        public ::testing::WithParamInterface<FileCase> {};

TEST_P(WebRequestFiles, ReadsLocalFilesByAddressOrPath) {
    const std::string folder = dataDir.str();
    WriteFile(folder + "/song.txt", "from the disk");
    // The name holds a literal %41, which URL decoding would turn into A. A reader that decoded
    // the address would look for aA.txt, which is not there, and fail.
    WriteFile(folder + "/a%41.txt", "percent kept");
    const FileCase& file = GetParam();
    WebRequest request = WebRequest::Get(*engine, file.address(folder));
    request.SendWebRequest();
    Finish(request);
    EXPECT_EQ(request.isNetworkError(), file.networkError) << request.url() << request.error();
    EXPECT_FALSE(request.isHttpError());
    if (!file.networkError) {
        EXPECT_FALSE(request.data().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebRequestFiles,
    ::testing::Values(
        FileCase{"FileAddress", [](const std::string& f) { return "file://" + f + "/song.txt"; },
                 false},
        FileCase{"CacheStyleAddress",
                 [](const std::string& f) { return "file:///" + f + "/song.txt"; }, false},
        FileCase{"CapitalScheme", [](const std::string& f) { return "FILE://" + f + "/song.txt"; },
                 false},
        FileCase{"Localhost",
                 [](const std::string& f) { return "file://localhost" + f + "/song.txt"; }, false},
        FileCase{"PlainPath", [](const std::string& f) { return f + "/song.txt"; }, false},
        FileCase{"PercentIsLiteral",
                 [](const std::string& f) { return "file://" + f + "/a%41.txt"; }, false},
        FileCase{"Missing", [](const std::string& f) { return "file://" + f + "/none.txt"; }, true},
        FileCase{"Folder", [](const std::string& f) { return "file://" + f; }, true},
        FileCase{"OtherHost",
                 [](const std::string& f) { return "file://elsewhere" + f + "/song.txt"; }, true},
        FileCase{"OtherScheme",
                 [](const std::string&) { return std::string("ftp://127.0.0.1/song.txt"); }, true},
        FileCase{"Empty", [](const std::string&) { return std::string(); }, true}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A song-sized file is read slice by slice into one buffer of its own size, never moved to a
// larger one on the way.
TEST_F(WebRequestFileTest, ALargeFileComesBackWholeInABufferOfItsSize) {
    const std::string path = dataDir.File("song.mp3");
    // 3,670,016 + 123 bytes: the odd tail keeps the size from being a multiple of a power-of-two
    // slice, so the last slice would be a short one.
    std::string bytes((size_t{7} << 19) + 123, '\0');
    // The pattern repeats after 251 bytes, a prime, so a power-of-two slice that is read twice or
    // put in the wrong place does not match.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    WriteFile(path, bytes);
    WebRequest request = WebRequest::Get(*engine, path);
    request.SendWebRequest();
    Finish(request);
    ASSERT_FALSE(request.isNetworkError()) << request.error();
    EXPECT_EQ(request.text(), bytes);
    EXPECT_EQ(request.data().capacity(), bytes.size());
}

TEST_F(WebRequestFileTest, LocalFileOverTheLimitFails) {
    const std::string path = dataDir.File("big.bin");
    WriteFile(path, std::string(5000, 'b'));
    WebRequest request = WebRequest::Get(*engine, path);
    // One byte less than the file holds, the tightest case that must fail.
    request.SetMaxDownloadBytes(4999);
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_TRUE(request.data().empty());
}

}  // namespace
}  // namespace vt
