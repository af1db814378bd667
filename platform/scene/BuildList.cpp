/*
 * Reads the build's scene list from JSON and finds scenes by name. Load checks the outer object
 * first, then each entry in turn, and gives up at the first fault, so a caller gets a whole list
 * or none. The scenes keep their order in the array, since that position is their build index.
 */
#include "platform/scene/BuildList.h"

#include "platform/core/Assets.h"
#include "platform/core/Printable.h"
#include "platform/scene/JsonDocument.h"
#include "platform/system/Files.h"

namespace platform {

std::string BuildList::DefaultPath() { return Assets::Resolve("build.json"); }

// The first match wins, so a name used twice gives the lower index.
int BuildList::IndexOf(std::string_view name) const {
  for (int i = 0; i < count(); ++i)
    if (scenes_[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

std::optional<BuildList> BuildList::Load(const std::string& path, std::string& error) {
  auto doc = JsonDocument::Load(path, error);
  if (!doc) return std::nullopt;
  const JsonValue root = doc->root();
  // Returns nullopt so that each check can set the error and leave Load in one statement.
  auto fail = [&](const std::string& pointer, const std::string& reason) {
    error = Printable(path + " at " + pointer + ": " + reason);
    return std::nullopt;
  };
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
    return fail("/", "expected an object with a \"scenes\" array");
  // Unknown keys are refused, so a misspelt one is reported instead of being ignored.
  for (auto [key, value] : root.members())
    if (key != "scenes") return fail(PointerChild("", key), "unknown key '" + std::string(key) + "'");
  std::vector<BuildScene> scenes;
  std::size_t i = 0;
  for (JsonValue e : root["scenes"].elements()) {
    std::string at = PointerChild("/scenes", i++);
    BuildScene scene;
    if (e.is_string()) {
      scene.path = e.string();
    } else if (e.is_object() && e.contains("path") && e["path"].is_string()) {
      scene.path = e["path"].string();
      if (e.contains("name")) {
        if (!e["name"].is_string()) return fail(at + "/name", "expected a string");
        scene.name = e["name"].string();
      }
    } else {
      return fail(at, "expected a scene path or {\"name\", \"path\"}");
    }
    if (scene.path.empty()) return fail(at, "empty scene path");
    // Comes before the path is resolved, so the existence test below only runs on paths that
    // passed.
    if (std::string why; !Assets::IsContained(scene.path, why)) return fail(at, "the scene path is " + why);
    // A "name" given as empty text counts as not given. "scenes/StartUp.json" becomes "StartUp";
    // the size test keeps a file called just ".json" from ending up with an empty name.
    if (scene.name.empty()) {
      auto slash = scene.path.find_last_of('/');
      scene.name = scene.path.substr(slash == std::string::npos ? 0 : slash + 1);
      if (scene.name.size() > 5 && scene.name.ends_with(".json")) scene.name.resize(scene.name.size() - 5);
    }
    if (!Files::Exists(Assets::Resolve(scene.path)))
      return fail(at, "the scene file " + Assets::Resolve(scene.path) + " does not exist");
    scenes.push_back(std::move(scene));
  }
  return BuildList(std::move(scenes));
}

}  // namespace platform
