#pragma once

namespace vt {

// The difficulty a session passes along with a content request. The loader accepts it and
// does not use it: the reader is always asked for the Easy layer.
enum class Difficulty : int {
    SuperEasy = 0,
    Easy = 1,
    Normal = 2,
    Advanced = 3,
    SuperHard = 4,
    NUM_TYPE = 5,
};

}  // namespace vt
