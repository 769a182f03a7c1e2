#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"

namespace vt {

// Draws a mesh with the renderer's own material instance; disabling it hides the object's
// surface (its children keep theirs).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, Material material) : mMesh(std::move(mesh)), mMaterial(material) {}

    const MeshPtr& mesh() const { return mMesh; }
    void SetMesh(MeshPtr mesh) { mMesh = std::move(mesh); }
    Material& material() { return mMaterial; }
    const Material& material() const { return mMaterial; }
    void SetMaterial(const Material& material) { mMaterial = material; }

private:
    MeshPtr mMesh;
    Material mMaterial;
};

}  // namespace vt
