#include "platform/backend/sdl/PulseAudioOutput.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/engine/LogCapture.h"
#include "support/EngineFixture.h"
#include "support/PrivateSoundServer.h"

namespace vt::test {
namespace {

// The game's output on a sound server of the test's own with two null sinks.
class PulseAudioOutputTest : public EngineFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        setenv("PULSE_SERVER", server.address().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PULSE_SERVER");
        EngineFixture::TearDown();
    }

    // What pactl prints for a command on the test's server.
    static std::string Pactl(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(("pactl " + command + " 2>&1").c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof(buffer), pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    }
    static bool Within(double seconds, const std::function<bool()>& done) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    static double Now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    PrivateSoundServer server{
        dataDir.path() / "pulse",
        {{"vromtune_null", "Vromtune-Null"}, {"vromtune_other", "Other-Sink"}}};
    Mixer mixer{*engine};
};

// The server tells where the sound is: measured, and moving on at the output's rate.
TEST_F(PulseAudioOutputTest, TellsWhereTheSoundIsByTheServersTiming) {
    PulseAudioOutput output(mixer);
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(mixer.outputRate(), output.frequency());
    ASSERT_TRUE(Within(2, [&] { return output.timestamp() && output.timestamp()->measured; }));
    const double start = Now();
    // Readings over two seconds: a loaded machine may hold the game up between the server's
    // timing and the clock now and then, so the rate is the middle of many half-second slopes.
    std::vector<AudioTimestamp> readings;
    for (int i = 0; i < 41; ++i) {
        readings.push_back(*output.timestamp());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const AudioTimestamp& first = readings.front();
    const AudioTimestamp& later = readings.back();
    EXPECT_TRUE(later.measured);
    std::vector<double> rates;
    for (size_t i = 0; i + 10 < readings.size(); ++i) {
        const double played =
            static_cast<double>(readings[i + 10].frame - readings[i].frame) / output.frequency();
        rates.push_back(played / (readings[i + 10].seconds - readings[i].seconds));
    }
    std::sort(rates.begin(), rates.end());
    // A second of sound takes a second to hear, unless the server ran dry meanwhile (a loaded
    // machine starves the game's writes): then less was heard, never more.
    const double rate = rates[rates.size() / 2];
    if (output.underruns() == 0)
        EXPECT_NEAR(rate, 1.0, 0.003);
    else
        EXPECT_LE(rate, 1.003);
    EXPECT_NEAR(first.seconds, start, 0.1);
    EXPECT_GT(output.latency(), 0);
    EXPECT_LT(output.latency(), 0.5);
    EXPECT_LE(later.frame, mixer.renderedFrames()) << "nothing is heard before it is rendered";
}

// The name is the sink the stream plays on: it follows a change of the default sink, and a move
// of the stream to a sink that is not the default.
TEST_F(PulseAudioOutputTest, ItsNameIsTheSinkItPlaysOn) {
    LogCapture log;
    PulseAudioOutput output(mixer);
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(output.name(), "Vromtune-Null");
    Pactl("set-default-sink vromtune_other");
    EXPECT_TRUE(Within(3, [&] { return output.name() == "Other-Sink"; })) << output.name();
    const std::string inputs = Pactl("list short sink-inputs");
    const std::string index = inputs.substr(0, inputs.find_first_of(" \t"));
    ASSERT_FALSE(index.empty()) << inputs;
    Pactl("move-sink-input " + index + " vromtune_null");
    EXPECT_TRUE(Within(3, [&] { return output.name() == "Vromtune-Null"; }))
        << output.name() << " while the default is Other-Sink";
    EXPECT_GE(log.CountContaining("moved the game to vromtune_null"), 1);
}

// No server at the address: the output says so and is not used; nothing is started for it.
TEST_F(PulseAudioOutputTest, WithoutAServerItStepsAside) {
    setenv("PULSE_SERVER", ("unix:" + dataDir.File("nobody-here")).c_str(), 1);
    LogCapture log;
    PulseAudioOutput output(mixer);
    EXPECT_FALSE(output.Open());
    EXPECT_EQ(log.CountContaining("No sound server"), 1);
}

}  // namespace
}  // namespace vt::test
