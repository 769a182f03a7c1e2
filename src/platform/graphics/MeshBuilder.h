#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Mesh.h"

namespace vt {

// Builds the game's models in code from simple blocks: boxes, cylinders, rings and planes, each
// placed by a matrix, merged into one mesh. A vehicle is a few boxes and four cylinder wheels; the
// whole model then draws as one mesh, so every vehicle of that kind shares one draw call. Faces
// are flat-shaded where the block has edges and smooth on the round sides.
class MeshBuilder {
public:
    // Position, rotation (Euler degrees, the engine's order) and scale as one placement matrix.
    static Matrix4 Place(const Vector3& position, const Vector3& eulerDegrees = {0, 0, 0},
                         const Vector3& scale = {1, 1, 1});

    // A box of the given size centred on the origin.
    MeshBuilder& Box(const Vector3& size, const Matrix4& place = Matrix4(1));
    // A closed cylinder standing on the y axis, centred on the origin.
    MeshBuilder& Cylinder(float radius, float height, int segments = 16,
                          const Matrix4& place = Matrix4(1));
    // A torus around the z axis (it faces along the road): radius to the middle of the tube.
    MeshBuilder& Ring(float radius, float tubeRadius, int segments = 32, int sides = 8,
                      const Matrix4& place = Matrix4(1));
    // A flat rectangle in the xz plane facing up (+y), centred on the origin.
    MeshBuilder& Plane(const Vector2& size, const Matrix4& place = Matrix4(1));
    // Another mesh, placed.
    MeshBuilder& Append(const Mesh& mesh, const Matrix4& place = Matrix4(1));

    int vertexCount() const { return static_cast<int>(mMesh.positions.size()); }
    const Mesh& mesh() const { return mMesh; }
    MeshPtr Build(std::string name) const;

private:
    // Adds a vertex placed by the matrix; returns its index.
    uint32_t Vertex(const Matrix4& place, const Vector3& position, const Vector3& normal);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    void Quad(const Matrix4& place, const Vector3 corners[4], const Vector3& normal);
    // A mirroring placement (a negative scale) would turn the new faces inside out.
    void FlipIfMirrored(size_t firstIndex, const Matrix4& place);

    Mesh mMesh;
};

}  // namespace vt
