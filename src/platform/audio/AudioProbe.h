#pragma once

#include <iosfwd>
#include <string>

namespace vt {

// `vromtune --probe-audio FILE`: decodes an MP3 file exactly as the game does and prints one JSON
// line, {"length":seconds,"rate":hertz,"channels":n}, to out. Returns 0, or 1 after writing the
// reason to err when the file cannot be read or gives no clip.
int ProbeAudioFile(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vt
