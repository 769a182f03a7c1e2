/*
 * Generates vertices and triangles for simple solids and gathers them in one growing mesh. Each
 * block notes where its indices begin, adds its vertices already transformed by the placement,
 * joins them with triangles wound counter-clockwise seen from outside, and last lets
 * FlipIfMirrored repair the winding of just those new triangles. Blocks return the builder so that
 * calls can be chained, and Build copies the result out.
 */
#include "platform/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vt {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The fourth component of 1 lets the translation apply. There is no division by w, so the
// placement must be affine.
Vector3 PlacePoint(const Matrix4& place, const Vector3& point) {
    return Vector3(place * Vector4(point, 1));
}

Vector3 PlaceNormal(const Matrix4& place, const Vector3& normal) {
    // The inverse transpose keeps normals square to their faces under uneven scales.
    const Vector3 placed = glm::inverseTranspose(glm::mat3(place)) * normal;
    // Under a scale of (2, 1, 1) the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), then
    // (0.447, 0.894, 0) at length one. A zero normal has no direction and is returned as given.
    const float length = glm::length(placed);
    return length > 0 ? placed / length : normal;
}

// A mirroring placement (a negative scale) turns faces inside out unless their winding flips.
bool Mirrors(const Matrix4& place) {
    // A scale of (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1) gives +1, which is only a half turn.
    return glm::determinant(glm::mat3(place)) < 0;
}

}  // namespace

Matrix4 MeshBuilder::Place(const Vector3& position, const Vector3& eulerDegrees,
                           const Vector3& scale) {
    // Built as translation times rotation times scale, so a point is scaled first, then turned,
    // then moved. Without rotation, x = 1 at scale 2 and position 5 ends at 7.
    Matrix4 place = glm::translate(Matrix4(1), position);
    place *= glm::mat4_cast(math::Euler(eulerDegrees));
    return glm::scale(place, scale);
}

// Pushes a position and a normal together, which keeps the two arrays the same length and one
// index valid for both.
uint32_t MeshBuilder::Vertex(const Matrix4& place, const Vector3& position, const Vector3& normal) {
    mMesh.positions.push_back(PlacePoint(place, position));
    mMesh.normals.push_back(PlaceNormal(place, normal));
    return static_cast<uint32_t>(mMesh.positions.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    mMesh.indices.insert(mMesh.indices.end(), {a, b, c});
}

// firstIndex is the index count taken before the block was added, so earlier blocks are not
// flipped again. Swapping the last two corners turns (0, 1, 2) into (0, 2, 1). The normals need no
// change, since the inverse transpose has already mirrored them.
void MeshBuilder::FlipIfMirrored(size_t firstIndex, const Matrix4& place) {
    if (!Mirrors(place))
        return;
    for (size_t i = firstIndex; i + 2 < mMesh.indices.size(); i += 3)
        std::swap(mMesh.indices[i + 1], mMesh.indices[i + 2]);
}

// The corners must run round the edge in order, counter-clockwise seen from the normal's side; the
// split is along the diagonal from corner 0 to 2. Each quad has its own four vertices, so
// neighbouring faces keep separate normals.
void MeshBuilder::Quad(const Matrix4& place, const Vector3 corners[4], const Vector3& normal) {
    uint32_t index[4];
    for (int i = 0; i < 4; ++i)
        index[i] = Vertex(place, corners[i], normal);
    Triangle(index[0], index[1], index[2]);
    Triangle(index[0], index[2], index[3]);
}

MeshBuilder& MeshBuilder::Box(const Vector3& size, const Matrix4& place) {
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two edge directions whose cross product is that normal.
    struct Face {
        Vector3 normal, u, v;
    };
    static const Face kFaces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const size_t first = mMesh.indices.size();
    for (const Face& face : kFaces) {
        // The products are per component. For size (4, 2, 6), h is (2, 1, 3), and the +x face gets
        // c = (2, 0, 0), u = (0, 1, 0), v = (0, 0, 3), with its first corner at (2, -1, -3).
        const Vector3 c = face.normal * h, u = face.u * h, v = face.v * h;
        const Vector3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        Quad(place, corners, face.normal);
    }
    FlipIfMirrored(first, place);
    return *this;
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float height, int segments, const Matrix4& place) {
    segments = std::max(segments, 3);
    const float top = height * 0.5f;
    const size_t first = mMesh.indices.size();
    // A unit vector in the xz plane, turning from +x towards +z. It serves both as the rim
    // direction and as the side's smooth normal.
    const auto ring = [&](int i) {
        const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vector3(std::cos(angle), 0, std::sin(angle));
    };
    // The round side: smooth normals, one column of two vertices per segment edge.
    const uint32_t side = static_cast<uint32_t>(mMesh.positions.size());
    // One column more than there are segments: the last repeats the first, so the indices below
    // never have to wrap round.
    for (int i = 0; i <= segments; ++i) {
        const Vector3 out = ring(i);
        Vertex(place, out * radius + Vector3(0, -top, 0), out);
        Vertex(place, out * radius + Vector3(0, top, 0), out);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        // Even offsets are bottom vertices and odd ones top. For i = 1 the corners are side + 2,
        // 3, 4 and 5.
        const uint32_t a = side + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        Triangle(a, b, d);
        Triangle(a, d, c);
    }
    // The caps: flat fans.
    for (float y : {top, -top}) {
        const Vector3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
        // The caps repeat the rim positions because their normals point along the axis, not
        // outwards as on the side.
        const uint32_t centre = Vertex(place, Vector3(0, y, 0), normal);
        for (int i = 0; i <= segments; ++i)
            Vertex(place, ring(i) * radius + Vector3(0, y, 0), normal);
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            // Growing angles run clockwise seen from above, so the top cap names the later rim
            // vertex first and the bottom cap the earlier one.
            if (y > 0) {
                Triangle(centre, centre + 2 + i, centre + 1 + i);
            } else {
                Triangle(centre, centre + 1 + i, centre + 2 + i);
            }
        }
    }
    FlipIfMirrored(first, place);
    return *this;
}

