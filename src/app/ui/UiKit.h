#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"

namespace vt {

class Button;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class Transform;

// The building blocks every view layout is made of: elements placed on their parent, plain
// panels, labels, buttons with a caption and a pressed look, progress bars, and the effect
// signals that the screens play and the UI shows. Colours and sizes come from Style.
class UiKit {
public:
    enum class ButtonKind { Primary, Secondary, Danger, Quiet };

    // A new UI element (an object with a rectangle) under parent, in parent's scene.
    static GameObject& Element(Transform& parent, const std::string& name);
    static RectTransform& Rect(GameObject& element);
    // Places the element's pivot at a point of its parent: anchor and pivot are the same
    // fraction of the rectangles (0,0 lower left, 1,1 upper right), offset moves it from there.
    static void Pin(GameObject& element, Vector2 anchor, Vector2 offset, Vector2 size);
    // Stretches the element over its parent, inset by the margins.
    static void Fill(GameObject& element, float left = 0, float bottom = 0, float right = 0,
                     float top = 0);

    // A plain coloured panel filling parent; it takes touches unless told otherwise.
    static Image& Backdrop(Transform& parent, const std::string& name, Color color);
    // A panel pinned like Pin, its corners rounded by radius (none: square).
    static Image& Panel(Transform& parent, const std::string& name, Color color, Vector2 anchor,
                        Vector2 offset, Vector2 size, float radius = 0);
    // A badge: a pill of the colour with its text (a fitting size up to fontSize) in it.
    static Text& Badge(Transform& parent, const std::string& name, const std::string& text,
                       float fontSize, Color color, Color textColor, Vector2 anchor, Vector2 offset,
                       Vector2 size);
    // One of the game's icons (Icons) in the colour, pinned like Pin; it takes no touches.
    static Image& Icon(Transform& parent, const std::string& name, const char* icon, Color color,
                       Vector2 anchor, Vector2 offset, Vector2 size);
    // A thin accent line, a pill: under a dialog's top edge, under the game's name.
    static Image& Line(Transform& parent, const std::string& name, Color color, Vector2 anchor,
                       Vector2 offset, Vector2 size);

    // A dialog, the popup popupName: a scrim over the screen and in its middle a rounded panel of
    // the size with an accent line under its top edge. The popup's component goes on root, the
    // dialog's contents on panel.
    struct Dialog {
        GameObject& root;
        Transform& panel;
    };
    static Dialog MakeDialog(Transform& parent, const std::string& name,
                             const std::string& popupName, bool hideOnBack, Vector2 size,
                             Color accent);
    static Text& Label(Transform& parent, const std::string& name, const std::string& text,
                       float fontSize, Color color,
                       TextAlignment alignment = TextAlignment::MiddleCenter);
    // A label on an element of its own, pinned like Pin.
    static Text& PinnedLabel(Transform& parent, const std::string& name, const std::string& text,
                             float fontSize, Color color, Vector2 anchor, Vector2 offset,
                             Vector2 size, TextAlignment alignment = TextAlignment::MiddleCenter);
    // A button: a rounded panel of the kind's colour that darkens while pressed, with its
    // caption ("Caption") filling it, unless the caption is empty. Place it with Pin. A primary
    // button is its screen's default button, which the confirm keys press.
    static Button& MakeButton(Transform& parent, const std::string& name,
                              const std::string& caption, ButtonKind kind, float fontSize = 54);
    // Puts an icon at the left end of a button, its caption kept in the middle.
    static Image& ButtonIcon(Button& button, const char* icon, float size);
    // A bar on a track, both pills; the fill is its child "Fill".
    static ProgressBar& Bar(Transform& parent, const std::string& name, Color track, Color fill,
                            FillDirection direction = FillDirection::LeftToRight);
    // A particle effect that emits nothing into the world: a screen plays it and an EffectBadge
    // on the same element shows the play in the UI.
    static ParticleSystem& Signal(GameObject& element);

    static Color FillColor(ButtonKind kind);
    static Color PressedColor(ButtonKind kind);
    static Color CaptionColor(ButtonKind kind);
};

}  // namespace vt
