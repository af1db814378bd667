#pragma once
// The light grid on the GPU, owned: one 8-bit mask of lamps a texel, read by the lit shader.
#include <epoxy/gl.h>

#include "platform/render/LightGrid.h"

namespace platform::gl {

class LightGridTexture {
 public:
  LightGridTexture() = default;
  ~LightGridTexture();
  LightGridTexture(const LightGridTexture&) = delete;
  LightGridTexture& operator=(const LightGridTexture&) = delete;

  /// Uploads the grid's masks (an empty grid as one empty cell) and leaves the texture bound on unit.
  void Upload(const LightGrid& grid, int unit);
  /// Forget the name without deleting it (the context is gone).
  void Abandon() { id_ = 0; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::gl
