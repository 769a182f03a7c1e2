#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "content/ContentNoteGenerator.h"
#include "content/Difficulty.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "flow/GameEventMgr.h"
#include "flow/GameMgr.h"
#include "foundations/Config.h"
#include "gameplay/Character.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "gameplay/SongClock.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/GameEventMessage.h"

namespace vt {
namespace {

// Sideways distance of a perfect pass: at least 0.38, less than 0.5 from the vehicle's centre.
constexpr float kPerfectOffset = 0.44f;
constexpr float kClearOffset = 0.62f;
// Room kept to each side of a danger, and ahead of a vehicle's box along the road (behind one
// that has gone by, only a little: it cannot come back).
constexpr float kMargin = 0.03f;
constexpr float kAhead = 0.25f;
constexpr float kBehind = 0.05f;
// A vehicle that comes alongside sooner than this after the target's beat is in the way of
// standing beside the target (the drag reaches the rider a frame late).
constexpr float kFrameLead = 0.035f;
constexpr float kRiderLimit = 0.98f;
// Where the rider may go: the sides of the target and places a hundredth of the road apart; a
// place costs its distance from a side of the target, a tenth of the move to it, and more than
// any distance when it stands in the way of a vehicle.
constexpr int kSearchSteps = 98;
constexpr float kMoveCost = 0.1f;
constexpr float kInTheWayCost = 4.0f;
// How long the revival offer is looked at before it is declined.
constexpr double kDeclineAfter = 0.5;
// A frame that comes to the screen this long after the one before it has dropped one at 60 Hz.
constexpr double kLongFrameSeconds = 1.5 / 60;

nlohmann::json Stats(const std::vector<double>& values) {
    if (values.empty())
        return {{"max", 0.0}, {"mean", 0.0}, {"min", 0.0}};
    double max = values.front();
    double min = values.front();
    double sum = 0;
    for (double v : values) {
        max = std::max(max, v);
        min = std::min(min, v);
        sum += v;
    }
    return {{"max", max}, {"mean", sum / static_cast<double>(values.size())}, {"min", min}};
}

// Half the size of the object's box, as its collider has it.
Vector3 HalfSize(const GameObject& object) {
    const BoxCollider* box = object.GetComponent<BoxCollider>();
    return box ? box->size() / 2.0f : Vector3(0);
}

bool IsVehicle(const Obstacle& obstacle) {
    const ObstacleGroup group = obstacle.GetObstacleGroup();
    return group == ObstacleGroup::VEHICLE_SMALL || group == ObstacleGroup::VEHICLE_LARGE;
}

}  // namespace

bool Autoplay::ParseMode(const std::string& text, Mode& mode) {
    if (text == "perfect")
        mode = Mode::Perfect;
    else if (text == "dodge")
        mode = Mode::Dodge;
    else if (text == "crash")
        mode = Mode::Crash;
    else if (text == "idle")
        mode = Mode::Idle;
    else if (text == "keys")
        mode = Mode::Keys;
    else if (text == "pad")
        mode = Mode::Pad;
    else
        return false;
    return true;
}

GameMgr* Autoplay::game() const {
    return GameMgr::Registered();
}

void Autoplay::Awake() {
    mInitListener =
        engine().Service<GameEventBus>().AddListener([this](const GameEventMessage& message) {
            if (message.eventName == "init_completed")
                mInitCompleted = true;
        });
    mOnBeat = Subscription(Obstacle::onBeat, [this](Obstacle& obstacle) { OnBeat(obstacle); });
    mOnScore = Subscription(ObstacleMgr::onScore, [this](bool perfect) {
        if (perfect)
            ++mPerfects;
        if (GameMgr* session = game())
            mMaxCombo = std::max(mMaxCombo, session->run().combo() + (perfect ? 1 : 0));
    });
    mOnCollision = Subscription(Character::onCollisionWithObstacle, [this] { ++mCollisions; });
    mOnWin = Subscription(ObstacleMgr::onWin, [this] { mWon = true; });
    if (mOptions.mode == Mode::Keys || mOptions.mode == Mode::Pad) {
        mControls.emplace(mOptions.mode == Mode::Keys ? AutoplayControls::Device::Keys
                                                      : AutoplayControls::Device::Pad);
    }
    StartRoutine(WatchFrames());
    engine().SetInputInjector([this](Input& input) {
        if (mControls)
            mControls->Feed(input);
        if (mFingerDown || mFingerLift)
            input.FeedFinger(0, mFinger, !mFingerLift);
        if (mFingerLift) {
            mFingerLift = false;
            mFingerDown = false;
        }
    });
}

void Autoplay::OnDestroy() {
    engine().SetInputInjector({});
}

void Autoplay::OnBeat(Obstacle& obstacle) {
    GameMgr* session = game();
    if (!session || !session->ObstacleMgr)
        return;
    ++mBeats;
    if (IsVehicle(obstacle))
        ++mVehicleBeats;
    // The beat error is how late on the song clock the beat's physics step came. The audio is
    // compared with the clock at the beat's frame, whose picture the player sees: what the output
    // says is heard when it is shown, less the offset, against where the clock has the obstacles.
    const ObstacleMgr& scheduler = *session->ObstacleMgr;
    const SongClock& clock = scheduler.songClock();
    mBeatErrors.push_back(std::abs(clock.At(time().time()) - obstacle.GetNoteData().timeAppear) *
                          1000.0);
    // A song that is not sounding (its clip played out on a device that takes samples faster
    // than real time) has no position to hear: such beats are counted, not measured.
    const std::optional<double> heard = scheduler.HeardClockTime();
    if (!session->MainAudio || !heard) {
        ++mAudioUnmeasured;
        return;
    }
    const double shown = clock.At(time().frameTime());
    mAudioLeads.push_back((session->MainAudio->time() - shown) * 1000.0);
    mAudioErrors.push_back(std::abs(*heard - shown) * 1000.0);
    if (const Mixer* mixer = engine().FindService<Mixer>()) {
        const double frame = static_cast<double>(mixer->renderedFrames());
        mSongStartFrame = frame - session->MainAudio->TimeAtFrame(frame) * mixer->outputRate();
    }
}

Routine Autoplay::WatchFrames() {
    while (true) {
        co_await EndOfFrame{};
        SampleFrame();
    }
}

void Autoplay::SampleFrame() {
    GameMgr* session = game();
    if (mFinished || !session || !session->ObstacleMgr)
        return;
    const double presented = engine().backend().PresentedAt();
    mTimeline.Sample(session->ObstacleMgr->pool(), presented);
    const bool riding = session->state() == GameMgr::STATE::PLAYING && !session->IsGamePause();
    if (riding && mLastPresented >= 0)
        mFrameGaps.push_back(presented - mLastPresented);
    mLastPresented = riding ? presented : -1;
}

nlohmann::json Autoplay::FramesReport() const {
    std::vector<double> ms;
    int late = 0;
    for (double gap : mFrameGaps) {
        ms.push_back(gap * 1000);
        late += gap > kLongFrameSeconds ? 1 : 0;
    }
    nlohmann::json frames = Stats(ms);
    frames["count"] = ms.size();
    frames["long"] = late;
    return frames;
}

void Autoplay::SelectSong() {
    GameMgr* session = game();
    if (!session || !session->SongMgr || !session->ProfileMgr)
        return;
    SongMgr& songs = *session->SongMgr;
    const int index = songs.GetSongIndexById(mOptions.songId);
    if (songs.IsEmpty() ||
        (!mOptions.songId.empty() && songs.GetSong(index)->Id != mOptions.songId)) {
        std::string ids;
        for (const SongRef& known : *songs.GetSongs())
            ids += (ids.empty() ? "" : ", ") + known->Id;
        Log::Error("Autoplay: no song with the id " + mOptions.songId +
                   (ids.empty() ? "; the catalogue has no songs" : "; the songs are " + ids));
        mReport =
            JsonText::Dump(nlohmann::json{{"song", mOptions.songId}, {"error", "no such song"}});
        mFinished = true;
        mUnknownSong = true;
        application().Quit();
        return;
    }
    const SongRef song = songs.GetSong(index);
    if (song->Locked)
        session->ProfileMgr->UnlockSong(song);
    session->SetDifficulty(static_cast<Difficulty>(mOptions.tab));
    session->SetSong(song);
    GameEventMgr::SendEvent("select_song");
    mSongChosen = true;
}

void Autoplay::Update() {
    GameMgr* session = game();
    if (mFinished || !session)
        return;
    const int state = static_cast<int>(session->state());
    if (state != mLastState) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - mWoke;
        mStates.push_back({state, time().unscaledTime(), wall.count()});
        mLastState = state;
    }
    // The autoplay chooses the song itself: once the profile is loaded this launch stops being a
    // first launch, so that the menu does not start the first song on its own.
    ProfileMgr* profile = session->ProfileMgr;
    if (profile && profile->isLoaded() && profile->IsFirstLaunch())
        profile->SetIsFirstLaunch(false);
    if (mInitCompleted && !mSongChosen)
        SelectSong();
    switch (session->state()) {
        case GameMgr::STATE::TAP_TO_PLAY:
            if (mControls) {
                if (!mStartPressed)
                    mControls->PressStart();
                mStartPressed = true;
            } else if (!mFingerDown) {
                mFinger = {engine().screen().width() * 0.5f, engine().screen().height() * 0.3f};
                mFingerDown = true;
            }
            break;
        case GameMgr::STATE::PLAYING:
            if (mOptions.untilSeconds > 0 && session->MainAudio &&
                session->MainAudio->time() >= mOptions.untilSeconds) {
                mStopped = true;
                WriteReport();
                break;
            }
            if (mControls && session->ObstacleMgr)
                mControls->Update(*session, session->ObstacleMgr->currentTime(),
                                  time().deltaTime());
            else
                Steer();
            break;
        case GameMgr::STATE::LOSE:
            if (mLoseSeen < 0)
                mLoseSeen = time().unscaledTime();
            if (time().unscaledTime() - mLoseSeen >= kDeclineAfter) {
                mLoseSeen = std::numeric_limits<double>::infinity();
                GameEventMgr::SendEvent("revival_no_thanks");
            }
            break;
        case GameMgr::STATE::RESULT:
            if (mFingerDown)
                mFingerLift = true;
            WriteReport();
            break;
        default:
            break;
    }
}

