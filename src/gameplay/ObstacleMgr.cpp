#include "gameplay/ObstacleMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "foundations/Config.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/Ground.h"
#include "gameplay/Obstacle.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace vt {
namespace {

constexpr float kLargeGap = Config::LargeVehicleGap;
// A perfect pass is a near miss, a little further beside the obstacle's centre line than a touch.
constexpr double kPerfectMin = Config::PerfectMin;
constexpr float kPerfectMax = Config::PerfectMax;
// How quickly the measured delay between a frame's update and its picture follows a change, per
// frame; and the most it is believed to be (beyond it, a stall, not the display).
constexpr double kPresentSmoothing = 0.3;
constexpr double kMostPresentDelay = 0.1;
// A beat's sound is placed once its note is this close to what the mixer has rendered: more than
// the mixer renders between two frames, so none is placed after its note's audio.
constexpr double kSoundHorizon = 0.06;
constexpr Color kBeatFlash{0, 1, 0, 1};

constexpr std::array kSmallVehicles{
    ObstacleType::VEHICLE_SMALL_FUTURE, ObstacleType::VEHICLE_SMALL_HOVER,
    ObstacleType::VEHICLE_SMALL_POLICE, ObstacleType::VEHICLE_SMALL_SWEEPO,
    ObstacleType::VEHICLE_SMALL_TAXI};
// Two small types mixed with the two large ones, each a quarter of the draws.
constexpr std::array kLargeVehicles{
    ObstacleType::VEHICLE_SMALL_FUTURE, ObstacleType::VEHICLE_SMALL_SWEEPO,
    ObstacleType::VEHICLE_LARGE_TRUCK, ObstacleType::VEHICLE_LARGE_GARBAGE};
constexpr std::array kAttacks{ObstacleType::ATTACK_RING};

std::span<const ObstacleType> Candidates(ObstacleGroup group) {
    switch (group) {
        case ObstacleGroup::VEHICLE_SMALL:
            return kSmallVehicles;
        case ObstacleGroup::VEHICLE_LARGE:
            return kLargeVehicles;
        case ObstacleGroup::ATTACK:
            return kAttacks;
        case ObstacleGroup::COLLECTIBLE:
            break;
    }
    return {};
}

}  // namespace

void ObstacleMgr::Awake() {
    mBeatSubscription = Subscription(Obstacle::onBeat, [this](Obstacle& o) { OnBeat(o); });
    mAttackSubscription = Subscription(Obstacle::onAttack, [this](Obstacle& o) { OnAttack(o); });
    mChargeSubscription = Subscription(Obstacle::onCharge, [this](Obstacle& o) { OnCharge(o); });
    // The attack delay is never reset by a new run: what is left of it carries over.
    mTimerAttackDelay.SetDuration(random().Range(1.0f, 3.0f));
    mFeature |= FEATURE_METEOR;
    mBeatSounds = std::make_unique<BeatSounds>(transform());
}

void ObstacleMgr::Init(int index) {
    if (NoteCount() == 0) {
        Log::Error("ObstacleMgr can not start a run without notes");
        return;
    }
    mNoteIndex = std::clamp(index, 0, NoteCount() - 1);
    SetState(STATE::INIT);
}

void ObstacleMgr::SetState(STATE state) {
    mState = state;
    switch (state) {
        case STATE::INIT:
            EnterInit();
            break;
        case STATE::DEAD:
            if (mBeatSounds)
                mBeatSounds->StopAll();
            for (Obstacle* obstacle : mPoolObstacles)
                obstacle->Dead();
            if (Ground)
                Ground->StopRunning();
            break;
        case STATE::ACTIVE:
            break;
    }
}

void ObstacleMgr::EnterInit() {
    // A continued run has reached its start note already: dying again before the first
    // obstacle arrives records that note and continues from it once more, not from the start.
    mBeatIndex = mNoteIndex;
    mLaneIndex = GetLane();
    mCurrentTime = static_cast<double>(TimeOf(mNoteIndex)) - Config::ObstacleMoveTime;
    mLastFrameTime = time().time();
    mClock.Start(mCurrentTime, mLastFrameTime);
    if (mBeatSounds)
        mBeatSounds->StopAll();
    StartAudio();
    if (Ground)
        Ground->StartRunning();
    SetState(STATE::ACTIVE);
}

