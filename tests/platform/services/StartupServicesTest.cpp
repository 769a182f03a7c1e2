/*
 * Exercises crash reports, the dependency check, notifications and remote config through real
 * files in temporary directories and canned network answers. Services are destroyed and built
 * again on the same path to stand for a restart of the game. Remote config results pass from a
 * transport through the MainThreadQueue, so a test must drain the queue before it looks at the
 * outcome. The full-disk tests run in a child process and report back through its exit code, after
 * which the parent checks that the old file is unchanged.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/services/CrashReportService.h"
#include "platform/services/NotificationService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ServiceBootstrap.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace vt {
namespace {

using Status = RemoteConfigService::LastFetchStatus;
using Reason = RemoteConfigService::FetchFailureReason;

// Makes the disk full for this process: a file may not grow past a few kilobytes.
bool FillTheDisk() {
    // Both the soft and the hard limit drop to 4096 bytes. An unprivileged process cannot raise a
    // hard limit again, so call this only in a child process.
    const rlimit limit{4096, 4096};
    // SIGXFSZ would end the process at the first write past the limit. Once it is ignored, the
    // write fails with EFBIG instead, whose message is the "File too large" that LoggedOnce looks
    // for.
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// One error line that names the file and the cause.
bool LoggedOnce(const LogCapture& log, const std::string& path) {
    // The size is checked before texts[0] is read, so an empty log gives false instead of reading
    // past the end.
    const auto texts = log.Texts();
    return log.Count(Log::Level::Error) == 1 && texts.size() == 1 &&
           texts[0].find(path) != std::string::npos &&
           texts[0].find("File too large") != std::string::npos;
}

TEST(CrashReportServiceTest, AppendsErrorLinesOnly) {
    test::TempDir dir;
    // The service must exist before the lines are logged: it picks them up from Log, as nothing
    // here hands them over.
    CrashReportService reports(dir.File("crashes.log"));
    Log::SetQuiet(true);
    Log::Info("just information");
    Log::Error("Exception in Update of Tester: test exception please ignore");
    Log::SetQuiet(false);
    const std::string text = test::ReadText(dir.File("crashes.log"));
    EXPECT_NE(text.find("test exception please ignore"), std::string::npos);
    EXPECT_EQ(text.find("just information"), std::string::npos);
    EXPECT_EQ(reports.reportCount(), 1);
}

TEST(ServiceBootstrapTest, ReportsTheStatusFromAWorkerThread) {
    // Stays at -1 if the callback does not run, which the check for 3 below would show.
    std::atomic<int> status{-1};
    // A plain variable is enough, because it is read only after the bootstrap's end has waited for
    // the worker that writes it.
    std::thread::id reportedOn;
    {
        ServiceBootstrap bootstrap(
            [] { return ServiceBootstrap::DependencyStatus::UnavailableMissing; });
        bootstrap.CheckAndFixDependenciesAsync([&](ServiceBootstrap::DependencyStatus s) {
            reportedOn = std::this_thread::get_id();
            status = static_cast<int>(s);
        });
    }  // the bootstrap waits for its worker
    // Pins the numeric value of UnavailableMissing as well as its delivery.
    EXPECT_EQ(status.load(), 3);
    EXPECT_NE(reportedOn, std::this_thread::get_id());
}

TEST(NotificationServiceTest, KeepsTheScheduleAcrossStartsAndHandsOutDueReminders) {
    test::TempDir dir;
    // One moment serves for the whole test, so the results do not depend on how long it takes to
    // run.
    const auto now = NotificationService::Clock::now();
    int id = 0;
    {
        NotificationService service(dir.File("notifications.json"));
        NotificationService::Notification reminder{
            "Music time!!!", "Play now", "", "icon_notification", now + std::chrono::hours(24)};
        id = service.Schedule(reminder, "trelmix");
        const int other = service.Schedule(reminder, "trelmix");
        // The cancelled copy must be gone after the restart too, which is why exactly one reminder
        // is expected there.
        service.Cancel(other);
        service.Cancel(-1);  // unknown ids are fine
    }
    NotificationService restarted(dir.File("notifications.json"));
    ASSERT_EQ(restarted.scheduled().size(), 1u);
    EXPECT_EQ(restarted.scheduled()[0].id, id);
    EXPECT_EQ(restarted.scheduled()[0].notification.largeIcon, "icon_notification");
    // The reminder is due 24 hours after this moment, so nothing is handed out yet; the 25 hours
    // used next are past it.
    EXPECT_TRUE(restarted.TakeDue(now).empty());
    restarted.TakeDueAtStart(now + std::chrono::hours(25));
    ASSERT_EQ(restarted.dueAtStart().size(), 1u);  // kept for the game to show
    EXPECT_EQ(restarted.dueAtStart()[0].notification.title, "Music time!!!");
    EXPECT_TRUE(restarted.scheduled().empty());
    // The schedule is empty by now, so an id counted from its entries would start over and fail
    // here.
    EXPECT_GT(restarted.Schedule({}, "trelmix"), id);  // ids are never reused
}

TEST(NotificationServiceTest, AFullDiskKeepsTheScheduleThatWasThereAndSaysSo) {
    test::TempDir dir;
    const std::string path = dir.File("notifications.json");
    const NotificationService::Notification reminder{"Music time!!!", "Play now", "",
                                                     "icon_notification", std::nullopt};
    // The temporary service ends with this statement and waits for its save, so the file is
    // complete when it is read next.
    NotificationService(path).Schedule(reminder, "trelmix");
    const std::string before = test::ReadText(path);
    // The size limit applies to the child alone, and the parent can go on writing files. Exit code
    // 1 means the limit could not be set, 2 that the log was not as expected.
    const int failed = test::RunInChild([&] {
        LogCapture log;
        if (!FillTheDisk())
            return 1;
        {
            NotificationService service(path);
            NotificationService::Notification longer = reminder;
            // 65536 characters cannot fit under the 4096 byte limit, so this save is bound to
            // fail.
            longer.text = std::string(64 * 1024, 'x');
            service.Schedule(longer, "trelmix");
        }  // the service's end waits for the save
        return LoggedOnce(log, path) ? 0 : 2;
    });
    EXPECT_EQ(failed, 0);
    // The failed save must leave the old bytes in place, neither cut short nor partly overwritten.
    EXPECT_EQ(test::ReadText(path), before);
    EXPECT_EQ(NotificationService(path).scheduled().size(), 1u);
}

// A transport that answers at once with a canned response.
RemoteConfigService::Transport Answer(RemoteConfigService::Response response,
                                      int* calls = nullptr) {
    // The response is copied into the function, which outlives this call. The counter is only
    // pointed to, so it must outlive the service that holds the transport.
    return [response, calls](const std::string&,
                             std::function<void(RemoteConfigService::Response)> done) {
        if (calls)
            ++*calls;
        // The answer arrives before the transport returns, on the caller's own thread.
        done(response);
    };
}

// One answer from the server and what the service should make of it. The reason is compared only
// for failures, so the value in the success row has no effect.
struct FetchCase {
    const char* name;
    RemoteConfigService::Response response;
    Status status;
    Reason reason;
    bool activates;
};

class RemoteConfigFetchTest : public ::testing::TestWithParam<FetchCase> {};

TEST_P(RemoteConfigFetchTest, ReportsTheOutcomeOnTheMainThreadQueue) {
    test::TempDir dir;
    // Declared before the service, which takes it by reference, so that it is destroyed after it.
    MainThreadQueue queue;
    RemoteConfigService service("http://127.0.0.1:1/config", dir.File("remote.json"), queue,
                                Answer(GetParam().response));
    service.SetDefaults({{"Songs", "default songs"}});
    bool done = false;
    service.FetchAsync(std::chrono::seconds(0), [&](RemoteConfigService::TaskStatus status) {
        // The task counts as completed even when the fetch failed; the outcome itself is read from
        // info().
        EXPECT_EQ(status, RemoteConfigService::TaskStatus::Completed);
        done = true;
    });
    // The canned transport has already answered inside FetchAsync, yet the callback must wait for
    // Drain.
    EXPECT_FALSE(done);  // only through the queue
    queue.Drain();
    ASSERT_TRUE(done);
    EXPECT_EQ(service.info().status, GetParam().status);
    if (GetParam().status == Status::Failure) {
        EXPECT_EQ(service.info().reason, GetParam().reason);
    }
    // A failed fetch leaves nothing to activate, so this returns false and the default value stays
    // in force.
    EXPECT_EQ(service.ActivateFetched(), GetParam().activates);
    EXPECT_EQ(service.GetString("Songs"), GetParam().activates ? "remote songs" : "default songs");
}

// Among the failures, 429 gives Throttled, 404 gives Invalid, and 503 or an unreadable body gives
// Error. The TooLarge body is well-formed JSON whose padding alone is kMaxBytes long, so only its
// size can be the cause of the refusal.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemoteConfigFetchTest,
    ::testing::Values(
        FetchCase{"Success",
                  {false, 200, R"({"Songs":"remote songs","N":1})", 0},
                  Status::Success,
                  Reason::Invalid,
                  true},
        FetchCase{"Unreachable", {true, 0, "", 0}, Status::Failure, Reason::Error, false},
        FetchCase{"ServerError", {false, 503, "", 0}, Status::Failure, Reason::Error, false},
        FetchCase{"Throttled", {false, 429, "", 30}, Status::Failure, Reason::Throttled, false},
        FetchCase{"NotFound", {false, 404, "", 0}, Status::Failure, Reason::Invalid, false},
        FetchCase{"Nonsense", {false, 200, "<html>", 0}, Status::Failure, Reason::Error, false},
        FetchCase{
            "StoppedAsTooLarge", {true, 200, "", 0, true}, Status::Failure, Reason::Error, false},
        FetchCase{"TooLarge",
                  {false, 200,
                   R"({"Songs":"remote songs","Pad":")" +
                       std::string(RemoteConfigService::kMaxBytes, ' ') + "\"}",
                   0},
                  Status::Failure,
                  Reason::Error,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfigServiceTest, ActivatedValuesSurviveARestart) {
    test::TempDir dir;
    MainThreadQueue queue;
    {
        RemoteConfigService service("http://127.0.0.1:1/config", dir.File("remote.json"), queue,
                                    Answer({false, 200, R"({"GameConfig":"{}"})", 0}));
        service.FetchAsync(std::chrono::seconds(0), [](auto) {});
        queue.Drain();
        ASSERT_TRUE(service.ActivateFetched());
    }
    // This service has no transport and fetches nothing, so the value can only come from the file.
    // Defaults set afterwards must not hide it.
    RemoteConfigService restarted("", dir.File("remote.json"), queue, {});
    restarted.SetDefaults({{"GameConfig", "default"}});
    EXPECT_EQ(restarted.GetString("GameConfig"), "{}");
}

TEST(RemoteConfigServiceTest, AFullDiskKeepsTheValuesKeptBeforeAndSaysSo) {
    test::TempDir dir;
    const std::string path = dir.File("remote.json");
    MainThreadQueue queue;
    // Each call builds and destroys its own service, so by the time it returns, the file can be
    // compared and the next call acts like a new start.
    const auto activate = [&](const std::string& body) {
        RemoteConfigService service("http://127.0.0.1:1/config", path, queue,
                                    Answer({false, 200, body, 0}));
        service.FetchAsync(std::chrono::seconds(0), [](auto) {});
        queue.Drain();
        return service.ActivateFetched();
    };
    ASSERT_TRUE(activate(R"({"GameConfig":"{}"})"));
    const std::string before = test::ReadText(path);
    const int failed = test::RunInChild([&] {
        LogCapture log;
        if (!FillTheDisk())
            return 1;
        // Activation must succeed although the values cannot be saved: the running game gets them,
        // and only the kept copy stays old.
        if (!activate(R"({"GameConfig":")" + std::string(64 * 1024, 'x') + "\"}"))
            return 2;
        return LoggedOnce(log, path) ? 0 : 3;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(test::ReadText(path), before);
    RemoteConfigService restarted("", path, queue, {});
    EXPECT_EQ(restarted.GetString("GameConfig"), "{}");
}

// A server that asks for days of quiet is heard for an hour at most; no word means a minute.
TEST(RemoteConfigServiceTest, RetryAfterHoldsFetchesBackForAnHourAtMost) {
    // Pairs of seconds asked for and seconds held: 999999 is cut to 3600, 3600 sits right on the
    // cap, 30 is taken as it is, and 0 becomes 60.
    const std::pair<int, int> waits[] = {{999999, 3600}, {3600, 3600}, {30, 30}, {0, 60}};
    for (const auto& [asked, held] : waits) {
        // A new directory and service for each pair, so that one hold cannot block the next fetch.
        test::TempDir dir;
        MainThreadQueue queue;
        RemoteConfigService service("http://127.0.0.1:1/config", dir.File("remote.json"), queue,
                                    Answer({false, 429, "", asked}));
        const auto before = RemoteConfigService::Clock::now();
        service.FetchAsync(std::chrono::seconds(0), [](auto) {});
        queue.Drain();
        const auto after = RemoteConfigService::Clock::now();
        EXPECT_EQ(service.info().reason, Reason::Throttled) << asked;
        // The service reads the clock somewhere between before and after, so the end of the hold
        // must lie between those two moments plus the held time.
        EXPECT_GE(service.info().throttledEndTime, before + std::chrono::seconds(held)) << asked;
        EXPECT_LE(service.info().throttledEndTime, after + std::chrono::seconds(held)) << asked;
    }
}

// An answer past the limit is refused as such, whatever the transport let through.
TEST(RemoteConfigServiceTest, AnAnswerOverTheLimitIsRefusedWithItsLine) {
    test::TempDir dir;
    MainThreadQueue queue;
    // One byte over the limit, in an answer that the transport reports as a normal 200.
    RemoteConfigService service(
        "http://127.0.0.1:1/config", dir.File("remote.json"), queue,
        Answer({false, 200, std::string(RemoteConfigService::kMaxBytes + 1, ' '), 0}));
    LogCapture log;
    service.FetchAsync(std::chrono::seconds(0), [](auto) {});
    queue.Drain();
    EXPECT_EQ(service.info().status, Status::Failure);
    // The number is 4 x 1024 x 1024, written out here and not taken from kMaxBytes, so a change to
    // the limit affects this text as well.
    EXPECT_EQ(log.CountContaining("answered more than 4194304 bytes"), 1);
}

// A kept copy larger than anything the service writes is not read: the defaults stand.
TEST(RemoteConfigServiceTest, AKeptCopyOverTheLimitIsNotRead) {
    test::TempDir dir;
    const std::string path = dir.File("remote.json");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // service opens it. Its content is well-formed JSON, which leaves the size as the only reason
    // to ignore it.
    std::ofstream(path) << R"({"Songs":"kept songs","Pad":")"
                        << std::string(RemoteConfigService::kMaxBytes, ' ') << "\"}";
    MainThreadQueue queue;
    // Starts before the service is made, so that a line logged during construction is counted.
    LogCapture log;
    RemoteConfigService service("", path, queue, {});
    service.SetDefaults({{"Songs", "default songs"}});
    EXPECT_EQ(service.GetString("Songs"), "default songs");
    EXPECT_EQ(log.CountContaining("more than 4194304; using defaults"), 1);
}

TEST(RemoteConfigServiceTest, FrequentFetchesAreThrottledOutsideDeveloperMode) {
    test::TempDir dir;
    MainThreadQueue queue;
    int calls = 0;
    RemoteConfigService service("http://127.0.0.1:1/config", dir.File("remote.json"), queue,
                                Answer({false, 200, R"({"A":"1"})", 0}, &calls));
    // One fetch more than the hourly allowance. The last must be refused before it reaches the
    // transport, so the call count stops at the allowance.
    for (int i = 0; i < RemoteConfigService::kFetchesPerHour + 1; ++i) {
        service.FetchAsync(std::chrono::seconds(0), [](auto) {});
        queue.Drain();
    }
    EXPECT_EQ(calls, RemoteConfigService::kFetchesPerHour);
    EXPECT_EQ(service.info().status, Status::Failure);
    EXPECT_EQ(service.info().reason, Reason::Throttled);
    // With this setting the next fetch goes through at once, although the hour's allowance is used
    // up.
    service.SetSettings({true});
    service.FetchAsync(std::chrono::seconds(0), [](auto) {});
    queue.Drain();
    EXPECT_EQ(calls, RemoteConfigService::kFetchesPerHour + 1);
}

}  // namespace
}  // namespace vt
