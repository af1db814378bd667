/*
 * Keeps one GPU copy per mesh, keyed by the mesh's address, and uploads it again when its stored
 * stamp differs from the mesh's version. Each lookup marks the entry with the current frame
 * number, which EndFrame compares and then advances, so entries age only if it is called. The keys
 * are never dereferenced here, so an entry may outlive its mesh until it is freed. A returned
 * pointer refers into the map and is good only until its entry is erased.
 */
#include "platform/render/gl/MeshCache.h"

#include <cstring>

namespace platform::gl {

namespace {

// Interleaved: position (3 floats), normal (3 floats), colour (4 normalised bytes).
constexpr std::size_t kStride = 28;
constexpr long long kKeepFrames = 3;  // an unused copy lives this long

void Free(MeshCache::Gpu& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  glDeleteVertexArrays(1, &g.vao);
}

unsigned char ToByte(float c) { return static_cast<unsigned char>(Mathf::Clamp01(c) * 255.0f + 0.5f); }

}  // namespace

MeshCache::~MeshCache() {
  for (auto& [mesh, gpu] : entries_) Free(gpu);
}

const MeshCache::Gpu* MeshCache::Get(const Mesh& mesh) {
  // Tested before the map is touched, so a rejected mesh leaves no entry behind.
  if (mesh.triangles().empty() || mesh.vertices().empty() || !mesh.IsValid()) return nullptr;
  Gpu& gpu = entries_[&mesh];
  gpu.lastUsed = frame_;
  if (gpu.stamp != mesh.version()) Upload(mesh, gpu);
  return &gpu;
}

void MeshCache::Upload(const Mesh& mesh, Gpu& gpu) {
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    // Must be bound before the attribute pointers are set, since each one captures the current
    // array buffer. Their offsets 0, 12 and 24 match the bytes packed below.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<void*>(24));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);  // recorded in the vertex array
  } else {
    // This brings back the index buffer too, but the array buffer binding is not vertex array
    // state and has to be set again.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  }
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  staging_.resize(v.size() * kStride);
  unsigned char* out = staging_.data();
  const Vector3 up = Vec::up;
  for (std::size_t i = 0; i < v.size(); ++i, out += kStride) {
    std::memcpy(out, &v[i], 12);
    std::memcpy(out + 12, n.empty() ? &up : &n[i], 12);
    const Color col = c.empty() ? Color{} : c[i];
    out[24] = ToByte(col.r);
    out[25] = ToByte(col.g);
    out[26] = ToByte(col.b);
    out[27] = ToByte(col.a);
  }
  // A mesh uploaded more than once is a runtime mesh: dynamic buffers, orphaned on every change
  // so the driver never waits for the previous frame's draw to finish with them.
  const bool dynamic = gpu.stamp != 0;
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const std::size_t vBytes = staging_.size();
  const std::size_t iBytes = mesh.triangles().size() * sizeof(std::uint32_t);
  // The first upload fits exactly; later growth reserves double. A mesh going from 2800 to 5600
  // vertex bytes gets 11200, and that capacity then holds until it is exceeded.
  if (vBytes > gpu.vertexBytes || !dynamic) gpu.vertexBytes = dynamic ? vBytes * 2 : vBytes;
  if (iBytes > gpu.indexBytes || !dynamic) gpu.indexBytes = dynamic ? iBytes * 2 : iBytes;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.vertexBytes), nullptr, usage);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), staging_.data());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.indexBytes), nullptr, usage);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), mesh.triangles().data());
  // Unbound so that a later index buffer bind cannot change this vertex array.
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.triangles().size());
  gpu.stamp = mesh.version();
  ++uploads_;
}

void MeshCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 10 survives the calls ending frames 10 to 13 and is freed at the
    // end of frame 14.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace platform::gl
