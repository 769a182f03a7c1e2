#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeAdService.h"
#include "FakeSession.h"
#include "content/ProfileMgr.h"
#include "content/SongMgr.h"
#include "foundations/Config.h"
#include "foundations/SongData.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/services/NotificationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/GameEventBus.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "screens/Ingame.h"
#include "screens/IngameProgress.h"
#include "screens/Loading.h"
#include "screens/MainMenu.h"
#include "screens/PopupGiveUp.h"
#include "screens/PopupLoading.h"
#include "screens/Result.h"
#include "screens/Revival.h"
#include "screens/SelectSong.h"
#include "services/LocalNotification.h"

// The screens on a headless 1080 x 1920 engine: small layouts made in code with every field the
// screens read wired, a catalogue and a profile, a stand-in session that records what the
// screens ask of it, a fake ad network, and a log of the named game events raised. Views are
// built the way a scene has them: enabled once when built, then hidden until shown. The
// session's own tests hand the screens the real session instead (controls).
namespace vt::test {

class ScreenFixture : public UiFixture {
protected:
    struct SongEntry {
        // Not explicit, so a braced name alone makes an entry, as in ThreeSongs: unlocked, no
        // stars and the tag "hidden". An empty path is filled in later by CatalogueText, which
        // knows the entry's place in the list.
        SongEntry(std::string name, bool locked = false, int star = 0, std::string tag = "hidden",
                  std::string path = "")  // "songN" when empty
            : name(std::move(name)),
              locked(locked),
              star(star),
              tag(std::move(tag)),
              path(std::move(path)) {}
        std::string name;
        bool locked;
        int star;
        std::string tag;
        std::string path;
    };

    ScreenFixture() {
        ads = std::make_shared<FakeAdService>();
        // The engine and the test hold the same fake, so what a test sets on ads is what the
        // screens meet through the service.
        engine->SetService<AdService>(ads);
        engine->SetService<NotificationService>(
            std::make_shared<NotificationService>(dataDir.File("notifications.json")));
        // The listener writes through this, so it must not outlive the fixture. It keeps only the
        // name, one entry for each event raised, in the order they came.
        eventLog = engine->Service<GameEventBus>().AddListener(
            [this](const GameEventMessage& message) { events.push_back(message.eventName); });
        ui();
        canvas = &Canvas();
    }
    void TearDown() override {
        // These are statics shared by the tests of one process, so a value set by one test would
        // carry over into the next if it were not put back.
        Config::Remote = RemoteGameConfig{};
        Config::IsTestBuild = false;
        // Dropped before the base teardown, so nothing raised from there on reaches the log.
        eventLog.Reset();
        UiFixture::TearDown();
    }

    static std::vector<SongEntry> ThreeSongs() {
        // Tests rely on these places: indexes 0 and 2 are unlocked and index 1 is locked.
        return {{"First Song"}, {"Second Song", true}, {"Third Song"}};
    }
    static std::string CatalogueText(const std::vector<SongEntry>& entries) {
        // Written out by SongData itself, so the text has the form its own writer gives. The index
        // keeps the entries apart: the first becomes id0 with path song0, the third id2 with
        // song2. A path given by the test is kept as it is.
        SongData data;
        for (size_t i = 0; i < entries.size(); ++i) {
            SongInfo song;
            song.Id = "id" + std::to_string(i);
            song.Name = entries[i].name;
            song.Path = entries[i].path.empty() ? "song" + std::to_string(i) : entries[i].path;
            song.Locked = entries[i].locked;
            song.Star = entries[i].star;
            song.Tag = entries[i].tag;
            data.List.push_back(song);
        }
        return data.ToJsonText();
    }

    // The catalogue and the profile sharing its song list, as start-up leaves them.
    void MakeCatalogue(const std::vector<SongEntry>& entries = ThreeSongs(),
                       bool firstLaunch = false) {
        // Both components sit on one object, and the profile is given its song list before the
        // batch closes. The songs are loaded only afterwards.
        engine->BeginBatch();
        GameObject& object = Create("Songs");
        songs = &object.AddComponent<SongMgr>();
        profile = &object.AddComponent<ProfileMgr>();
        profile->SongMgr = songs;
        engine->EndBatch();
        LoadCatalogue(entries, firstLaunch);
    }
    // Uses the components MakeCatalogue created, so it cannot run first. The songs are loaded
    // before Init, and the first-launch mark is cleared after Init so that this setting comes
    // last.
    void LoadCatalogue(const std::vector<SongEntry>& entries, bool firstLaunch) {
        songs->LoadSong(CatalogueText(entries));
        profile->Init();
        if (!firstLaunch)
            profile->SetIsFirstLaunch(false);
    }
    // The songs pointer is null until MakeCatalogue has run, so ask for a song only after that.
    SongRef Song(int index) const { return songs->GetSong(index); }

