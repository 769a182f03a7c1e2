#pragma once

#include <string_view>

namespace vt {

// What a song's Path may name: an address on a web server, or a file of the packaged assets.
// A catalogue comes from a server as much as from the package, so a Path that names a file of
// the device itself (a file: address, a path from the root, or one that climbs out of the assets
// with "..") is none: read, it would let a catalogue play or probe any file on the disk, the
// songs the game made of the player's own files among them. The game finds those itself.
class SongPath {
public:
    enum class Kind {
        Web,           // begins with "http" (case-sensitive, as the loader tells addresses)
        Packaged,      // a path inside the packaged assets
        FileAddress,   // a file: address, in any case
        LeavesAssets,  // begins with '/' or has a ".." segment
    };

    static Kind Of(std::string_view path);
    static bool IsWebAddress(std::string_view path) { return path.starts_with("http"); }
};

}  // namespace vt
