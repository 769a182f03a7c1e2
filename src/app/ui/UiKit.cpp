/*
 * Builds UI elements as game objects under a parent and returns the part a caller is likely to
 * adjust next. Element makes the object with its rectangle, Pin or Fill places it, and the larger
 * builders stack on these: Badge, Icon and Line are panels with their touches turned off, and
 * MakeDialog combines several panels. Nothing is remembered between calls; what is made belongs to
 * the parent's scene. MakeButton and Bar leave their element unplaced, so the caller still has to
 * pin or stretch it.
 */
#include "app/ui/UiKit.h"

#include <algorithm>

#include "app/ui/ButtonLook.h"
#include "app/ui/FitText.h"
#include "app/ui/Style.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"

namespace vt {

GameObject& UiKit::Element(Transform& parent, const std::string& name) {
    GameObject& element = parent.gameObject().scene().CreateGameObject(name, &parent);
    element.AddComponent<RectTransform>();
    return element;
}

// Adds the rectangle when there is none, so Pin and Fill also work on an object that Element did
// not make.
RectTransform& UiKit::Rect(GameObject& element) {
    if (auto* rect = element.GetComponent<RectTransform>())
        return *rect;
    return element.AddComponent<RectTransform>();
}

void UiKit::Pin(GameObject& element, Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform& rect = Rect(element);
    // With both anchors on one point the element does not stretch with its parent, so the size
    // delta is its full size.
    rect.SetAnchors(anchor, anchor);
    // The shared pivot keeps the element inside its parent: anchor {0.5, 1} with offset {0, -18}
    // puts its top edge 18 below the parent's top edge, whatever its height.
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
}

void UiKit::Fill(GameObject& element, float left, float bottom, float right, float top) {
    RectTransform& rect = Rect(element);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    // The offsets count from the parent's corners, so the right and top margins change sign to
    // point inwards: a right margin of 10 becomes -10.
    rect.SetOffsets({left, bottom}, {-right, -top});
}

Image& UiKit::Backdrop(Transform& parent, const std::string& name, Color color) {
    GameObject& element = Element(parent, name);
    Fill(element);
    return element.AddComponent<Image>(color);
}

Image& UiKit::Panel(Transform& parent, const std::string& name, Color color, Vector2 anchor,
                    Vector2 offset, Vector2 size, float radius) {
    GameObject& element = Element(parent, name);
    Pin(element, anchor, offset, size);
    Image& panel = element.AddComponent<Image>(color);
    panel.SetCornerRadius(radius);
    return panel;
}

Text& UiKit::Badge(Transform& parent, const std::string& name, const std::string& text,
                   float fontSize, Color color, Color textColor, Vector2 anchor, Vector2 offset,
                   Vector2 size) {
    Image& badge = Panel(parent, name, color, anchor, offset, size, Style::kPillRadius);
    badge.SetRaycastTarget(false);
    // Clear of the pill's round ends.
    const float inset = std::min(size.y / 2, size.x / 4);
    // The quarter-width limit on the inset leaves the text at least half the badge. At 200 by 40
    // the inset is 20 and the text gets 160; at 60 by 40 it is 15 rather than 20, and the text
    // gets 30.
    return PinnedLabel(badge.transform(), name + "Text", text, fontSize, textColor, {0.5f, 0.5f},
                       {0, 0}, {size.x - 2 * inset, size.y});
}

Image& UiKit::Icon(Transform& parent, const std::string& name, const char* icon, Color color,
                   Vector2 anchor, Vector2 offset, Vector2 size) {
    Image& image = Panel(parent, name, color, anchor, offset, size);
    image.SetImageName(icon);
    image.SetRaycastTarget(false);
    return image;
}

Image& UiKit::Line(Transform& parent, const std::string& name, Color color, Vector2 anchor,
                   Vector2 offset, Vector2 size) {
    Image& line = Panel(parent, name, color, anchor, offset, size, Style::kPillRadius);
    line.SetRaycastTarget(false);
    return line;
}

UiKit::Dialog UiKit::MakeDialog(Transform& parent, const std::string& name,
                                const std::string& popupName, bool hideOnBack, Vector2 size,
                                Color accent) {
    GameObject& root = Element(parent, name);
    Fill(root);
    // Unlike the rim, the scrim stays a touch target, so touches beside the panel land on it and
    // not on the view behind the dialog.
    root.AddComponent<Image>(Style::kScrim);
    root.AddComponent<Popup>(popupName, hideOnBack);
    // The panel's edge: a rim of the raised colour around it.
    constexpr float kRim = 4;
    // Made before the panel, which covers all but its edge. A 600 by 400 panel gets a 608 by 408
    // rim; the radius grows by the same 4, so the edge keeps its width round the corners.
    Panel(root.transform(), "Rim", Style::kPanelEdge, {0.5f, 0.5f}, {0, 0},
          {size.x + 2 * kRim, size.y + 2 * kRim}, Style::kPanelRadius + kRim)
        .SetRaycastTarget(false);
    Image& panel = Panel(root.transform(), "Panel", Style::kPanel, {0.5f, 0.5f}, {0, 0}, size,
                         Style::kPanelRadius);
    Line(panel.transform(), "Edge", accent, {0.5f, 1}, {0, -18}, {size.x * 0.4f, 8});
    return {root, panel.transform()};
}

Text& UiKit::Label(Transform& parent, const std::string& name, const std::string& text,
                   float fontSize, Color color, TextAlignment alignment) {
    GameObject& element = Element(parent, name);
    Fill(element);
    Text& label = element.AddComponent<Text>(text, fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    // Every text keeps inside its box, however long the song's name or the score.
    FitText& fit = element.AddComponent<FitText>();
    // The fitter works on the text of its own element. The font size passed in is both the
    // starting size and the ceiling, so a short text is not blown up to fill a large box.
    fit.Target = &label;
    fit.MaxSize = fontSize;
    return label;
}

Text& UiKit::PinnedLabel(Transform& parent, const std::string& name, const std::string& text,
                         float fontSize, Color color, Vector2 anchor, Vector2 offset, Vector2 size,
                         TextAlignment alignment) {
    Text& label = Label(parent, name, text, fontSize, color, alignment);
    // Label has stretched the element over its parent; Pin replaces anchors, pivot, size and
    // position, so nothing of that stretch remains.
    Pin(label.gameObject(), anchor, offset, size);
    return label;
}

// There is no default case, so a compiler that warns about switches can point out a kind added
// later. Quiet leaves the switch for the return at the end.
Color UiKit::FillColor(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Primary:
            return Style::kAccent;
        case ButtonKind::Secondary:
            return Style::kPanelRaised;
        case ButtonKind::Danger:
            return Style::kDanger;
        case ButtonKind::Quiet:
            break;
    }
    return Style::Hex(0xFFFFFF, 0.06f);  // a faint chip
}

Color UiKit::PressedColor(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Primary:
            return Style::kAccentPressed;
        case ButtonKind::Secondary:
            return Style::kPanelEdge;
        case ButtonKind::Danger:
            return Style::kDangerPressed;
        case ButtonKind::Quiet:
            break;
    }
    // The same white as the resting chip with 0.16 in place of 0.06, so a pressed Quiet button
    // stands out more instead of going darker.
    return Style::Hex(0xFFFFFF, 0.16f);
}

