#pragma once

namespace vt {

class Engine;
class GameObject;
class SelectSong;
class Transform;

// One song cell of the menu's list, also the result screen's suggestion: the title, the best
// stars over three dim ones and the best score, the tag badge, a preview control, and on the right
// either the play face or the unlock face ("WATCH A VIDEO"). The whole cell is the play button, so
// that a locked song is unlocked by pressing it anywhere. The privacy-policy entry follows the last
// cell.
class SongCellLayout {
public:
    enum class Use { MenuCell, Suggestion };

    // A cell with its SelectSong and Button on the root; the menu's cells raise onPlay from the
    // button and offer the preview, the suggestion leaves its button to the result screen.
    static SelectSong& Build(Transform& parent, Use use);
    // The row under the last song: "Privacy policy", which raises "privacy".
    static GameObject& BuildPrivacyEntry(Transform& parent);

    static constexpr float kPrivacyHeight = 120;
};

}  // namespace vt
