#include "app/ui/UiKit.h"

#include "app/ui/ButtonLook.h"
#include "app/ui/FitText.h"
#include "app/ui/Style.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vt {

GameObject& UiKit::Element(Transform& parent, const std::string& name) {
    GameObject& element = parent.gameObject().scene().CreateGameObject(name, &parent);
    element.AddComponent<RectTransform>();
    return element;
}

RectTransform& UiKit::Rect(GameObject& element) {
    if (auto* rect = element.GetComponent<RectTransform>())
        return *rect;
    return element.AddComponent<RectTransform>();
}

void UiKit::Pin(GameObject& element, Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform& rect = Rect(element);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(offset);
}

void UiKit::Fill(GameObject& element, float left, float bottom, float right, float top) {
    RectTransform& rect = Rect(element);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetOffsets({left, bottom}, {-right, -top});
}

Image& UiKit::Backdrop(Transform& parent, const std::string& name, Color color) {
    GameObject& element = Element(parent, name);
    Fill(element);
    return element.AddComponent<Image>(color);
}

Image& UiKit::Panel(Transform& parent, const std::string& name, Color color, Vector2 anchor,
                    Vector2 offset, Vector2 size) {
    GameObject& element = Element(parent, name);
    Pin(element, anchor, offset, size);
    return element.AddComponent<Image>(color);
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
    fit.Target = &label;
    fit.MaxSize = fontSize;
    return label;
}

Text& UiKit::PinnedLabel(Transform& parent, const std::string& name, const std::string& text,
                         float fontSize, Color color, Vector2 anchor, Vector2 offset, Vector2 size,
                         TextAlignment alignment) {
    Text& label = Label(parent, name, text, fontSize, color, alignment);
    Pin(label.gameObject(), anchor, offset, size);
    return label;
}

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
    return Style::Hex(0xFFFFFF, 0.16f);
}

Color UiKit::CaptionColor(ButtonKind kind) {
    return kind == ButtonKind::Quiet ? Style::kTextMuted : Style::kTextOnAccent;
}

Button& UiKit::MakeButton(Transform& parent, const std::string& name, const std::string& caption,
                          ButtonKind kind, float fontSize) {
    GameObject& element = Element(parent, name);
    Image& panel = element.AddComponent<Image>(FillColor(kind));
    Button& button = element.AddComponent<Button>();
    // A screen's main button is the one the confirm keys press.
    button.SetDefault(kind == ButtonKind::Primary);
    ButtonLook& look = element.AddComponent<ButtonLook>();
    look.Target = &button;
    look.Panel = &panel;
    look.Normal = FillColor(kind);
    look.Pressed = PressedColor(kind);
    if (!caption.empty())
        Label(element.transform(), "Caption", caption, fontSize, CaptionColor(kind));
    return button;
}

ProgressBar& UiKit::Bar(Transform& parent, const std::string& name, Color track, Color fill,
                        FillDirection direction) {
    GameObject& element = Element(parent, name);
    element.AddComponent<Image>(track).SetRaycastTarget(false);
    ProgressBar& bar = element.AddComponent<ProgressBar>();
    GameObject& fillElement = Element(element.transform(), "Fill");
    Fill(fillElement);
    fillElement.AddComponent<Image>(fill).SetRaycastTarget(false);
    bar.SetFillRect(&Rect(fillElement));
    bar.SetDirection(direction);
    return bar;
}

ParticleSystem& UiKit::Signal(GameObject& element) {
    ParticleSystem::Settings settings;
    settings.burst = 0;
    settings.rate = 0;
    settings.duration = 0.1f;
    return element.AddComponent<ParticleSystem>(settings);
}

}  // namespace vt
