/*
 * Drives the menu's songs-folder button from click to outcome, with the application's folder
 * opener and clipboard replaced by functions that record what they are given. The fixture reaches
 * the menu and finds the button and the popup; each test then sets whether opening succeeds and
 * clicks. Success must leave the popup hidden, and failure must show it with the folder's path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/MenuSceneFixture.h"
#include "app/OwnSongs.h"
#include "app/ui/OwnSongsEntry.h"
#include "platform/engine/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/PopupSongsFolder.h"

namespace vt::test {
namespace {

class OwnSongsEntryTest : public MenuSceneFixture {
protected:
    void SetUp() override {
        MenuSceneFixture::SetUp();
        // The opener reads opens when it is called, so a test can make it fail after SetUp.
        engine->application().SetFolderOpener([this](const std::string& url) {
            opened.push_back(url);
            return opens;
        });
        ASSERT_TRUE(ReachMenu());
        button = Part(View(MainScene::kMainMenuView), "OwnSongsFolder").GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        popup = engine->FindObjectOfType<PopupSongsFolder>(true);
        ASSERT_NE(popup, nullptr);
    }
    std::string Folder() const {
        return std::filesystem::absolute(dataDir.path()).string() + "/" + OwnSongs::FolderName;
    }

    std::vector<std::string> opened;
    bool opens = true;
    Button* button = nullptr;
    PopupSongsFolder* popup = nullptr;
};

TEST_F(OwnSongsEntryTest, TheButtonOpensTheSongsFolderInTheFileManager) {
    EXPECT_EQ(button->GetComponentInChildren<Text>(true)->text(), OwnSongsEntry::kCaption);
    button->Click();
    Frames(1);
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + Folder()});
    EXPECT_FALSE(Shown(PopupSongsFolder::kPopupName));
}

// Where nothing opens the folder, the player is shown its whole path, which is put on the
// clipboard when there is one; without a clipboard the popup does not claim a copy.
TEST_F(OwnSongsEntryTest, WhereNothingOpensTheFolderItsPathIsShownAndCopied) {
    opens = false;
    // The clipboard round has to come first: its function refers to that round's copied, and the
    // next round replaces it before clicking. The second round also shows that the copied text
    // left by the first is cleared.
    for (const bool clipboard : {true, false}) {
        SCOPED_TRACE(clipboard ? "with a clipboard" : "without one");
        std::string copied;
        if (clipboard)
            engine->application().SetClipboard([&copied](const std::string& t) { copied = t; });
        else
            engine->application().SetClipboard({});
        button->Click();
        Seconds(0.5);
        EXPECT_TRUE(Shown(PopupSongsFolder::kPopupName));
        EXPECT_EQ(popup->TextPath->text(), Folder());
        EXPECT_TRUE(popup->TextPath->gameObject().activeInHierarchy());
        EXPECT_EQ(copied, clipboard ? Folder() : "");
        EXPECT_EQ(popup->TextCopied->text(), clipboard ? PopupSongsFolder::kCopiedText : "");
        // Closed again so that the next round starts from a hidden popup and its Shown check means
        // something.
        popup->ButtonClose->Click();
        Seconds(0.5);
        EXPECT_FALSE(Shown(PopupSongsFolder::kPopupName));
    }
}

}  // namespace
}  // namespace vt::test
