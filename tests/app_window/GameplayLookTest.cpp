#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "app/BeatLights.h"
#include "app/GameplayContent.h"
#include "app/Models.h"
#include "gameplay/Boss.h"
#include "gameplay/Character.h"
#include "gameplay/Ground.h"
#include "gameplay/Obstacle.h"
#include "gameplay/ObstacleMgr.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderSettings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace vt::test {
namespace {

using GameplayLookTest = EngineFixture;

struct Box {
    Vector3 min{1e9f};
    Vector3 max{-1e9f};
    void Add(const Vector3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vector3 size() const { return max - min; }
};

// The bounds of every mesh drawn under an object, in the object's own units.
Box DrawnBounds(const GameObject& object) {
    Box box;
    const Matrix4 toLocal = object.transform().worldToLocalMatrix();
    for (const MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>(true)) {
        const Matrix4 place = toLocal * renderer->transform().localToWorldMatrix();
        for (const Vector3& p : renderer->mesh()->positions)
            box.Add(Vector3(place * Vector4(p, 1)));
    }
    return box;
}

// A hierarchy's transforms, depth first.
void Walk(const Transform& at, std::vector<const Transform*>& found) {
    found.push_back(&at);
    for (const Transform* child : at.children())
        Walk(*child, found);
}

const GameObject* PartNamed(const GameObject& object, const std::string& name) {
    for (const Transform* child : object.transform().children()) {
        if (child->gameObject().name() == name)
            return &child->gameObject();
    }
    return nullptr;
}

constexpr std::array kVehicles{
    ObstacleType::VEHICLE_SMALL_FUTURE, ObstacleType::VEHICLE_SMALL_HOVER,
    ObstacleType::VEHICLE_SMALL_POLICE, ObstacleType::VEHICLE_SMALL_SWEEPO,
    ObstacleType::VEHICLE_SMALL_TAXI,   ObstacleType::VEHICLE_LARGE_GARBAGE,
    ObstacleType::VEHICLE_LARGE_TRUCK,
};

// What the rider sees is what hits it: each vehicle fills its collider's width and length, and
// stands on the road within its height.
TEST_F(GameplayLookTest, VehiclesFillTheirColliders) {
    for (ObstacleType type : kVehicles) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject& vehicle = engine->Instantiate(GameplayContent::ObstacleTemplate(type));
        const BoxCollider* collider = vehicle.GetComponent<BoxCollider>();
        ASSERT_NE(collider, nullptr);
        const Vector3 size = collider->size();
        const Box drawn = DrawnBounds(vehicle);
        EXPECT_NEAR(drawn.size().x, size.x, size.x * 0.03f);
        EXPECT_NEAR(drawn.size().z, size.z, size.z * 0.03f);
        EXPECT_NEAR(drawn.min.x + drawn.max.x, 0, 1e-3f);
        EXPECT_NEAR(drawn.min.z + drawn.max.z, 0, 0.02f);
        EXPECT_GE(drawn.min.y, -1e-4f);
        EXPECT_LE(drawn.max.y, size.y * 1.01f);
        EXPECT_GE(drawn.max.y, size.y * 0.6f);
    }
}

// Besides its colour, each type has a shape of its own: the police car its light bar, the taxi
// its sign, the sweeper its brushes, the box truck its cargo box; the hover car floats with no
// wheels while every other type stands on its wheels.
TEST_F(GameplayLookTest, EachVehicleHasTheShapeThatNamesIt) {
    const struct {
        ObstacleType type;
        const char* part;
    } kShapes[] = {
        {ObstacleType::VEHICLE_SMALL_FUTURE, "Neon"},
        {ObstacleType::VEHICLE_SMALL_HOVER, "Neon"},
        {ObstacleType::VEHICLE_SMALL_POLICE, "BarRed"},
        {ObstacleType::VEHICLE_SMALL_POLICE, "BarBlue"},
        {ObstacleType::VEHICLE_SMALL_SWEEPO, "Brushes"},
        {ObstacleType::VEHICLE_SMALL_TAXI, "Sign"},
        {ObstacleType::VEHICLE_LARGE_GARBAGE, "Hazard"},
        {ObstacleType::VEHICLE_LARGE_TRUCK, "Cargo"},
    };
    for (const auto& shape : kShapes) {
        GameObject& vehicle = engine->Instantiate(GameplayContent::ObstacleTemplate(shape.type));
        EXPECT_NE(PartNamed(vehicle, shape.part), nullptr) << shape.part;
    }
    std::set<size_t> vertexCounts;
    for (ObstacleType type : kVehicles) {
        GameObject& vehicle = engine->Instantiate(GameplayContent::ObstacleTemplate(type));
        const bool hover = type == ObstacleType::VEHICLE_SMALL_HOVER;
        EXPECT_EQ(PartNamed(vehicle, "Wheels") == nullptr, hover) << static_cast<int>(type);
        // Without wheels the body floats clear of the road.
        EXPECT_EQ(DrawnBounds(vehicle).min.y > 0.05f, hover) << static_cast<int>(type);
        size_t vertices = 0;
        for (const MeshRenderer* renderer : vehicle.GetComponentsInChildren<MeshRenderer>(true))
            vertices += renderer->mesh()->positions.size();
        vertexCounts.insert(vertices);
    }
    EXPECT_EQ(vertexCounts.size(), kVehicles.size());  // no two types share a model
}

// A spawn paints the vehicle's first renderer white: the lamps take that, and the paint that tells
// the types apart stays on the body.
TEST_F(GameplayLookTest, ASpawnedVehicleKeepsItsPaint) {
    std::vector<Color> paints;
    for (ObstacleType type : kVehicles) {
        GameObject& vehicle = engine->Instantiate(GameplayContent::ObstacleTemplate(type));
        Frames(1);
        vehicle.GetComponent<Obstacle>()->Spawn(NoteData{}, -1);
        const auto renderers = vehicle.GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_FALSE(renderers.empty());
        EXPECT_EQ(renderers.front()->gameObject().name(), "Lamps");
        const GameObject* body = PartNamed(vehicle, "Body");
        ASSERT_NE(body, nullptr);
        const Color paint = body->GetComponent<MeshRenderer>()->material().color();
        EXPECT_NE(paint, Color::White());
        for (const Color& other : paints)
            EXPECT_NE(paint, other) << static_cast<int>(type);
        paints.push_back(paint);
    }
}

// Lanes lie at x = lane x 0.35; the dashes run between them and the neon edges outside the outer
// lanes.
TEST_F(GameplayLookTest, LaneLinesLieBetweenTheLanes) {
    const Ground& road = GameplayContent::BuildRoad(*engine);
    const GameObject& tile = *road.Grounds.front();
    const auto centres = [&](const char* part) {
        const GameObject* lines = PartNamed(tile, part);
        EXPECT_NE(lines, nullptr) << part;
        std::set<int> found;  // in thousandths
        if (!lines)
            return found;
        const auto& positions = lines->GetComponent<MeshRenderer>()->mesh()->positions;
        for (size_t i = 0; i + 24 <= positions.size(); i += 24) {  // a box is 24 vertices
            float low = 1e9f, high = -1e9f;
            for (size_t j = i; j < i + 24; ++j) {
                low = std::min(low, positions[j].x);
                high = std::max(high, positions[j].x);
            }
            found.insert(static_cast<int>(std::lround((low + high) * 500)));
        }
        return found;
    };
    EXPECT_EQ(centres("LaneLines"), (std::set<int>{-525, -175, 175, 525}));
    EXPECT_EQ(centres("EdgeLines"), (std::set<int>{-875, 875}));
}

// On death the ragdoll takes the animated bones' places: its pieces then cover what the rider's
// body covered, so the rider seems to fly off as it was.
TEST_F(GameplayLookTest, TheRagdollIsTheRidersBodyInPieces) {
    Character& rider = GameplayContent::BuildRider(*engine);
    rider.RagdollModel->SetActive(true);
    const Box body = DrawnBounds(*rider.CharacterModel);
    const Box pieces = DrawnBounds(*rider.RagdollModel);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(pieces.min[axis], body.min[axis], 1e-4f) << axis;
        EXPECT_NEAR(pieces.max[axis], body.max[axis], 1e-4f) << axis;
    }
    std::vector<const Transform*> animated;
    std::vector<const Transform*> ragdoll;
    Walk(rider.CharacterAnimation->transform(), animated);
    Walk(rider.RagdollAnimation->transform(), ragdoll);
    ASSERT_EQ(animated.size(), ragdoll.size());
    for (size_t i = 0; i < animated.size(); ++i) {
        EXPECT_EQ(animated[i]->gameObject().name(), ragdoll[i]->gameObject().name());
        EXPECT_LT(glm::length(animated[i]->position() - ragdoll[i]->position()), 1e-5f);
    }
}

