#pragma once

#include <array>
#include <memory>
#include <vector>

#include "content/Difficulty.h"
#include "content/SongList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/ScrollList.h"

namespace vt {

class AudioClip;
class AudioSource;
class Button;
class Camera;
class GameObject;
class ParticleSystem;
class ProfileMgr;
class ScrollList;
class SelectSong;
class SessionControls;
class Text;
class Transform;
class UICharacter;

// The main menu: the scrolling list of song cells in catalogue order with the privacy entry
// after them, the quick-play button for the song whose preview is playing, and the menu rider,
// whose flame fires on the loud parts of the preview. A play request from a cell becomes the
// session's song and the game event "select_song"; a locked song is unlocked by a rewarded video.
//
// The list recycles its cells: only the songs in the list's window and a few either side have a
// cell, and a cell scrolled away shows the song scrolled in (title, stars, lock face, tag), so a
// catalogue of thousands of songs costs a frame what a dozen do. What the menu changes on a song
// (an unlock, a new badge taken off) is kept by song, not by cell, and a cell shows it whenever
// it is bound to that song.
//
// A song that cannot be played (a file of the player's own that is no song) is listed with its
// reason but is never played, previewed or offered by the quick-play button.
//
// A small selector chooses the tab the songs are played on (Easy, Medium or Hard); the choice is
// kept in the key-value store, handed to the session, and the cells show that tab's stars and
// best score.
class MainMenu : public Component {
public:
    // Shown on the quick-play caption when the catalogue has no song.
    static constexpr const char* kNoSongsText = "No songs available";
    static constexpr int kSpectrumSamples = 512;
    // The level over the range seen so far above which the flame fires.
    static constexpr float kFireRatio = 0.75f;
    // Where the chosen tab is kept, as the difficulty's number.
    static constexpr const char* KEY_TAB = "menu_tab";
    // The tabs the selector offers, in its order.
    static constexpr std::array<Difficulty, 3> kTabs{Difficulty::Easy, Difficulty::Normal,
                                                     Difficulty::Advanced};
    // The selector's caption of a tab ("EASY", "MEDIUM", "HARD").
    static const char* TabName(Difficulty tab);

    // References set in the view layout.
    Prefab SongTemplate;  // one song cell; carries a SelectSong on its root
    Prefab Privacy;       // the privacy-policy entry after the last cell
    AudioSource* MainAudio = nullptr;
    ParticleSystem* Particle = nullptr;
    Button* ButtonQuickPlay = nullptr;
    Text* QuickPlayTitle = nullptr;
    Transform* ScrollView = nullptr;
    vt::UICharacter* UICharacter = nullptr;
    // The selector: one button per tab of kTabs, and the mark each shows while it is chosen.
    std::array<Button*, kTabs.size()> ButtonTabs{};
    std::array<GameObject*, kTabs.size()> ObjectTabMarks{};
    // References set in the scene: the session (handed on to every song cell), the profile the
    // cells' locks come from, and the gameplay camera the menu switches off.
    SessionControls* Session = nullptr;
    ProfileMgr* Profiles = nullptr;
    Camera* GameCamera = nullptr;

    // The song cells made so far, in the order made: one per song for a list that fits the window
    // and its margin, no more than that for a longer one.
    std::vector<GameObject*> mObjectSongs;
    // The cell showing the song whose preview loaded last, while one does.
    SelectSong* mSongCurrent = nullptr;
    float m_AverageMin = 9999;
    float m_AverageMax = 0;
    bool mIsStarted = false;

    // Builds the list once per run of the application; later calls change nothing. ScrollView
    // must be the content of a ScrollList.
    void CreateSongList(const SongVector& songs);
    // The list changed while the menu is up (a song of the player's own came, went or was made):
    // the rows follow it.
    void RefreshSongList(const SongVector& songs);
    // Unlocks catalogue song index in the profile, on its cell when it has one, and starts it.
    void UnLockSong(int index);
    // Takes a "new" badge off song index, now and whenever its cell shows it again.
    void TagSelected(int index);
    // Shows the current stars, best score and tag of song index on its cell (a cell bound later
    // reads them anyway).
    void RefreshSongProgressInfo(int index);
    // The back key on the menu with no popup up: asks whether to quit (the popup "Quit").
    void AskToQuit();
    // Chooses the tab: kept, handed to the session and shown on every cell.
    void SetTab(Difficulty tab);
    Difficulty tab() const { return mTab; }
    void OnPlay(SelectSong& cell);
    void OnSelect(SelectSong& cell);
    void OnListen(SelectSong& cell);
    // The cell showing catalogue song index, or none: a song scrolled away has none.
    SelectSong* GetCell(int index) const;
    // The catalogue index of the song a cell shows, or -1.
    int IndexOf(const SelectSong& cell) const;
    int songCount() const { return static_cast<int>(mSongs.size()); }
    // Scrolls the list the least that shows song index whole.
    void ShowSong(int index);
    // The song the quick-play button names: the last one played, or the first that can be
    // played when that one cannot; -1 when none can.
    int QuickPlayIndex() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ShowLastPlayedSong();
    void FirstShowing();
    GameObject& MakeCell(Transform& content);
    ScrollList::Rows SongRows();
    void BindCell(GameObject& object, int index);
    // The chosen tab's stars and best score of song index on cell, and its badge unless the menu
    // took it off.
    void ShowProgress(SelectSong& cell, int index) const;
    void LoadTab();
    void ShowTabMarks();
    bool IsLockedAt(int index) const;
    bool IsSong(int index) const;
    bool IsPlayableSong(int index) const;
    // Marks the cell of the preview that plays, and only that one.
    void ShowPlaying();
    void RequestPreview(int index, const SongRef& song);
    void InstallPreview(int index, const SongRef& song, std::shared_ptr<AudioClip> clip);
    void PlayPreviewed();
    // Stops the preview and lets its song go (it turned out not to be playable).
    void ForgetPreview();
    void UpdateSpectrum();

    SongVector mSongs;
    ScrollList* mList = nullptr;
    std::vector<bool> mUnlocked;    // by catalogue index: unlocked on this menu
    std::vector<bool> mTagCleared;  // by catalogue index: the new badge was taken off
    // The song whose preview loaded last, and its catalogue index (-1: not in the catalogue).
    SongRef mPreviewSong;
    int mPreviewIndex = -1;
    // The song the quick-play caption names (-1: none).
    int mQuickPlayIndex = -1;
    bool mFirstShowingDone = false;
    Difficulty mTab = Difficulty::Easy;
    Subscription mOnPlay;
    Subscription mOnSelect;
    Subscription mOnListen;
};

}  // namespace vt