void ObstacleMgr::StartAudio() {
    // The audio starts ahead of the clock by what the output holds (and the player's offset), so
    // that what is heard is where the clock is. A start note earlier than the move time leaves
    // the clock below -delay: the audio then waits and starts from 0.
    const double delay = OutputDelay() + mAudioOffset;
    mAudioLead = delay;
    const double start = std::max(mCurrentTime, -delay);
    if (!MainAudio) {
        Log::Warning("ObstacleMgr has no audio source to play the song");
        return;
    }
    MainAudio->SetTime(start + delay);
    MainAudio->PlayDelayed(start - mCurrentTime);
}

double ObstacleMgr::OutputDelay() const {
    const Mixer* mixer = engine().FindService<Mixer>();
    const AudioOutput* output = engine().FindService<AudioOutput>();
    if (!mixer || !output || !output->timestamp() || mixer->outputRate() <= 0)
        return Config::AudioDelayTime;
    const double heard = mixer->HeardFrame(output, ShownAt(), Config::AudioDelayTime);
    return std::max(0.0,
                    (static_cast<double>(mixer->renderedFrames()) - heard) / mixer->outputRate());
}

double ObstacleMgr::ShownAt() const {
    return engine().backend().Now() + mPresentDelay;
}

void ObstacleMgr::MeasurePresentation() {
    // The last frame's picture was shown after its update: how long after is how far ahead of
    // the clock's reading the picture is seen.
    const Backend& backend = engine().backend();
    const double shown = backend.PresentedAt();
    if (mLastUpdateAt >= 0 && shown >= mLastUpdateAt) {
        const double delay = std::min(shown - mLastUpdateAt, kMostPresentDelay);
        mPresentDelay += (delay - mPresentDelay) * (mPresentMeasured ? kPresentSmoothing : 1.0);
        mPresentMeasured = true;
    }
    mLastUpdateAt = backend.Now();
}

std::optional<double> ObstacleMgr::HeardClockTime() const {
    const Mixer* mixer = engine().FindService<Mixer>();
    if (!MainAudio || !mixer || !MainAudio->isPlaying())
        return std::nullopt;
    const double frame =
        mixer->HeardFrame(engine().FindService<AudioOutput>(), ShownAt(), Config::AudioDelayTime);
    return MainAudio->TimeAtFrame(frame) - mAudioOffset;
}

void ObstacleMgr::Update() {
    MeasurePresentation();
    // The clock moves with the engine's scaled clock (not while paused, and not in the frame of
    // Init, whose audio starts with the next frame's samples), bent towards the heard song.
    const double now = time().time();
    const bool moved = now > mLastFrameTime;
    mLastFrameTime = now;
    if (mState != STATE::ACTIVE)
        return;
    if (moved) {
        if (const std::optional<double> heard = HeardClockTime())
            mClock.Follow(*heard, now);
    }
    UpdateMakeObstacle(mClock.At(now) - mCurrentTime);
    PlaceBeatSounds();
}

AudioSource* ObstacleMgr::PassSound() const {
    return Character ? Character->GetComponent<AudioSource>() : nullptr;
}

AudioSource* ObstacleMgr::AttackSound() const {
    return Boss && Boss->PSFire ? Boss->PSFire->GetComponent<AudioSource>() : nullptr;
}

void ObstacleMgr::PlaceBeatSounds() {
    const Mixer* mixer = engine().FindService<Mixer>();
    if (!mBeatSounds || !MainAudio || !mixer || !MainAudio->isPlaying())
        return;
    // The note's sample comes this long after what the mixer has rendered (and after what is left
    // of the song's own wait to start).
    const double rendered = MainAudio->TimeAtFrame(static_cast<double>(mixer->renderedFrames()));
    for (Obstacle* obstacle : mPoolObstacles) {
        const Obstacle::STATE state = obstacle->state();
        if ((state != Obstacle::STATE::WAITING && state != Obstacle::STATE::MOVE) ||
            mBeatSounds->IsPlaced(*obstacle))
            continue;
        const double ahead = obstacle->GetNoteData().timeAppear - rendered;
        if (ahead > kSoundHorizon)
            continue;
        if (obstacle->GetObstacleType() == ObstacleType::ATTACK_RING) {
            if (AudioSource* sound = AttackSound())
                mBeatSounds->Place(*obstacle, sound->clip(), *sound, ahead);
            continue;
        }
        // Foreseen from where the rider is, or is headed by the beat: a chime the beat does not
        // earn is taken back.
        AudioSource* sound = PassSound();
        if (sound && obstacle->GetObstacleGroup() != ObstacleGroup::COLLECTIBLE &&
            ForeseesPerfect(*obstacle))
            mBeatSounds->Place(*obstacle, sound->clip(), *sound, ahead);
    }
}

