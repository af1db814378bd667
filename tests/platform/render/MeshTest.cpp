/*
 * Checks mesh data without drawing it. Each built-in primitive is tested for its bounds, its
 * normal count and the winding of its triangles; hand-made meshes then show how normals are
 * recalculated, how the version stamp moves with changes, and which arrays IsValid refuses.
 */
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

using namespace platform;

namespace {

// A primitive and the corners of the box it must exactly fill.
struct PrimitiveCase {
  PrimitiveType type;
  Vector3 min, max;
};

class PrimitiveMesh : public testing::TestWithParam<PrimitiveCase> {};

// Turns a case into the suffix of its test name. The table is indexed by the enum's value, so its
// order must follow PrimitiveType.
std::string PrimitiveName(const testing::TestParamInfo<PrimitiveCase>& info) {
  static const char* const names[] = {"Sphere", "Capsule", "Cylinder", "Box", "Plane", "Cone"};
  return names[static_cast<int>(info.param.type)];
}
// gtest finds this by argument lookup and prints the bounds in reports instead of the raw bytes of
// the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
  *os << "bounds (" << c.min.x << ", " << c.min.y << ", " << c.min.z << ") to (" << c.max.x << ", " << c.max.y << ", "
      << c.max.z << ")";
}

}  // namespace

TEST_P(PrimitiveMesh, HasUnitBoundsAndEveryTriangleFacesOutwards) {
  const auto& c = GetParam();
  const auto mesh = Mesh::Primitive(c.type);
  ASSERT_TRUE(mesh);
  ASSERT_TRUE(mesh->IsValid());
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh->boundsMin()[axis], c.min[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(mesh->boundsMax()[axis], c.max[axis], 1e-4f) << "axis " << axis;
  }
  // Front faces are clockwise seen from outside: cross(b - a, c - a) points away from the centre
  // (the plane has no inside; its front is up).
  const Vector3 centre = (c.min + c.max) * 0.5f;
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  // Wrong triangles are counted and reported once, so a flipped primitive gives one line rather
  // than hundreds.
  int wrong = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    // With a = (0, 0, 0), b = (0, 0, 1) and c = (1, 0, 0), this product is (0, 1, 0): clockwise
    // from above, facing up.
    const Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // Outwards is from the solid's centre to the triangle's middle, which holds because these
    // solids are convex. A concave primitive would need another test.
    const Vector3 out =
        c.type == PrimitiveType::Plane ? Vec::up : (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f - centre;
    // Zero counts as wrong too, which catches triangles without area, whose cross product
    // vanishes.
    if (glm::dot(face, out) <= 0.0f) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << t.size() / 3 << " triangles";
}

INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveMesh,
                         testing::Values(PrimitiveCase{PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                         PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
                                         PrimitiveCase{
                                             PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                         PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                         PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                         PrimitiveCase{PrimitiveType::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}),
                         PrimitiveName);

TEST(Mesh, PrimitivesAreSharedAndNoneHasNoMesh) {
  // This compares pointers, so both calls must hand out the very same mesh; a change to it would
  // reach every user of the primitive.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::None), nullptr);
}

TEST(Mesh, RecalculatedNormalsOfAFanPointUpAndEveryChangeRenewsTheStamp) {
  // The shape a vision cone builds: the origin, then points from left to right.
  Mesh m;
  const auto v0 = m.version();
  m.SetVertices({{0, 0, 0}, {-1, 0, 2}, {0, 0, 2.2f}, {1, 0, 2}});
  const auto v1 = m.version();
  m.SetTriangles({0, 1, 2, 0, 2, 3});
  m.RecalculateNormals();
  EXPECT_NE(v0, v1);
  // v1 was taken after the vertices were set, so this covers setting the triangles and
  // recalculating the normals together.
  EXPECT_NE(m.version(), v1);
  ASSERT_EQ(m.normals().size(), 4u);
  // The first triangle's edges (-1, 0, 2) and (0, 0, 2.2) have a cross product of (0, 2.2, 0),
  // straight up.
  for (const auto& n : m.normals()) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  Mesh other;
  EXPECT_NE(other.version(), m.version()) << "stamps are unique across meshes";
}

TEST(Mesh, ValidityCatchesBadIndicesAndMismatchedArrays) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  m.SetTriangles({0, 1, 2});
  EXPECT_TRUE(m.IsValid());
  // Three vertices allow indices 0 to 2, so 3 is the first one past the end.
  m.SetTriangles({0, 1, 3});
  EXPECT_FALSE(m.IsValid()) << "index out of range";
  m.SetTriangles({0, 1});
  EXPECT_FALSE(m.IsValid()) << "not a whole triangle";
  // Good triangles are put back first, so that only the normals can be at fault below.
  m.SetTriangles({0, 1, 2});
  m.SetNormals({{0, 1, 0}});
  EXPECT_FALSE(m.IsValid()) << "one normal for three vertices";
}
