/*
 * Tries the file manager first; only when that fails does it copy the path, log it, fill the
 * labels and show the popup.
 */
#include "screens/PopupSongsFolder.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/Text.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupSongsFolder::BindOpenButton() {
    ViewKit::BindClick(ButtonOpen, *this, [this] { OpenFolder(); });
}

void PopupSongsFolder::Start() {
    PopupManager& popups = engine().Service<PopupManager>();
    ViewKit::BindClick(ButtonClose, *this, [&popups] { popups.Hide(kPopupName); });
}

bool PopupSongsFolder::OpenFolder() {
    if (application().OpenFolder(Folder))
        return true;
    const bool copied = application().CopyToClipboard(Folder);
    Log::Info("Your songs: put MIDI files in " + Folder +
              (copied ? " (the path is on the clipboard)" : ""));
    if (TextPath)
        TextPath->SetText(Folder);
    // Set on both outcomes, so that a failed copy clears the note left by an earlier showing.
    if (TextCopied)
        TextCopied->SetText(copied ? kCopiedText : "");
    engine().Service<PopupManager>().Show(kPopupName);
    // False means the popup was shown instead, whether or not the copy worked.
    return false;
}

}  // namespace vt