bool ObstacleMgr::ForeseesPerfect(const Obstacle& obstacle) const {
    if (!Character)
        return false;
    const float x = obstacle.transform().position().x;
    const float now = Character->transform().position().x;
    const float atBeat = Character->HeadingX(obstacle.timer().GetTime());
    return IsPerfectDistance(std::abs(x - now)) || IsPerfectDistance(std::abs(x - atBeat));
}

void ObstacleMgr::PauseBeatSounds(bool paused) {
    if (!mBeatSounds)
        return;
    if (paused)
        mBeatSounds->Pause();
    else
        mBeatSounds->UnPause();
}

bool ObstacleMgr::IsPerfectDistance(float distance) {
    // The lower bound in double precision: a float distance of 0.38 falls just short.
    return distance < kPerfectMax && static_cast<double>(distance) >= kPerfectMin;
}

void ObstacleMgr::UpdateMakeObstacle(double deltaTime) {
    mCurrentTime += deltaTime;
    mTimerAttackDelay.Update(static_cast<float>(deltaTime));
    if (mNoteIndex >= NoteCount())
        return;
    if (mCurrentTime < static_cast<double>(TimeOf(mNoteIndex)) - Config::ObstacleMoveTime)
        return;
    if (mTimerAttackDelay.IsDone()) {
        mTimerAttackDelay.SetDuration(random().Range(2.0f, 4.0f));
        AddBeatObstacle(true);
    } else {
        AddBeatObstacle(false);
    }
}

bool ObstacleMgr::IsLargeGap(int i) const {
    if (i <= 0 || i >= NoteCount() - 1)
        return false;
    return TimeOf(i) - TimeOf(i - 1) > kLargeGap && TimeOf(i + 1) - TimeOf(i) > kLargeGap;
}

void ObstacleMgr::AddBeatObstacle(bool allowAttack) {
    const int i = mNoteIndex;
    const int count = NoteCount();
    if (i >= count)
        return;
    const bool large = IsLargeGap(i);
    // The boss is asked every time, whether or not this note may be an attack.
    const bool bossCanAttack = Boss && Boss->CanAttack();
    ObstacleGroup group = ObstacleGroup::VEHICLE_SMALL;
    if (allowAttack && bossCanAttack)
        group = ObstacleGroup::ATTACK;
    else if (large)
        group = ObstacleGroup::VEHICLE_LARGE;
    const ObstacleType type = GetRandomObstacleByGroup(group);
    const int lane = GetLane();
    AddObstacle(type, (*mNotes)[i], lane, false);
    mNoteIndex += 1;
    if (mNoteIndex > count / 2 && Boss)
        Boss->Appear();
}

ObstacleType ObstacleMgr::GetRandomObstacleByGroup(ObstacleGroup group) {
    const std::span<const ObstacleType> candidates = Candidates(group);
    if (candidates.empty()) {
        Log::Error("ObstacleMgr has no obstacle types for group " +
                   std::to_string(static_cast<int>(group)));
        return kSmallVehicles.front();
    }
    return candidates[random().Range(0, static_cast<int>(candidates.size()))];
}

int ObstacleMgr::GetLane() {
    // A chart that gives its lanes keeps a line open that passes every vehicle perfectly.
    if (mNoteIndex >= 0 && mNoteIndex < NoteCount()) {
        if (const std::optional<int> lane = (*mNotes)[mNoteIndex].lane) {
            mLaneIndex = std::clamp(*lane, -2, 2);
            return mLaneIndex;
        }
    }
    const int r = random().Range(0, 100);
    const int dir = r < 50 ? 1 : -1;
    int lane = 0;
    if (mNoteIndex <= 0) {
        lane = random().Range(-2, 3);
    } else {
        // One step left or right; off either edge the walk wraps, skipping the centre.
        lane = mLaneIndex + dir;
        if (lane >= 3)
            lane -= r < 50 ? 4 : 5;
        if (lane <= -3)
            lane += r < 50 ? 4 : 5;
    }
    if (lane == 0)
        lane = dir;
    mLaneIndex = lane;
    return lane;
}

