#pragma once

namespace vt {

// The kind of a charted note. The reader fills it; the game does not read it.
enum class NoteDataType : int {
    Single = 0,
    Multi = 1,
    Slash = 2,
    Shake = 3,
};

}  // namespace vt
