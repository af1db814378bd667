/*
 * Loads a shared library from the running executable's folder and looks up one symbol in it.
 */
#include "platform/system/Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform {

void* Module::Find(const std::string& fileName, const std::string& entry, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link names the executable itself, so the lookup does not depend on the working directory;
  // "." is used only when the link cannot be read.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const fs::path path = (ec ? fs::path(".") : program.parent_path()) / fileName;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    error = "cannot load " + fileName + " (" + (why ? std::string(why) : path.string()) + ")";
    return nullptr;
  }
  void* address = ::dlsym(handle, entry.c_str());
  if (!address) error = "cannot load " + fileName + " (" + path.string() + " has no " + entry + ")";
  return address;
}

}  // namespace platform
