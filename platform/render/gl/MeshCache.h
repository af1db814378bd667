#pragma once
// GPU copies of meshes, uploaded again only when a mesh's stamp changes; unused ones are freed.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"

namespace platform::gl {

class MeshCache {
 public:
  struct Gpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t stamp = 0;
    long long lastUsed = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;  // capacity of the buffers
  };

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  /// The GPU copy of mesh, brought up to date; nullptr for an invalid or empty mesh.
  const Gpu* Get(const Mesh& mesh);
  /// Frees copies not used for a few frames (their meshes may be gone); call once per frame.
  void EndFrame();
  /// Drop every GL name without deleting it (the context is already gone).
  void Abandon() { entries_.clear(); }

  std::size_t size() const { return entries_.size(); }
  /// Uploads done so far (tests and benchmarks count them).
  long long uploads() const { return uploads_; }

 private:
  void Upload(const Mesh& mesh, Gpu& gpu);

  std::unordered_map<const Mesh*, Gpu> entries_;
  std::vector<unsigned char> staging_;
  long long frame_ = 0;
  long long uploads_ = 0;
};

}  // namespace platform::gl
