#pragma once

namespace vt {

// The difficulty a session plays a song at, passed along with its content request: each one
// is a tab of the song's chart (NoteTab of the same number), from the sparse SuperEasy to the
// dense SuperHard. A player who does not choose plays Easy.
enum class Difficulty : int {
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    NUM_TYPE = 5,
};

}  // namespace vt