Color UiKit::CaptionColor(ButtonKind kind) {
    return kind == ButtonKind::Quiet ? Style::kTextMuted : Style::kTextOnAccent;
}

Button& UiKit::MakeButton(Transform& parent, const std::string& name, const std::string& caption,
                          ButtonKind kind, float fontSize) {
    GameObject& element = Element(parent, name);
    Image& panel = element.AddComponent<Image>(FillColor(kind));
    panel.SetCornerRadius(Style::kButtonRadius);
    Button& button = element.AddComponent<Button>();
    // A screen's main button is the one the confirm keys press.
    button.SetDefault(kind == ButtonKind::Primary);
    ButtonLook& look = element.AddComponent<ButtonLook>();
    look.Target = &button;
    look.Panel = &panel;
    // The same colour the image was created with, so the button already shows its resting look
    // before ButtonLook first changes anything.
    look.Normal = FillColor(kind);
    look.Pressed = PressedColor(kind);
    if (!caption.empty())
        Label(element.transform(), "Caption", caption, fontSize, CaptionColor(kind));
    return button;
}

Image& UiKit::ButtonIcon(Button& button, const char* icon, float size) {
    // The size delta is the button's height only once the button has been pinned, so call this
    // after Pin. On a stretched button it would be a difference from the parent's height.
    const float height = Rect(button.gameObject()).sizeDelta().y;
    // The gap on the left equals the gap above and below the icon plus half the corner radius: a
    // 60 icon in a 120 high button starts at 30 plus that half radius.
    return Icon(button.transform(), "Icon", icon, CaptionColor(ButtonKind::Primary), {0, 0.5f},
                {(height - size) / 2 + Style::kButtonRadius / 2, 0}, {size, size});
}

ProgressBar& UiKit::Bar(Transform& parent, const std::string& name, Color track, Color fill,
                        FillDirection direction) {
    GameObject& element = Element(parent, name);
    Image& trackPanel = element.AddComponent<Image>(track);
    trackPanel.SetRaycastTarget(false);
    trackPanel.SetCornerRadius(Style::kPillRadius);
    ProgressBar& bar = element.AddComponent<ProgressBar>();
    GameObject& fillElement = Element(element.transform(), "Fill");
    Fill(fillElement);
    Image& fillPanel = fillElement.AddComponent<Image>(fill);
    fillPanel.SetRaycastTarget(false);
    fillPanel.SetCornerRadius(Style::kPillRadius);
    // The bar receives only the child's rectangle, so the colour and the round corners of the fill
    // are set on the child's own image.
    bar.SetFillRect(&Rect(fillElement));
    bar.SetDirection(direction);
    return bar;
}

ParticleSystem& UiKit::Signal(GameObject& element) {
    ParticleSystem::Settings settings;
    // With burst and rate both 0 no particle is emitted; the duration above 0 still gives a play
    // some length.
    settings.burst = 0;
    settings.rate = 0;
    settings.duration = 0.1f;
    return element.AddComponent<ParticleSystem>(settings);
}

}  // namespace vt