std::vector<Autoplay::Danger> Autoplay::Dangers(const Obstacle* target) const {
    std::vector<Danger> dangers;
    GameMgr* session = game();
    const Vector3 rider = HalfSize(session->Character->gameObject());
    for (GameObject* object : session->ObstacleMgr->pool()) {
        const Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle || obstacle->IsHidden())
            continue;
        const Vector3 at = object->transform().position();
        const Vector3 half = HalfSize(*object);
        if (obstacle->GetObstacleGroup() == ObstacleGroup::ATTACK) {
            // A ring strikes only in the step of its beat, where it stands.
            const bool striking =
                obstacle->state() == Obstacle::STATE::MOVE && obstacle->timer().GetTime() < 0.06f;
            if (striking)
                dangers.push_back({at.x, half.x + rider.x + kMargin});
            continue;
        }
        if (obstacle == target && obstacle->timer().GetTime() > 0.3f)
            continue;
        // Vehicles come from ahead (z above 0) and go on behind: room is kept ahead of one still
        // to come, for the frame the rider's move takes.
        const float reach = half.z + rider.z;
        if (at.z > 0 ? at.z < reach + kAhead : -at.z < reach + kBehind)
            dangers.push_back({at.x, half.x + rider.x + kMargin});
    }
    return dangers;
}

