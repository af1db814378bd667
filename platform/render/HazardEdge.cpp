/*
 * Turns outlines into flat quads whose colours sit in the vertices. A closed list of points or the
 * outer edges of a shape both become segments and end in one builder, which replaces whatever the
 * target mesh held. Without usable segments the target is left empty.
 */
#include "platform/render/HazardEdge.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

std::vector<std::pair<std::uint32_t, std::uint32_t>> HazardEdge::OutlineOf(const Mesh& mesh) {
  const auto& t = mesh.triangles();
  // Undirected edge -> how many triangles use it, kept with its first direction.
  std::unordered_map<std::uint64_t, std::pair<int, std::pair<std::uint32_t, std::uint32_t>>> uses;
  uses.reserve(t.size());
  std::vector<std::uint64_t> order;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = t[i + k], b = t[i + (k + 1) % 3];
      // The smaller index goes in the high half, so 3-7 and 7-3 share one key. Edges match by
      // index, not position: triangles that meet at duplicated vertices count as having separate
      // edges.
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
      auto [it, added] = uses.try_emplace(key, 0, std::make_pair(a, b));
      // The map's own iteration order is unspecified; this list makes the result follow the
      // triangles.
      if (added) order.push_back(key);
      ++it->second.first;
    }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (std::uint64_t key : order)
    if (const auto& u = uses[key]; u.first == 1) out.push_back(u.second);
  return out;
}

void HazardEdge::Build(const std::vector<std::pair<Vector3, Vector3>>& segments, float lift, Mesh& mesh) {
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<std::uint32_t> tri;
  v.reserve(segments.size() * 8);
  auto strip = [&](float width, const Color& shade) {
    const float half = width * 0.5f;
    for (const auto& [a, b] : segments) {
      Vector3 along(b.x - a.x, 0.0f, b.z - a.z);
      const float length = Vec::Magnitude(along);
      // A segment with no length in x, z has no direction, and normalising it would divide by
      // zero.
      if (length < 1e-6f) continue;
      along /= length;
      const Vector3 side(-along.z, 0.0f, along.x);
      // Each piece runs half a width past its ends, so corners close without gaps.
      const Vector3 p = a - along * half + Vec::up * lift, q = b + along * half + Vec::up * lift;
      // Both strips share one vertex array, so indices start from what is already there.
      const auto base = static_cast<std::uint32_t>(v.size());
      v.insert(v.end(), {p - side * half, p + side * half, q + side * half, q - side * half});
      c.insert(c.end(), 4, shade);
      tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  };
  strip(kBandWidth, kBandShade);
  strip(kLineWidth, kLineShade);
  mesh.Clear();
  // Counted before the move below, after which v no longer holds the vertices.
  const std::size_t n = v.size();
  mesh.SetVertices(std::move(v));
  mesh.SetNormals(std::vector<Vector3>(n, Vec::up));
  mesh.SetColors(std::move(c));
  mesh.SetTriangles(std::move(tri));
}

void HazardEdge::BuildLoop(const std::vector<Vector3>& outline, float lift, Mesh& mesh) {
  std::vector<std::pair<Vector3, Vector3>> segments;
  // The modulo joins the last point to the first. A single point gives a segment of no length,
  // which Build drops.
  for (std::size_t i = 0; i < outline.size(); ++i) segments.emplace_back(outline[i], outline[(i + 1) % outline.size()]);
  Build(segments, lift, mesh);
}

void HazardEdge::BuildAround(const Mesh& shape, float lift, Mesh& mesh) {
  const auto& v = shape.vertices();
  std::vector<std::pair<Vector3, Vector3>> segments;
  for (const auto& [a, b] : OutlineOf(shape))
    if (a < v.size() && b < v.size()) segments.emplace_back(v[a], v[b]);
  Build(segments, lift, mesh);
}

}  // namespace platform