int ObstacleMgr::GetOtherLane(int lane) {
    int other = random().Range(-2, 2);
    if (other >= lane)
        other += 1;
    return other;
}

GameObject* ObstacleMgr::GetObjectObstacle(ObstacleType type) const {
    for (size_t i = 0; i < mPoolObstacles.size(); ++i) {
        const Obstacle& obstacle = *mPoolObstacles[i];
        if (obstacle.GetObstacleType() == type && obstacle.IsHidden())
            return mObjectObstacles[i];
    }
    return nullptr;
}

void ObstacleMgr::AddObstacle(ObstacleType type, const NoteData& note, int lane,
                              bool /*allowAttack*/) {
    Obstacle* obstacle = nullptr;
    if (GameObject* pooled = GetObjectObstacle(type))
        obstacle = pooled->GetComponent<Obstacle>();
    else
        obstacle = MakeObstacle(type);
    if (obstacle)
        obstacle->Spawn(note, lane, {0, 0, 0});
}

Obstacle* ObstacleMgr::MakeObstacle(ObstacleType type) {
    const size_t index = static_cast<size_t>(type);
    if (index >= ObstacleTemplates.size() || !ObstacleTemplates[index]) {
        Log::Error("ObstacleMgr has no template for obstacle type " + std::to_string(index));
        return nullptr;
    }
    GameObject& object = engine().Instantiate(ObstacleTemplates[index], &transform());
    Obstacle* obstacle = object.GetComponent<Obstacle>();
    if (!obstacle) {
        Log::Error("The template for obstacle type " + std::to_string(index) +
                   " has no Obstacle component");
        object.Destroy();
        return nullptr;
    }
    obstacle->SetClock(&mClock);
    mObjectObstacles.push_back(&object);
    mPoolObstacles.push_back(obstacle);
    return obstacle;
}

void ObstacleMgr::Reset() {
    for (Obstacle* obstacle : mPoolObstacles)
        obstacle->Reset();
}

float ObstacleMgr::GetPercentCompleted() const {
    const int count = NoteCount();
    return count > 0 ? static_cast<float>(mBeatIndex) / static_cast<float>(count) : 0.0f;
}

void ObstacleMgr::OnBeat(Obstacle& obstacle) {
    const int count = NoteCount();
    const int order = obstacle.GetNoteData().noteOrder;
    if (onProgress.HasSubscribers()) {
        const float last = static_cast<float>(std::max(count - 1, 1));
        onProgress.Invoke(static_cast<float>(order) / last);
    }
    const bool ring = obstacle.GetObstacleType() == ObstacleType::ATTACK_RING;
    const float riderX = Character ? Character->transform().position().x : 0.0f;
    const bool isPerfect =
        !ring && IsPerfectDistance(std::abs(obstacle.transform().position().x - riderX));
    // The beat's sound was placed on the song where the beat was foreseen; one the beat earned
    // but nobody foresaw sounds now.
    const bool placed = mBeatSounds && mBeatSounds->Settle(obstacle, ring || isPerfect);
    if (isPerfect && !placed) {
        if (AudioSource* sound = PassSound(); sound && mBeatSounds) {
            mBeatSounds->Place(obstacle, sound->clip(), *sound, 0);
            mBeatSounds->Settle(obstacle, true);
        }
    }
    if (onScore.HasSubscribers())
        onScore.Invoke(isPerfect);
    if (ring && Boss && !placed)
        Boss->AttackSound();
    if (order == count - 1 && onWin.HasSubscribers())
        onWin.Invoke();
    mBeatIndex = order;
    if (Character)
        Character->Flash(kBeatFlash);
}

void ObstacleMgr::OnCharge(Obstacle& obstacle) {
    // The ring marks the spot where the rider is now; the boss aims there.
    if (Character)
        obstacle.transform().SetPosition(Character->transform().position());
    if (Boss)
        Boss->Charge(obstacle.transform().position(), obstacle.GetLane());
}

void ObstacleMgr::OnAttack(Obstacle& obstacle) {
    if (Boss)
        Boss->Attack(obstacle.GetLane());
}

}  // namespace vt