std::vector<Autoplay::Danger> Autoplay::Upcoming(const Obstacle* target) const {
    std::vector<Danger> upcoming;
    GameMgr* session = game();
    const Vector3 rider = HalfSize(session->Character->gameObject());
    const float targetTime = target->timer().GetTime();
    for (GameObject* object : session->ObstacleMgr->pool()) {
        const Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle || obstacle == target || obstacle->state() != Obstacle::STATE::MOVE ||
            !IsVehicle(*obstacle))
            continue;
        const float left = obstacle->timer().GetTime();
        const Vector3 at = object->transform().position();
        if (left <= 0 || at.z <= 0)
            continue;
        // When it comes alongside: its distance at the speed it comes at.
        const Vector3 half = HalfSize(*object);
        const float alongside = left - (half.z + rider.z + kAhead) * left / at.z;
        if (alongside < targetTime + kFrameLead)
            upcoming.push_back({at.x, half.x + rider.x + kMargin});
    }
    return upcoming;
}

float Autoplay::SteerTarget(float riderX) const {
    GameMgr* session = game();
    // The next obstacle to reach the rider.
    const Obstacle* target = nullptr;
    for (GameObject* object : session->ObstacleMgr->pool()) {
        const Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle || obstacle->state() != Obstacle::STATE::MOVE)
            continue;
        if (!target || obstacle->timer().GetTime() < target->timer().GetTime())
            target = obstacle;
    }
    if (!target)
        return riderX;
    const float targetX = target->gameObject().transform().position().x;
    if (mOptions.mode == Mode::Crash)
        return targetX;

    const bool ring = target->GetObstacleGroup() == ObstacleGroup::ATTACK;
    const float offset = ring || mOptions.mode == Mode::Dodge ? kClearOffset : kPerfectOffset;
    const std::vector<Danger> dangers = Dangers(target);
    // A move is refused when it ends beside a danger, or sweeps across one; out of a danger the
    // rider already stands beside it may go the near way, which is the way out.
    auto blocked = [&dangers](float from, float to) {
        const float low = std::min(from, to);
        const float high = std::max(from, to);
        return std::any_of(dangers.begin(), dangers.end(), [&](const Danger& d) {
            if (std::abs(to - d.x) < d.halfWidth)
                return true;
            if (std::abs(from - d.x) < d.halfWidth)
                return (from < d.x) != (to < d.x);
            return d.x + d.halfWidth > low && d.x - d.halfWidth < high;
        });
    };
    // The places to be at the target's beat: beside it on the road, or anywhere far enough
    // from a ring.
    std::vector<float> candidates;
    for (float side : {-1.0f, 1.0f}) {
        const float spot = targetX + side * offset;
        if (std::abs(spot) <= kRiderLimit)
            candidates.push_back(spot);
    }
    const std::vector<float> spots = candidates;
    auto fromSpot = [&](float x) {
        if (ring)
            return std::max(0.0f, offset - std::abs(x - targetX));
        float nearest = spots.empty() ? 0.0f : std::numeric_limits<float>::infinity();
        for (float spot : spots)
            nearest = std::min(nearest, std::abs(x - spot));
        return nearest;
    };
    // On a dense stretch a side of the target may be out of reach (the vehicle before it is
    // still alongside) or in the way of a vehicle that comes right after it: the rider then
    // waits nearby, out of the way of both, and takes the side once the way opens.
    std::vector<Danger> inTheWay = Upcoming(target);
    if (!ring) {
        const Vector3 half = HalfSize(target->gameObject());
        const Vector3 rider = HalfSize(session->Character->gameObject());
        inTheWay.push_back({targetX, half.x + rider.x + kMargin});
    }
    for (int step = -kSearchSteps; step <= kSearchSteps; ++step)
        candidates.push_back(kRiderLimit * static_cast<float>(step) / kSearchSteps);
    float best = riderX;
    float bestCost = std::numeric_limits<float>::infinity();
    for (float candidate : candidates) {
        if (blocked(riderX, candidate))
            continue;
        float cost = fromSpot(candidate) + kMoveCost * std::abs(candidate - riderX);
        for (const Danger& zone : inTheWay) {
            if (std::abs(candidate - zone.x) < zone.halfWidth)
                cost += kInTheWayCost;
        }
        if (cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
    }
    return best;
}

