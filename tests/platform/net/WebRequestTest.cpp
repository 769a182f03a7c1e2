/*
 * Runs web requests against small test servers and checks what the game sees of them: flags,
 * status code, error text, byte counts, progress and callbacks. A test sends a request, and engine
 * frames carry its outcome back from the transfer worker, so a result is expected only after
 * frames have run, except after an abort. The larger group needs an HTTP server with fixed routes
 * and is built only with VT_TEST_HTTP_SERVER; the last group needs only sockets that refuse, stay
 * silent or offer a certificate that is not trusted.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LocalHttpServer.h"
#include "platform/net/NetFrames.h"
#include "platform/net/SilentServer.h"
#include "platform/net/TlsServer.h"
#include "platform/net/WebTransfers.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using test::EngineFixture;

#if VT_TEST_HTTP_SERVER

// What a request shows while its bytes are on their way: frames run on a clock that does not
// wait for the transfer worker.
class WebRequestTest : public EngineFixture {
protected:
    // Routes are registered before Start, so the server never runs without them. The tests then
    // only choose an address.
    WebRequestTest() {
        backend.SetHoldsForWorkers(false);
        auto& routes = server.routes();
        routes.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Song", "one");
            response.set_content("hello", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("not here", "text/html");
        });
        routes.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/ok");
        });
        // This redirect and the next lead out of HTTP. Following the first would hand a local file
        // to the game as if it were the server's answer, so both have to end as network errors.
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/hostname");
        });
        routes.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("ftp://127.0.0.1/song.mp3");
        });
        routes.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(10000, 'x'), "application/octet-stream");
        });
        // Chunked replies carry no length, so a limit can be applied only while the blocks arrive.
        // The provider is called with offsets 0, 1000 and so on up to 9000, and the call at 10000
        // ends the body.
        routes.Get("/big-chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= 10000) {
                                                          sink.done();
                                                      } else {
                                                          const std::string block(1000, 'x');
                                                          sink.write(block.data(), block.size());
                                                      }
                                                      return true;
                                                  });
        });
        // 8 KB, one kilobyte every 40 ms.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(8192, "application/octet-stream",
                                          [this](size_t, size_t, httplib::DataSink& sink) {
                                              if (!server.Pause(40ms))
                                                  return false;
                                              const std::string block(1024, 's');
                                              sink.write(block.data(), block.size());
                                              return true;
                                          });
        });
        server.AddDrip("/drip");
        // 256 MiB, without and with its length announced.
        server.AddFlood("/huge", kHugeBytes, false);
        server.AddFlood("/huge-announced", kHugeBytes, true);
        // Promises 1000 bytes and sends none of them.
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1000, "application/octet-stream",
                                          [this](size_t, size_t, httplib::DataSink&) {
                                              // Far longer than the one second the stall test
                                              // allows, so it is the client that gives up.
                                              server.Pause(30s);
                                              return false;
                                          });
        });
        server.Start();
    }

    void Finish(WebRequest& request) {
        ASSERT_TRUE(test::RunFramesUntil(*engine, [&] { return request.isDone(); }))
            << request.url();
    }

    static constexpr size_t kHugeBytes = size_t{256} << 20;

    test::LocalHttpServer server;
};

struct AnswerCase {
    const char* path;
    bool networkError;
    bool httpError;
    long code;
    // Null leaves the text unchecked.
    const char* body;
};

class WebRequestAnswers : public WebRequestTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WebRequestAnswers, FlagsTheOutcome) {
    const AnswerCase& expected = GetParam();
    WebRequest request = WebRequest::Get(*engine, server.Url(expected.path));
    request.SendWebRequest();
    Finish(request);
    EXPECT_EQ(request.isNetworkError(), expected.networkError) << request.error();
    EXPECT_EQ(request.isHttpError(), expected.httpError) << request.error();
    EXPECT_EQ(request.responseCode(), expected.code);
    if (expected.body) {
        EXPECT_EQ(request.text(), expected.body);
    }
    // The error text is there exactly when one of the flags is set. A 404 therefore has both an
    // error text and the body the server sent.
    EXPECT_EQ(request.error().empty(), !expected.networkError && !expected.httpError);
}

// A followed redirect shows the final status, so /moved gives the 200 and the text of /ok. A
// refused one gives code 0, not the redirect's own status.
INSTANTIATE_TEST_SUITE_P(Statuses, WebRequestAnswers,
                         ::testing::Values(AnswerCase{"/ok", false, false, 200, "hello"},
                                           AnswerCase{"/missing", false, true, 404, "not here"},
                                           AnswerCase{"/broken", false, true, 500, nullptr},
                                           AnswerCase{"/moved", false, false, 200, "hello"},
                                           AnswerCase{"/to-file", true, false, 0, nullptr},
                                           AnswerCase{"/to-ftp", true, false, 0, nullptr}));

TEST_F(WebRequestTest, HeadAsksForTheHeadersOnly) {
    WebRequest found = WebRequest::Head(*engine, server.Url("/ok"));
    WebRequest missing = WebRequest::Head(*engine, server.Url("/missing"));
    found.SendWebRequest();
    missing.SendWebRequest();
    Finish(found);
    Finish(missing);
    // cpp-httplib answers HEAD with the handlers registered by Get, so the counts by method are
    // what proves that no GET was sent.
    EXPECT_EQ(server.Requests("HEAD"), 2);
    EXPECT_EQ(server.Requests("GET"), 0);
    EXPECT_FALSE(found.isNetworkError() || found.isHttpError()) << found.error();
    EXPECT_TRUE(found.data().empty());
    // The server sends X-Song: the lookup ignores case.
    EXPECT_EQ(found.GetResponseHeader("x-song"), "one");
    EXPECT_TRUE(missing.isHttpError());
}

TEST_F(WebRequestTest, LowSpeedLimitEndsAStalledTransfer) {
    WebRequest request = WebRequest::Get(*engine, server.Url("/stall"));
    // Less than 1 byte a second for one second counts as a stall.
    request.SetLowSpeedLimit(1, 1s);
    // libcurl ends a stall with the same code as the overall limit; a stall is not that limit.
    request.SetTimeout(60s);
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_FALSE(request.isTimedOut()) << request.error();
}

// A byte a second passes the stall limit for ever; the overall limit ends it.
TEST_F(WebRequestTest, TheTimeLimitEndsADripThatTheStallLimitLetsThrough) {
    WebRequest request = WebRequest::Get(*engine, server.Url("/drip"));
    request.SetTimeout(1500ms);
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_TRUE(request.isTimedOut()) << request.error();
    EXPECT_FALSE(request.isTooLarge());
    EXPECT_NE(request.error().find("longer than the limit of 1.5 s"), std::string::npos)
        << request.error();
    // It was under way, not waiting for a connection.
    EXPECT_GE(request.downloadedBytes(), 1u);
    EXPECT_TRUE(request.data().empty());
}

struct HugeCase {
    const char* path;
    uint64_t mostReceived;  // how far over the limit the body may have come
};

class WebRequestHugeBodies : public WebRequestTest,
                             public ::testing::WithParamInterface<HugeCase> {};

// 256 MiB against a limit of a megabyte: the transfer stops when the body passes the limit
// (or, when the server announces its length, before any of it), not once it has all come.
TEST_P(WebRequestHugeBodies, StopAtTheLimit) {
    constexpr uint64_t limit = uint64_t{1} << 20;
    WebRequest request = WebRequest::Get(*engine, server.Url(GetParam().path));
    request.SetMaxDownloadBytes(limit);
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isTooLarge()) << request.error();
    EXPECT_FALSE(request.isTimedOut());
    EXPECT_TRUE(request.data().empty());
    EXPECT_LE(request.downloadedBytes(), GetParam().mostReceived);
    // What the server got rid of before the connection closed: the limit and what the sockets'
    // buffers on both sides hold, far from the whole body.
    EXPECT_LT(server.floodedBytes(), uint64_t{64} << 20);
}

// The streamed case may overshoot by 64 KiB: 1,048,576 + 65,536 = 1,114,112 bytes. The announced
// case allows none, since the length alone is enough to refuse the body.
INSTANTIATE_TEST_SUITE_P(Bodies, WebRequestHugeBodies,
                         ::testing::Values(HugeCase{"/huge",
                                                    (uint64_t{1} << 20) + (uint64_t{64} << 10)},
                                           HugeCase{"/huge-announced", 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // path cannot serve; the zero tells the two cases apart.
                             return std::string(info.param.mostReceived == 0 ? "Announced"
                                                                             : "Streamed");
                         });

struct LimitCase {
    const char* path;
    uint64_t limit;
    bool fails;
};

class WebRequestLimits : public WebRequestTest, public ::testing::WithParamInterface<LimitCase> {};

// The limit is inclusive: 10000 bytes pass under a limit of 10000. The two routes send the same
// amount, one with its length in the header and one in chunks without it, so both ways of noticing
// the limit are covered.
TEST_P(WebRequestLimits, ABodyOverTheLimitFailsCleanly) {
    const LimitCase& limit = GetParam();
    WebRequest request = WebRequest::Get(*engine, server.Url(limit.path));
    request.SetMaxDownloadBytes(limit.limit);
    request.SendWebRequest();
    Finish(request);
    EXPECT_EQ(request.isNetworkError(), limit.fails) << request.error();
    if (limit.fails) {
        EXPECT_NE(request.error().find("limit"), std::string::npos) << request.error();
        EXPECT_LE(request.data().size(), limit.limit);
    } else {
        EXPECT_EQ(request.data().size(), 10000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WebRequestLimits,
                         ::testing::Values(LimitCase{"/big", 4000, true},
                                           LimitCase{"/big-chunked", 4000, true},
                                           LimitCase{"/big", 10000, false},
                                           LimitCase{"/big-chunked", 10000, false}));

TEST_F(WebRequestTest, ProgressGrowsOverSeveralFrames) {
    WebRequest request = WebRequest::Get(*engine, server.Url("/slow"));
    request.SendWebRequest();
    std::vector<float> seen;
    // The progress is sampled each time the predicate is asked, just before it looks at isDone, so
    // the last entry belongs to the look that ended the wait.
    ASSERT_TRUE(test::RunFramesUntil(*engine, [&] {
        seen.push_back(request.downloadProgress());
        return request.isDone();
    }));
    EXPECT_FALSE(request.isNetworkError()) << request.error();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    std::vector<float> between;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(between),
                 [](float share) { return share > 0 && share < 1; });
    // unique drops only neighbours that are equal, which is enough in a sorted list: 0.125, 0.125,
    // 0.25 becomes two values.
    between.erase(std::unique(between.begin(), between.end()), between.end());
    // Seen kilobyte by kilobyte, the body would show seven shares, from 1/8 to 7/8. Three are
    // enough, since one frame may find that several have arrived at once.
    EXPECT_GE(between.size(), 3u);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(request.downloadedBytes(), 8192u);
}

TEST_F(WebRequestTest, AHeadlessClockThatHoldsSeesTheSlowDownloadDoneInTheNextFrame) {
    // Overrides the fixture's constructor. The route needs about 8 x 40 = 320 ms, and that whole
    // wait has to fit inside a single frame.
    backend.SetHoldsForWorkers(true);
    WebRequest request = WebRequest::Get(*engine, server.Url("/slow"));
    int calls = 0;
    request.SendWebRequest([&] { ++calls; });
    EXPECT_EQ(engine->mainThread().pendingWork(), 1);
    Frames(1);
    EXPECT_TRUE(request.isDone());
    EXPECT_FALSE(request.isNetworkError()) << request.error();
    EXPECT_EQ(request.downloadedBytes(), 8192u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine->time().frameCount(), 1);
    EXPECT_EQ(engine->mainThread().pendingWork(), 0);
}

TEST_F(WebRequestTest, AnAbandonedRequestHoldsNoClock) {
    backend.SetHoldsForWorkers(true);
    {
        // Leaving the block destroys the request, which has to take its pending work with it;
        // Abort below has to do the same while the object lives on. Work left in the count would
        // keep a frame waiting for a result that nobody wants.
        WebRequest request = WebRequest::Get(*engine, server.Url("/slow"));
        request.SendWebRequest();
    }
    WebRequest aborted = WebRequest::Get(*engine, server.Url("/slow"));
    aborted.SendWebRequest();
    aborted.Abort();
    EXPECT_EQ(engine->mainThread().pendingWork(), 0);
}

TEST_F(WebRequestTest, AbandonedRequestNeverCallsBack) {
    int calls = 0;
    {
        WebRequest request = WebRequest::Get(*engine, server.Url("/slow"));
        request.SendWebRequest([&] { ++calls; });
        // Frames pass between sending and dropping, unlike in the abort below, which comes
        // straight after sending.
        Frames(2);
    }
    Frames(2);
    // Silence is not enough: the service must also have no transfer left for the dropped request.
    EXPECT_EQ(engine->Service<WebTransfers>().pending(), 0);
    WebRequest aborted = WebRequest::Get(*engine, server.Url("/slow"));
    aborted.SendWebRequest([&] { ++calls; });
    aborted.Abort();
    // Abort settles the request at once, with no frame in between, and counts as a network error.
    EXPECT_TRUE(aborted.isDone());
    EXPECT_TRUE(aborted.isNetworkError());
    // Gives a callback left in a queue the time to come out before the count is checked.
    test::RunFramesFor(*engine, 200ms);
    EXPECT_EQ(calls, 0);
}

#else

// Takes the place of the tests above when the library is absent, so that the results show a skip
// instead of nothing at all.
TEST(WebRequestHttp, NeedsTheLocalHttpServer) {
    GTEST_SKIP() << "test_net is not linked with cpp-httplib (PkgConfig::HTTPLIB): the tests "
                    "against a local HTTP server did not run";
}

#endif  // VT_TEST_HTTP_SERVER

// Sockets that refuse or never answer need no HTTP server.
class WebRequestSocketTest : public EngineFixture {
protected:
    // Frames must keep running while a server stays silent; a clock that held for the worker would
    // stand still until the transfer ended.
    WebRequestSocketTest() { backend.SetHoldsForWorkers(false); }

    // Repeated here because the fixture above does not exist in a build without the HTTP server.
    void Finish(WebRequest& request) {
        ASSERT_TRUE(test::RunFramesUntil(*engine, [&] { return request.isDone(); }))
            << request.url();
    }
};

TEST_F(WebRequestSocketTest, RefusedConnectionIsANetworkError) {
    WebRequest request = WebRequest::Get(*engine, test::SilentServer::RefusedUrl("/song.mp3"));
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_FALSE(request.error().empty());
}

TEST_F(WebRequestSocketTest, TimeOutEndsASilentServer) {
    test::SilentServer silent;
    WebRequest request = WebRequest::Get(*engine, silent.Url("/"));
    request.SetTimeout(300ms);
    EXPECT_EQ(request.timeout(), 300ms);
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
}

TEST_F(WebRequestSocketTest, UntrustedCertificateIsRefused) {
    test::TlsServer tls;
    // GTEST_SKIP returns from the test, so nothing below uses a server that did not start.
    if (!tls.ready())
        GTEST_SKIP() << "the openssl tool could not start a test server";
    WebRequest request = WebRequest::Get(*engine, tls.Url("/"));
    request.SendWebRequest();
    Finish(request);
    EXPECT_TRUE(request.isNetworkError());
    // The flag alone would also be set by a refused connection; the text shows that the
    // certificate was the reason.
    EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
}

TEST_F(WebRequestSocketTest, RequestMayOutliveItsEngine) {
    test::SilentServer silent;
    WebRequest request = WebRequest::Get(*engine, silent.Url("/"));
    int calls = 0;
    request.SendWebRequest([&] { ++calls; });
    Frames(2);
    // The transfer is still open when the engine goes. The request stays unfinished, since no
    // frame is left to deliver a result, and its destructor runs later, at the end of the test,
    // without an engine.
    engine.reset();
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vt
