// The edge drawn round what watches: which edges of a mesh are its outline, and the two bands
// laid along them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/HazardEdge.h"

using namespace platform;

namespace {

// A fan like a vision cone's: the origin and a rim of n + 1 points.
Mesh Fan(int n) {
  std::vector<Vector3> v{{0, 0, 0}};
  std::vector<std::uint32_t> t;
  for (int i = 0; i <= n; ++i) {
    const float a = -0.6f + 1.2f * static_cast<float>(i) / static_cast<float>(n);
    v.emplace_back(7 * std::sin(a), 0, 7 * std::cos(a));
  }
  for (int k = 0; k < n; ++k)
    t.insert(t.end(), {0u, static_cast<std::uint32_t>(k + 1), static_cast<std::uint32_t>(k + 2)});
  Mesh m;
  m.SetVertices(std::move(v));
  m.SetTriangles(std::move(t));
  return m;
}

TEST(HazardEdge, TheOutlineOfAFanIsItsTwoSidesAndItsRimAndNoInnerEdge) {
  for (const int n : {1, 2, 40}) {
    const auto edges = HazardEdge::OutlineOf(Fan(n));
    EXPECT_EQ(edges.size(), static_cast<std::size_t>(n + 2)) << n << " triangles";
    for (const auto& [a, b] : edges) {
      const bool side = (a == 0 && (b == 1 || b == static_cast<std::uint32_t>(n + 1))) ||
                        (b == 0 && (a == 1 || a == static_cast<std::uint32_t>(n + 1)));
      const bool rim = a != 0 && b != 0 && std::max(a, b) - std::min(a, b) == 1;
      EXPECT_TRUE(side || rim) << a << "-" << b << " is inside the fan";
    }
  }
  EXPECT_TRUE(HazardEdge::OutlineOf(Mesh{}).empty());
}

TEST(HazardEdge, EachSegmentGetsADarkBandUnderABrightLineOfTheirWidths) {
  Mesh edge;
  const std::vector<std::pair<Vector3, Vector3>> segments{{{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {4, 0, 3}}};
  HazardEdge::Build(segments, 0.01f, edge);
  ASSERT_TRUE(edge.IsValid());
  ASSERT_EQ(edge.vertices().size(), 16u);  // four corners a piece, bands then lines
  ASSERT_EQ(edge.triangles().size(), 24u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(edge.colors()[i], i < 8 ? HazardEdge::kBandShade : HazardEdge::kLineShade) << i;
    EXPECT_FLOAT_EQ(edge.vertices()[i].y, 0.01f);
  }
  // The first band runs along x, half a band's width either side of it and past its ends.
  float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
  for (std::size_t i = 0; i < 4; ++i) {
    minZ = std::min(minZ, edge.vertices()[i].z);
    maxZ = std::max(maxZ, edge.vertices()[i].z);
    minX = std::min(minX, edge.vertices()[i].x);
    maxX = std::max(maxX, edge.vertices()[i].x);
  }
  EXPECT_NEAR(maxZ - minZ, HazardEdge::kBandWidth, 1e-5f);
  EXPECT_NEAR(minX, -HazardEdge::kBandWidth / 2, 1e-5f);
  EXPECT_NEAR(maxX, 4 + HazardEdge::kBandWidth / 2, 1e-5f);
  float lineMinZ = 1e9f, lineMaxZ = -1e9f;
  for (std::size_t i = 8; i < 12; ++i) {
    lineMinZ = std::min(lineMinZ, edge.vertices()[i].z);
    lineMaxZ = std::max(lineMaxZ, edge.vertices()[i].z);
  }
  EXPECT_NEAR(lineMaxZ - lineMinZ, HazardEdge::kLineWidth, 1e-5f);
}

TEST(HazardEdge, ALoopClosesAndAMeshIsEdgedInItsOwnSpace) {
  Mesh edge;
  HazardEdge::BuildLoop({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, 0.0f, edge);
  EXPECT_EQ(edge.vertices().size(), 3u * 8u);
  HazardEdge::BuildAround(Fan(10), 0.0f, edge);
  EXPECT_EQ(edge.vertices().size(), 12u * 8u);
  // A segment of no length adds nothing.
  HazardEdge::Build({{{1, 0, 1}, {1, 0, 1}}}, 0.0f, edge);
  EXPECT_TRUE(edge.vertices().empty());
}

}  // namespace
