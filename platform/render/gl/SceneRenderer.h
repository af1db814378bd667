#pragma once
// The 3D pass: opaque meshes, then ground footprints, what watches (striped, edged) and transparent meshes back to
// front.
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/LightGrid.h"
#include "platform/render/Mesh.h"
#include "platform/render/gl/LightGridTexture.h"
#include "platform/render/gl/MeshCache.h"
#include "platform/render/gl/Program.h"

namespace platform {
class Camera;
class Material;
class SeeThrough;
class Transform;
}  // namespace platform

namespace platform::gl {

struct SceneLighting {
  Color skyAmbient{0.46f, 0.48f, 0.54f, 1};
  Color groundAmbient{0.30f, 0.28f, 0.27f, 1};
};

struct SceneStats {
  int drawCalls = 0;
  int opaque = 0;
  int transparent = 0;
  int lights = 0;
  int culled = 0;       // outside the view
  int seeThrough = 0;   // opaque things drawn see-through: they stood between the camera and its focus
  int hazardEdges = 0;  // outlines drawn round what watches
};

class SceneRenderer {
 public:
  /// One thing to draw this frame (a mesh renderer, a part of a character figure...).
  struct Item {
    const Mesh* mesh = nullptr;
    Matrix4 model{1.0f};
    Color color;
    Color emission{0, 0, 0, 1};
    float unlit = 0.0f;
    bool transparent = false;
    bool cull = true;                  // primitives have known winding; runtime meshes are drawn double-sided
    float depthOffset = 0.0f;          // pulls ground decals in front of the ground
    float stripes = 0.0f;              // period of the diagonal danger stripes in world units; 0: none
    const Transform* owner = nullptr;  // what it belongs to, so a camera focus keeps its own parts solid
  };

  bool Init(std::string& error);
  /// Draws the live scene from camera into the bound framebuffer of the given size.
  void Draw(const Camera& camera, int width, int height, const SceneLighting& lighting,
            const std::vector<Item>& extraItems);
  /// Clears to a colour when there is no camera.
  void Clear(const Color& color);
  MeshCache& meshes() { return meshes_; }
  /// Forget every GL name without deleting it (the context is gone).
  void Abandon() {
    meshes_.Abandon();
    lit_.Abandon();
    gridTexture_.Abandon();
  }
  const SceneStats& stats() const { return stats_; }

 private:
  void Collect(const Vector3& eye, SeeThrough& seeThrough, const std::vector<Item>& extraItems);
  void CollectFootprints();
  void CollectBeams();
  /// Moves every opaque thing that stands between the camera and a focus to the transparent
  /// list, faded; decided per item from its box, so batches of static meshes can keep it.
  void ApplySeeThrough(SeeThrough& rule);
  /// The next edge mesh of this frame, for the outline of what watches.
  Mesh& NextEdge();
  void DrawItem(const Item& item);
  bool Visible(const Mesh& mesh, const Matrix4& model) const;
  Vector4 planes_[6];

  Program lit_;
  LightGrid grid_;
  LightGridTexture gridTexture_;
  std::vector<LightGrid::Lamp> lamps_;
  MeshCache meshes_;
  SceneStats stats_;
  std::vector<Item> opaque_, transparent_;
  std::vector<float> transparentDepth_;
  std::vector<std::size_t> order_;
  std::vector<Mesh> footprints_;  // one per projector, rebuilt every frame
  // Grown while items of the same frame point into them: a deque keeps their addresses.
  std::deque<Mesh> pools_;  // one per spot light that draws its footprint, rebuilt every frame
  std::deque<Mesh> edges_;  // outlines of what watches, rebuilt every frame
  std::size_t edgesUsed_ = 0;
  struct Locations {
    GLint model, viewProjection, normalMatrix, color, emission, unlit, stripes;
    GLint skyAmbient, groundAmbient, sunDirection, sunColor;
    GLint lightPosition, lightDirection, lightColor;
    GLint lightGrid, gridOrigin, gridCell, gridSize;
  } u_{};
};

}  // namespace platform::gl
