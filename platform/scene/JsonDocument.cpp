#include "platform/scene/JsonDocument.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Printable.h"
#include "platform/core/TextPosition.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

std::string LineColumn(std::string_view text, std::size_t byte) {
  const auto [line, column] = TextPosition::Of(text, byte);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The first number literal that no double holds (1e999) or an integer past 64 bits; "" if none.
std::string FirstNumberOutOfRange(std::string_view text, const std::string& name) {
  auto number = JsonText::FirstNumberOutOfRange(text);
  if (!number) return {};
  std::string token = number->text;
  if (token.size() > 24) token = token.substr(0, 20) + "... (" + std::to_string(token.size()) + " characters)";
  return name + " at " + LineColumn(text, number->offset) + ": number out of range: " + token;
}

// The reason nlohmann-json gives for text that is not JSON, as the loader has always worded it.
std::string SyntaxError(std::string_view text, const std::string& name, simdjson::error_code code) {
  try {
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
    (void)parsed;
  } catch (const nlohmann::json::parse_error& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string what = e.what();
    auto at = what.find(" at line ");
    return name + Printable(at != std::string::npos ? what.substr(at) : ": " + what);
  } catch (const std::exception&) {
    // out_of_range: a number overflowed; found below with its place.
  }
  if (auto number = FirstNumberOutOfRange(text, name); !number.empty()) return number;
  return name + ": not readable JSON: " + simdjson::error_message(code);
}

struct DuplicateKey {
  std::string pointer;
  std::string key;
};

// One step of the walk below, kept on the stack and linked to the step before: a key, or an array
// index (kept as a number: most elements are never named).
struct PathStep {
  const PathStep* up = nullptr;
  std::string_view key;
  std::size_t index = 0;
  bool isIndex = false;
};

// Objects up to this many keys are checked pairwise; bigger ones by sorting their keys.
constexpr std::size_t kFewKeys = 16;

std::string PointerOf(const PathStep* last) {
  std::vector<const PathStep*> steps;
  for (const PathStep* step = last; step; step = step->up) steps.push_back(step);
  std::string pointer;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    pointer = (*it)->isIndex ? PointerChild(pointer, (*it)->index) : PointerChild(pointer, (*it)->key);
  return pointer.empty() ? "/" : pointer;
}

// Keys are short and mostly differ in length or first letter: those are looked at first.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

// Room for a value that is written before it is read.
template <class T>
union Unset {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  Unset() {}
  T value;
};

bool Nests(simdjson::dom::element e) {
  const auto type = e.type();
  return type == simdjson::dom::element_type::ARRAY || type == simdjson::dom::element_type::OBJECT;
}

bool FindDuplicateKey(simdjson::dom::element e, const PathStep* path, DuplicateKey& found);

bool FindInArray(simdjson::dom::array array, const PathStep* path, DuplicateKey& found) {
  std::size_t i = 0;
  for (simdjson::dom::element child : array) {
    const std::size_t index = i++;
    if (!Nests(child)) continue;
    const PathStep step{path, {}, index, true};
    if (FindDuplicateKey(child, &step, found)) return true;
  }
  return false;
}

// An object's own keys are checked before what is nested in it.
bool FindInObject(simdjson::dom::object object, const PathStep* path, DuplicateKey& found) {
  if (object.size() > kFewKeys) {
    std::vector<std::string_view> keys;
    for (auto member : object) keys.push_back(member.key);
    std::sort(keys.begin(), keys.end());
    if (auto d = std::adjacent_find(keys.begin(), keys.end()); d != keys.end()) {
      found = {PointerOf(path), std::string(*d)};
      return true;
    }
    for (auto member : object) {
      if (!Nests(member.value)) continue;
      const PathStep step{path, member.key};
      if (FindDuplicateKey(member.value, &step, found)) return true;
    }
    return false;
  }
  // Most objects have a few keys: they are read once into place, and the values that nest
  // further are kept for after the keys are known to differ.
  // Left unset beyond the counts: zeroing them would cost more than reading the object.
  Unset<std::string_view> keys[kFewKeys];
  Unset<simdjson::dom::element> nested[kFewKeys];
  std::uint8_t nestedKey[kFewKeys];
  std::size_t count = 0, nestedCount = 0;
  for (auto member : object) {
    if (Nests(member.value)) {
      nestedKey[nestedCount] = static_cast<std::uint8_t>(count);
      nested[nestedCount++].value = member.value;
    }
    keys[count++].value = member.key;
  }
  // The first key, in file order, that comes again later.
  for (std::size_t a = 0; a < count; ++a)
    for (std::size_t b = a + 1; b < count; ++b)
      if (SameKey(keys[a].value, keys[b].value)) {
        found = {PointerOf(path), std::string(keys[a].value)};
        return true;
      }
  for (std::size_t i = 0; i < nestedCount; ++i) {
    const PathStep step{path, keys[nestedKey[i]].value};
    if (FindDuplicateKey(nested[i].value, &step, found)) return true;
  }
  return false;
}

// simdjson keeps every member of an object; a key given twice is refused rather than silently
// resolved one way or the other.
bool FindDuplicateKey(simdjson::dom::element e, const PathStep* path, DuplicateKey& found) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: return FindInArray(e.get_array().value_unsafe(), path, found);
    case simdjson::dom::element_type::OBJECT: return FindInObject(e.get_object().value_unsafe(), path, found);
    default: return false;
  }
}

}  // namespace

