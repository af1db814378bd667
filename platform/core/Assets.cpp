#include "platform/core/Assets.h"

namespace platform {

Assets::State& Assets::state() {
  static State s;
  return s;
}

void Assets::SetRoot(std::string root) {
  state().root = std::move(root);
  state().cache.clear();
}

const std::string& Assets::Root() { return state().root; }

std::string Assets::Resolve(std::string_view relativePath) {
  if (!relativePath.empty() && relativePath.front() == '/') return std::string(relativePath);
  return state().root + "/" + std::string(relativePath);
}

void Assets::RegisterLoader(std::string kind, Loader loader) { state().loaders[std::move(kind)] = std::move(loader); }

bool Assets::HasLoader(std::string_view kind) { return state().loaders.count(kind) > 0; }

std::shared_ptr<void> Assets::Load(std::string_view kind, std::string_view relativePath, std::string& error) {
  auto& s = state();
  auto loader = s.loaders.find(kind);
  if (loader == s.loaders.end()) {
    error = "no loader for assets of kind " + std::string(kind);
    return nullptr;
  }
  std::string key = std::string(kind) + ":" + std::string(relativePath);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto asset = loader->second(Resolve(relativePath), error);
  if (asset) s.cache[key] = asset;
  return asset;
}

void Assets::ClearCache() { state().cache.clear(); }

}  // namespace platform
