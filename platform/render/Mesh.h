#pragma once
// Triangle mesh data on the CPU: positions, normals, optional colours, indices; built in code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class PrimitiveType { None = -1, Sphere = 0, Capsule = 1, Cylinder = 2, Box = 3, Plane = 4, Cone = 5 };

class Mesh {
 public:
  Mesh() = default;

  /// For diagnostics only.
  std::string name;

  /// Every Mesh::Primitive of a kind is the same shared, read-only instance; nullptr for None.
  /// Unit sizes, centred on the origin: box 1×1×1; plane 10×10 on y = 0 facing up; sphere
  /// diameter 1; capsule and cylinder 2 tall (along y) and 1 wide; cone 1 tall, apex up, base
  /// diameter 1.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  /// Per-vertex colours multiplied with the material colour; empty means white.
  const std::vector<Color>& colors() const { return colors_; }
  /// Three indices per triangle, clockwise seen from the front (the side the normal points to,
  /// which is cross(b - a, c - a)).
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }

  // Every setter counts as a change, so the renderer uploads the mesh again before drawing.
  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetColors(std::vector<Color> colors);
  void SetTriangles(std::vector<std::uint32_t> triangles);
  /// Empties the mesh.
  void Clear();
  /// Smooth normals from the triangles, weighted by triangle area.
  void RecalculateNormals();

  /// A stamp unique across all meshes, renewed on every change; the renderer compares it with
  /// the stamp it uploaded (so a new mesh at a freed mesh's address is never mistaken for it).
  std::uint64_t version() const { return version_; }
  /// Indices in range and a whole number of triangles; normals and colours empty or one per vertex.
  bool IsValid() const;
  /// Corners of the box around the vertices (kept up to date by SetVertices).
  Vector3 boundsMin() const { return boundsMin_; }
  Vector3 boundsMax() const { return boundsMax_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  Vector3 boundsMin_{0.0f}, boundsMax_{0.0f};
  static std::uint64_t NextStamp();
  std::uint64_t version_ = NextStamp();
};

}  // namespace platform
