#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/engine/Mesh.h"

namespace vt {

// The meshes on the graphics card: each mesh is uploaded the first time it is drawn and kept
// while it lives; buffers of meshes that went away are freed every few hundred frames. Each mesh
// has its own vertex array whose per-instance attributes (locations 2 to 10) are pointed at the
// renderer's instance buffer batch by batch.
class MeshCache {
public:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    // Uploads on first use. The vertex array is bound on return.
    const Entry& Bind(const MeshPtr& mesh);
    void EndFrame();
    int size() const { return static_cast<int>(mEntries.size()); }

private:
    static void Release(Entry& entry);
    Entry Upload(const MeshPtr& mesh);

    std::unordered_map<const Mesh*, Entry> mEntries;
    long mFrames = 0;
};

}  // namespace vt
