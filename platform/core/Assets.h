#pragma once
// Assets (animator controllers, audio clips, sprites, materials...) loaded by kind and path, once.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class Assets {
 public:
  /// Reads the file at path (already resolved) into an asset; on failure returns nullptr and
  /// writes a one-line reason into error.
  using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;

  /// The folder asset paths are relative to (the content folder).
  static void SetRoot(std::string root);
  static const std::string& Root();
  static std::string Resolve(std::string_view relativePath);
  /// True when a path written in content stays inside the content folder: relative, no ".."
  /// that climbs out of it, no NUL byte. Otherwise false with the reason.
  static bool IsContained(std::string_view relativePath, std::string& error);
  /// Largest asset file any loader is handed.
  static constexpr std::size_t MaxFileBytes = 64u << 20;

  /// One loader per kind, e.g. "AnimatorController", "AudioClip"; registered at start-up.
  static void RegisterLoader(std::string kind, Loader loader);
  static bool HasLoader(std::string_view kind);

  /// The asset at a path relative to the root, loaded at most once; nullptr with a reason in
  /// error when the kind is unknown, the path leaves the content folder, or it does not name a
  /// regular file (a FIFO or a device is never opened).
  static std::shared_ptr<void> Load(std::string_view kind, std::string_view relativePath, std::string& error);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view relativePath, std::string& error) {
    return std::static_pointer_cast<T>(Load(T::AssetKind, relativePath, error));
  }
  /// Forgets every loaded asset (objects that hold one keep it).
  static void ClearCache();

 private:
  // Hashes a path given as any string type, so that a lookup builds no key.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  struct Kind {
    Loader loader;
    std::unordered_map<std::string, std::shared_ptr<void>, PathHash, std::equal_to<>> cache;  // by path
  };
  struct State {
    std::string root = "content";
    std::map<std::string, Kind, std::less<>> kinds;
  };
  static State& state();
};

}  // namespace platform
