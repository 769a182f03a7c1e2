#pragma once

#include <memory>
#include <vector>

#include "foundations/SongInfo.h"

namespace vt {

// The song list that the catalogue and the profile share: one record per song, reached by
// pointer, so that a song's progress exists once and a record is found by identity.
using SongRef = std::shared_ptr<SongInfo>;
using SongVector = std::vector<SongRef>;
using SongListRef = std::shared_ptr<SongVector>;

}  // namespace vt
