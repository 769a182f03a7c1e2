/*
 * Fills a scroll list with the catalogue's songs, plays a preview of one of them and passes a
 * chosen song to the session. CreateSongList has to run first, because the showing code returns
 * early until it has set mIsStarted. From then on the list calls MakeCell and BindCell as rows
 * come into its window, and BindCell redraws a cell from state kept by song index. Cell events
 * lead through OnListen to an audio load that ends in InstallPreview, or through OnPlay to the
 * session. The quick-play button starts the song of the installed preview, and Update turns that
 * preview's spectrum into the rider's flame.
 */
#include "screens/MainMenu.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "content/ProfileMgr.h"
#include "content/StreamingAssetLoader.h"
#include "foundations/PlayerActions.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/PopupManager.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "screens/PopupQuit.h"
#include "screens/SelectSong.h"
#include "screens/SessionControls.h"
#include "screens/ViewKit.h"
#include "services/LocalNotification.h"

namespace vt {
namespace {

// Whether catalogue song index is locked: the profile decides; a song the profile does not know
// (a list handed in that is not the profile's) keeps its own flag.
bool IsLocked(ProfileMgr* profile, int index, const SongInfo& song) {
    if (!profile)
        return song.Locked;
    try {
        return profile->IsSongLocked(index);
    } catch (const std::out_of_range&) {
        return song.Locked;
    }
}

}  // namespace

const char* MainMenu::TabName(Difficulty tab) {
    switch (tab) {
        case Difficulty::Easy:
            return "EASY";
        case Difficulty::Normal:
            return "MEDIUM";
        case Difficulty::Advanced:
            return "HARD";
        // A difficulty outside kTabs still gets a printable caption, so callers need no null
        // check.
        default:
            return "?";
    }
}

// The events belong to the SelectSong class and not to one cell, so handlers set up here also
// serve cells made later. They are told the cell, and work out its song from that.
void MainMenu::Awake() {
    mOnPlay = Subscription(SelectSong::onPlay, [this](SelectSong& cell) { OnPlay(cell); });
    mOnSelect = Subscription(SelectSong::onSelect, [this](SelectSong& cell) { OnSelect(cell); });
    mOnListen = Subscription(SelectSong::onListen, [this](SelectSong& cell) { OnListen(cell); });
}

void MainMenu::CreateSongList(const SongVector& songs) {
    if (mIsStarted)
        return;
    // The songs and both flag vectors must be in place before SetRows, because BindCell indexes
    // them without a bounds check.
    mSongs = songs;
    mUnlocked.assign(mSongs.size(), false);
    mTagCleared.assign(mSongs.size(), false);
    // The tab is read before the rows exist: cells bound earlier would show the stars of the
    // default Easy tab.
    LoadTab();
    mList = ScrollView ? ScrollView->gameObject().GetComponentInParent<ScrollList>() : nullptr;
    // The search goes up through the parents and may find a list that scrolls some other content.
    // Cells are parented to the list's own content, so such a list is turned down.
    if (mList && &mList->contentTransform() != ScrollView)
        mList = nullptr;
    if (!mList) {
        Log::Error(
            "MainMenu: the song cells' parent is not the content of a scroll list; no cells");
    } else if (SongTemplate) {
        mList->SetRows(SongRows());
    }
    if (Privacy)
        engine().Instantiate(Privacy, ScrollView);
    if (mSongs.empty())
        Log::Warning("MainMenu: the catalogue has no songs");
    // Set last, as it opens OnEnable, Start and RefreshSongList, which rely on all that is set up
    // above.
    mIsStarted = true;
}

// The count is fixed when the rows are described, so a change in the size of mSongs needs a new
// SetRows, as RefreshSongList does. The release callback drops mSongCurrent when its cell is given
// up, since that cell may go on to show another song.
ScrollList::Rows MainMenu::SongRows() {
    ScrollList::Rows rows;
    rows.count = static_cast<int>(mSongs.size());
    rows.make = [this](Transform& content) -> GameObject& { return MakeCell(content); };
    rows.bind = [this](GameObject& cell, int index) { BindCell(cell, index); };
    rows.release = [this](GameObject& cell) {
        if (mSongCurrent && &mSongCurrent->gameObject() == &cell)
            mSongCurrent = nullptr;
    };
    return rows;
}

void MainMenu::RefreshSongList(const SongVector& songs) {
    if (!mIsStarted)
        return;
    mSongs = songs;
    // Flags already set stay at their index, and entries past the old end start as false. The
    // sizes must match mSongs again before SetRows binds cells.
    mUnlocked.resize(mSongs.size(), false);
    mTagCleared.resize(mSongs.size(), false);
    // Only the index is dropped here. The song itself stays in mPreviewSong, so quick play can
    // still start it and then goes by the song's own Locked flag.
    if (!IsSong(mPreviewIndex))
        mPreviewIndex = -1;
    if (mList && SongTemplate)
        mList->SetRows(SongRows());
    // A song made meanwhile may have turned out not to be playable: the quick play and the
    // preview go to one that is.
    const bool previewGone = mPreviewSong && !mPreviewSong->IsPlayable();
    // A hidden menu can skip this, because OnEnable calls ShowLastPlayedSong at its next showing.
    if (gameObject().activeInHierarchy() && (previewGone || QuickPlayIndex() != mQuickPlayIndex))
        ShowLastPlayedSong();
}

// The object is returned even without a SelectSong, since the list needs a cell for its row;
// BindCell then leaves it as it is.
GameObject& MainMenu::MakeCell(Transform& content) {
    GameObject& object = engine().Instantiate(SongTemplate, &content);
    if (SelectSong* cell = object.GetComponent<SelectSong>())
        cell->Session = Session;
    else
        Log::Error("MainMenu: the song cell template has no SelectSong");
    mObjectSongs.push_back(&object);
    return object;
}

void MainMenu::BindCell(GameObject& object, int index) {
    SelectSong* cell = object.GetComponent<SelectSong>();
    if (!cell)
        return;
    // The cell may still be recorded as the preview's from the song it showed before. That is
    // cleared first and set again below if the new index is the preview's.
    if (mSongCurrent == cell)
        mSongCurrent = nullptr;
    const SongRef& song = mSongs[static_cast<size_t>(index)];
    if (!song) {
        // A hole in the list handed in: its row stays empty.
        object.SetActive(false);
        return;
    }
    cell->SetSongInfo(song);
    ShowProgress(*cell, index);
    // Both faces are set explicitly, as a recycled cell arrives with the lock state of its
    // previous song. The same holds for the playing mark below.
    if (IsLockedAt(index))
        cell->Lock();
    else
        cell->UnLock();
    if (index == mPreviewIndex)
        mSongCurrent = cell;
    cell->SetPlaying(index == mPreviewIndex && MainAudio && MainAudio->clip());
}

// True for an index in range whose entry is not a hole. Methods that index mSongs directly count
// on this test having been made first.
bool MainMenu::IsSong(int index) const {
    return index >= 0 && index < songCount() && mSongs[static_cast<size_t>(index)];
}

bool MainMenu::IsPlayableSong(int index) const {
    return IsSong(index) && mSongs[static_cast<size_t>(index)]->IsPlayable();
}

// Without a session, song 0 stands in for the last one played. If song 4 was last but cannot be
// played, the search starts at 0 and not at 5, so the earliest playable song wins.
int MainMenu::QuickPlayIndex() const {
    const int last = Session ? Session->GetLastSongIndex() : 0;
    if (IsPlayableSong(last))
        return last;
    for (int index = 0; index < songCount(); ++index) {
        if (IsPlayableSong(index))
            return index;
    }
    return -1;
}

// The caller must have checked the index and that its entry holds a song. An unlock made on this
// menu outranks the profile, so it also holds when there is no profile or the profile does not
// know the song.
bool MainMenu::IsLockedAt(int index) const {
    return !mUnlocked[static_cast<size_t>(index)] &&
           IsLocked(Profiles, index, *mSongs[static_cast<size_t>(index)]);
}

SelectSong* MainMenu::GetCell(int index) const {
    if (!mList || !IsSong(index))
        return nullptr;
    GameObject* object = mList->CellOf(index);
    return object ? object->GetComponent<SelectSong>() : nullptr;
}

int MainMenu::IndexOf(const SelectSong& cell) const {
    if (mList) {
        if (const int row = mList->RowOf(cell.gameObject()); row >= 0)
            return row;
    }
    // A cell of the menu's songs that is not one of the list's (or a recycled one not bound now).
    const auto found = std::find(mSongs.begin(), mSongs.end(), cell.GetSongInfo());
    // The cell's song is tested as well as the search result, because a cell without a song would
    // otherwise match a hole in the list.
    return cell.GetSongInfo() && found != mSongs.end() ? static_cast<int>(found - mSongs.begin())
                                                       : -1;
}

void MainMenu::ShowSong(int index) {
    if (mList && IsSong(index))
        mList->ScrollToRow(index);
}

void MainMenu::OnEnable() {
    if (!mIsStarted)
        return;
    // The run just played may have changed its song's stars or lock.
    if (mList)
        mList->RebindRows();
    ShowLastPlayedSong();
    // This has to follow ShowLastPlayedSong, which starts no preview while the profile still says
    // first launch. FirstShowing clears that flag and starts song 0, so in the other order a
    // preview would be requested on top of it.
    if (!mFirstShowingDone)
        FirstShowing();
}

void MainMenu::Start() {
    // The first showing needs the list; a view that was up before the list existed waits for
    // its next showing.
    if (mIsStarted && !mFirstShowingDone)
        FirstShowing();
}

void MainMenu::ShowLastPlayedSong() {
    const int index = QuickPlayIndex();
    // Kept so that RefreshSongList can tell whether the quick play's choice has changed since it
    // was last shown.
    mQuickPlayIndex = index;
    if (mPreviewSong && !mPreviewSong->IsPlayable())
        ForgetPreview();
    if (index < 0) {
        if (QuickPlayTitle)
            QuickPlayTitle->SetText(kNoSongsText);
        ViewKit::DisableGameCamera(GameCamera, engine());
        return;
    }
    const SongRef& song = mSongs[static_cast<size_t>(index)];
    ShowSong(index);
    // On a first launch no preview is requested, as the first song is about to start. Otherwise
    // the request goes through the song's cell, or straight to RequestPreview when the song has no
    // cell at the moment.
    if (!Profiles || !Profiles->IsFirstLaunch()) {
        if (SelectSong* cell = GetCell(index))
            cell->Listen();
        else
            RequestPreview(index, song);
    }
    if (QuickPlayTitle)
        QuickPlayTitle->SetText(ViewKit::Upper(song->Name));
    ViewKit::DisableGameCamera(GameCamera, engine());
}

void MainMenu::FirstShowing() {
    mFirstShowingDone = true;
    if (Profiles && Profiles->IsFirstLaunch()) {
        if (IsSong(0)) {
            // The flag is cleared and saved before the song starts, so the profile no longer says
            // first launch once the ride is under way.
            Profiles->SetIsFirstLaunch(false);
            Profiles->Save();
            UnLockSong(0);
        } else {
            // Kept for a later start that has songs, so that it still starts the first one.
            Log::Warning("MainMenu: first launch without songs; the first song starts later");
        }
    }
    ViewKit::BindClick(ButtonQuickPlay, *this, [this] { PlayPreviewed(); });
    // The tab is copied into the handler, because the loop's index is gone by the time a button is
    // clicked.
    for (size_t i = 0; i < kTabs.size(); ++i)
        ViewKit::BindClick(ButtonTabs[i], *this, [this, tab = kTabs[i]] { SetTab(tab); });
    if (auto* notification = GetComponent<LocalNotification>())
        notification->AddNotification(Session ? Session->GetNotificationSong() : "");
}

void MainMenu::UnLockSong(int index) {
    if (!IsSong(index)) {
        Log::Warning("MainMenu: no song " + std::to_string(index) + " to unlock");
        return;
    }
    const SongRef& song = mSongs[static_cast<size_t>(index)];
    // Recorded by index before the cell is looked up: a song that is scrolled away has no cell
    // now, and BindCell reads this flag when it gets one.
    mUnlocked[static_cast<size_t>(index)] = true;
    if (SelectSong* cell = GetCell(index))
        cell->UnLock();
    if (Profiles)
        Profiles->UnlockSong(song);
    if (Session)
        Session->SetSong(song);
    // Sent last, so that whoever handles the event finds the session's song already set.
    ViewKit::SendEvent(engine(), "select_song");
}

void MainMenu::TagSelected(int index) {
    if (!IsSong(index) || !mSongs[static_cast<size_t>(index)]->IsNew())
        return;
    // The song's own Tag is left alone; ShowProgress puts "hidden" in its place while this flag is
    // set.
    mTagCleared[static_cast<size_t>(index)] = true;
    if (SelectSong* cell = GetCell(index))
        cell->SetTag("hidden");
}

void MainMenu::ShowProgress(SelectSong& cell, int index) const {
    const SongInfo& song = *mSongs[static_cast<size_t>(index)];
    const TabProgress progress = song.ProgressOn(static_cast<int>(mTab));
    cell.SetProgress(progress.Star, progress.Best);
    cell.SetTag(mTagCleared[static_cast<size_t>(index)] ? "hidden" : song.Tag);
}

void MainMenu::RefreshSongProgressInfo(int index) {
    if (SelectSong* cell = GetCell(index))
        ShowProgress(*cell, index);
}

void MainMenu::LoadTab() {
    KeyValueStore& store = engine().prefs();
    Difficulty tab = Difficulty::Easy;
    if (store.HasKey(KEY_TAB)) {
        const int stored = store.GetInt(KEY_TAB, static_cast<int>(Difficulty::Easy));
        // The stored number is compared with the offered tabs instead of being cast, so an unknown
        // number cannot become an invalid Difficulty. Easy is then used, and the stored value
        // stays until SetTab writes a new one.
        const auto found = std::find_if(kTabs.begin(), kTabs.end(), [stored](Difficulty offered) {
            return static_cast<int>(offered) == stored;
        });
        if (found != kTabs.end())
            tab = *found;
        else
            Log::Warning("MainMenu: the kept tab " + std::to_string(stored) +
                         " is not offered; Easy is chosen");
    }
    mTab = tab;
    if (Session)
        Session->SetDifficulty(mTab);
    ShowTabMarks();
}

void MainMenu::SetTab(Difficulty tab) {
    if (std::find(kTabs.begin(), kTabs.end(), tab) == kTabs.end())
        return;
    // The new tab must be set before RebindRows, since the binding reads mTab to pick the stars
    // and best score.
    mTab = tab;
    engine().prefs().SetInt(KEY_TAB, static_cast<int>(tab));
    if (Session)
        Session->SetDifficulty(tab);
    ShowTabMarks();
    if (mList)
        mList->RebindRows();
}

void MainMenu::ShowTabMarks() {
    for (size_t i = 0; i < kTabs.size(); ++i)
        ViewKit::Show(ObjectTabMarks[i], kTabs[i] == mTab);
}

void MainMenu::OnPlay(SelectSong& cell) {
    // Nor does a song that cannot be played become the last played, the quick play's.
    if (!cell.IsPlayable())
        return;
    // The session learns the song before the cell acts on the request, the same order as in
    // PlayPreviewed. A locked song is set too.
    if (Session)
        Session->SetSong(cell.GetSongInfo());
    cell.Play();
}

void MainMenu::OnSelect(SelectSong& /*cell*/) {}

void MainMenu::AskToQuit() {
    engine().Service<PopupManager>().Show(PopupQuit::kPopupName);
}

void MainMenu::OnListen(SelectSong& cell) {
    // The index may be -1 for a song outside the catalogue. Its preview still plays, but no cell
    // is marked for it.
    if (const SongRef& song = cell.GetSongInfo())
        RequestPreview(IndexOf(cell), song);
}

// The clip arrives through a callback, possibly after the menu is gone, so both later lambdas test
// menuAlive before they touch this. InstallPreview takes clips in the order they arrive, not the
// order they were asked for.
void MainMenu::RequestPreview(int index, const SongRef& song) {
    StreamingAssetLoader* loader = StreamingAssetLoader::Instance();
    if (!loader)
        return;
    // By song, not by cell: the cell that asked may show another song by the time it arrives.
    std::weak_ptr<void> menuAlive = gameObject().lifetime();
    loader->LoadAudioClip(
        song->Path + ".mp3", "Audios", song->Id, [](float) {},
        [this, menuAlive, index, song](std::shared_ptr<AudioClip> clip) {
            if (!menuAlive.expired())
                InstallPreview(index, song, std::move(clip));
        },
        // A preview the menu gave way before its file came in is not decoded.
        [this, menuAlive] { return !menuAlive.expired() && gameObject().activeInHierarchy(); });
    // The limits start the wrong way round so that the first level between them sets both: a level
    // of 5 makes the lowest and the highest 5.
    m_AverageMin = 9999;
    m_AverageMax = 0;
}

void MainMenu::InstallPreview(int index, const SongRef& song, std::shared_ptr<AudioClip> clip) {
    // Made while it was asked for, it turned out to be no song.
    if (!song->IsPlayable())
        return;
    if (MainAudio) {
        // Playback stops before the samples are released, and the release comes before SetClip,
        // after which clip() would no longer give the old clip.
        MainAudio->Stop();
        // The replaced preview's samples go; the same clip arriving twice is kept.
        if (const auto& old = MainAudio->clip(); old && old != clip)
            old->UnloadAudioData();
        MainAudio->SetTime(0);
        MainAudio->SetClip(clip);
        MainAudio->SetLoop(true);
        MainAudio->Play();
    }
    if (Particle)
        Particle->Play();
    // Recorded even without an audio source, so the quick-play button has its song either way.
    mPreviewSong = song;
    mPreviewIndex = index;
    // Null when the song is scrolled away; BindCell fills it in once a cell shows the song again.
    mSongCurrent = GetCell(index);
    ShowPlaying();
}

// With the clip set to none and the index at -1, the closing ShowPlaying takes the mark off all
// the cells.
void MainMenu::ForgetPreview() {
    if (MainAudio) {
        MainAudio->Stop();
        if (const auto& old = MainAudio->clip())
            old->UnloadAudioData();
        MainAudio->SetClip(nullptr);
    }
    mPreviewSong = nullptr;
    mPreviewIndex = -1;
    mSongCurrent = nullptr;
    ShowPlaying();
}

void MainMenu::ShowPlaying() {
    if (!mList)
        return;
    const bool sounds = MainAudio && MainAudio->clip();
    for (GameObject* object : mList->rowCells()) {
        // The index test is needed because RowOf can be negative for a cell that shows no row,
        // which would otherwise equal a preview index of -1.
        if (SelectSong* cell = object->GetComponent<SelectSong>())
            cell->SetPlaying(sounds && mPreviewIndex >= 0 &&
                             mList->RowOf(*object) == mPreviewIndex);
    }
}

void MainMenu::PlayPreviewed() {
    if (!mPreviewSong || !mPreviewSong->IsPlayable())
        return;
    // Songs are compared, not just the pointer tested, so a cell that has moved on to another song
    // is not played by mistake.
    if (mSongCurrent && mSongCurrent->GetSongInfo() == mPreviewSong) {
        OnPlay(*mSongCurrent);
        return;
    }
    // Its cell is scrolled away: what the cell's play does, from the song's own state.
    if (Session)
        Session->SetSong(mPreviewSong);
    // A preview outside the catalogue has no index to look up, so its own flag decides. A locked
    // song leads to the rewarded video, or to nothing without a session.
    const bool locked = IsSong(mPreviewIndex) ? IsLockedAt(mPreviewIndex) : mPreviewSong->Locked;
    if (!locked)
        ViewKit::SendEvent(engine(), "select_song");
    else if (Session)
        Session->ShowRewardVideoForUnlock(mPreviewSong);
}

void MainMenu::Update() {
    UpdateSpectrum();
    // The wheel and the arrow and page keys scroll the songs, unless a popup is over the menu.
    const PlayerActions& actions = engine().Service<PlayerActions>();
    const bool scrolls = actions.scrollRows() != 0 || actions.scrollPages() != 0;
    if (mList && scrolls && !engine().Service<PopupManager>().IsAnyVisible()) {
        mList->ScrollByRows(actions.scrollRows());
        mList->ScrollByPages(actions.scrollPages());
    }
}

void MainMenu::UpdateSpectrum() {
    if (!MainAudio)
        return;
    const std::vector<float> samples =
        MainAudio->GetSpectrumData(kSpectrumSamples, 0, FFTWindow::Blackman);
    const float sum = std::accumulate(samples.begin(), samples.end(), 0.0f);
    // The mean of the samples times 1000: a sum of 4.096 over 512 samples is 0.008, a level of 8.
    const float level = sum / static_cast<float>(kSpectrumSamples) * 1000.0f;
    if (level < m_AverageMin)
        m_AverageMin = level;
    if (level > m_AverageMax)
        m_AverageMax = level;
    // The level over the range, not its place in the range: a zero range fires on any sound
    // (an infinite ratio) and not on silence (no number, and no comparison holds for it).
    const float ratio = level / (m_AverageMax - m_AverageMin);
    if (ratio > kFireRatio && UICharacter)
        UICharacter->Fire();
}

}  // namespace vt