    // Layout parts.
    GameObject& View(const std::string& name) {
        // Stretched over the canvas, so the anchors of its parts are fractions of the whole
        // screen: 0.25 across a width of 1080 is 270.
        GameObject& object = Create(name, &canvas->transform());
        object.AddComponent<RectTransform>().Stretch();
        return object;
    }
    Button& MakeButton(const std::string& name, Transform& parent, Vector2 anchor,
                       std::string clickEvent = {}) {
        GameObject& object = Element(name, &parent, anchor, {0, 0}, {200, 100});
        object.AddComponent<Image>();
        return object.AddComponent<Button>(std::move(clickEvent));
    }
    Text& MakeText(const std::string& name, Transform& parent, Vector2 anchor = {0.5f, 0.5f}) {
        return Element(name, &parent, anchor).AddComponent<Text>();
    }
    ProgressBar& MakeBar(const std::string& name, Transform& parent, Vector2 anchor) {
        return Element(name, &parent, anchor, {0, 0}, {800, 40}).AddComponent<ProgressBar>();
    }
    static std::shared_ptr<AudioClip> Silence(double seconds) {
        // The clip has two channels, so each frame takes two samples: 0.5 s gives 22050 frames and
        // 44100 zero samples. A leftover part of a frame is cut off.
        const auto frames = static_cast<size_t>(seconds * 44100);
        return AudioClip::Create("silence", AudioClip::Samples(frames * 2, 0), 2, 44100);
    }
    // Null counts as not visible, and so does an active object under a hidden parent. To ask about
    // an object inside a hidden view, read activeSelf instead.
    static bool Visible(const GameObject* object) { return object && object->activeInHierarchy(); }
    static bool Visible(const Component* part) { return part && Visible(&part->gameObject()); }
    void TapOn(const Component& part) {
        // The tap goes to a place on the screen and not to the part itself, so the part has to be
        // shown and laid out before this is called. Its own object must carry a RectTransform.
        Tap(part.GetComponent<RectTransform>()->screenRect().center());
    }
    // A view built enabled (its first enabling) and hidden until shown, as a scene has it.
    template <typename T>
    T& Built(T& view) {
        // Runs after the batch has closed, so the view has had its first enabling by now. The
        // first Show in a test is therefore its second.
        view.gameObject().SetActive(false);
        return view;
    }
    static void Show(Component& view) { view.gameObject().SetActive(true); }
    static void Hide(Component& view) { view.gameObject().SetActive(false); }
    // Runs frames until done holds, for at most 10 s of real time: loads finish on worker
    // threads, which the virtual clock does not wait for.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is asked before each frame, so one that already holds runs no frame at
        // all. The steady clock keeps the limit unaffected by changes to the system time.
        while (!done() && std::chrono::steady_clock::now() < end) {
            Frames(1);
            // Leaves the worker threads some real time between frames, instead of spinning through
            // frames while they load.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last frame before the limit still counts. The
        // callback can thus run again after it first held, and must give the same answer.
        return done();
    }
    int Count(const std::string& eventName) const {
        // Matches whole names and counts from the start of the test, since the log is not emptied
        // in between.
        return static_cast<int>(std::count(events.begin(), events.end(), eventName));
    }
    PopupManager& popups() { return engine->Service<PopupManager>(); }