// Beats flash the roadside lights in turn; a perfect pass flashes them all.
TEST_F(GameplayLookTest, BeatLightsTakeTheBeatsInTurn) {
    GameplayContent::BuildLights(*engine);
    Frames(30);  // the flash of their creation is over
    BeatLights* beats = engine->FindObjectOfType<BeatLights>();
    ASSERT_NE(beats, nullptr);
    ASSERT_EQ(beats->Lights.size(), 2u);
    const auto lit = [&] {
        std::vector<bool> on;
        for (const GameObject* light : beats->Lights)
            on.push_back(light->GetComponent<Light>()->enabled());
        return on;
    };
    EXPECT_EQ(lit(), (std::vector<bool>{false, false}));
    ObstacleMgr::onScore.Invoke(false);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false}));
    Frames(30);
    ObstacleMgr::onScore.Invoke(false);
    EXPECT_EQ(lit(), (std::vector<bool>{false, true}));
    Frames(30);
    ObstacleMgr::onScore.Invoke(true);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true}));
}

// An OpenGL ES 3 context on Mesa's surfaceless EGL platform, drawing into a framebuffer of its
// own: the renderer draws the headless engine's frame with no window. Made once and kept for the
// rest of the program, as the window tests keep their GL libraries.
class OffscreenGl {
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    // False when no such context can be made.
    static bool MakeCurrent() {
        static const bool made = [] {
            EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA,
                                                          EGL_DEFAULT_DISPLAY, nullptr);
            if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
                return false;
            eglBindAPI(EGL_OPENGL_ES_API);
            // The surfaceless platform offers its configurations for off-screen buffers only.
            const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                           EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
            EGLConfig config = nullptr;
            EGLint configs = 0;
            if (!eglChooseConfig(display, configWanted, &config, 1, &configs) || configs < 1)
                return false;
            const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
            EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
            if (context == EGL_NO_CONTEXT ||
                !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
                return false;
            GLuint buffers[2];
            glGenRenderbuffers(2, buffers);
            glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
            glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
            GLuint frame = 0;
            glGenFramebuffers(1, &frame);
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      buffers[0]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      buffers[1]);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }();
        return made;
    }
};

