#pragma once

namespace vt {

// The note layer of a song's chart that the reader is asked for. Each layer is a complete
// chart of its own, from the sparse SupperEasy to the dense Expert; the session asks for the
// tab of the difficulty it plays (Difficulty of the same number).
enum class NoteTab : int {
    SupperEasy = 0,
    Easy = 1,
    Medium = 2,
    Hard = 3,
    Expert = 4,
};

}  // namespace vt
