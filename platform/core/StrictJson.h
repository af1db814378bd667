#pragma once
// The one reader of small JSON files (materials, animators, scripted input): unknown and
// duplicate keys, wrong types and numbers out of range are refused with "FILE:LINE:COLUMN: reason".
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/TextPosition.h"

namespace platform {

class StrictJson {
 public:
  class Node;
  class Object;
  struct Document;

  /// Caps on what one file may hold; deeper nesting would make the library's copies recurse.
  struct Limits {
    std::size_t maxBytes = 64 * 1024;
    int maxDepth = 32;
  };

  /// Reads the root into the caller's own types; its refusals (Node::Fail, the typed reads) end
  /// the read.
  using Reader = std::function<void(const Node& root)>;

  /// Parses text and hands its root to read. On any fault false, with error set to
  /// "NAME:LINE:COLUMN: reason" (or "NAME: reason" for a fault of the whole text). origin is where
  /// text starts in its file, for one line of a JSON-lines file.
  static bool Parse(std::string_view text, const std::string& name, const Limits& limits, const Reader& read,
                    std::string& error, TextPosition origin = {});
  /// The same for a regular file of at most limits.maxBytes; what names the kind of file in
  /// "PATH: cannot open WHAT" and "PATH: cannot read WHAT: reason".
  static bool Load(const std::string& path, std::string_view what, const Limits& limits, const Reader& read,
                   std::string& error);
};

/// One value of the file being read, with its place; valid inside the Reader only.
class StrictJson::Node {
 public:
  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isInteger() const;
  bool isString() const;
  bool isArray() const;
  bool isObject() const;
  /// "a string", "an integer", ... for messages.
  std::string_view kind() const;
  /// The JSON pointer of the value, "" for the root.
  const std::string& pointer() const { return pointer_; }

  // Typed reads: each refuses a value of another kind, naming what it found.
  bool Bool() const;
  /// Any number (finite: the parse refuses numbers no double holds).
  double Number() const;
  /// A number within the float range.
  float Float() const;
  /// An integer within the int range.
  int Int() const;
  /// An integer; nothing when it is past the long long range.
  std::optional<long long> Int64() const;
  std::string String() const;
  std::vector<Node> Elements() const;
  /// The members of an object, refusing any key not in allowed; what names the object in that
  /// line: "unknown key 'colour' (a material takes color, emission, ...)".
  Object Members(std::span<const std::string_view> allowed, std::string_view what) const;
  Object Members(std::initializer_list<std::string_view> allowed, std::string_view what) const;
  /// An object whose keys are data rather than a format's names (a map, a pattern to match).
  Object Map() const;

  /// The value as compact JSON, for messages.
  std::string Dump() const;
  /// The library's own value, for callers that compare whole values.
  const nlohmann::json& json() const { return *value_; }

  /// Refuses the file at this value: "FILE:LINE:COLUMN: POINTER: reason".
  [[noreturn]] void Fail(std::string_view reason) const;

 private:
  friend class StrictJson;
  friend class Object;
  Node(const Document& doc, const nlohmann::json& value, std::string pointer);
  [[noreturn]] void WrongKind(std::string_view expected) const;

  const Document* doc_;
  const nlohmann::json* value_;
  std::string pointer_;
};

/// The members of an object whose keys have been checked.
class StrictJson::Object {
 public:
  /// The member (null included), or nothing when the key is absent.
  std::optional<Node> Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key).has_value(); }
  /// The member; refuses the file when it is absent ("missing key 'name'").
  Node Require(std::string_view key) const;
  const Node& node() const { return node_; }

 private:
  friend class Node;
  explicit Object(Node node) : node_(std::move(node)) {}
  Node node_;
};

inline StrictJson::Object StrictJson::Node::Members(std::initializer_list<std::string_view> allowed,
                                                    std::string_view what) const {
  return Members(std::span<const std::string_view>(allowed.begin(), allowed.size()), what);
}

}  // namespace platform
