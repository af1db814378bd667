#include "platform/render/WindowBackend.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {

const WindowBackend* WindowBackend::Load(std::string& error) {
  static const WindowBackend* loaded = nullptr;
  if (loaded) return loaded;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path module =
      (ec ? std::filesystem::path(".") : program.parent_path()) / std::filesystem::path(kModuleName);
  // Never closed: the window, its GL objects and the sound device live until the process ends.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = "cannot load the window libraries (" + std::string(why ? why : module.string()) + ")";
    return nullptr;
  }
  using Entry = const WindowBackend* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryPoint));
  if (!entry) {
    error = "cannot load the window libraries (" + module.string() + " has no " + kEntryPoint + ")";
    return nullptr;
  }
  loaded = entry();
  return loaded;
}

}  // namespace platform
