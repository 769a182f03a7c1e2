/*
 * Schedules beat sounds ahead of time on a small pool of audio sources and remembers which beat
 * each was placed for. Place takes a source from NextSource and records it in mPlaced; Settle
 * looks that record up when the beat comes, stops an unearned sound and forgets the record. Pause,
 * UnPause and StopAll act on the whole pool, so they also reach sounds already settled and still
 * ringing.
 */
#include "gameplay/BeatSounds.h"

#include <algorithm>

#include "gameplay/Obstacle.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace vt {

AudioSource& BeatSounds::NextSource() {
    if (mSources.size() < kSources) {
        GameObject& object = mParent.gameObject().engine().CreateGameObject("BeatSound", &mParent);
        mSources.push_back(&object.AddComponent<AudioSource>());
        return *mSources.back();
    }
    // The pool is full and mNext began at 0, so the fifth sound takes the first source, the sixth
    // the second.
    AudioSource& source = *mSources[mNext];
    mNext = (mNext + 1) % mSources.size();
    // A source taken for a new beat no longer sounds an old one.
    std::erase_if(mPlaced, [&source](const Placed& placed) { return placed.source == &source; });
    return source;
}

void BeatSounds::Place(const Obstacle& obstacle, const std::shared_ptr<AudioClip>& clip,
                       const AudioSource& like, double delaySeconds) {
    if (!clip)
        return;
    AudioSource& source = NextSource();
    source.SetClip(clip);
    source.SetVolume(like.volume());
    source.SetBus(like.bus());
    // A beat that is already due has a negative delay and plays at once.
    source.PlayDelayed(std::max(0.0, delaySeconds));
    mPlaced.push_back({&obstacle, obstacle.GetNoteData().noteOrder, &source});
}

std::vector<BeatSounds::Placed>::iterator BeatSounds::Find(const Obstacle& obstacle) {
    return std::find_if(mPlaced.begin(), mPlaced.end(), [&obstacle](const Placed& placed) {
        // The note order is compared too, so an obstacle that has since taken another note does
        // not match.
        return placed.obstacle == &obstacle && placed.noteOrder == obstacle.GetNoteData().noteOrder;
    });
}

bool BeatSounds::IsPlaced(const Obstacle& obstacle) const {
    return std::any_of(mPlaced.begin(), mPlaced.end(), [&obstacle](const Placed& placed) {
        return placed.obstacle == &obstacle && placed.noteOrder == obstacle.GetNoteData().noteOrder;
    });
}

bool BeatSounds::Settle(const Obstacle& obstacle, bool earned) {
    const auto found = Find(obstacle);
    if (found == mPlaced.end())
        return false;
    if (!earned)
        found->source->Stop();
    // Only the record goes; an earned sound plays on.
    mPlaced.erase(found);
    return true;
}

void BeatSounds::Pause() {
    for (AudioSource* source : mSources)
        source->Pause();
}

void BeatSounds::UnPause() {
    for (AudioSource* source : mSources)
        source->UnPause();
}

void BeatSounds::StopAll() {
    for (AudioSource* source : mSources)
        source->Stop();
    mPlaced.clear();
}

}  // namespace vt
