#include "app/AutoplayControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "flow/GameMgr.h"
#include "foundations/Config.h"
#include "foundations/PlayerActions.h"
#include "gameplay/Character.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace vt {
namespace {

// The judge sees where the rider stood in the last frame. Keys stand at a vehicle's side a
// little before and after its beat; the stick moves on through it without a stop (each stop and
// start would be two moves of the stick), aiming a frame's travel inside the perfect distance.
constexpr double kHoldFrames = 0.75;
constexpr float kKeysSlack = 0.01f;
// Something passed this long ago cannot touch the rider any more.
constexpr double kLongGone = 0.5;

bool OnTheRoad(const Obstacle& obstacle) {
    const Obstacle::STATE state = obstacle.state();
    return state == Obstacle::STATE::WAITING || state == Obstacle::STATE::MOVE ||
           state == Obstacle::STATE::PASS;
}

}  // namespace

PerfectLine::Steering AutoplayControls::SteeringOf(Device device) {
    if (device == Device::Keys) {
        // A move shorter than a tap's glide is no move for keys (it would be held a frame longer,
        // which the places' room takes).
        const float shortest = Character::kGlideSpeed * PlayerActions::kTapSeconds;
        return {Character::kGlideSpeed, shortest, false, 0};
    }
    return {Character::kStickSpeed, 0, true, 1.0 / kMostPressesASecond};
}

std::vector<RidePlan::Seen> AutoplayControls::Look(GameMgr& session, double now) const {
    std::vector<RidePlan::Seen> seen;
    for (GameObject* object : session.ObstacleMgr->pool()) {
        const Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle || !OnTheRoad(*obstacle))
            continue;
        RidePlan::Seen s;
        s.beat = obstacle->GetNoteData().timeAppear;
        // On the road for less than a reaction time, it has not been seen yet.
        if (s.beat - now > Config::ObstacleMoveTime - kReaction || s.beat + kLongGone < now)
            continue;
        if (const BoxCollider* box = object->GetComponent<BoxCollider>()) {
            s.width = box->size().x;
            s.length = box->size().z;
        }
        s.x = object->transform().position().x;
        s.ring = obstacle->GetObstacleGroup() == ObstacleGroup::ATTACK;
        if (s.ring)
            s.charged = now >= s.beat - RidePlan::kChargeLead + kReaction;
        else
            s.speed = PerfectLine::LaneSpeed(obstacle->GetLane());
        seen.push_back(s);
    }
    return seen;
}

void AutoplayControls::Update(GameMgr& session, double now, double frameSeconds) {
    if (!session.Character || !session.ObstacleMgr || session.IsGamePause())
        return;
    Steer(now, frameSeconds, session.Character->transform().position().x, Look(session, now));
}

void AutoplayControls::Steer(double now, double frameSeconds, float riderX,
                             const std::vector<RidePlan::Seen>& seen) {
    // Something new in sight, or a ring's place now known: plan again.
    long signature = static_cast<long>(seen.size());
    for (const RidePlan::Seen& s : seen)
        signature += 2 * std::lround(s.beat * 1000) + (s.charged ? 1 : 0);
    // The rider steers after the autoplay in a frame: where this frame's input takes it.
    const float x = riderX + mFedSpeed * static_cast<float>(frameSeconds);
    mFrameSeconds = frameSeconds;
    if (signature != mSeenSignature) {
        mSeenSignature = signature;
        Replan(now, x, seen);
    }
    Begin(now, x);
    CountPress(now);
}

double AutoplayControls::Shown(double now) const {
    // Decided now, the input steers the rider in the next frame, and the obstacles meet it where
    // the frame after that begins: the plan is laid out on those times.
    return now + mFrameSeconds;
}

double AutoplayControls::FreeAt(double now) const {
    if (mFramesLeft > 0)
        return mMoveEnds;
    return std::max(Shown(now), mLastChange + 1.0 / kMostPressesASecond);
}

