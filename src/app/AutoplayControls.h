#pragma once

#include <deque>
#include <vector>

#include "app/RidePlan.h"
#include "content/PerfectLine.h"

namespace vt {

class GameMgr;
class Input;

// The autoplay's hands on the keys or on the pad's stick, held to what a person can do: it acts
// on what has been on the road for a reaction time at least, presses (or moves the stick) at
// most kMostPressesASecond times a second, and steers only as those controls steer: a held key
// glides at the rider's glide speed and is never let go so soon that it counts as a tap; the
// stick's tilt sets the speed. It rides the line RidePlan finds for that steering, planned anew
// whenever something new comes into sight.
class AutoplayControls {
public:
    enum class Device { Keys, Pad };

    static constexpr double kReaction = 0.15;
    static constexpr int kMostPressesASecond = 8;

    explicit AutoplayControls(Device device) : mDevice(device) {}

    // The steering this device plans with.
    static PerfectLine::Steering SteeringOf(Device device);

    // The start of a ride: Space, or the pad's A, in the next frame.
    void PressStart() { mStartPress = true; }
    // Once a frame while the ride is on: reads the road and decides the next frame's input.
    void Update(GameMgr& session, double now, double frameSeconds);
    // The same with the road as seen and the rider's place before this frame's steering.
    void Steer(double now, double frameSeconds, float riderX,
               const std::vector<RidePlan::Seen>& seen);
    // The input of this frame, as the backend would feed a player's.
    void Feed(Input& input);

    int presses() const { return mPresses; }
    // The most presses (or stick movements) that started within any one second.
    int mostPressesInASecond() const { return mMostInASecond; }

private:
    // The road as the player has seen it by now.
    std::vector<RidePlan::Seen> Look(GameMgr& session, double now) const;
    void Replan(double now, float riderX, const std::vector<RidePlan::Seen>& seen);
    // Starts the next leg if it is due in the next frame.
    void Begin(double now, float riderX);
    double Shown(double now) const;
    // Counts a press (a key going down, the stick moved) if the next frame brings one.
    void CountPress(double now);
    // When the steering may change next, and where the rider is then.
    double FreeAt(double now) const;

    Device mDevice;
    bool mStartPress = false;
    std::deque<PerfectLine::Leg> mLegs;
    // The move being made: frames still to go, and the key or the stick's value for them.
    int mFramesLeft = 0;
    int mDir = 0;
    float mTilt = 0;
    float mSpeed = 0;     // the rider's speed, units a second, while the move is made
    float mFedSpeed = 0;  // and in this frame
    float mNextFed = 0;   // the key's direction or the stick's value the next frame gets
    double mMoveEnds = 0;
    double mFrameSeconds = 1.0 / 60;
    float mMoveTo = 0;
    double mLastChange = -1e9;
    long mSeenSignature = -1;
    int mPresses = 0;
    int mMostInASecond = 0;
    std::deque<double> mRecentPresses;
};

}  // namespace vt
