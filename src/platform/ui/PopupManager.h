#pragma once

#include <string_view>
#include <vector>

namespace vt {

class Engine;
class Popup;

// Popups by name: show, hide, whether any is up, which was shown last, and the back key. Popups
// are found by name among all objects of the loaded scenes, hidden ones included, so a popup
// needs no registration. Reached through engine.Service<PopupManager>().
class PopupManager {
public:
    explicit PopupManager(Engine& engine) : mEngine(engine) {}

    // The popup with that name, or none (logged as a warning).
    Popup* Show(std::string_view name);
    // False when no popup has the name or it was not visible.
    bool Hide(std::string_view name);
    // The popup with that name, shown or not; none when there is none.
    Popup* Find(std::string_view name) const;

    bool IsAnyVisible() const { return !mVisible.empty(); }
    // The most recently shown popup that is still visible, or none.
    Popup* LastShown() const { return mVisible.empty() ? nullptr : mVisible.back(); }

    // The back key as the screens handle it: when a popup is visible, the back key belongs to
    // the popups, and the last shown one closes if it hides on back. Returns whether a popup was
    // visible (the screen then does nothing else with the key).
    bool HandleBack();

    // Popup side: the visible popups in the order they were shown.
    void OnShown(Popup& popup);
    void OnHidden(Popup& popup);

private:
    Engine& mEngine;
    std::vector<Popup*> mVisible;
};

}  // namespace vt
