/*
 * Builds two things that live under different parents: a button on the menu's view and the folder
 * dialog under the UI root. PopupSongsFolder, on the dialog's root, ties them together, holding
 * the folder's path, the button and the labels to fill in. The path is worked out once, while
 * building.
 */
#include "app/ui/OwnSongsEntry.h"

#include <filesystem>
#include <string>

#include "app/OwnSongs.h"
#include "app/ui/FitText.h"
#include "app/ui/Style.h"
#include "app/ui/UiKit.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "screens/PopupSongsFolder.h"

namespace vt {
namespace {

// Leaves 40 units on both sides of the 880-wide texts and 30 beside the heading.
constexpr float kPanelWidth = 960;

// The whole path of the songs folder, as the player's own songs find it.
std::string SongsFolder(const Application& application) {
    std::error_code code;
    // A relative data path is resolved against the working directory, so the player sees a full
    // one. With the error code passed in, a file system failure is reported there and not thrown
    // as a filesystem_error.
    return std::filesystem::absolute(application.persistentDataPath(), code).string() + "/" +
           OwnSongs::FolderName;
}

}  // namespace

PopupSongsFolder& OwnSongsEntry::Build(Transform& ui, Transform& menuView) {
    const UiKit::Dialog dialog =
        UiKit::MakeDialog(ui, "PopupSongsFolder", PopupSongsFolder::kPopupName, true,
                          {kPanelWidth, 860}, Style::kTeal);
    PopupSongsFolder& popup = dialog.root.AddComponent<PopupSongsFolder>();
    popup.Folder = SongsFolder(dialog.root.engine().application());

    Button& open = UiKit::MakeButton(menuView, "OwnSongsFolder", kCaption, UiKit::ButtonKind::Quiet,
                                     Style::kSmallSize);
    // Top left, across from the settings: the list's own row holds the tab selector.
    UiKit::Pin(open.gameObject(), {0, 1}, {30, -200}, {360, 90});
    popup.ButtonOpen = &open;
    // Comes after ButtonOpen is set, since the button sits on the menu, outside the dialog, and
    // the popup knows it only through that field.
    popup.BindOpenButton();

    Transform& at = dialog.panel;
    UiKit::PinnedLabel(at, "Heading", "YOUR SONGS", Style::kHeadingSize, Style::kText, {0.5f, 1},
                       {0, -60}, {900, 110});
    Text& how = UiKit::PinnedLabel(
        at, "How", "Put MIDI files (.mid) in this folder\nand they appear in the song list:",
        Style::kSmallSize, Style::kTextMuted, {0.5f, 1}, {0, -190}, {880, 110});
    // Two lines match the one line break in the text. This relies on PinnedLabel giving its label
    // a FitText.
    how.GetComponent<FitText>()->MaxLines = 2;
    // The path in full, over as many lines as it takes.
    popup.TextPath = &UiKit::PinnedLabel(at, "Path", "", Style::kSmallSize, Style::kTeal, {0.5f, 1},
                                         {0, -320}, {880, 180});
    // Four lines share a box 180 units high, about 45 each; the box ends at 500, 10 units above
    // the line for the copied note.
    popup.TextPath->GetComponent<FitText>()->MaxLines = 4;
    popup.TextCopied = &UiKit::PinnedLabel(at, "Copied", "", Style::kSmallSize, Style::kTextMuted,
                                           {0.5f, 1}, {0, -510}, {880, 60});
    Button& close = UiKit::MakeButton(at, "ButtonClose", "DONE", UiKit::ButtonKind::Primary,
                                      Style::kButtonFontSize);
    UiKit::Pin(close.gameObject(), {0.5f, 0}, {0, 50}, {720, Style::kButtonHeight});
    popup.ButtonClose = &close;
    return popup;
}

}  // namespace vt
