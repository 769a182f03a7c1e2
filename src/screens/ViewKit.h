#pragma once

#include <functional>
#include <string>

namespace vt {

class Button;
class Camera;
class Component;
class Engine;
class GameObject;

// Small helpers the screens share. Layout references may be left unset in a layout, so showing a
// part tolerates a missing one. A screen's buttons are usually its children, and children go
// before their parent when a layout is destroyed, so a screen cannot unsubscribe from its buttons
// on the way out; its click handlers check instead that the screen still exists.
class ViewKit {
public:
    // Shows or hides the object; nothing when there is none.
    static void Show(GameObject* object, bool visible);
    // Calls handler on every click of the button for as long as owner's object exists; nothing
    // when there is no button.
    static void BindClick(Button* button, const Component& owner, std::function<void()> handler);
    // Turns the 3D gameplay camera off behind a full-screen view: the camera the screen was
    // handed, or the scene's main camera when it was handed none.
    static void DisableGameCamera(Camera* camera, Engine& engine);
    // Sends a named game event to the user interface's flow graph and the event router.
    static void SendEvent(Engine& engine, const std::string& name);
    // The text in upper case (ASCII letters; other bytes, such as UTF-8 sequences, unchanged).
    static std::string Upper(std::string text);
    // The whole part of fraction x 100, rounded down, computed in single precision like the
    // fraction itself (0.57 reads 57, 0.999 reads 99); 0 for a value that is not a number.
    static int WholePercent(float fraction);
};

}  // namespace vt