    // One song cell: title, play face, unlock face with its caption, three star marks, the tag
    // badge and, when asked, the play button over the whole cell.
    static GameObject& BuildCell(Engine& e, Transform* parent, bool withPlayButton) {
        // Works from the engine and parent it is given and not from the fixture, so one builder
        // serves both the suggestion in MakeResult and the song template in MakeMainMenu.
        GameObject& root = e.CreateGameObject("Cell", parent);
        root.AddComponent<RectTransform>().SetSizeDelta({1000, 200});
        SelectSong& cell = root.AddComponent<SelectSong>();
        auto part = [&e](const std::string& name, Transform& under) -> GameObject& {
            GameObject& object = e.CreateGameObject(name, &under);
            object.AddComponent<RectTransform>();
            return object;
        };
        cell.Title = &part("Title", root.transform()).AddComponent<Text>();
        cell.ObjectPlay = &part("PlayFace", root.transform());
        cell.ObjectUnlock = &part("UnlockFace", root.transform());
        // A child of the unlock face, so the caption disappears with it when the play face is
        // shown instead.
        cell.ObjectWatchAds =
            &part("WatchAds", cell.ObjectUnlock->transform()).AddComponent<Text>();
        cell.ObjectStarContainer = &part("Stars", root.transform());
        // The marks and the best score share one container, so hiding that container hides them
        // together. The loop fills the array to its own size, leaving no mark unset.
        for (size_t i = 0; i < cell.m_ObjectStars.size(); ++i)
            cell.m_ObjectStars[i] = &part("Star", cell.ObjectStarContainer->transform());
        cell.TextBest = &part("Best", cell.ObjectStarContainer->transform()).AddComponent<Text>();
        cell.ObjectTag = &part("Tag", root.transform());
        cell.ObjectTagText = &part("TagText", cell.ObjectTag->transform()).AddComponent<Text>();
        cell.TextReason = &part("Reason", root.transform()).AddComponent<Text>();
        // The one part that starts switched off; a test that finds it visible knows the cell
        // turned it on.
        cell.TextReason->gameObject().SetActive(false);
        cell.ObjectListen = &part("Listen", root.transform());
        cell.TextListen = &part("Caption", cell.ObjectListen->transform()).AddComponent<Text>();
        // Without the button, ButtonPlay is not set here, and the caller has to put a Button on
        // the cell itself, as MakeResult does.
        if (withPlayButton) {
            // Over both faces: a locked cell's play asks for the unlock video.
            GameObject& button = part("PlayButton", root.transform());
            button.GetComponent<RectTransform>()->Stretch();
            button.AddComponent<Image>();
            cell.ButtonPlay = &button.AddComponent<Button>();
        }
        return root;
    }

    Ingame& MakeIngame() {
        engine->BeginBatch();
        GameObject& view = View("Ingame");
        Ingame& hud = view.AddComponent<Ingame>();
        hud.Session = controls;
        hud.ObjectTutorial = &Element("Tutorial", &view.transform());
        hud.TextScore = &MakeText("Score", view.transform(), {0.5f, 0.95f});
        hud.TextCombo = &MakeText("Combo", view.transform(), {0.5f, 0.7f});
        hud.TextCountdown = &MakeText("Countdown", view.transform(), {0.5f, 0.5f});
        hud.TextComboCount = &MakeText("ComboCount", view.transform(), {0.5f, 0.65f});
        hud.TextSongName = &MakeText("SongName", view.transform(), {0.5f, 0.6f});
        hud.TextCoach = &MakeText("Coach", view.transform(), {0.5f, 0.55f});
        // This text and the controls text hang under the tutorial object, so they come and go with
        // it.
        hud.TextTapToRide = &MakeText("TapToRide", hud.ObjectTutorial->transform());
        hud.TextControls = &MakeText("Controls", hud.ObjectTutorial->transform());
        hud.ObjectLifeContainer = &Element("Lives", &view.transform(), {0.1f, 0.95f}).transform();
        // A function and not an object: each call makes a new life icon under the parent it is
        // given. The container itself starts with no icons.
        hud.ObjectLife = [](Engine& e, Transform* parent) -> GameObject& {
            GameObject& icon = e.CreateGameObject("Life", parent);
            icon.AddComponent<RectTransform>().SetSizeDelta({100, 100});
            icon.AddComponent<Image>();
            return icon;
        };
        GameObject& bar = Element("Progress", &view.transform(), {0.5f, 0.85f}, {0, 0}, {800, 40});
        // The sound, the progress component and the bar sit on one object, while the flyer and the
        // stars are its children.
        bar.AddComponent<AudioSource>().SetClip(Silence(0.1));
        IngameProgress& progress = bar.AddComponent<IngameProgress>();
        progress.ProgessBar = &bar.AddComponent<ProgressBar>();
        progress.Flyer = &Create("Flyer", &bar.transform()).AddComponent<ParticleSystem>();
        for (int i = 0; i < 3; ++i)
            progress.Stars.push_back(
                &Create("Star", &bar.transform()).AddComponent<ParticleSystem>());
        hud.IngameProgress = &progress;
        hud.ButtonGiveUp = &MakeButton("Pause", view.transform(), {0.9f, 0.95f});
        engine->EndBatch();
        return Built(hud);
    }