MeshBuilder& MeshBuilder::Ring(float radius, float tubeRadius, int segments, int sides,
                               const Matrix4& place) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    const size_t first = mMesh.indices.size();
    const uint32_t base = static_cast<uint32_t>(mMesh.positions.size());
    // Both directions repeat their first vertex at the end. The default 32 by 8 ring therefore has
    // 33 * 9 = 297 vertices.
    const uint32_t columns = static_cast<uint32_t>(sides) + 1;
    for (int i = 0; i <= segments; ++i) {
        const float around = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 out(std::cos(around), std::sin(around), 0);
        for (int j = 0; j <= sides; ++j) {
            const float tube = kTwoPi * static_cast<float>(j) / static_cast<float>(sides);
            // Has length one, because out is square to z. With radius 2 and tubeRadius 0.5, tube
            // angle 0 lies 2.5 from the centre and the half turn 1.5.
            const Vector3 normal = out * std::cos(tube) + Vector3(0, 0, std::sin(tube));
            Vertex(place, out * radius + normal * tubeRadius, normal);
        }
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            // With 9 columns, i = 1 and j = 2 give base + 11, 20, 12 and 21.
            const uint32_t a = base + i * columns + j, b = a + columns, c = a + 1, d = b + 1;
            Triangle(a, b, d);
            Triangle(a, d, c);
        }
    }
    FlipIfMirrored(first, place);
    return *this;
}

MeshBuilder& MeshBuilder::Plane(const Vector2& size, const Matrix4& place) {
    // size.y runs along z. The edge order z, then x matters, as their cross product is +y, the
    // side that faces up.
    const Vector3 u(0, 0, size.y * 0.5f), v(size.x * 0.5f, 0, 0);
    const Vector3 corners[4] = {-u - v, u - v, u + v, -u + v};
    const size_t first = mMesh.indices.size();
    Quad(place, corners, {0, 1, 0});
    FlipIfMirrored(first, place);
    return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& mesh, const Matrix4& place) {
    const uint32_t base = static_cast<uint32_t>(mMesh.positions.size());
    const size_t first = mMesh.indices.size();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // A mesh with fewer normals than positions gets the up direction for the rest.
        const Vector3 normal = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
        Vertex(place, mesh.positions[i], normal);
    }
    // A triangle that names a vertex the mesh does not have is dropped, as is a partial one.
    const size_t count = mesh.positions.size();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < count && b < count && c < count)
            Triangle(base + a, base + b, base + c);
    }
    FlipIfMirrored(first, place);
    return *this;
}

// Copies the mesh, so the builder can go on adding blocks without changing what was handed out.
MeshPtr MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(mMesh);
    mesh->name = std::move(name);
    return mesh;
}

}  // namespace vt
