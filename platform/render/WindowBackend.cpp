/*
 * Looks up the window module's entry point by name and caches the backend it returns; a failed
 * lookup is not cached, so the next call tries again.
 */
#include "platform/render/WindowBackend.h"

#include "platform/system/Module.h"

namespace platform {

const WindowBackend* WindowBackend::Load(std::string& error) {
  static const WindowBackend* loaded = nullptr;
  if (loaded) return loaded;
  std::string why;
  using Entry = const WindowBackend* (*)();
  auto entry = reinterpret_cast<Entry>(Module::Find(kModuleName, kEntryPoint, why));
  if (!entry) {
    error = "cannot load the window libraries: " + why;
    return nullptr;
  }
  loaded = entry();
  return loaded;
}

}  // namespace platform
