#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace platform {

std::uint64_t Mesh::NextStamp() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  boundsMin_ = boundsMax_ = vertices_.empty() ? Vector3(0.0f) : vertices_.front();
  for (const auto& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v);
    boundsMax_ = glm::max(boundsMax_, v);
  }
  version_ = NextStamp();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  version_ = NextStamp();
}
void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  version_ = NextStamp();
}
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
  triangles_ = std::move(triangles);
  version_ = NextStamp();
}

void Mesh::Clear() {
  vertices_.clear();
  boundsMin_ = boundsMax_ = Vector3(0.0f);
  normals_.clear();
  colors_.clear();
  triangles_.clear();
  version_ = NextStamp();
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
  for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const auto a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Unnormalised cross product: its length is twice the area, which gives the weighting.
    const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (auto& v : n) v = Vec::Normalized(v);
  normals_ = std::move(n);
  version_ = NextStamp();
}

bool Mesh::IsValid() const {
  if (triangles_.size() % 3 != 0) return false;
  if (!normals_.empty() && normals_.size() != vertices_.size()) return false;
  if (!colors_.empty() && colors_.size() != vertices_.size()) return false;
  return std::all_of(triangles_.begin(), triangles_.end(), [&](std::uint32_t i) { return i < vertices_.size(); });
}

namespace {

// Collects vertices with their normals; every triangle is wound so that it faces the way its
// vertex normals point, whatever order the builder listed its corners in.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<std::uint32_t> t;

  std::uint32_t Vertex(const Vector3& p, const Vector3& normal) {
    v.push_back(p);
    n.push_back(Vec::Normalized(normal));
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  std::shared_ptr<Mesh> Build() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(t));
    return mesh;
  }
};

// Enough for smooth silhouettes at phone size with per-pixel light; software rasterisers shade
// every vertex on the calling thread, so no more.
constexpr int kSegments = 16;  // around the y axis
constexpr int kRings = 8;      // from pole to pole of a sphere

Vector3 Around(float angle, float radius, float y) { return {radius * std::sin(angle), y, radius * std::cos(angle)}; }

std::shared_ptr<Mesh> BuildBox() {
  Builder b;
  const std::array<Vector3, 6> axes = {Vec::right, Vec::left, Vec::up, Vec::down, Vec::forward, Vec::back};
  for (const Vector3& normal : axes) {
    const Vector3 u = std::abs(normal.y) > 0.5f ? Vec::right : Vec::up;
    const Vector3 w = glm::cross(normal, u);
    const Vector3 c = normal * 0.5f;
    const auto a = b.Vertex(c - u * 0.5f - w * 0.5f, normal);
    const auto p = b.Vertex(c + u * 0.5f - w * 0.5f, normal);
    const auto q = b.Vertex(c + u * 0.5f + w * 0.5f, normal);
    const auto r = b.Vertex(c - u * 0.5f + w * 0.5f, normal);
    b.Quad(a, p, q, r);
  }
  return b.Build();
}

std::shared_ptr<Mesh> BuildPlane() {
  // A 10×10 grid of cells so per-vertex attributes (and depth) interpolate well over large floors.
  Builder b;
  constexpr int cells = 10;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) b.Vertex({x - 5.0f, 0.0f, z - 5.0f}, Vec::up);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const auto i = static_cast<std::uint32_t>(z * (cells + 1) + x);
      b.Quad(i, i + 1, i + cells + 2, i + cells + 1);
    }
  return b.Build();
}

// A surface of revolution around y: profile points (radius, y) with their normals in the
// (radial, y) plane, from bottom to top.
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals) {
  const auto first = static_cast<std::uint32_t>(b.v.size());
  const int rows = static_cast<int>(profile.size());
  for (int s = 0; s <= kSegments; ++s) {
    const float angle = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
    for (int r = 0; r < rows; ++r) {
      const Vector3 normal = Around(angle, profileNormals[r].x, profileNormals[r].y);
      b.Vertex(Around(angle, profile[r].x, profile[r].y), normal);
    }
  }
  for (int s = 0; s < kSegments; ++s)
    for (int r = 0; r + 1 < rows; ++r) {
      const auto i = first + static_cast<std::uint32_t>(s * rows + r);
      const auto j = i + static_cast<std::uint32_t>(rows);
      // Degenerate triangles at the poles are skipped by their zero area.
      if (profile[r].x > 0.0f) b.Triangle(i, j, j + 1);
      if (profile[r + 1].x > 0.0f) b.Triangle(i, j + 1, i + 1);
    }
}

void Cap(Builder& b, float radius, float y, const Vector3& normal) {
  const auto centre = b.Vertex({0.0f, y, 0.0f}, normal);
  for (int s = 0; s <= kSegments; ++s)
    b.Vertex(Around(2.0f * Mathf::PI * static_cast<float>(s) / kSegments, radius, y), normal);
  for (int s = 0; s < kSegments; ++s)
    b.Triangle(centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
}

// Half-sphere rows of a sphere or capsule: latitude from `from` to `to` radians (-pi/2 = bottom).
void SphereRows(float radius, float centreY, float from, float to, int rings, std::vector<Vector2>& p,
                std::vector<Vector2>& n) {
  for (int i = 0; i <= rings; ++i) {
    const float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
    n.emplace_back(std::cos(lat), std::sin(lat));
    p.emplace_back(std::max(0.0f, radius * std::cos(lat)), centreY + radius * std::sin(lat));
  }
}

std::shared_ptr<Mesh> BuildSphere() {
  Builder b;
  std::vector<Vector2> p, n;
  SphereRows(0.5f, 0.0f, -Mathf::PI / 2, Mathf::PI / 2, kRings, p, n);
  Revolve(b, p, n);
  return b.Build();
}

std::shared_ptr<Mesh> BuildCapsule() {
  Builder b;
  std::vector<Vector2> p, n;
  SphereRows(0.5f, -0.5f, -Mathf::PI / 2, 0.0f, kRings / 2, p, n);
  SphereRows(0.5f, 0.5f, 0.0f, Mathf::PI / 2, kRings / 2, p, n);
  Revolve(b, p, n);
  return b.Build();
}

std::shared_ptr<Mesh> BuildCylinder() {
  Builder b;
  Revolve(b, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}});
  Cap(b, 0.5f, 1.0f, Vec::up);
  Cap(b, 0.5f, -1.0f, Vec::down);
  return b.Build();
}

std::shared_ptr<Mesh> BuildCone() {
  Builder b;
  // Side normals lean up by the slope: radius 0.5 over height 1.
  const Vector2 slope = glm::normalize(Vector2(1.0f, 0.5f));
  Revolve(b, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {slope, slope});
  Cap(b, 0.5f, -0.5f, Vec::down);
  return b.Build();
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  static const std::array<std::shared_ptr<const Mesh>, 6> meshes = {BuildSphere(), BuildCapsule(), BuildCylinder(),
                                                                    BuildBox(),    BuildPlane(),   BuildCone()};
  const int index = static_cast<int>(type);
  if (index < 0 || index >= static_cast<int>(meshes.size())) return nullptr;
  return meshes[static_cast<std::size_t>(index)];
}

}  // namespace platform
