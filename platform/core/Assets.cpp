#include "platform/core/Assets.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/core/RegularFile.h"

namespace platform {

Assets::State& Assets::state() {
  static State s;
  return s;
}

void Assets::SetRoot(std::string root) {
  state().root = std::move(root);
  ClearCache();
}

const std::string& Assets::Root() { return state().root; }

std::string Assets::Resolve(std::string_view relativePath) {
  if (!relativePath.empty() && relativePath.front() == '/') return std::string(relativePath);
  return state().root + "/" + std::string(relativePath);
}

bool Assets::IsContained(std::string_view relativePath, std::string& error) {
  if (relativePath.empty()) {
    error = "an empty path";
    return false;
  }
  if (relativePath.find('\0') != std::string_view::npos) {
    error = "a path with a NUL byte";
    return false;
  }
  if (relativePath.front() == '/') {
    error = "an absolute path (asset paths are relative to the content folder)";
    return false;
  }
  int depth = 0;
  std::size_t start = 0;
  while (start <= relativePath.size()) {
    std::size_t end = relativePath.find('/', start);
    if (end == std::string_view::npos) end = relativePath.size();
    std::string_view part = relativePath.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) {
        error = "a path that leaves the content folder";
        return false;
      }
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

void Assets::RegisterLoader(std::string kind, Loader loader) {
  state().kinds[std::move(kind)].loader = std::move(loader);
}

bool Assets::HasLoader(std::string_view kind) {
  auto it = state().kinds.find(kind);
  return it != state().kinds.end() && it->second.loader;
}

std::shared_ptr<void> Assets::Load(std::string_view kind, std::string_view relativePath, std::string& error) {
  auto& s = state();
  auto found = s.kinds.find(kind);
  if (found == s.kinds.end() || !found->second.loader) {
    error = "no loader for assets of kind " + std::string(kind);
    return nullptr;
  }
  // A scene load asks for the same few assets hundreds of times: they are found by the path as
  // given. The kind stays put while a loader loads assets of its own (map nodes do not move).
  Kind& k = found->second;
  if (auto it = k.cache.find(relativePath); it != k.cache.end()) return it->second;
  if (!IsContained(relativePath, error)) return nullptr;
  const std::string path = Resolve(relativePath);
  // Checked before any loader opens it: a FIFO would block, a device would never end.
  // A missing file is left to the loader, which words its own message.
  struct stat st {};
  if (std::string why; ::stat(path.c_str(), &st) == 0 && !IsReadableRegularFile(st, MaxFileBytes, why)) {
    error = path + ": " + why;
    return nullptr;
  }
  const Loader loader = k.loader;  // a copy: loading may register loaders
  auto asset = loader(path, error);
  if (asset) k.cache[std::string(relativePath)] = asset;
  return asset;
}

void Assets::ClearCache() {
  for (auto& [name, kind] : state().kinds) kind.cache.clear();
}

}  // namespace platform