    PopupGiveUp& MakeGiveUpPopup() {
        engine->BeginBatch();
        // Placed under the canvas and not under a view, so hiding a view does not hide the popup.
        GameObject& object =
            Element("GiveUp", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {800, 600});
        object.AddComponent<Image>();
        // The false keeps the popup open when the back key is pressed; closing it is left to other
        // means than that key.
        object.AddComponent<Popup>(PopupGiveUp::kPopupName, false);
        PopupGiveUp& popup = object.AddComponent<PopupGiveUp>();
        popup.Session = controls;
        // Anchors at a quarter and three quarters of a box 800 wide put the buttons 400 apart,
        // twice their width of 200, so they do not overlap.
        popup.ButtonBack = &MakeButton("Back", object.transform(), {0.25f, 0.5f});
        popup.ButtonGiveUp = &MakeButton("GiveUpRun", object.transform(), {0.75f, 0.5f});
        engine->EndBatch();
        return popup;
    }

    Revival& MakeRevival() {
        engine->BeginBatch();
        GameObject& view = View("Revival");
        Revival& revival = view.AddComponent<Revival>();
        revival.ProgressBar = &MakeBar("Completion", view.transform(), {0.5f, 0.8f});
        revival.TextPercent = &MakeText("Percent", view.transform(), {0.5f, 0.7f});
        revival.ProgressCountdown = &MakeBar("Countdown", view.transform(), {0.5f, 0.5f});
        // This button and the next are made with click event names, which lets the event log tell
        // the two choices apart.
        revival.ButtonWatchAds =
            &MakeButton("WatchAds", view.transform(), {0.5f, 0.3f}, "revival_click");
        revival.ButtonNoThanks =
            &MakeButton("NoThanks", view.transform(), {0.5f, 0.1f}, "revival_no_thanks");
        engine->EndBatch();
        return Built(revival);
    }

    Result& MakeResult() {
        engine->BeginBatch();
        GameObject& view = View("Result");
        Result& result = view.AddComponent<Result>();
        result.Session = controls;
        // The cell comes without a play button of its own. Its root gets the Image and the Button
        // below, so the whole suggestion is what a test taps.
        GameObject& suggestion = BuildCell(*engine, &view.transform(), false);
        suggestion.AddComponent<Image>();
        suggestion.AddComponent<Button>();
        result.SuggestSong = &suggestion;
        result.ObjectTitle = &MakeText("Title", view.transform(), {0.5f, 0.9f});
        GameObject& score = Element("Score", &view.transform(), {0.5f, 0.8f});
        score.AddComponent<Text>();
        AudioSource& counting = score.AddComponent<AudioSource>();
        counting.SetClip(Silence(0.5));
        // The count lasts two seconds and the clip only half a second, so it has to loop. Played
        // once, it would be over at 1 s, when the score test expects to hear it.
        counting.SetLoop(true);
        result.ObjectScore = &score;
        for (int i = 0; i < 3; ++i) {
            // The stars stand at 0.25, 0.5 and 0.75 across. Their order in ObjectStars is the
            // order in which they light.
            GameObject& star = Element("Star", &view.transform(), {0.25f + 0.25f * i, 0.7f});
            star.AddComponent<ParticleSystem>();
            // At 0.1 s the sound ends well before the next star, which follows half a second
            // later.
            star.AddComponent<AudioSource>().SetClip(Silence(0.1));
            result.ObjectStars.push_back(&star);
        }
        result.ObjectFlow1 = &Element("Flow1", &view.transform(), {0.5f, 0.2f});
        result.ObjectFlow2 = &Element("Flow2", &view.transform(), {0.5f, 0.1f});
        result.TextBest = &MakeText("Best", view.transform(), {0.25f, 0.75f});
        result.ObjectNewBest = &Element("NewBest", &view.transform(), {0.75f, 0.75f});
        engine->EndBatch();
        return Built(result);
    }

    Loading& MakeLoading() {
        engine->BeginBatch();
        GameObject& view = View("Loading");
        Loading& loading = view.AddComponent<Loading>();
        loading.Session = controls;
        loading.LoadingBar = &MakeBar("Bar", view.transform(), {0.5f, 0.5f});
        loading.TextInfo = &MakeText("Info", view.transform(), {0.5f, 0.45f});
        loading.ObjectError =
            &Element("Error", &view.transform(), {0.5f, 0.3f}, {0, 0}, {600, 300});
        // The hint and the reload button belong to the error box and are visible only with it. The
        // back button hangs from the view, so it does not depend on an error being shown.
        loading.TextHint = &MakeText("Hint", loading.ObjectError->transform(), {0.5f, 0.8f});
        loading.ButtonReload =
            &MakeButton("Reload", loading.ObjectError->transform(), {0.5f, 0.5f});
        loading.ButtonBack = &MakeButton("Back", view.transform(), {0.1f, 0.95f});
        engine->EndBatch();
        return Built(loading);
    }

