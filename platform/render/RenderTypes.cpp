/*
 * Enters the renderer's components and their enumerations in the type registry and installs the
 * material loader, all in one call. A new component needs its own line here. Material is the
 * exception: it goes in through its loader.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/CameraFocus.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterRenderTypes() {
  DOORSTEP_REGISTER(PrimitiveType);
  DOORSTEP_REGISTER(MeshFilter);
  DOORSTEP_REGISTER(MeshRenderer);
  DOORSTEP_REGISTER(LightType);
  DOORSTEP_REGISTER(BeamLook);
  DOORSTEP_REGISTER(Light);
  DOORSTEP_REGISTER(Camera);
  DOORSTEP_REGISTER(CameraFocus);
  DOORSTEP_REGISTER(Projector);
  DOORSTEP_REGISTER(CharacterFigure::Kind);
  DOORSTEP_REGISTER(CharacterFigure);
  Material::RegisterLoader();
}

}  // namespace platform
