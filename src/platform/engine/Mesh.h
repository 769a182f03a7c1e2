#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace vt {

// Triangle geometry in an object's own units: positions, normals and triangle indices. Built in
// code from simple blocks (the renderer's mesh builder) and shared between the objects that look
// alike; the renderer uploads it once.
struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace vt
