/*
 * Builds the settings popup, the menu button that opens it and the calibration popup, and returns
 * the settings component with its pointers filled in. Each setting is made from the same pieces:
 * MakeRow writes the caption and fixes the height, then Small or Stepper hangs the controls from
 * the panel's right edge at that height. The value labels start empty, since only the layout is
 * decided here; the popup components hold the pointers needed to fill them.
 */
#include "app/ui/SettingsView.h"

#include <string>

#include "app/SoundBank.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "screens/PopupCalibration.h"
#include "screens/PopupSettings.h"

namespace vt {

namespace {

constexpr float kPanelWidth = 960;
constexpr float kRowHeight = 150;
// The first row's top, measured from the panel's top edge; the heading ends at -170, which leaves
// 50 units between them.
constexpr float kFirstRow = -220;

// Where a row's controls go: the panel to build them under and the row's top within it. Light
// enough to pass by value; the panel must outlive it.
struct Row {
    Transform* at;
    float y;
};

// Rows are 150 units apart and their contents 110 high, so 40 units stay free between them. Index
// 2 gives -220 - 150 * 2 = -520. An empty caption still reserves the row.
Row MakeRow(Transform& panel, const std::string& name, const std::string& caption, int index) {
    const float y = kFirstRow - kRowHeight * static_cast<float>(index);
    UiKit::PinnedLabel(panel, name + "Label", caption, Style::kSmallSize, Style::kTextMuted, {0, 1},
                       {50, y}, {400, 110}, TextAlignment::MiddleLeft);
    return {&panel, y};
}

// The button's right edge is x from the panel's right edge, so x is negative to stay inside: -40
// with a width of 200 covers 40 to 240 units in from the edge.
Button& Small(Row row, const std::string& name, const std::string& caption, float x,
              float width = 110) {
    Button& button = UiKit::MakeButton(*row.at, name, caption, UiKit::ButtonKind::Secondary, 48);
    UiKit::Pin(button.gameObject(), {1, 1}, {x, row.y}, {width, 110});
    return button;
}

// A row of a value between a minus and a plus button, clear of both: from the panel's right
// edge, the plus button, a gap, the value, a gap, the minus button.
constexpr float kStepperRight = 40;
constexpr float kStepperButton = 110;
constexpr float kStepperGap = 10;
constexpr float kStepperValue = 210;

// Writes the two buttons straight into the caller's pointers and returns the value's label. In
// from the right edge, the plus button covers 40 to 150, the value 160 to 370 and the minus button
// 380 to 490. On a 960-unit panel the minus button thus begins at 470 from the left, 20 clear of
// the caption, which ends at 450; a wider value would use up that room.
Text& Stepper(Row row, const std::string& name, Button*& down, Button*& up) {
    up = &Small(row, name + "Up", "+", -kStepperRight);
    const float valueRight = kStepperRight + kStepperButton + kStepperGap;
    const float downRight = valueRight + kStepperValue + kStepperGap;
    down = &Small(row, name + "Down", "-", -downRight);
    return UiKit::PinnedLabel(*row.at, "Text" + name, "", Style::kSmallSize, Style::kText, {1, 1},
                              {-valueRight, row.y}, {kStepperValue, 110});
}

void BuildCalibration(Transform& parent) {
    GameObject& root = UiKit::Element(parent, "PopupCalibration");
    UiKit::Fill(root);
    root.AddComponent<Image>(Style::kScrim);
    root.AddComponent<Popup>(PopupCalibration::kPopupName, true);
    PopupCalibration& popup = root.AddComponent<PopupCalibration>();
    // The click track's source sits on the popup's own root, and its clip is set before the popup
    // is given the pointer.
    AudioSource& clicks = root.AddComponent<AudioSource>();
    clicks.SetClip(SoundBank::CalibrationClicks());
    popup.Clicks = &clicks;

    Image& panel = UiKit::Panel(root.transform(), "Panel", Style::kPanel, {0.5f, 0.5f}, {0, 0},
                                {kPanelWidth, 820});
    Transform& at = panel.transform();
    UiKit::PinnedLabel(at, "Heading", "AUDIO OFFSET", Style::kHeadingSize, Style::kText, {0.5f, 1},
                       {0, -60}, {900, 110});
    popup.TextStatus = &UiKit::PinnedLabel(at, "Status", "", Style::kSmallSize, Style::kText,
                                           {0.5f, 1}, {0, -260}, {900, 240});
    // Lights up as each click is heard, so a player who cannot hear well still sees the beat.
    Image& light = UiKit::Panel(at, "ClickLight", Style::kAccent, {0.5f, 1}, {0, -430}, {90, 90});
    light.SetRaycastTarget(false);
    light.gameObject().SetActive(false);
    popup.ClickLight = &light.gameObject();
    Button& start = UiKit::MakeButton(at, "ButtonStart", "START", UiKit::ButtonKind::Primary,
                                      Style::kButtonFontSize);
    UiKit::Pin(start.gameObject(), {0.5f, 0}, {0, 220}, {720, Style::kButtonHeight});
    popup.ButtonStart = &start;
    Button& close = UiKit::MakeButton(at, "ButtonClose", "DONE", UiKit::ButtonKind::Quiet,
                                      Style::kButtonFontSize);
    UiKit::Pin(close.gameObject(), {0.5f, 0}, {0, 50}, {720, 140});
    popup.ButtonClose = &close;
}

}  // namespace

PopupSettings& SettingsView::Build(Transform& parent, Transform& menuView) {
    GameObject& root = UiKit::Element(parent, "PopupSettings");
    UiKit::Fill(root);
    root.AddComponent<Image>(Style::kScrim);
    root.AddComponent<Popup>(PopupSettings::kPopupName, true);
    PopupSettings& popup = root.AddComponent<PopupSettings>();

    Button& open =
        UiKit::MakeButton(menuView, "ButtonSettings", "SETTINGS", UiKit::ButtonKind::Quiet, 34);
    UiKit::Pin(open.gameObject(), {1, 1}, {-30, -200}, {260, 90});
    popup.ButtonOpen = &open;
    // Has to follow the line above, as it is ButtonOpen that gets bound. That button lives in the
    // menu's view, outside this popup.
    popup.BindOpenButton();

    // Tall enough for the six rows above the close button, with a gap between them.
    Image& panel = UiKit::Panel(root.transform(), "Panel", Style::kPanel, {0.5f, 0.5f}, {0, 0},
                                {kPanelWidth, 1340});
    Transform& at = panel.transform();
    UiKit::Panel(at, "Edge", Style::kAccent, {0.5f, 1}, {0, 0}, {kPanelWidth, 10})
        .SetRaycastTarget(false);
    UiKit::PinnedLabel(at, "Heading", "SETTINGS", Style::kHeadingSize, Style::kText, {0.5f, 1},
                       {0, -60}, {900, 110});

    popup.TextMusic = &Stepper(MakeRow(at, "Music", "MUSIC", 0), "Music", popup.ButtonMusicDown,
                               popup.ButtonMusicUp);
    popup.TextEffects = &Stepper(MakeRow(at, "Effects", "EFFECTS", 1), "Effects",
                                 popup.ButtonEffectsDown, popup.ButtonEffectsUp);
    popup.TextOffset = &Stepper(MakeRow(at, "Offset", "AUDIO OFFSET", 2), "Offset",
                                popup.ButtonOffsetDown, popup.ButtonOffsetUp);
    // No caption on this row: the wide button names itself and belongs to the audio offset above
    // it.
    const Row calibrate = MakeRow(at, "Calibrate", "", 3);
    popup.ButtonCalibrate = &Small(calibrate, "ButtonCalibrate", "TAP ALONG", -40, 420);
    Button*& vibration = popup.ButtonVibration;
    // The button's own caption stays empty because its text is the setting's state, held in a
    // separate label that the popup can change. The flashing row works the same way.
    vibration = &Small(MakeRow(at, "Vibration", "VIBRATION", 4), "ButtonVibration", "", -40, 200);
    popup.TextVibration = &UiKit::Label(vibration->transform(), "State", "", 44, Style::kText);
    Button*& flashing = popup.ButtonReducedFlashing;
    flashing = &Small(MakeRow(at, "Flashing", "REDUCED FLASHING", 5), "ButtonReducedFlashing", "",
                      -40, 200);
    popup.TextReducedFlashing = &UiKit::Label(flashing->transform(), "State", "", 44, Style::kText);

    // Its top is 200 units above the panel's bottom, or 1140 below the top; the sixth row ends at
    // 1080, so one more row of 150 would run into it unless the panel grows.
    Button& close = UiKit::MakeButton(at, "ButtonClose", "CLOSE", UiKit::ButtonKind::Primary,
                                      Style::kButtonFontSize);
    UiKit::Pin(close.gameObject(), {0.5f, 0}, {0, 50}, {720, Style::kButtonHeight});
    popup.ButtonClose = &close;

    // Comes after the settings root, under the same parent, to lie over the settings when both are
    // open.
    BuildCalibration(parent);
    return popup;
}

}  // namespace vt
