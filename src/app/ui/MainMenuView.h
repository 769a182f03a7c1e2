#pragma once

namespace vt {

class MainMenu;
class Transform;

// The main menu's layout: the game's name at the top, the menu rider on its own little stage
// (a camera of its own that only this view switches on, so the road's camera stays off behind
// the menu), the wide quick-play button with the last song's title, and the scrolling song
// list with the privacy entry after the last song. On an upright phone they stand in one column;
// on a landscape window the name, the rider and the button share the left half and the song
// list, no wider than a phone's, the right one. The preview plays from the view's own audio
// source, which falls silent, and lets go of the preview, as soon as the menu gives way to a run.
// The view's object also carries the reminder scheduling (LocalNotification).
class MainMenuView {
public:
    static MainMenu& Build(Transform& parent);

    // The stage sits this far below the road, out of sight of the road's camera.
    static constexpr float kStageDepth = -60;
};

}  // namespace vt
