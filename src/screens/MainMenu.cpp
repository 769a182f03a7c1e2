#include "screens/MainMenu.h"

#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "content/ProfileMgr.h"
#include "content/StreamingAssetLoader.h"
#include "gameplay/UICharacter.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Text.h"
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

void MainMenu::Awake() {
    mOnPlay = Subscription(SelectSong::onPlay, [this](SelectSong& cell) { OnPlay(cell); });
    mOnSelect = Subscription(SelectSong::onSelect, [this](SelectSong& cell) { OnSelect(cell); });
    mOnListen = Subscription(SelectSong::onListen, [this](SelectSong& cell) { OnListen(cell); });
}

void MainMenu::CreateSongList(const SongVector& songs) {
    if (mIsStarted)
        return;
    for (size_t i = 0; i < songs.size(); ++i) {
        const SongRef& song = songs[i];
        if (!song || !SongTemplate)
            continue;
        GameObject& object = engine().Instantiate(SongTemplate, ScrollView);
        if (SelectSong* cell = object.GetComponent<SelectSong>()) {
            cell->Session = Session;
            cell->SetSongInfo(song);
            if (IsLocked(Profiles, static_cast<int>(i), *song))
                cell->Lock();
            else
                cell->UnLock();
        } else {
            Log::Error("MainMenu: the song cell template has no SelectSong");
        }
        mObjectSongs.push_back(&object);
    }
    if (Privacy)
        engine().Instantiate(Privacy, ScrollView);
    if (mObjectSongs.empty())
        Log::Warning("MainMenu: the catalogue has no songs");
    mIsStarted = true;
}

SelectSong* MainMenu::GetCell(int index) const {
    if (index < 0 || index >= static_cast<int>(mObjectSongs.size()))
        return nullptr;
    return mObjectSongs[index]->GetComponent<SelectSong>();
}

void MainMenu::OnEnable() {
    if (!mIsStarted)
        return;
    ShowLastPlayedSong();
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
    const int index = Session ? Session->GetLastSongIndex() : 0;
    SelectSong* cell = GetCell(index);
    if (!cell)
        cell = GetCell(0);
    if (!cell) {
        if (QuickPlayTitle)
            QuickPlayTitle->SetText(kNoSongsText);
        ViewKit::DisableGameCamera(GameCamera, engine());
        return;
    }
    if (!Profiles || !Profiles->IsFirstLaunch())
        cell->Listen();
    if (QuickPlayTitle && cell->GetSongInfo())
        QuickPlayTitle->SetText(ViewKit::Upper(cell->GetSongInfo()->Name));
    ViewKit::DisableGameCamera(GameCamera, engine());
}

void MainMenu::FirstShowing() {
    mFirstShowingDone = true;
    if (Profiles && Profiles->IsFirstLaunch()) {
        if (GetCell(0)) {
            Profiles->SetIsFirstLaunch(false);
            Profiles->Save();
            UnLockSong(0);
        } else {
            // Kept for a later start that has songs, so that it still starts the first one.
            Log::Warning("MainMenu: first launch without songs; the first song starts later");
        }
    }
    ViewKit::BindClick(ButtonQuickPlay, *this, [this] {
        if (mSongCurrent)
            OnPlay(*mSongCurrent);
    });
    if (auto* notification = GetComponent<LocalNotification>())
        notification->AddNotification(Session ? Session->GetNotificationSong() : "");
}

void MainMenu::UnLockSong(int index) {
    SelectSong* cell = GetCell(index);
    if (!cell) {
        Log::Warning("MainMenu: no song " + std::to_string(index) + " to unlock");
        return;
    }
    cell->UnLock();
    if (Profiles)
        Profiles->UnlockSong(cell->GetSongInfo());
    if (Session)
        Session->SetSong(cell->GetSongInfo());
    ViewKit::SendEvent(engine(), "select_song");
}

void MainMenu::TagSelected(int index) {
    SelectSong* cell = GetCell(index);
    if (cell && cell->GetSongInfo() && cell->GetSongInfo()->IsNew())
        cell->SetTag("hidden");
}

void MainMenu::RefreshSongProgressInfo(int index) {
    SelectSong* cell = GetCell(index);
    if (cell && cell->GetSongInfo())
        cell->SetStar(cell->GetSongInfo()->Star);
}

void MainMenu::OnPlay(SelectSong& cell) {
    if (Session)
        Session->SetSong(cell.GetSongInfo());
    cell.Play();
}

void MainMenu::OnSelect(SelectSong& /*cell*/) {}

void MainMenu::OnListen(SelectSong& cell) {
    const SongRef& song = cell.GetSongInfo();
    if (!song)
        return;
    std::weak_ptr<void> menuAlive = gameObject().lifetime();
    std::weak_ptr<void> cellAlive = cell.gameObject().lifetime();
    SelectSong* target = &cell;
    StreamingAssetLoader* loader = StreamingAssetLoader::Instance();
    if (!loader)
        return;
    loader->LoadAudioClip(
        song->Path + ".mp3", "Audios", [](float) {},
        [this, menuAlive, cellAlive, target](std::shared_ptr<AudioClip> clip) {
            if (!menuAlive.expired() && !cellAlive.expired())
                InstallPreview(*target, std::move(clip));
        },
        // A preview the menu gave way before its file came in is not decoded.
        [this, menuAlive] { return !menuAlive.expired() && gameObject().activeInHierarchy(); });
    m_AverageMin = 9999;
    m_AverageMax = 0;
}

void MainMenu::InstallPreview(SelectSong& cell, std::shared_ptr<AudioClip> clip) {
    if (MainAudio) {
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
    mSongCurrent = &cell;
}

void MainMenu::Update() {
    UpdateSpectrum();
}

void MainMenu::UpdateSpectrum() {
    if (!MainAudio)
        return;
    const std::vector<float> samples =
        MainAudio->GetSpectrumData(kSpectrumSamples, 0, FFTWindow::Blackman);
    const float sum = std::accumulate(samples.begin(), samples.end(), 0.0f);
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
