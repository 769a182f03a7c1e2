/*
 * Checks the geometry that the mesh builder produces: counts, winding, normals, placement and the
 * joining of several pieces in one mesh. A table of shapes drives two parameterized tests, each of
 * which builds the shape in a fresh builder and passes the mesh to a shared check of its
 * triangles, once unplaced and once under mirroring scales. The remaining tests pin single
 * operations down with worked numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/MeshBuilder.h"

namespace vt {
namespace {

struct ShapeCase {
    std::string name;
    std::function<void(MeshBuilder&, const Matrix4&)> build;
    size_t vertices;
    size_t indices;
    bool convex;  // every face looks away from the centre
};

// The renderer culls faces by winding: (b - a) x (c - a) must point out of the model, the way
// the vertex normals point.
void ExpectOutwardFaces(const Mesh& mesh, bool convex, Vector3 centre) {
    // These two assertions end the function on failure, which keeps the loop below from reading
    // past the end of the indices or the normals.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3& a = mesh.positions[mesh.indices[i]];
        const Vector3& b = mesh.positions[mesh.indices[i + 1]];
        const Vector3& c = mesh.positions[mesh.indices[i + 2]];
        // Left unnormalised, as only the sign of the dot products counts. A triangle without area
        // gives a zero vector and fails the strict comparison too.
        const Vector3 face = glm::cross(b - a, c - a);
        const Vector3 normals = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                                mesh.normals[mesh.indices[i + 2]];
        EXPECT_GT(glm::dot(face, normals), 0) << "triangle " << i / 3;
        // Does not hold for a ring, whose inner faces look towards the centre, nor for a flat
        // plane through the centre, where the dot product is 0.
        if (convex) {
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
        }
    }
}

class MeshBuilderShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderShapeTest, FacesPointOutwardsAndNormalsAreUnitLength) {
    const ShapeCase& shape = GetParam();
    MeshBuilder builder;
    shape.build(builder, Matrix4(1));
    EXPECT_EQ(builder.mesh().positions.size(), shape.vertices);
    EXPECT_EQ(builder.mesh().indices.size(), shape.indices);
    ExpectOutwardFaces(builder.mesh(), shape.convex, {0, 0, 0});
    for (const Vector3& normal : builder.mesh().normals)
        EXPECT_NEAR(glm::length(normal), 1, 1e-4f);
}

TEST_P(MeshBuilderShapeTest, MirroredAndStretchedPlacementsKeepFacesOutward) {
    const ShapeCase& shape = GetParam();
    const Vector3 centre(3, -1, 2);
    // The factors of each scale multiply to a negative number (-1, -3 and -1), so each one mirrors
    // the shape and would turn its triangles inside out if the builder kept their order.
    for (const Vector3 scale : {Vector3(-1, 1, 1), Vector3(2, 0.5f, -3), Vector3(-1, -1, -1)}) {
        MeshBuilder builder;
        shape.build(builder, MeshBuilder::Place(centre, {10, 20, 30}, scale));
        ExpectOutwardFaces(builder.mesh(), shape.convex, centre);
    }
}

// The counts follow from the segments. A ring of 12 by 6 repeats the vertices at both seams, hence
// 13 * 7 = 91, and each of its 72 cells takes two triangles, hence 432 indices.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshBuilderShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [](MeshBuilder& b, const Matrix4& m) {
                      // Each of the six faces has four vertices of its own, since a corner needs a
                      // different normal on each face: 24 vertices, and 6 * 6 = 36 indices.
                      b.Box({1, 2, 3}, m);
                  },
                  24, 36, true},
        // Side: two vertices per edge of 8 segments, plus two fans of a centre and 9 rim points.
        ShapeCase{"Cylinder", [](MeshBuilder& b, const Matrix4& m) { b.Cylinder(0.5f, 2, 8, m); },
                  18 + 20, 8 * 6 + 2 * 8 * 3, true},
        ShapeCase{"Ring", [](MeshBuilder& b, const Matrix4& m) { b.Ring(2, 0.5f, 12, 6, m); },
                  13 * 7, 12 * 6 * 6, false},
        ShapeCase{"Plane",
                  [](MeshBuilder& b, const Matrix4& m) {
                      b.Plane({4, 2}, m);
                  },
                  4, 6, false}),
    [](const auto& info) { return info.param.name; });

TEST(MeshBuilderTest, BoxSpansItsSizeAroundThePlacement) {
    const MeshPtr box = MeshBuilder().Box({2, 4, 6}, MeshBuilder::Place({10, 0, 0})).Build("crate");
    EXPECT_EQ(box->name, "crate");
    Vector3 low(1e9f), high(-1e9f);
    for (const Vector3& p : box->positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The size is the full extent, so half of it lies on each side of the position: 10 - 1 = 9 and
    // 10 + 1 = 11 along x.
    EXPECT_EQ(low, Vector3(9, -2, -3));
    EXPECT_EQ(high, Vector3(11, 2, 3));
}

TEST(MeshBuilderTest, RingFacesAlongTheRoad) {
    MeshBuilder builder;
    builder.Ring(2, 0.25f, 16, 6);
    for (const Vector3& p : builder.mesh().positions) {
        // The ring lies in the xy plane with its hole along z, and 0.25 is the radius of the tube:
        // distances from the axis run from 1.75 to 2.25.
        EXPECT_LE(std::abs(p.z), 0.25f + 1e-4f);
        EXPECT_NEAR(glm::length(Vector2(p.x, p.y)), 2, 0.25f + 1e-4f);
    }
}

TEST(MeshBuilderTest, PlacementAppliesScaleThenRotationThenPosition) {
    // The uneven scale gives the order away: turning first would take (1, 0, 0) to (0, 0, -1),
    // which doubling x leaves alone, and z would end at 2 instead of 1.
    const Matrix4 place = MeshBuilder::Place({1, 2, 3}, {0, 90, 0}, {2, 1, 1});
    const Vector3 moved(place * Vector4(1, 0, 0, 1));
    // (1, 0, 0) doubled to (2, 0, 0), turned a quarter about y to (0, 0, -2), then moved.
    EXPECT_NEAR(moved.x, 1, 1e-5f);
    EXPECT_NEAR(moved.y, 2, 1e-5f);
    EXPECT_NEAR(moved.z, 1, 1e-5f);
}

TEST(MeshBuilderTest, MergedBlocksKeepTheirOwnVertices) {
    MeshBuilder builder;
    builder.Box({1, 1, 1}).Box({1, 1, 1}, MeshBuilder::Place({5, 0, 0}));
    const Mesh& mesh = builder.mesh();
    ASSERT_EQ(mesh.indices.size(), 72u);
    // The second box's indices must be shifted by the 24 vertices of the first, or its triangles
    // would draw the first box again.
    for (size_t i = 36; i < 72; ++i)
        EXPECT_GE(mesh.indices[i], 24u);
    EXPECT_EQ(builder.vertexCount(), 48);
}

TEST(MeshBuilderTest, AppendLeavesOutTrianglesThatNameMissingVertices) {
    Mesh damaged;
    damaged.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    damaged.normals = {{0, 0, 1}};               // too few: the others get a default
    damaged.indices = {0, 1, 2, 0, 1, 7, 2, 1};  // a good triangle, a bad one, a partial one
    MeshBuilder builder;
    // All three vertices are added to the box's 24, but only the first triangle to its 36 indices:
    // 7 names no vertex of the damaged mesh, and the trailing 2, 1 is not a whole triangle.
    builder.Box({1, 1, 1}).Append(damaged, MeshBuilder::Place({0, 0, 5}));
    const Mesh& mesh = builder.mesh();
    EXPECT_EQ(mesh.positions.size(), 27u);
    ASSERT_EQ(mesh.indices.size(), 39u);
    EXPECT_EQ(mesh.indices[36], 24u);
    EXPECT_EQ(mesh.positions[24], Vector3(0, 0, 5));
    EXPECT_EQ(mesh.normals[24], Vector3(0, 0, 1));
}

}  // namespace
}  // namespace vt