int Distance(const Bitmap::Pixel& a, const Bitmap::Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// One frame of a run in its second half, drawn: the road, the rider, the boss ahead and a
// vehicle of each type. Set VROMTUNE_LOOK_PNG to a file name to keep the picture.
TEST_F(GameplayLookTest, ARunInItsSecondHalfReadsInOneFrame) {
    ASSERT_TRUE(OffscreenGl::MakeCurrent()) << "no surfaceless OpenGL ES 3 context";
    engine->screen().SetSize(OffscreenGl::kWidth, OffscreenGl::kHeight);
    // The game's night: violet fog and the camera behind and above the rider.
    constexpr Color kNight{0.12f, 0.08f, 0.25f, 1};
    RenderSettings& night = engine->Service<RenderSettings>();
    night.fog = true;
    night.fogColor = kNight;
    night.fogStartDistance = 16;
    night.fogEndDistance = 58;
    night.ambientLight = {0.32f, 0.3f, 0.42f, 1};
    GameObject& eye = Create("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 2.4f, -4.2f});
    eye.transform().LookAt({0, 0.3f, 8});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetBackgroundColor(kNight);
    GameplayContent::BuildLights(*engine);
    GameplayContent::BuildRoad(*engine);
    Character& rider = GameplayContent::BuildRider(*engine);
    Boss& boss = GameplayContent::BuildBoss(*engine);
    std::vector<GameObject*> vehicles;
    for (ObstacleType type : kVehicles)
        vehicles.push_back(&engine->Instantiate(GameplayContent::ObstacleTemplate(type)));
    Frames(30);
    rider.Init();
    rider.Run();
    boss.transform().SetPosition({0.7f, 1.05f, 5});
    boss.transform().LookAt({0, 0, 0});
    const int lanes[] = {-2, 1, -1, 2, -2, 1, -1};
    for (size_t i = 0; i < vehicles.size(); ++i) {
        vehicles[i]->GetComponent<Obstacle>()->Spawn(NoteData{}, lanes[i]);
        vehicles[i]->transform().SetPosition(
            {0.35f * static_cast<float>(lanes[i]), 0, 2.5f + 2.2f * static_cast<float>(i)});
    }
    Renderer renderer(*engine, (SourceDir() / "assets").string());
    renderer.Render(OffscreenGl::kWidth, OffscreenGl::kHeight);
    const Bitmap picture = renderer.ReadScreen(OffscreenGl::kWidth, OffscreenGl::kHeight);
    if (const char* keep = std::getenv("VROMTUNE_LOOK_PNG"))
        picture.SavePng(keep);

    const auto at = [&](const Vector3& world) {
        const Vector3 screen = camera.WorldToScreenPoint(world);
        return picture.AtScreen({screen.x, screen.y});
    };
    const Bitmap::Pixel road = at({0, 0, 1.5f});
    // The neon edge of the road glows magenta.
    const Bitmap::Pixel edge = at({0.875f, 0.005f, 3});
    EXPECT_GT(edge.r, 150);
    EXPECT_GT(edge.b, 80);
    EXPECT_LT(edge.g, edge.r / 2);
    // The rider's suit stands out of the dark road.
    EXPECT_GT(Brightness(at({0, 0.3f, -0.04f})), Brightness(road) + 60);
    // The boss's eye glows red.
    const Bitmap::Pixel glare = at(boss.ControlGroup->transform().TransformPoint({0, 0.05f, 0.4f}));
    EXPECT_GT(glare.r, glare.g + 100);
    // Every vehicle shows against the road: within the picture of its box, a good part of the
    // pixels are not road.
    for (GameObject* vehicle : vehicles) {
        const BoxCollider& box = *vehicle->GetComponent<BoxCollider>();
        Vector2 low(1e9f), high(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vector3 local = box.center() + sign * box.size() * 0.5f;
            const Vector3 screen =
                camera.WorldToScreenPoint(vehicle->transform().TransformPoint(local));
            low = glm::min(low, Vector2(screen));
            high = glm::max(high, Vector2(screen));
        }
        int shown = 0;
        int all = 0;
        for (float y = low.y; y < high.y; y += 1) {
            for (float x = low.x; x < high.x; x += 1) {
                ++all;
                shown += Distance(picture.AtScreen({x, y}), road) > 60 ? 1 : 0;
            }
        }
        EXPECT_GT(shown, all / 4) << vehicle->name();
    }
}

}  // namespace
}  // namespace vt::test
