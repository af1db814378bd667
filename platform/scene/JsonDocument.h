#pragma once
// A parsed JSON file of the content folder (inside platform/scene only: it exposes nlohmann::json).
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class JsonDocument {
 public:
  /// Largest file and deepest nesting we accept; deeper documents would make copies recurse.
  static constexpr std::size_t MaxBytes = 32u << 20;
  static constexpr int MaxDepth = 64;

  /// Reads and parses a file; nullptr with "PATH: reason" or "PATH at line L, column C: reason".
  static std::shared_ptr<const JsonDocument> Load(const std::string& path, std::string& error);
  /// Parses text that came from elsewhere (a download, a test); name stands in for the path.
  static std::shared_ptr<const JsonDocument> Parse(std::string_view text, std::string name, std::string& error);
  /// Wraps a document built in code.
  static std::shared_ptr<const JsonDocument> FromValue(nlohmann::json value, std::string name);

  const std::string& path() const { return path_; }
  const nlohmann::json& root() const { return root_; }

 private:
  JsonDocument(std::string path, nlohmann::json root) : path_(std::move(path)), root_(std::move(root)) {}
  std::string path_;
  nlohmann::json root_;
};

/// "/objects/3" + "fields" + "a/b" -> "/objects/3/fields/a~1b".
std::string PointerChild(const std::string& pointer, std::string_view token);
std::string PointerChild(const std::string& pointer, std::size_t index);
/// A short description of a JSON value's kind for error lines ("a string", "an array"...).
std::string_view JsonKindName(const nlohmann::json& value);

}  // namespace platform
