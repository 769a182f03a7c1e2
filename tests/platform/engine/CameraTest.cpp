/*
 * Checks that the camera's conversions between world and screen agree with each other and with its
 * matrices, and which camera counts as the main one. The pose tests repeat the same geometry for
 * four placements, deriving the expected values from the camera's own transform. The tests on the
 * main camera change tags, active flags and enabled flags and ask again at once, without running a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Camera.h"
#include "support/EngineFixture.h"

namespace vt {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public test::EngineFixture {
protected:
    // Pixel coordinates in the tests rest on this size: the centre is (270, 480) and the aspect is
    // 540 / 960 = 0.5625.
    CameraTest() { engine->screen().SetSize(540, 960); }

    Camera& MakeCamera(const Vector3& position, const Vector3& eulerDegrees) {
        GameObject& object = Create("Camera");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(eulerDegrees);
        return object.AddComponent<Camera>();
    }
};

struct Pose {
    Vector3 position;
    Vector3 euler;
};

class CameraPoseTest : public CameraTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(CameraPoseTest, TheRayThroughTheScreenCentreGoesAlongForwardFromTheNearPlane) {
    Camera& camera = MakeCamera(GetParam().position, GetParam().euler);
    const Camera::Ray ray = camera.ScreenPointToRay({270, 480, 0});
    const Vector3 forward = camera.transform().forward();
    ExpectNear(ray.direction, forward);
    ExpectNear(ray.origin, GetParam().position + forward * camera.nearClipPlane());
}

TEST_P(CameraPoseTest, APointProjectedAndCastBackComesBack) {
    Camera& camera = MakeCamera(GetParam().position, GetParam().euler);
    const Vector3 forward = camera.transform().forward();
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    for (const Vector3& offset : {Vector3(0, 0, 5), Vector3(-1.5f, 2, 12), Vector3(3, -4, 40)}) {
        const Vector3 world =
            GetParam().position + right * offset.x + up * offset.y + forward * offset.z;
        // The z of a screen point is depth along forward, not distance along the ray, so the
        // offset (-1.5, 2, 12) must give 12.
        const Vector3 screen = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, offset.z, kTolerance);
        const Camera::Ray ray = camera.ScreenPointToRay(screen);
        // The ray starts on the near plane, so the depth still to cover is screen.z minus the near
        // distance. A ray at an angle gains less than one unit of depth per unit of length;
        // dividing by the cosine between ray and forward turns depth into length.
        const float along = (screen.z - camera.nearClipPlane()) / glm::dot(ray.direction, forward);
        ExpectNear(ray.origin + ray.direction * along, world, 1e-3f);
    }
}

TEST_P(CameraPoseTest, TheRenderMatricesPutAPointWhereWorldToScreenPointDoes) {
    Camera& camera = MakeCamera(GetParam().position, GetParam().euler);
    const Vector3 world = GetParam().position + camera.transform().TransformDirection({1, -2, 9});
    const Vector4 clip =
        camera.projectionMatrix() * camera.worldToCameraMatrix() * Vector4(world, 1);
    const Vector3 screen = camera.WorldToScreenPoint(world);
    // Dividing by w gives -1 to 1 across the screen, which is moved to 0 to 1 and scaled to
    // pixels: 0 becomes 270. Neither axis is flipped, so y grows upwards here.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 540, screen.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 960, screen.y, 1e-2f);
    EXPECT_NEAR(clip.w, screen.z, kTolerance);  // eye depth
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraPoseTest,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}},
                                           Pose{{0, 3.5f, -6}, {20, 0, 0}},
                                           Pose{{1, 2, 3}, {-15, 40, 10}},
                                           Pose{{-4, 0, 8}, {0, 180, 0}}));

TEST_F(CameraTest, TheTopEdgeOfTheScreenIsHalfTheFieldOfViewAboveForward) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera.SetFieldOfView(50);
    const Camera::Ray top = camera.ScreenPointToRay({270, 960, 0});
    // The field of view is the vertical angle, so 50 degrees puts the top edge 25 above forward.
    // With no rotation forward is +z, and atan2 of y and z is that angle.
    EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * 180 / 3.14159265f, 25, 1e-3f);
    const Camera::Ray corner = camera.ScreenPointToRay({0, 0, 0});
    EXPECT_LT(corner.direction.x, 0);  // bottom left is left and down
    EXPECT_LT(corner.direction.y, 0);
    // Holds when a pixel covers the same width and height on the near plane; a wrong aspect would
    // stretch one side.
    EXPECT_NEAR(corner.direction.x / corner.direction.y, 540.0f / 960.0f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(*engine), nullptr);

    Camera& untagged = MakeCamera({}, {});
    Camera& inactive = MakeCamera({}, {});
    inactive.gameObject().SetTag("MainCamera");
    inactive.gameObject().SetActive(false);
    Camera& disabled = MakeCamera({}, {});
    disabled.gameObject().SetTag("MainCamera");
    disabled.SetEnabled(false);
    // Each of the three cameras fails one condition: no tag, an inactive object, a disabled
    // component.
    EXPECT_EQ(Camera::main(*engine), nullptr);

    Camera& first = MakeCamera({}, {});
    first.gameObject().SetTag("MainCamera");
    Camera& second = MakeCamera({}, {});
    second.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(*engine), &first);

    first.gameObject().Destroy();
    // No frame has run since Destroy, so the lookup must already pass over an object that is
    // waiting to be removed.
    EXPECT_EQ(Camera::main(*engine), &second);
    (void)untagged;
}

TEST_F(CameraTest, MainFindsACameraOnAChildObject) {
    GameObject& rig = Create("Rig");
    GameObject& child = Create("Eye", &rig.transform());
    child.SetTag("MainCamera");
    Camera& camera = child.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(*engine), &camera);
    // The child's own flag is untouched; it drops out because an inactive parent makes it inactive
    // too.
    rig.SetActive(false);
    EXPECT_EQ(Camera::main(*engine), nullptr);
}

}  // namespace
}  // namespace vt
