/*
 * Fills the scene with two separate objects, one holding the splash picture and one running the
 * SplashScreen component.
 */
#include "app/SplashScene.h"

#include "app/ui/SplashView.h"
#include "flow/SplashScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace vt {

void SplashScene::Build(Scene& scene) {
    GameObject& ui = scene.CreateGameObject("UI");
    SplashView::Build(ui.transform());
    scene.CreateGameObject("SplashScreen").AddComponent<SplashScreen>();
}

}  // namespace vt
