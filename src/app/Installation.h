#pragma once

#include <string>
#include <vector>

namespace vt {

// The packaged files the game cannot start without: the assets folder, its settings, the font,
// the user interface's flow graph and the song catalogue. They are checked before the first
// frame, so that a missing or damaged installation says which file is wrong and the program
// stops, instead of opening a window that stays black.
class Installation {
public:
    // One line per problem, each naming the file; empty when the installation is whole.
    static std::vector<std::string> Problems(const std::string& assets);
};

}  // namespace vt