void AutoplayControls::Replan(double now, float riderX, const std::vector<RidePlan::Seen>& seen) {
    const double start = FreeAt(now);
    const float from = mFramesLeft > 0 ? mMoveTo : riderX;
    const RidePlan::Passing passing =
        mDevice == Device::Keys
            ? RidePlan::Passing{kHoldFrames * mFrameSeconds, kKeysSlack}
            : RidePlan::Passing{0, static_cast<float>(Character::kStickSpeed * mFrameSeconds)};
    const std::vector<PerfectLine::Leg> legs =
        RidePlan::Plan(start, from, passing, SteeringOf(mDevice), seen);
    // With no way through at all (a move made a frame late, a shot that left no room) the line
    // planned before is still the best guess.
    if (legs.empty())
        return;
    mLegs.clear();
    for (const PerfectLine::Leg& leg : legs) {
        if (leg.to != leg.from)
            mLegs.push_back(leg);
    }
}

void AutoplayControls::Begin(double now, float riderX) {
    const double frameSeconds = mFrameSeconds;
    const double shown = Shown(now);
    if (mFramesLeft > 0 || mLegs.empty() || mLegs.front().depart > shown + frameSeconds / 2)
        return;
    const PerfectLine::Leg leg = mLegs.front();
    mLegs.pop_front();
    const float distance = leg.to - riderX;
    const int dir = distance > 0 ? 1 : -1;
    // Started a little late or early, the move still ends when the plan has it end.
    int frames = std::max(1, static_cast<int>(std::lround((leg.arrive - shown) / frameSeconds)));
    if (mDevice == Device::Keys) {
        // As far as the glide of whole frames comes nearest; never let go within the tap time,
        // which would step a lane.
        const double glide = Character::kGlideSpeed * frameSeconds;
        frames =
            std::max(static_cast<int>(std::lround(std::abs(distance) / glide)),
                     static_cast<int>(std::ceil(PlayerActions::kTapSeconds / frameSeconds + 1e-6)));
        mDir = dir;
        mSpeed = static_cast<float>(dir) * Character::kGlideSpeed;
        mMoveTo = riderX + static_cast<float>(frames * frameSeconds) * mSpeed;
    } else {
        const double fastest = Character::kStickSpeed * frameSeconds;
        frames = std::max(frames, static_cast<int>(std::ceil(std::abs(distance) / fastest)));
        const double share = std::abs(distance) / (frames * fastest);
        const double dead = PlayerActions::kStickDeadZone;
        mTilt = static_cast<float>(dir * (dead + share * (1 - dead)));
        mSpeed = static_cast<float>(dir * share * fastest / frameSeconds);
        mMoveTo = leg.to;
    }
    mFramesLeft = frames;
    mMoveEnds = shown + frames * frameSeconds;
}

void AutoplayControls::CountPress(double now) {
    const float next = mFramesLeft <= 0          ? 0.0f
                       : mDevice == Device::Keys ? static_cast<float>(mDir)
                                                 : mTilt;
    const float before = std::exchange(mNextFed, next);
    // A key let go is no press; the stick let go to the middle is a movement of it.
    if (next == before || (mDevice == Device::Keys && next == 0))
        return;
    mLastChange = Shown(now);
    ++mPresses;
    mRecentPresses.push_back(now);
    while (!mRecentPresses.empty() && mRecentPresses.front() <= now - 1.0)
        mRecentPresses.pop_front();
    mMostInASecond = std::max(mMostInASecond, static_cast<int>(mRecentPresses.size()));
}

void AutoplayControls::Feed(Input& input) {
    if (mStartPress) {
        if (mDevice == Device::Keys)
            input.FeedKeyPress(KeyCode::Space);
        else
            input.FeedPadButtonPress(PadButton::A);
        mStartPress = false;
    }
    const bool moving = mFramesLeft > 0;
    if (moving)
        --mFramesLeft;
    mFedSpeed = moving ? mSpeed : 0.0f;
    if (mDevice == Device::Keys) {
        input.FeedKey(KeyCode::Left, moving && mDir < 0);
        input.FeedKey(KeyCode::Right, moving && mDir > 0);
    } else {
        input.FeedPadAxis(PadAxis::LeftX, moving ? mTilt : 0.0f);
    }
}

}  // namespace vt
