#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "content/SongList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "screens/ControlsInUse.h"

namespace vt {

class Button;
class GameObject;
class Image;
class IngameProgress;
class SessionControls;
class Text;
class Transform;

// The in-game HUD: the score, the combo word that punches at every perfect pass, one icon per
// life, the progress bar with its stars, the tap-to-play hint and the pause button. The back key
// and the application going to the background pause the run behind the give-up popup.
//
// It also teaches the ride. The hint before the first tap shows the controls the player is using
// (a drag, the keys or a game controller's stick, whichever they touched last) and what a perfect
// is; the song's name shows from then into the first seconds of the ride; the combo's length
// stays up while the combo lasts, after its word has popped. During the first song of a first
// launch the first perfect pass and the first hit are each named once.
class Ingame : public Component {
public:
    static constexpr const char* kGiveUpPopup = "GiveUp";
    // Icon i of the lives sits at x = kLifeSpacing * i under the container.
    static constexpr float kLifeSpacing = 110;
    static constexpr const char* kLifeColor = "#FFFFFF";
    static constexpr const char* kLifeLostColor = "#FFFFFF50";
    // How long the song's name stays into the ride, and a named first perfect or hit; how long
    // the combo's word stays after its punch; each then fades out over kFadeSeconds.
    static constexpr float kSongNameSeconds = 3;
    static constexpr float kCoachSeconds = 3.5f;
    static constexpr float kComboWordSeconds = 1.2f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr const char* kPerfectHint = "Pass close beside a vehicle for a PERFECT";
    static constexpr const char* kFirstPerfectText = "PERFECT! Close passes in a row build a combo";
    static constexpr const char* kFirstHitText = "HIT! It costs a life: steer clear";

    // References set in the view layout.
    GameObject* ObjectTutorial = nullptr;
    Text* TextScore = nullptr;
    Text* TextCombo = nullptr;
    Transform* ObjectLifeContainer = nullptr;
    Prefab ObjectLife;  // one life icon; carries an Image
    vt::IngameProgress* IngameProgress = nullptr;
    Button* ButtonGiveUp = nullptr;
    // The 3-2-1 of a resume; empty otherwise.
    Text* TextCountdown = nullptr;
    // The hint's call to start and its line of controls, for the controls in use.
    Text* TextTapToRide = nullptr;
    Text* TextControls = nullptr;
    // The song's name at the start of a ride.
    Text* TextSongName = nullptr;
    // The combo's length ("x12") while it lasts; empty otherwise.
    Text* TextComboCount = nullptr;
    // The first perfect and the first hit of a first launch's first song, named.
    Text* TextCoach = nullptr;
    // The session, set in the scene: the HUD shows its run and pauses it.
    SessionControls* Session = nullptr;

    // The life icons, made by the first InitLife that needs them.
    std::vector<Image*> ImageLife;
    bool mIsStarted = false;

    void SetScore(std::int64_t score);
    void SetCombo(int combo);
    void InitLife();
    void SetLife(int count);
    void ShowTutorial();
    void HideTutorial();
    void SetPauseButton(bool value);
    // The combo word: empty below 1, GREAT for 1 up to INCREDIBLE for 6, then INCREDIBLE +n.
    static std::string ComboText(int combo);
    // The combo's length: "x2" and on; empty below 2 (one perfect is no combo yet).
    static std::string ComboCountText(int combo);
    // The hint's lines for a kind of controls.
    static std::string TapText(ControlsInUse::Kind kind);
    static std::string ControlsText(ControlsInUse::Kind kind);
    // Whether this ride names its first perfect and first hit: the first song of a first launch.
    bool isTeaching() const { return mTeaching; }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnPauseClicked();
    void PauseWithPopup();
    void ShowControls();
    void Coach(const char* text);
    // Fades a text out over the last kFadeSeconds of its time left; hidden at none.
    static void Fade(Text* text, float left);
    void UpdateTimes(float dt);

    ControlsInUse::Kind mShownControls = ControlsInUse::Kind::Touch;
    // The seconds left for the song's name, the coach's line and the combo's word; below 0 not
    // counting (the name waits for the first tap).
    float mSongNameLeft = -1;
    float mCoachLeft = -1;
    float mComboWordLeft = -1;
    int mCombo = 0;
    int mLives = -1;
    // The song being taught, once the first ride of a first launch has begun; none after it.
    SongRef mTeachingSong;
    bool mTeaching = false;
    bool mNamedPerfect = false;
    bool mNamedHit = false;
};

}  // namespace vt
