#pragma once

namespace vt {

class Result;
class Transform;

// The result of a run: the song's title, the three star slots that light one after another,
// the score counting up, the controls (RETRY first when stars are still to be won; SHARE first
// when all three were), and the suggested next song in a song cell at the bottom.
class ResultView {
public:
    static Result& Build(Transform& parent);
};

}  // namespace vt
