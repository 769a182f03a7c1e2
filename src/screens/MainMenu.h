#pragma once

#include <memory>
#include <vector>

#include "content/SongList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"

namespace vt {

class AudioClip;
class AudioSource;
class Button;
class Camera;
class GameObject;
class ParticleSystem;
class ProfileMgr;
class SelectSong;
class SessionControls;
class Text;
class Transform;
class UICharacter;

// The main menu: the scrolling list of song cells in catalogue order with the privacy entry
// after them, the quick-play button for the song whose preview is playing, and the menu rider,
// whose flame fires on the loud parts of the preview. A play request from a cell becomes the
// session's song and the game event "select_song"; a locked song is unlocked by a rewarded video.
class MainMenu : public Component {
public:
    // Shown on the quick-play caption when the catalogue has no song.
    static constexpr const char* kNoSongsText = "No songs available";
    static constexpr int kSpectrumSamples = 512;
    // The level over the range seen so far above which the flame fires.
    static constexpr float kFireRatio = 0.75f;

    // References set in the view layout.
    Prefab SongTemplate;  // one song cell; carries a SelectSong on its root
    Prefab Privacy;       // the privacy-policy entry after the last cell
    AudioSource* MainAudio = nullptr;
    ParticleSystem* Particle = nullptr;
    Button* ButtonQuickPlay = nullptr;
    Text* QuickPlayTitle = nullptr;
    Transform* ScrollView = nullptr;
    vt::UICharacter* UICharacter = nullptr;
    // References set in the scene: the session (handed on to every song cell), the profile the
    // cells' locks come from, and the gameplay camera the menu switches off.
    SessionControls* Session = nullptr;
    ProfileMgr* Profiles = nullptr;
    Camera* GameCamera = nullptr;

    std::vector<GameObject*> mObjectSongs;
    SelectSong* mSongCurrent = nullptr;
    float m_AverageMin = 9999;
    float m_AverageMax = 0;
    bool mIsStarted = false;

    // Builds the list once per run of the application; later calls change nothing.
    void CreateSongList(const SongVector& songs);
    void UnLockSong(int index);
    void TagSelected(int index);
    void RefreshSongProgressInfo(int index);
    void OnPlay(SelectSong& cell);
    void OnSelect(SelectSong& cell);
    void OnListen(SelectSong& cell);
    // The cell of catalogue song index, or none.
    SelectSong* GetCell(int index) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ShowLastPlayedSong();
    void FirstShowing();
    void InstallPreview(SelectSong& cell, std::shared_ptr<AudioClip> clip);
    void UpdateSpectrum();

    bool mFirstShowingDone = false;
    Subscription mOnPlay;
    Subscription mOnSelect;
    Subscription mOnListen;
};

}  // namespace vt
