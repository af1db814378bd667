#pragma once
// The crisp edge of what watches: a bright line on a dark band along an outline, flat in the outline's plane.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

class HazardEdge {
 public:
  /// Widths in the outline's units (metres for the ground): the dark band reads on light
  /// ground, the bright line on dark ground.
  static constexpr float kBandWidth = 0.22f;
  static constexpr float kLineWidth = 0.08f;
  /// Vertex colours, multiplied with the watcher's colour when drawn.
  static constexpr Color kBandShade{0.18f, 0.18f, 0.18f, 0.9f};
  static constexpr Color kLineShade{1.0f, 1.0f, 1.0f, 1.0f};

  /// The edges of a triangle mesh that only one triangle uses (its outline), as pairs of vertex
  /// indices; a fan's outline is its two sides and its rim.
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> OutlineOf(const Mesh& mesh);

  /// Rebuilds into mesh the edge along the given segments (points in the plane y = const, or
  /// nearly), raised by lift: every band first, then every line, so the lines lie on top.
  static void Build(const std::vector<std::pair<Vector3, Vector3>>& segments, float lift, Mesh& mesh);
  /// The same along a closed outline.
  static void BuildLoop(const std::vector<Vector3>& outline, float lift, Mesh& mesh);
  /// The same along the outline of a mesh, in the mesh's own space.
  static void BuildAround(const Mesh& shape, float lift, Mesh& mesh);
};

}  // namespace platform
