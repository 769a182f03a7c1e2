#include <gtest/gtest.h>

#include <filesystem>

#include "WindowFixture.h"
#include "platform/engine/Light.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/RenderSettings.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/Pictures.h"
#include "platform/render/GameSizeScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vt {
namespace {

constexpr Color kNight{0.05f, 0.05f, 0.1f, 1};

// Scenes drawn in the offscreen window: a camera above the road looking ahead and a little down,
// a sun from the upper left, night fog from 5 to 40 units.
class WindowSceneTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        RenderSettings& settings = engine->Service<RenderSettings>();
        settings.fog = true;
        settings.fogColor = kNight;
        settings.fogStartDistance = 5;
        settings.fogEndDistance = 40;
        camera = &AddCamera({0, 3, -6}, {15, 0, 0});
        camera->SetBackgroundColor(kNight);
        GameObject& sun = Create("Sun");
        // Travelling down and to the right: faces that look left and up catch it.
        sun.transform().SetEulerAngles({50, 60, 0});
        sun.AddComponent<Light>(Light::Type::Directional);
    }

    GameObject& AddBox(Vector3 position, float size, Color color = Color::White()) {
        static const MeshPtr box = MeshBuilder().Box({1, 1, 1}).Build("box");
        GameObject& object = Create("Box");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles({0, 45, 0});
        object.transform().SetLocalScale(Vector3(size));
        object.AddComponent<MeshRenderer>(box, Material(color));
        return object;
    }
    // The pixel showing a point given in a box's own units (its faces lie at +-0.5).
    Bitmap::Pixel PixelOn(const Bitmap& picture, GameObject& box, Vector3 local) {
        const Vector3 screen = camera->WorldToScreenPoint(box.transform().TransformPoint(local));
        return picture.AtScreen({screen.x, screen.y});
    }
    GameObject& AddText(const std::string& text, Vector2 position, Vector2 size) {
        engine->Service<UiSystem>();
        GameObject& object = Create("Text");
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        object.AddComponent<Text>(text, 120);
        return object;
    }
    // Pixels in a screen rectangle brighter than a level.
    static int BrightPixels(const Bitmap& picture, const Rect& area, float level) {
        int count = 0;
        for (int y = static_cast<int>(area.yMin()); y < static_cast<int>(area.yMax()); ++y) {
            for (int x = static_cast<int>(area.xMin()); x < static_cast<int>(area.xMax()); ++x) {
                if (Brightness(picture.AtScreen({x + 0.5f, y + 0.5f})) > level)
                    ++count;
            }
        }
        return count;
    }

    Camera* camera = nullptr;
};

TEST_F(WindowSceneTest, ABoxIsLitOnTheSidesFacingTheSun) {
    GameObject& box = AddBox({-1, 1, 1}, 1.5f);
    const Bitmap& picture = FramePicture();
    // Turned by 45 degrees, it shows the camera two faces: the left one (its -z) looks towards
    // the sun, the right one (its +x) away from it.
    const float lit = Brightness(PixelOn(picture, box, {0, 0, -0.5f}));
    const float top = Brightness(PixelOn(picture, box, {0, 0.5f, 0}));
    const float shaded = Brightness(PixelOn(picture, box, {0.5f, 0, 0}));
    const float sky = Brightness(picture.AtScreen({5, 5}));
    EXPECT_GT(lit, shaded + 60);
    EXPECT_GT(top, shaded + 30);
    EXPECT_GT(shaded, sky + 30);  // the ambient light still shows it
    EXPECT_GT(lit, 200);
}

TEST_F(WindowSceneTest, FogDarkensDistantObjectsUnlessTheCameraRendersWithoutIt) {
    GameObject& near = AddBox({-1, 1, 1}, 1.5f);
    GameObject& far = AddBox({2, 1, 25}, 4);
    const auto faces = [&](const Bitmap& picture, GameObject& box) {
        return Brightness(PixelOn(picture, box, {0, 0, -0.5f}));
    };
    const Bitmap fogged = FramePicture();
    EXPECT_GT(faces(fogged, near), faces(fogged, far) + 80);

    camera->SetRendersWithoutFog(true);
    const Bitmap clear = FramePicture();
    EXPECT_NEAR(faces(clear, far), faces(clear, near), 12);
    EXPECT_TRUE(engine->Service<RenderSettings>().fog);  // the scene keeps its fog
}

