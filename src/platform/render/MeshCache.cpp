/*
 * Keeps GPU copies of meshes and binds the one to be drawn. Bind looks a mesh up by its address
 * and calls Upload the first time; later calls reuse those buffers without reading the mesh again,
 * so changes made to it in place do not show. Entries only watch their mesh and do not keep it
 * alive, and EndFrame clears out those whose mesh is gone. All of this needs the GL context, the
 * destructor included.
 */
#include "platform/render/MeshCache.h"

#include <vector>

namespace vt {
namespace {

constexpr long kSweepFrames = 300;
// Attributes that advance once per instance. Upload only enables them, so their pointers must be
// set with the mesh's vertex array bound before drawing.
constexpr GLuint kInstanceAttributes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10};

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, entry] : mEntries)
        Release(entry);
}

void MeshCache::Release(Entry& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertices);
    glDeleteBuffers(1, &entry.indices);
    entry = {};
}

const MeshCache::Entry& MeshCache::Bind(const MeshPtr& mesh) {
    auto found = mEntries.find(mesh.get());
    if (found != mEntries.end() && found->second.mesh.expired()) {
        // A new mesh at the address of one that went away.
        Release(found->second);
        mEntries.erase(found);
        found = mEntries.end();
    }
    if (found == mEntries.end())
        found = mEntries.emplace(mesh.get(), Upload(mesh)).first;
    glBindVertexArray(found->second.vertexArray);
    return found->second;
}

MeshCache::Entry MeshCache::Upload(const MeshPtr& mesh) {
    Entry entry;
    entry.mesh = mesh;
    // Positions and normals interleaved; a mesh with fewer normals than positions gets up.
    std::vector<float> data;
    // Six floats a vertex, which makes the stride below 24 bytes, with the normal 12 bytes in.
    data.reserve(mesh->positions.size() * 6);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vector3& p = mesh->positions[i];
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    // Indices that point past the vertices would read outside the buffer: leave them out.
    std::vector<uint32_t> indices;
    indices.reserve(mesh->indices.size());
    const size_t count = mesh->positions.size();
    // Triangles are kept or dropped whole, so the grouping by three holds. Leftover indices are
    // ignored: of 7, the last is never read.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const uint32_t* t = &mesh->indices[i];
        if (t[0] < count && t[1] < count && t[2] < count)
            indices.insert(indices.end(), t, t + 3);
    }
    // Counts the indices that were kept, so it can be lower than the mesh's own count, or 0.
    entry.indexCount = static_cast<GLsizei>(indices.size());

    glGenVertexArrays(1, &entry.vertexArray);
    glBindVertexArray(entry.vertexArray);
    glGenBuffers(1, &entry.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glGenBuffers(1, &entry.indices);
    // The vertex array records this binding, so it has to be made while that array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint location : kInstanceAttributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    return entry;
}

void MeshCache::EndFrame() {
    // Sweeps on every 300th call, so the buffers of a dead mesh can linger until then.
    if (++mFrames % kSweepFrames != 0)
        return;
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (it->second.mesh.expired()) {
            Release(it->second);
            it = mEntries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vt