    PopupLoading& MakeLoadingPopup() {
        engine->BeginBatch();
        GameObject& object =
            Element("AdWait", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {800, 600});
        object.AddComponent<Image>();
        // The true makes the popup hide on the back key, the opposite of the give-up popup.
        object.AddComponent<Popup>(PopupLoading::kPopupName, true);
        PopupLoading& popup = object.AddComponent<PopupLoading>();
        // The spinner and the message are separate objects, so either can be shown without the
        // other.
        popup.LoadingIcon = &Element("Spinner", &object.transform());
        popup.LoadingMessage = &Element("Message", &object.transform(), {0.5f, 0.7f});
        popup.LoadingMessage->AddComponent<Text>("No video available");
        popup.ButtonClose = &MakeButton("Close", object.transform(), {0.5f, 0.2f});
        engine->EndBatch();
        return popup;
    }

    MainMenu& MakeMainMenu() {
        engine->BeginBatch();
        GameObject& view = View("MainMenu");
        view.AddComponent<LocalNotification>();
        MainMenu& menu = view.AddComponent<MainMenu>();
        menu.Session = controls;
        // Copied as it stands now, so MakeCatalogue has to run first or the menu is handed a null
        // profile.
        menu.Profiles = profile;
        // Each call builds one cell with its own play button, which the result's suggestion goes
        // without.
        menu.SongTemplate = [](Engine& e, Transform* parent) -> GameObject& {
            return BuildCell(e, parent, true);
        };
        menu.Privacy = [](Engine& e, Transform* parent) -> GameObject& {
            GameObject& entry = e.CreateGameObject("Privacy", parent);
            entry.AddComponent<RectTransform>().SetSizeDelta({1000, 100});
            entry.AddComponent<Image>();
            entry.AddComponent<Button>("privacy");
            return entry;
        };
        menu.MainAudio = &view.AddComponent<AudioSource>();
        menu.Particle = &Create("PreviewEffect", &view.transform()).AddComponent<ParticleSystem>();
        menu.ButtonQuickPlay = &MakeButton("QuickPlay", view.transform(), {0.5f, 0.05f});
        menu.QuickPlayTitle = &MakeText("QuickPlayTitle", view.transform(), {0.5f, 0.12f});
        // The tab button, its mark and the entry in kTabs share one index, and the three must stay
        // in step. Index 0 stands at 0.2 across and index 1 at 0.5.
        for (size_t i = 0; i < MainMenu::kTabs.size(); ++i) {
            Button& tab = MakeButton(MainMenu::TabName(MainMenu::kTabs[i]), view.transform(),
                                     {0.2f + 0.3f * static_cast<float>(i), 0.97f});
            menu.ButtonTabs[i] = &tab;
            menu.ObjectTabMarks[i] = &Element("Chosen", &tab.transform());
        }
        GameObject& list = Element("Songs", &view.transform(), {0.5f, 0.6f}, {0, 0}, {1080, 1200});
        // The menu is given the list's content transform and not the list's own, so cells parented
        // to it become part of the scrolled content.
        menu.ScrollView = &list.AddComponent<ScrollList>().contentTransform();
        GameObject& rider = Create("MenuRider", &view.transform());
        UICharacter& character = rider.AddComponent<UICharacter>();
        character.PSFire = &Create("Fire", &rider.transform()).AddComponent<ParticleSystem>();
        menu.UICharacter = &character;
        engine->EndBatch();
        return Built(menu);
    }

    std::shared_ptr<FakeAdService> ads;
    // Declared before the subscription and so destroyed after it, which means the listener cannot
    // outlast the list it writes to.
    std::vector<std::string> events;
    Subscription eventLog;
    GameObject* canvas = nullptr;
    // Null until MakeCatalogue, like the profile below. Both only point at components on an engine
    // object and own nothing.
    SongMgr* songs = nullptr;
    ProfileMgr* profile = nullptr;
    FakeSession session;
    // What the screens made from here are handed as their session.
    SessionControls* controls = &session;
};

}  // namespace vt::test
