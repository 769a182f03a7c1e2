#pragma once

#include <string>

namespace vt {

// Why a song's file did not load, as the loading screen tells the player: the network failed
// (check the connection), the file is not there (packaged file or server answer 404), or it
// arrived but cannot be used (an MP3 that does not decode, content the envelope or the reader
// refused). The reason is the line the log gives for it.
struct LoadFailure {
    enum class Kind { None, Network, Missing, Damaged };

    Kind kind = Kind::None;
    std::string reason;
};

}  // namespace vt
