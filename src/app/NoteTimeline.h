#pragma once

#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

class GameObject;
class Obstacle;

// When the picture showed each note's obstacle at the rider, on the backend's clock (the
// monotonic clock in a window, the virtual clock headless), so that a recording made outside the
// game can be held against it. After each drawn frame it looks at every obstacle on the road
// with the time that frame was presented; an obstacle that was still ahead of the rider in one
// frame and level with or past it in the next reached the rider between the two, at the moment
// its place says: a vehicle by its distance along the road, an attack ring (which waits at the
// rider) by the time left to its beat.
class NoteTimeline {
public:
    struct Entry {
        double note;   // the note's time in the song, seconds
        double shown;  // when its obstacle was shown at the rider
    };

    // After a frame is drawn: the scheduler's obstacles, and when that frame was presented.
    void Sample(const std::vector<GameObject*>& obstacles, double presentedAt);
    // In the order of the notes.
    std::vector<Entry> entries() const;
    nlohmann::json ToJson() const;

private:
    struct Seen {
        int noteOrder;
        double place;  // ahead of the rider (positive) or past it
        double presentedAt;
    };
    static double Place(const Obstacle& obstacle);

    std::unordered_map<const Obstacle*, Seen> mSeen;
    std::vector<Entry> mEntries;
};

}  // namespace vt