TEST_F(WindowSceneTest, ACameraCanSwitchTheFogOffAroundItsOwnDrawing) {
    GameObject& far = AddBox({2, 1, 25}, 4);
    RenderSettings& settings = engine->Service<RenderSettings>();
    bool saved = false;
    std::vector<bool> seen;
    camera->onPreRender.Subscribe([&] {
        saved = settings.fog;
        settings.fog = false;
        seen.push_back(settings.fog);
    });
    camera->onPostRender.Subscribe([&] { settings.fog = saved; });
    const Bitmap picture = FramePicture();
    EXPECT_GT(Brightness(PixelOn(picture, far, {0, 0, -0.5f})), 200);
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(WindowSceneTest, AParticleBurstGlowsUntilItsParticlesDie) {
    GameObject& burst = Create("Burst");
    burst.transform().SetPosition({1, 4, 4});
    ParticleSystem::Settings sparks;
    sparks.burst = 6;
    sparks.duration = 0.1f;
    sparks.speed = 0.5f;
    sparks.lifetime = 0.5f;
    sparks.size = 0.5f;
    sparks.color = {1, 0.3f, 0.1f, 0.5f};
    auto& effect = burst.AddComponent<ParticleSystem>(sparks);
    effect.Play();
    const Vector3 centre = camera->WorldToScreenPoint(burst.transform().position());
    const Bitmap::Pixel sky = FramePicture().AtScreen({centre.x + 60, centre.y});

    const Bitmap::Pixel glow = FramePicture().AtScreen({centre.x, centre.y});
    EXPECT_GT(glow.r, sky.r + 150);
    EXPECT_GT(glow.r, glow.b + 60);  // the colour of the sparks, added onto the night

    Frames(40);  // past the particles' lifetime
    EXPECT_FALSE(effect.isPlaying());
    const Bitmap::Pixel after = FramePicture().AtScreen({centre.x, centre.y});
    EXPECT_NEAR(after.r, sky.r, 2);
}

TEST_F(WindowSceneTest, ATextLineIsDrawnInItsRectangle) {
    AddText("Vromtune 123", {0, 600}, {1000, 200});
    const Bitmap& picture = FramePicture();
    // The canvas is 1080 x 1920 reference units on a 270 x 480 window: a quarter pixel each.
    const Rect box{(135 - 125), 240 + 150 - 25, 250, 50};
    const int inked = BrightPixels(picture, box, 200);
    EXPECT_GT(inked, 400);                                           // letters are there...
    EXPECT_LT(inked, static_cast<int>(box.width * box.height / 2));  // ...with gaps between strokes
    EXPECT_EQ(BrightPixels(picture, {0, 0, 270, 300}, 200), 0);      // and nothing below them
}

TEST_F(WindowSceneTest, AParticleEffectInTheUiGlowsAtItsElement) {
    engine->Service<UiSystem>();
    GameObject& star = Create("Star");
    auto& rect = star.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({200, 400});  // reference units: (50, 100) on the 270 x 480 window
    ParticleSystem::Settings sparkle;
    sparkle.burst = 1;
    sparkle.speed = 0;
    sparkle.size = 80;  // reference units too
    sparkle.color = {0.2f, 0.6f, 1, 1};
    star.AddComponent<ParticleSystem>(sparkle).Play();
    const Bitmap& picture = FramePicture();
    const Bitmap::Pixel centre = picture.AtScreen({50, 100});
    EXPECT_GT(centre.b, 200);
    EXPECT_GT(centre.b, centre.r + 100);
    EXPECT_LT(Brightness(picture.AtScreen({50 + 15, 100})), 40);  // 20 pixels across, no more
    EXPECT_EQ(backend->renderer()->stats().particles, 0);         // not drawn by the camera
}

TEST_F(WindowSceneTest, AMissingPictureIsAPlainPanelOfItsColour) {
    engine->Service<UiSystem>();
    GameObject& panel = Create("Panel");
    auto& rect = panel.AddComponent<RectTransform>();
    rect.SetSizeDelta({400, 400});
    panel.AddComponent<Image>(Color{0, 1, 0, 1}, "no_such_picture");
    LogCapture log;
    const Bitmap& picture = FramePicture();
    const Bitmap::Pixel middle = picture.AtScreen({135, 240});
    EXPECT_EQ(middle, (Bitmap::Pixel{0, 255, 0, 255}));
    FramePicture();
    EXPECT_EQ(log.Count(Log::Level::Warning), 1);  // said once, not every frame
}

// A panel with rounded corners: its middle and the middles of its edges in its colour, its very
// corners clear; a picture the game made is drawn by its name.
TEST_F(WindowSceneTest, ARoundedPanelHasClearCornersAndAMadePictureShows) {
    engine->Service<UiSystem>();
    GameObject& panel = Create("Panel");
    auto& rect = panel.AddComponent<RectTransform>();
    rect.SetSizeDelta({800, 400});  // 200 x 100 pixels around the window's middle (135, 240)
    Image& image = panel.AddComponent<Image>(Color{0, 1, 0, 1});
    image.SetCornerRadius(160);  // 40 pixels
    Bitmap red(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            red.Set(x, y, {255, 0, 0, 255});
    engine->Service<Pictures>().Add("made_red", red);
    GameObject& made = Create("Made");
    auto& madeRect = made.AddComponent<RectTransform>();
    madeRect.SetAnchors({0, 0}, {0, 0});
    madeRect.SetAnchoredPosition({100, 100});
    madeRect.SetSizeDelta({80, 80});
    made.AddComponent<Image>(Color::White(), "made_red");
    const Bitmap& picture = FramePicture();
    const Bitmap::Pixel green{0, 255, 0, 255};
    EXPECT_EQ(picture.AtScreen({135, 240}), green);
    // A pixel in from the edges' middles (the edge itself is smoothed).
    EXPECT_GT(picture.AtScreen({37, 240}).g, 220) << "the left edge's middle";
    EXPECT_GT(picture.AtScreen({135, 288}).g, 220) << "the top edge's middle";
    for (const Vector2 corner :
         {Vector2{36, 191}, Vector2{233, 191}, Vector2{36, 289}, Vector2{233, 289}}) {
        EXPECT_LT(picture.AtScreen(corner).g, 40) << corner.x << ", " << corner.y;
    }
    // Inside the rounding's circle, towards the corner, still the panel.
    EXPECT_EQ(picture.AtScreen({50, 205}), green);
    EXPECT_EQ(picture.AtScreen({25, 25}), (Bitmap::Pixel{255, 0, 0, 255}));

    // A name asked for before its picture was made shows the plain panel, then the picture.
    made.GetComponent<Image>()->SetImageName("made_later");
    EXPECT_EQ(FramePicture().AtScreen({25, 25}), (Bitmap::Pixel{255, 255, 255, 255}));
    engine->Service<Pictures>().Add("made_later", red);
    EXPECT_EQ(FramePicture().AtScreen({25, 25}), (Bitmap::Pixel{255, 0, 0, 255}));
}

TEST_F(WindowSceneTest, TheGameSizedSceneDrawsInAFewDozenCalls) {
    test::GameSizeScene::Build(*engine);
    Frames(2);
    const RenderStats& stats = backend->renderer()->stats();
    // Two cameras: the fixture's and the scene's own.
    EXPECT_EQ(stats.cameras, 2);
    EXPECT_GT(stats.meshInstances, test::GameSizeScene::kVehicles * 2);
    EXPECT_LT(stats.drawCalls, 40);
    EXPECT_GT(stats.particles, 200);
    EXPECT_GE(stats.uiDrawCalls, 1);
}

}  // namespace
}  // namespace vt
