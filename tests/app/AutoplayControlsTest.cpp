#include "app/AutoplayControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "gameplay/Character.h"
#include "platform/engine/Input.h"

namespace vt {
namespace {

using Device = AutoplayControls::Device;
constexpr double kFrame = 1.0 / 60;

RidePlan::Seen Vehicle(double beat, int lane) {
    RidePlan::Seen seen;
    seen.beat = beat;
    seen.x = static_cast<float>(lane) * Config::LaneDistance;
    seen.width = Config::SmallVehicleWidth;
    seen.length = Config::SmallVehicleLength;
    seen.speed = PerfectLine::LaneSpeed(lane);
    return seen;
}

// The autoplay's hands on a rider of their own: each frame the input is fed, the hands decide,
// and the rider steers as the game's would with that input. Vehicles come into sight a reaction
// time after they are placed, as the game shows them.
class Ride {
public:
    explicit Ride(Device device, float x = 0) : mDevice(device), mControls(device), mX(x) {}

    void Until(double end, const std::vector<RidePlan::Seen>& road) {
        for (; mNow < end; mNow += kFrame) {
            mInput.BeginFrame();
            mControls.Feed(mInput);
            mInput.EndFeed();
            std::vector<RidePlan::Seen> seen;
            for (const RidePlan::Seen& s : road) {
                if (s.beat - mNow <= Config::ObstacleMoveTime - AutoplayControls::kReaction)
                    seen.push_back(s);
            }
            mControls.Steer(mNow, kFrame, mX, seen);
            Move();
            mPlaces.push_back({mNow, mX});
        }
    }

    // Where the rider stood at a moment (the judge sees the last frame's place).
    float At(double time) const {
        float x = mPlaces.front().second;
        for (const auto& [t, place] : mPlaces) {
            if (t >= time)
                break;
            x = place;
        }
        return x;
    }
    const std::vector<double>& holds() const { return mHolds; }
    const std::vector<double>& presses() const { return mPresses; }
    const AutoplayControls& controls() const { return mControls; }

private:
    void Move() {
        float speed = 0;
        if (mDevice == Device::Keys) {
            const int held =
                (mInput.GetKey(KeyCode::Right) ? 1 : 0) - (mInput.GetKey(KeyCode::Left) ? 1 : 0);
            speed = static_cast<float>(held) * Character::kGlideSpeed;
            if (held != 0 && held != mHeld)
                mPresses.push_back(mNow);
            if (held != 0)
                mHeldFor += kFrame;
            else if (mHeld != 0)
                mHolds.push_back(std::exchange(mHeldFor, 0));
            mHeld = held;
        } else {
            const float value = mInput.padAxis(PadAxis::LeftX);
            if (value != mTilt)
                mPresses.push_back(mNow);
            mTilt = value;
            const float beyond = std::abs(value) - PlayerActions::kStickDeadZone;
            if (beyond > 0)
                speed = std::copysign(beyond / (1 - PlayerActions::kStickDeadZone), value) *
                        Character::kStickSpeed;
        }
        mX = std::clamp(mX + speed * static_cast<float>(kFrame), -1.0f, 1.0f);
    }

    Device mDevice;
    AutoplayControls mControls;
    Input mInput;
    double mNow = 0;
    float mX;
    int mHeld = 0;
    double mHeldFor = 0;
    float mTilt = 0;
    std::vector<double> mHolds;
    std::vector<double> mPresses;
    std::vector<std::pair<double, float>> mPlaces;
};

// The most presses that started within any one second.
int MostInASecond(const std::vector<double>& presses) {
    int most = 0;
    for (size_t i = 0; i < presses.size(); ++i) {
        const auto end = std::upper_bound(presses.begin(), presses.end(), presses[i] + 1 - 1e-9);
        most = std::max(most, static_cast<int>(end - (presses.begin() + i)));
    }
    return most;
}

// A move as short as a held key's shortest glide is held a frame longer rather than let go as a
// tap, which would step a lane: every hold lasts the tap time at least.
TEST(AutoplayControls, NeverLetsAKeyGoWithinTheTapTime) {
    Ride ride(Device::Keys, 0.01f);
    const std::vector<RidePlan::Seen> road = {Vehicle(2.0, -1)};
    ride.Until(2.5, road);
    ASSERT_FALSE(ride.holds().empty());
    for (double held : ride.holds())
        EXPECT_GE(held, PlayerActions::kTapSeconds) << "a hold that would be a tap";
    EXPECT_TRUE(PerfectLine::IsPerfect(ride.At(2.0), road[0].x));
}

// A dense stretch, vehicles coming into sight one after another: a key is pressed and the stick
// moved at most eight times in any second, the count reported is the count made, and the stick
// still passes the vehicles perfectly.
TEST(AutoplayControls, MovesTheStickAtMostEightTimesASecondAndCountsEveryMove) {
    for (Device device : {Device::Pad, Device::Keys}) {
        Ride ride(device);
        std::vector<RidePlan::Seen> road;
        for (int i = 0; i < 40; ++i)
            road.push_back(Vehicle(4.2 + 0.16 * i, i % 2 ? 1 : -1));
        ride.Until(11, road);
        const int most = MostInASecond(ride.presses());
        EXPECT_LE(most, AutoplayControls::kMostPressesASecond);
        EXPECT_EQ(ride.controls().mostPressesInASecond(), most);
        EXPECT_EQ(ride.controls().presses(), static_cast<int>(ride.presses().size()));
        // Keys glide too slowly to take the side of every vehicle this dense; the stick does.
        int perfect = 0;
        for (const RidePlan::Seen& s : road)
            perfect += PerfectLine::IsPerfect(ride.At(s.beat), s.x) ? 1 : 0;
        if (device == Device::Pad) {
            EXPECT_GE(perfect, 36);
        }
    }
}

// A press comes an eighth of a second after the last at the soonest, also where something new
// comes into sight just after the stick was let go (or a key pressed).
TEST(AutoplayControls, PressesComeAnEighthOfASecondApartAtTheSoonest) {
    for (Device device : {Device::Pad, Device::Keys}) {
        Ride ride(device);
        // The next vehicle comes into sight a frame after the rider reaches the first one's side.
        const double first = 4.3;
        const double next = first + Config::ObstacleMoveTime - AutoplayControls::kReaction + kFrame;
        ride.Until(next + 1, {Vehicle(first, -1), Vehicle(next, 2)});
        const std::vector<double>& presses = ride.presses();
        ASSERT_GE(presses.size(), 2u);
        for (size_t i = 1; i < presses.size(); ++i)
            EXPECT_GE(presses[i] - presses[i - 1], 1.0 / 8 - kFrame) << "press " << i;
    }
}

}  // namespace
}  // namespace vt
