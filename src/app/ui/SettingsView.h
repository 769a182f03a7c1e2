#pragma once

namespace vt {

class PopupSettings;
class Transform;

// The layout of the settings: the menu's SETTINGS button, the settings popup (a row for each
// setting, with its buttons and its value) and, over it, the tap-along calibration popup with
// its click track.
class SettingsView {
public:
    static PopupSettings& Build(Transform& parent, Transform& menuView);
};

}  // namespace vt
