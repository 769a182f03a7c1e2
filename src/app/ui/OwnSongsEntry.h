#pragma once

namespace vt {

class PopupSongsFolder;
class Transform;

// The menu's way to the player's own songs: a button beside the song list's caption that opens
// the songs folder of the data folder in the system's file manager, so that the player can drop
// MIDI files there (they appear in the list under "Your songs"), and the popup that shows the
// folder's path where the file manager cannot be opened.
class OwnSongsEntry {
public:
    static constexpr const char* kCaption = "+ YOUR SONGS";

    // The button on the menu's view, the popup over the views under ui.
    static PopupSongsFolder& Build(Transform& ui, Transform& menuView);
};

}  // namespace vt
