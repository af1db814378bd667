/*
 * Compares a queried name, less one leading layer prefix, with the stored name; an empty stored
 * name matches nothing.
 */
#include "platform/anim/AnimatorStateInfo.h"

namespace platform {

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  constexpr std::string_view layerPrefix = "Base Layer.";
  if (stateName.starts_with(layerPrefix)) stateName.remove_prefix(layerPrefix.size());
  return !name.empty() && stateName == name;
}

}  // namespace platform
