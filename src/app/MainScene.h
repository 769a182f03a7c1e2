#pragma once

#include <string>

namespace vt {

class Engine;
class Scene;

// The settings the scenes hand to their components: the store page (shared with the score), the
// privacy page, the ad network's application key, the connectivity-test address and the time a
// song's file may take to download.
struct SceneSettings {
    std::string storeUrl;
    std::string privacyUrl;
    std::string adAppKey;
    std::string connectivityUrl;
    float downloadTimeoutSeconds = 60;
    // The player's own songs: the sound font they are rendered with and the content key they
    // are sealed with.
    std::string soundFont;
    std::string contentKey;
};

// Registers the game's two scenes with the engine: "Splash", which the program loads first,
// and "Main", which the splash loads behind itself.
void RegisterScenes(Engine& engine, const SceneSettings& settings);

// The main scene, where the whole game happens: the road's camera looking down the road from
// behind and above the rider, the fog, the lights and the gameplay; the session, the catalogue
// and the profile, the asset loader, the share, the event router and the start-up components;
// and the user interface: the views switched by the flow graph of assets/ui/Main.json, the two
// popups, and the overlays of the stand-in ads and the share toast.
class MainScene {
public:
    static constexpr const char* kName = "Main";
    static constexpr const char* kFlowGraph = "ui/Main.json";

    // The names the flow graph switches between, as registered with its controller.
    static constexpr const char* kStartView = "Start";
    static constexpr const char* kMainMenuView = "MainMenu";
    static constexpr const char* kLoadingView = "Loading";
    static constexpr const char* kIngameView = "Ingame";
    static constexpr const char* kRevivalView = "Revival";
    static constexpr const char* kResultView = "Result";

    static void Build(Scene& scene, const SceneSettings& settings);
};

}  // namespace vt
