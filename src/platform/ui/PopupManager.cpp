/*
 * Finds popups by searching the loaded scenes and keeps the visible ones in a list ordered by when
 * they were shown. The list is changed only by the popups themselves, through OnShown and
 * OnHidden; Show and Hide here merely forward to the popup.
 */
#include "platform/ui/PopupManager.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Popup.h"

namespace vt {

Popup* PopupManager::Find(std::string_view name) const {
    for (Scene* scene : mEngine.scenes().loadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->isDestroyed())
                continue;
            // With duplicate names, the first match in scene and object order wins.
            if (auto* popup = object->GetComponent<Popup>(); popup && popup->popupName() == name)
                return popup;
        }
    }
    return nullptr;
}

Popup* PopupManager::Show(std::string_view name) {
    Popup* popup = Find(name);
    if (!popup) {
        Log::Warning("No popup is named '" + std::string(name) + "'");
        return nullptr;
    }
    popup->Show();
    return popup;
}

bool PopupManager::Hide(std::string_view name) {
    Popup* popup = Find(name);
    return popup && popup->Hide();
}

bool PopupManager::HandleBack() {
    Popup* last = LastShown();
    if (!last)
        return false;
    // A popup that does not hide on back stays up, yet the key still counts as handled.
    if (last->hideOnBack())
        last->Hide();
    return true;
}

void PopupManager::OnShown(Popup& popup) {
    // Showing a visible popup again moves it to the end without a duplicate: A, B becomes B, A.
    std::erase(mVisible, &popup);
    mVisible.push_back(&popup);
}

void PopupManager::OnHidden(Popup& popup) {
    std::erase(mVisible, &popup);
}

}  // namespace vt
