/*
 * Turns the places of obstacles, sampled frame by frame, into the moments they crossed the rider.
 * Sample compares each place with the one kept from the call before; a change from above zero to
 * zero or below adds an entry, and entries sorts a copy by note time. Calls must follow the order
 * of presentation, since a crossing is interpolated between two of them.
 */
#include "app/NoteTimeline.h"

#include <algorithm>

#include "foundations/ObstacleGroup.h"
#include "gameplay/Obstacle.h"
#include "platform/engine/GameObject.h"

namespace vt {

double NoteTimeline::Place(const Obstacle& obstacle) {
    if (obstacle.GetObstacleGroup() != ObstacleGroup::ATTACK)
        return obstacle.transform().position().z;
    // A ring's timer runs down to its beat, then through its pass from the start again.
    const Timer& timer = obstacle.timer();
    if (obstacle.state() == Obstacle::STATE::MOVE)
        return timer.GetTime();
    // With 0.3 left of a 0.5 pass this gives -0.2, so a ring crosses zero as its pass begins.
    return timer.GetTime() - timer.GetDuration();
}

void NoteTimeline::Sample(const std::vector<GameObject*>& obstacles, double presentedAt) {
    for (const GameObject* object : obstacles) {
        const Obstacle* obstacle = object->GetComponent<Obstacle>();
        if (!obstacle)
            continue;
        const Obstacle::STATE state = obstacle->state();
        if (state != Obstacle::STATE::MOVE && state != Obstacle::STATE::PASS) {
            mSeen.erase(obstacle);
            continue;
        }
        const int order = obstacle->GetNoteData().noteOrder;
        const double place = Place(*obstacle);
        const auto seen = mSeen.find(obstacle);
        // The order must match too, or an obstacle that now carries another note would be paired
        // with its former one.
        if (seen != mSeen.end() && seen->second.noteOrder == order && seen->second.place > 0 &&
            place <= 0) {
            const Seen& before = seen->second;
            // Place 3 at 10.00 s, then -1 at 10.04 s, gives a share of 0.75 and a crossing at
            // 10.03 s. The divisor is above zero because the signs were checked.
            const double share = before.place / (before.place - place);
            mEntries.push_back({obstacle->GetNoteData().timeAppear,
                                before.presentedAt + share * (presentedAt - before.presentedAt)});
        }
        mSeen[obstacle] = {order, place, presentedAt};
    }
}

std::vector<NoteTimeline::Entry> NoteTimeline::entries() const {
    std::vector<Entry> sorted = mEntries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.note < b.note; });
    return sorted;
}

nlohmann::json NoteTimeline::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& entry : entries())
        list.push_back({{"note", entry.note}, {"shown", entry.shown}});
    return list;
}

}  // namespace vt
