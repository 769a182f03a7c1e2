/*
 * Wires the two buttons of the quit question: staying only hides the popup, while quitting logs
 * the choice and then asks the application to quit.
 */
#include "screens/PopupQuit.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/PopupManager.h"
#include "screens/ViewKit.h"

namespace vt {

void PopupQuit::Start() {
    PopupManager& popups = engine().Service<PopupManager>();
    ViewKit::BindClick(ButtonStay, *this, [&popups] { popups.Hide(kPopupName); });
    ViewKit::BindClick(ButtonQuit, *this, [this] {
        Log::Info("The player quits the game from the menu");
        application().Quit();
    });
}

}  // namespace vt
