#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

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
class Ingame : public Component {
public:
    static constexpr const char* kGiveUpPopup = "GiveUp";
    // Icon i of the lives sits at x = kLifeSpacing * i under the container.
    static constexpr float kLifeSpacing = 110;
    static constexpr const char* kLifeColor = "#FFFFFF";
    static constexpr const char* kLifeLostColor = "#FFFFFF50";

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

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnPauseClicked();
    void PauseWithPopup();
};

}  // namespace vt
