#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vt {

class Button;
class Text;

// The way to the player's songs folder, the popup "SongsFolder": the menu's button opens the
// folder in the system's file manager; where nothing can (a desktop without xdg-open, a game
// without a window) the popup shows the folder's whole path instead, and puts it on the clipboard
// where there is one, so that the player can still find it and drop MIDI files there.
class PopupSongsFolder : public Component {
public:
    static constexpr const char* kPopupName = "SongsFolder";
    static constexpr const char* kCopiedText = "Copied to the clipboard";

    // References set in the layout. ButtonOpen is the menu's button, outside the popup.
    Button* ButtonOpen = nullptr;
    Button* ButtonClose = nullptr;
    Text* TextPath = nullptr;
    Text* TextCopied = nullptr;
    // The folder, a whole path.
    std::string Folder;

    // Wires ButtonOpen: the popup's own object (and so its Start) waits, hidden, until it is
    // first shown.
    void BindOpenButton();
    // Opens the folder, or shows where it is; whether the file manager took it.
    bool OpenFolder();

protected:
    void Start() override;
};

}  // namespace vt
