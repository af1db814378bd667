#pragma once
// Draws the scene and the UI over it into the window at frame step 9; window mode only.
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

namespace platform {

class Window;

struct RenderSettings {
  /// Soft hemisphere ambient light: from above and from below.
  Color skyAmbient{0.46f, 0.48f, 0.54f, 1};
  Color groundAmbient{0.30f, 0.28f, 0.27f, 1};
  /// Drawn when the scene has no camera.
  Color emptyColor{0.08f, 0.08f, 0.10f, 1};
  /// The UI's font (fonts-dejavu-core).
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

/// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;
  int opaque = 0;
  int transparent = 0;
  int lights = 0;
  int culled = 0;       // mesh renderers outside the view
  int seeThrough = 0;   // opaque things drawn see-through, standing between the camera and its focus
  int hazardEdges = 0;  // outlines drawn round what watches
  int uiQuads = 0;
  long long meshUploads = 0;  // since the system started
  int cachedMeshes = 0;
  long long textRenders = 0;  // strings rendered by the font since the system started
};

class RenderSystem : public EngineSystem {
 public:
  /// The window must outlive the system (or be closed first: GL objects then go with it).
  explicit RenderSystem(Window& window, RenderSettings settings = {});
  ~RenderSystem() override;

  void Draw() override;
  /// False (with the reason logged) when the shaders could not be built.
  bool ready() const;
  RenderStats stats() const;
  RenderSettings& settings();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
