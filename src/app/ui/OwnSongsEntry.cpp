/*
 * Adds a menu button captioned with the songs folder's name; a press logs the folder's full path
 * and asks the application to open it.
 */
#include "app/ui/OwnSongsEntry.h"

#include <string>

#include "app/OwnSongs.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"

namespace vt {

Button& OwnSongsEntry::Build(Transform& view) {
    Button& open = UiKit::MakeButton(view, "OwnSongsFolder",
                                     std::string("+ YOUR SONGS: ") + OwnSongs::FolderName + "/",
                                     UiKit::ButtonKind::Quiet, 34);
    // Top left, across from the settings: the list's own row holds the tab selector.
    UiKit::Pin(open.gameObject(), {0, 1}, {30, -200}, {500, 90});
    // The click handler keeps a copy of this pointer, since it runs long after Build has returned;
    // the application has to outlive the button.
    Application* application = &open.gameObject().engine().application();
    open.onClick().Subscribe([application] {
        // Put together at each press from the same FolderName the caption uses, so the two cannot
        // disagree.
        const std::string folder = application->persistentDataPath() + "/" + OwnSongs::FolderName;
        Log::Info("Your songs: MIDI files put in " + folder + " are listed under \"" +
                  OwnSongs::Tag + "\"");
        application->OpenFolder(folder);
    });
    return open;
}

}  // namespace vt