simdjson::dom::element JsonValue::MakeNull() {
  static simdjson::dom::document doc;
  simdjson::dom::parser parser;
  simdjson::dom::element e;
  if (parser.parse_into_document(doc, "null", 4).get(e)) std::abort();
  return e;
}

std::size_t JsonValue::size() const {
  if (e_.is_array()) return e_.get_array().value_unsafe().size();
  if (e_.is_object()) return e_.get_object().value_unsafe().size();
  return 0;
}

bool JsonValue::contains(std::string_view key) const {
  return e_.is_object() && !e_.get_object().value_unsafe().at_key(key).error();
}

JsonValue JsonValue::operator[](std::string_view key) const {
  if (!e_.is_object()) return {};
  auto r = e_.get_object().value_unsafe().at_key(key);
  return r.error() ? JsonValue() : JsonValue(r.value_unsafe());
}

// An empty object and array for members() and elements() of other values.
const simdjson::dom::element& Empty(bool object) {
  static simdjson::dom::document objectDoc, arrayDoc;
  static const simdjson::dom::element emptyObject = [] {
    simdjson::dom::parser parser;
    simdjson::dom::element e;
    if (parser.parse_into_document(objectDoc, "{}", 2).get(e)) std::abort();
    return e;
  }();
  static const simdjson::dom::element emptyArray = [] {
    simdjson::dom::parser parser;
    simdjson::dom::element e;
    if (parser.parse_into_document(arrayDoc, "[]", 2).get(e)) std::abort();
    return e;
  }();
  return object ? emptyObject : emptyArray;
}

JsonMembers JsonValue::members() const {
  return JsonMembers((e_.is_object() ? e_ : Empty(true)).get_object().value_unsafe());
}

JsonElements JsonValue::elements() const {
  return JsonElements((e_.is_array() ? e_ : Empty(false)).get_array().value_unsafe());
}

std::shared_ptr<const JsonDocument> JsonDocument::Load(const std::string& path, std::string& error) {
  std::string reason;
  auto text = Files::Read(path, &reason, MaxBytes);
  if (!text) {
    error = Printable(path) + ": cannot read the file: " + reason;
    return nullptr;
  }
  return Parse(*text, path, error);
}

std::shared_ptr<const JsonDocument> JsonDocument::Parse(std::string_view text, std::string name, std::string& error) {
  const std::string shown = Printable(name);
  if (text.size() > MaxBytes) {
    error = shown + ": the file is larger than " + std::to_string(MaxBytes >> 20) + " MB";
    return nullptr;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  auto doc = std::shared_ptr<JsonDocument>(new JsonDocument(std::move(name)));
  // One parser per thread, reused for content-sized files; a rare big one gets its own, so its
  // buffers do not stay allocated afterwards. The parser itself refuses a document nested deeper
  // than we accept (it keeps that depth when it grows), before any of it is built.
  const auto limited = [](simdjson::dom::parser& p) {
    // A failure to allocate shows as the parse's own error.
    return p.allocate(4096, MaxDepth) == simdjson::SUCCESS;
  };
  thread_local simdjson::dom::parser shared;
  thread_local const bool sharedLimited = limited(shared);
  (void)sharedLimited;
  std::unique_ptr<simdjson::dom::parser> own;
  if (text.size() > (4u << 20)) limited(*(own = std::make_unique<simdjson::dom::parser>()));
  simdjson::dom::parser& parser = own ? *own : shared;
  simdjson::dom::element root;
  if (auto code = parser.parse_into_document(doc->doc_, text.data(), text.size()).get(root)) {
    if (code == simdjson::DEPTH_ERROR)
      error = shown + ": nested deeper than " + std::to_string(MaxDepth) + " levels";
    else
      error = SyntaxError(text, shown, code);
    return nullptr;
  }
  DuplicateKey dup;
  if (FindDuplicateKey(root, nullptr, dup)) {
    error = shown + " at " + Printable(dup.pointer) + ": duplicate key '" + Printable(dup.key) + "'";
    return nullptr;
  }
  doc->root_ = JsonValue(root);
  doc->bytes_ = text.size();
  return doc;
}

std::string PointerChild(const std::string& pointer, std::string_view token) {
  std::string out = pointer;
  JsonText::AppendPointerToken(out, token);
  return out;
}

std::string PointerChild(const std::string& pointer, std::size_t index) {
  return pointer + "/" + std::to_string(index);
}

std::string_view JsonKindName(const JsonValue& value) {
  using T = simdjson::dom::element_type;
  switch (value.type()) {
    case T::NULL_VALUE: return "null";
    case T::BOOL: return "a boolean";
    case T::INT64:
    case T::UINT64: return "an integer";
    case T::DOUBLE: return "a number";
    case T::STRING: return "a string";
    case T::ARRAY: return "an array";
    case T::OBJECT: return "an object";
  }
  return "an unsupported value";
}

}  // namespace platform
