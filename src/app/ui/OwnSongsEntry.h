#pragma once

namespace vt {

class Button;
class Transform;

// The menu's way to the player's own songs: a button beside the song list's caption that names
// the songs folder of the data folder and opens it in the system's file manager, so that the
// player can drop MIDI files there (they appear in the list under "Your songs").
class OwnSongsEntry {
public:
    static Button& Build(Transform& view);
};

}  // namespace vt
