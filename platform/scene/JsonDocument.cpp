#include "platform/scene/JsonDocument.h"

#include <algorithm>

#include "platform/system/Files.h"

namespace platform {
namespace {

// Deepest nesting of arrays and objects, found by a scan that skips strings; cheaper than a
// parser callback, and a deep document is refused before any of it is built.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::shared_ptr<const JsonDocument> JsonDocument::Load(const std::string& path, std::string& error) {
  std::string reason;
  auto text = Files::Read(path, &reason);
  if (!text) {
    error = path + ": cannot read the file: " + reason;
    return nullptr;
  }
  return Parse(*text, path, error);
}

std::shared_ptr<const JsonDocument> JsonDocument::Parse(std::string_view text, std::string name, std::string& error) {
  if (text.size() > MaxBytes) {
    error = name + ": the file is larger than " + std::to_string(MaxBytes >> 20) + " MB";
    return nullptr;
  }
  if (NestingDepth(text) > MaxDepth) {
    error = name + ": nested deeper than " + std::to_string(MaxDepth) + " levels";
    return nullptr;
  }
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
  } catch (const nlohmann::json::parse_error& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    auto at = what.find(" at line ");
    error = name + (at != std::string::npos ? what.substr(at) : ": " + what);
    return nullptr;
  } catch (const std::exception& e) {
    error = name + ": " + e.what();
    return nullptr;
  }
  return FromValue(std::move(root), std::move(name));
}

std::shared_ptr<const JsonDocument> JsonDocument::FromValue(nlohmann::json value, std::string name) {
  return std::shared_ptr<const JsonDocument>(new JsonDocument(std::move(name), std::move(value)));
}

std::string PointerChild(const std::string& pointer, std::string_view token) {
  std::string out = pointer + "/";
  for (char c : token) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string PointerChild(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

std::string_view JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

}  // namespace platform
