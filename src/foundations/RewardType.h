#pragma once

namespace vt {

// What a watched rewarded video pays out: unlocking the song it was asked for, or continuing the
// run. Ruby, ImportSong and Coin pay nothing.
enum class RewardType : int {
    Ruby = 0,
    UnlockSong = 1,
    Continue = 2,
    ImportSong = 3,
    Coin = 4,
};

}  // namespace vt
