/*
 * Sends the bound method to its target while that still exists.
 */
#include "platform/scene/MethodBinding.h"

namespace platform {

bool MethodBinding::Invoke() const {
  GameObject* t = target.get();
  if (!t || method.empty()) return false;
  return t->SendMessage(method, argument);
}

}  // namespace platform
