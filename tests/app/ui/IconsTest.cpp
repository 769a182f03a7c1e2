/*
 * Tests the icon shapes twice, as functions of a point and as the bitmaps drawn from them, so that
 * a fault in the drawing is told from one in the shape. Each case lists points that must be
 * covered or clear; the same points are asked of the shape and then looked up in its 64-pixel
 * picture. A separate test registers the icons with the engine's picture store and finds them
 * again by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ui/Icons.h"
#include "platform/graphics/Pictures.h"
#include "support/EngineFixture.h"

namespace vt::test {
namespace {

struct IconCase {
    const char* name;
    Icons::Shape shape;
    // Points are fractions of the square's side, the same for the shape and the picture. They
    // should lie well off an edge, since the picture must be wholly opaque or wholly clear there.
    std::vector<std::pair<float, float>> inside;
    std::vector<std::pair<float, float>> outside;
};

class IconsTest : public ::testing::TestWithParam<IconCase> {};

// Each icon covers its shape and leaves the rest clear: the square's corners, and the holes that
// make it what it is (the lock's keyhole, the video's play triangle).
TEST_P(IconsTest, CoversItsShapeAndNothingElse) {
    const IconCase& c = GetParam();
    for (const auto& [x, y] : c.inside)
        EXPECT_TRUE(c.shape(x, y)) << x << ", " << y;
    for (const auto& [x, y] : c.outside)
        EXPECT_FALSE(c.shape(x, y)) << x << ", " << y;
    const Bitmap picture = Icons::Draw(c.shape, 64);
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 64);
    int covered = 0, partly = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Bitmap::Pixel p = picture.At(x, y);
            // Asked of clear pixels too: the red stays full everywhere and alpha alone carries the
            // shape.
            EXPECT_EQ(p.r, 255);
            covered += p.a == 255 ? 1 : 0;
            partly += p.a > 0 && p.a < 255 ? 1 : 0;
        }
    }
    // A shape of some size, with smoothed edges.
    EXPECT_GT(covered, 64 * 64 / 6);
    EXPECT_GT(partly, 20);
    // The cast cuts down to the pixel that holds the point: 0.98 * 64 = 62.72 gives pixel 62, and
    // 0.02 gives pixel 1.
    for (const auto& [x, y] : c.inside)
        EXPECT_EQ(picture.At(static_cast<int>(x * 64), static_cast<int>(y * 64)).a, 255);
    for (const auto& [x, y] : c.outside)
        EXPECT_EQ(picture.At(static_cast<int>(x * 64), static_cast<int>(y * 64)).a, 0);
}

const std::vector<std::pair<float, float>> kCorners = {
    {0.02f, 0.02f}, {0.98f, 0.02f}, {0.02f, 0.98f}, {0.98f, 0.98f}};

// Takes its list by value, so the corners are added to a copy and kCorners stays as it is for the
// next case.
std::vector<std::pair<float, float>> With(std::vector<std::pair<float, float>> points) {
    points.insert(points.end(), kCorners.begin(), kCorners.end());
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Icons, IconsTest,
    ::testing::Values(IconCase{"Play",
                               Icons::Play,
                               {{0.45f, 0.5f}, {0.32f, 0.25f}, {0.75f, 0.5f}},
                               With({{0.2f, 0.5f}, {0.9f, 0.5f}, {0.6f, 0.2f}})},
                      IconCase{"Lock",
                               Icons::Lock,
                               {{0.3f, 0.8f}, {0.7f, 0.5f}, {0.5f, 0.13f}, {0.3f, 0.4f}},
                               With({{0.5f, 0.6f}, {0.5f, 0.3f}, {0.5f, 0.75f}})},
                      IconCase{"Video",
                               Icons::Video,
                               {{0.15f, 0.5f}, {0.8f, 0.3f}, {0.5f, 0.25f}},
                               With({{0.48f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}})}),
    [](const auto& info) { return std::string(info.param.name); });

using IconsPicturesTest = EngineFixture;

TEST_F(IconsPicturesTest, TheIconsAreTheGamesPicturesByName) {
    Pictures& pictures = engine->Service<Pictures>();
    const uint64_t before = pictures.version();
    Icons::AddTo(pictures);
    EXPECT_GT(pictures.version(), before);
    for (const char* name : {Icons::kPlay, Icons::kLock, Icons::kVideo}) {
        const Bitmap* picture = pictures.Find(name);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->width(), Icons::kSize);
    }
    EXPECT_EQ(pictures.Find("icon-missing"), nullptr);
    // Writes the pictures out for a look by eye, only when the variable names a directory. The
    // assertions above have already shown that Find returns no null for these names.
    if (const char* out = std::getenv("VROMTUNE_ICONS_OUT")) {
        for (const char* name : {Icons::kPlay, Icons::kLock, Icons::kVideo})
            pictures.Find(name)->SavePng(std::string(out) + "/" + name + ".png");
    }
}

}  // namespace
}  // namespace vt::test
