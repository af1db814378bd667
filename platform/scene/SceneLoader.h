#pragma once
// Reads scene and template files into checked plans; a malformed file is refused with one line.
//
// Every error reads "FILE at /json/pointer: reason" (for contents of a template, followed by
// where the template was placed), and nothing of a refused file is built.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ScenePlan.h"

namespace platform {

class Engine;
class GameObject;

class SceneLoader {
 public:
  /// Limits of one load (a scene, or a template instantiated at run time); far above any real
  /// level, they stop files that multiply or recurse before they exhaust memory or the stack.
  static constexpr std::size_t MaxObjects = 50000;
  static constexpr std::size_t MaxTemplateDepth = 16;
  /// Template text read per placement, summed over the load.
  static constexpr std::size_t MaxExpandedBytes = 64u << 20;

  /// A scene file (path as given, not resolved); nullptr with the error line.
  static std::unique_ptr<ScenePlan> Prepare(const std::string& path, std::string& error);
  /// Scene text that does not come from a file; name stands in for the path in errors.
  static std::unique_ptr<ScenePlan> PrepareText(std::string_view text, std::string name, std::string& error);
  /// The template of that name (content/templates/NAME.json under the content root).
  static std::unique_ptr<ScenePlan> PrepareTemplate(std::string_view name, std::string& error);

  /// Prepare and build in one go; logs the error line and returns false on failure.
  static bool Load(const std::string& path, Engine& engine, std::vector<GameObject*>* roots = nullptr);

  static std::string TemplatePath(std::string_view name);
  /// Templates are parsed once per content root; this forgets them (files changed on disk).
  static void ClearTemplateCache();
};

}  // namespace platform