void Autoplay::Steer() {
    if (mOptions.mode == Mode::Idle || !mFingerDown)
        return;
    GameMgr* session = game();
    if (!session->Character || !session->ObstacleMgr || session->IsGamePause())
        return;
    // The drag asked for last frame reaches the rider in this frame's steering, which runs after
    // this component: plan from where that drag takes it. The drag is made through the rider's
    // own rule for pixels, so it lands the same on any screen.
    Character& rider = *session->Character;
    const float riderX = rider.transform().position().x;
    // Where the drag of two frames ago was to take the rider, against where it did: a drag that
    // missed was turned into road by another rule than the rider's.
    if (mSteeredFrame == time().frameCount() - 1 && mPlanned)
        mSteerMiss = std::max(mSteerMiss, std::abs(riderX - *mPlanned));
    mSteeredFrame = time().frameCount();
    const float planned =
        std::clamp(riderX + mMove, -Character::kRoadHalfWidth, Character::kRoadHalfWidth);
    mPlanned = planned;
    const float target = SteerTarget(planned);
    mMove = target - planned;
    mFinger.x += mMove / rider.RoadUnitsPerPixel();
}

void Autoplay::WriteReport() {
    if (mFinished)
        return;
    mFinished = true;
    GameMgr* session = game();
    const RunModel& run = session->run();
    const int notes = session->ObstacleMgr && session->ObstacleMgr->mNotes
                          ? static_cast<int>(session->ObstacleMgr->mNotes->size())
                          : 0;
    const AudioOutput* output = engine().FindService<AudioOutput>();
    const int64_t underruns = output ? output->underruns() : 0;
    nlohmann::json states = nlohmann::json::array();
    for (const StateChange& change : mStates)
        states.push_back({{"state", GameMgr::StateName(static_cast<GameMgr::STATE>(change.state))},
                          {"time", change.time},
                          {"wall", change.wall}});
    nlohmann::json report = {
        {"song", mOptions.songId},
        {"tab", ContentNoteGenerator::TabName(mOptions.tab)},
        {"result", mWon       ? "win"
                   : mStopped ? "stopped"
                              : "lose"},
        {"score", run.score()},
        {"maxCombo", mMaxCombo},
        {"stars", run.stars()},
        {"percent", static_cast<int>(run.percentCompleted() * 100)},
        {"lives", run.lives()},
        {"notes", notes},
        {"beats", mBeats},
        {"vehicleBeats", mVehicleBeats},
        {"perfects", mPerfects},
        {"perfectShare", mVehicleBeats > 0 ? static_cast<double>(mPerfects) / mVehicleBeats : 0.0},
        {"collisions", mCollisions},
        {"states", states},
        {"sync",
         {{"beatErrorMs", Stats(mBeatErrors)},
          {"audioErrorMs", Stats(mAudioErrors)},
          // How far the audio is rendered ahead of the obstacles: what the output holds (the
          // fixed delay where it tells nothing) plus the player's offset.
          {"audioLeadMs", Stats(mAudioLeads)},
          {"audioUnmeasuredBeats", mAudioUnmeasured},
          {"underruns", underruns},
          {"songStartFrame", mSongStartFrame ? std::llround(*mSongStartFrame) : -1},
          {"audioOffsetMs",
           session->ObstacleMgr ? std::lround(session->ObstacleMgr->audioOffset() * 1000) : 0}}},
        {"steerMiss", mSteerMiss},
        {"frames", FramesReport()},
        {"timeline", mTimeline.ToJson()},
    };
    if (mControls) {
        report["controls"] = {{"presses", mControls->presses()},
                              {"mostPressesInASecond", mControls->mostPressesInASecond()}};
    }
    mReport = JsonText::Dump(report, 2);
    // Written at once: the run is over, and whoever reads the report waits for it.
    if (!mOptions.reportFile.empty())
        AtomicFile(mOptions.reportFile).Write(mReport + '\n');
    Log::Info("Autoplay finished: " + report["result"].get<std::string>() + ", score " +
              std::to_string(run.score()) + ", " + std::to_string(underruns) +
              " underruns of the sound");
    if (mOptions.quitAtResult)
        application().Quit();
}

}  // namespace vt
