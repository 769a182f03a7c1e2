/*
 * Exercises the count of owed answers that the main-thread queue keeps, and how a headless frame
 * waits on it. Workers started by the fixture hold a promise from Expect, block on a shared gate,
 * post their answer and then finish the promise; a test opens the gate before or after running
 * frames and looks at what has arrived. The last tests handle promises directly, without those
 * workers.
 */
#include "platform/engine/PendingWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace vt {
namespace {

using namespace std::chrono_literals;
using test::EngineFixture;

class PendingWorkTest : public EngineFixture {
protected:
    void TearDown() override {
        // A worker still blocked at the gate would make join wait forever, so the gate opens
        // first, even when a test stopped early. The workers use the engine, so they are joined
        // before the base class tears down.
        Open();
        for (std::thread& worker : workers)
            worker.join();
        EngineFixture::TearDown();
    }

    // A worker that answers through the main-thread queue once the gate opens, after a real
    // pause.
    void Answer(std::chrono::milliseconds pause, std::vector<int>& answers, int value) {
        // Taken on the test's thread, so the answer is already owed when the next frame starts,
        // however late the worker gets to run.
        auto promise = std::make_shared<PendingWork>(engine->mainThread().Expect());
        workers.emplace_back([this, promise, pause, &answers, value] {
            gate.wait();
            std::this_thread::sleep_for(pause);
            // Posting comes before Done: the other way round, the count could drop to zero and let
            // the frame finish before the answer was queued.
            engine->mainThread().Post([&answers, value] { answers.push_back(value); });
            promise->Done();
        });
    }

    void Open() {
        // A promise throws if its value is set twice, and TearDown calls this again after tests
        // that opened the gate themselves.
        if (!std::exchange(opened, true))
            opener.set_value();
    }

    bool opened = false;
    std::promise<void> opener;
    std::shared_future<void> gate = opener.get_future().share();
    std::vector<std::thread> workers;
};

TEST_F(PendingWorkTest, AHeadlessFrameWaitsForTheAnswersOwedAndNoGameTimePasses) {
    std::vector<int> answers;
    Answer(150ms, answers, 1);
    Answer(50ms, answers, 2);
    Open();
    Frames(1);
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine->mainThread().pendingWork(), 0);
    EXPECT_DOUBLE_EQ(engine->time().unscaledTime(), backend.frameSeconds());
}

TEST_F(PendingWorkTest, WithoutTheHoldFramesRunOnWhileTheWorkerIsBusy) {
    backend.SetHoldsForWorkers(false);
    std::vector<int> answers;
    Answer(0ms, answers, 1);
    Frames(3);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(engine->mainThread().pendingWork(), 1);
    Open();
    backend.SetHoldsForWorkers(true);
    Frames(1);
    EXPECT_EQ(answers, (std::vector<int>{1}));
}

TEST_F(PendingWorkTest, APromiseCountsOnceWhetherKeptTwiceMovedOrDropped) {
    MainThreadQueue& queue = engine->mainThread();
    PendingWork kept = queue.Expect();
    {
        PendingWork dropped = queue.Expect();
        PendingWork moved = std::move(dropped);
        EXPECT_FALSE(dropped.open());
        EXPECT_TRUE(moved.open());
        EXPECT_EQ(queue.pendingWork(), 2);
    }
    EXPECT_EQ(queue.pendingWork(), 1);
    // Two threads finish the same promise at once, yet the count may fall only by one, from 1 to
    // 0.
    std::thread other([&kept] { kept.Done(); });
    kept.Done();
    other.join();
    EXPECT_FALSE(kept.open());
    EXPECT_EQ(queue.pendingWork(), 0);
    PendingWork nothing;
    nothing.Done();
    EXPECT_EQ(queue.pendingWork(), 0);
}

// A worker may still hold its promise when the engine goes away.
TEST_F(PendingWorkTest, APromiseMayOutliveItsEngine) {
    PendingWork promise = engine->mainThread().Expect();
    engine.reset();
    EXPECT_TRUE(promise.open());
    promise.Done();
    EXPECT_FALSE(promise.open());
}

}  // namespace
}  // namespace vt
