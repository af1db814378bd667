/*
 * Parses JSON text under size and depth limits and hands it to a reader callback as typed nodes,
 * turning a refusal into one line that gives the position where it is known. Parse checks the
 * limits, lets the library build the value tree, has Indexer walk the same text to note byte
 * offsets, then calls the reader. Typed reads throw Refusal on a mismatch, and Parse catches it.
 * Nodes point into a Document local to Parse, so they must not be kept after the reader returns.
 */
#include "platform/core/StrictJson.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"

namespace platform {

using Json = nlohmann::json;

namespace {

constexpr std::size_t kNoPlace = std::numeric_limits<std::size_t>::max();

// Thrown by the typed reads, caught by Parse: a byte of the text (or none) and the reason.
struct Refusal {
  std::size_t offset = kNoPlace;
  std::string reason;
};

std::string Child(const std::string& pointer, std::string_view key) {
  std::string out = pointer;
  JsonText::AppendPointerToken(out, key);
  return out;
}
std::string Child(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// "POINTER: reason", or the reason alone at the root.
std::string AtPointer(const std::string& pointer, std::string_view reason) {
  return pointer.empty() ? std::string(reason) : pointer + ": " + std::string(reason);
}

}  // namespace

struct StrictJson::Document {
  struct Place {
    std::size_t value = 0;
    std::size_t key = kNoPlace;  // for members of an object
  };

  std::string_view text;
  Json root;
  // Keyed by the address of each value inside root, so root must not be changed or moved once
  // Indexer has run.
  std::unordered_map<const Json*, Place> places;

  std::size_t ValueAt(const Json& v) const {
    auto it = places.find(&v);
    return it == places.end() ? kNoPlace : it->second.value;
  }
  // The root and array elements have no key; for them this falls back to where the value starts.
  std::size_t KeyAt(const Json& v) const {
    auto it = places.find(&v);
    return it == places.end() || it->second.key == kNoPlace ? ValueAt(v) : it->second.key;
  }
};

namespace {

// Walks the text beside the parsed value, which it is known to match, and notes where every value
// and key starts. The library keeps the last of two equal keys without a word: they are refused here.
class Indexer {
 public:
  Indexer(StrictJson::Document& doc) : doc_(doc), t_(doc.text) {}

  void Run() {
    if (t_.starts_with("\xEF\xBB\xBF")) i_ = 3;  // a byte order mark, which the library skips too
    Space();
    Value(doc_.root);
  }

 private:
  void Space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
  }

  // From an opening quote to past the closing one.
  std::size_t StringEnd(std::size_t at) const {
    // A backslash skips the character after it, so an escaped quote does not end the string: in
    // "a\"b" starting at 0, k goes 1, 2, 4, 5 and the result is 6. The min keeps the result within
    // the text when a jump passes its end.
    std::size_t k = at + 1;
    while (k < t_.size() && t_[k] != '"') k += t_[k] == '\\' ? 2 : 1;
    return std::min(k + 1, t_.size());
  }

  std::string Key(std::size_t start, std::size_t end) const {
    const std::string_view raw = t_.substr(start, end - start);
    if (raw.find('\\') == std::string_view::npos) return std::string(raw.substr(1, raw.size() - 2));
    return Json::parse(raw).get<std::string>();
  }

  // Built from path_ only when a duplicate is reported, which spares the walk from composing a
  // pointer string for each value.
  std::string Pointer() const {
    std::string out;
    for (const auto& token : path_) {
      if (const auto* key = std::get_if<std::string>(&token))
        out = Child(out, *key);
      else
        out = Child(out, std::get<std::size_t>(token));
    }
    return out;
  }

  void Value(const Json& v) {
    // Sets only the value offset: for an object member, Members has already stored the key offset
    // in the same entry.
    doc_.places[&v].value = i_;
    if (i_ >= t_.size()) return;
    const char c = t_[i_];
    if (c == '{') {
      ++i_;
      Members(v);
    } else if (c == '[') {
      ++i_;
      Elements(v);
    } else if (c == '"') {
      i_ = StringEnd(i_);
    } else {
      while (i_ < t_.size() && std::string_view(",]} \t\n\r").find(t_[i_]) == std::string_view::npos) ++i_;
    }
  }

  void Members(const Json& object) {
    std::unordered_set<std::string> seen;
    for (Space(); i_ < t_.size() && t_[i_] != '}';) {
      const std::size_t keyStart = i_;
      i_ = StringEnd(i_);
      std::string key = Key(keyStart, i_);
      // The refusal points at the second occurrence. The set belongs to this one object, so the
      // same key may appear again in a nested or sibling object.
      if (!seen.insert(key).second) throw Refusal{keyStart, AtPointer(Pointer(), "duplicate key '" + key + "'")};
      const auto member = object.find(key);
      if (member == object.end()) return;  // cannot be: the text is what was parsed
      doc_.places[&*member].key = keyStart;
      Space();
      ++i_;  // ':'
      Space();
      // Pushed before descending and popped after, so path_ names the value being walked when a
      // deeper duplicate is found.
      path_.emplace_back(std::move(key));
      Value(*member);
      path_.pop_back();
      Space();
      if (i_ < t_.size() && t_[i_] == ',') ++i_, Space();
    }
    ++i_;  // '}'
  }

  void Elements(const Json& array) {
    std::size_t index = 0;
    for (Space(); i_ < t_.size() && t_[i_] != ']' && index < array.size(); ++index) {
      path_.emplace_back(index);
      Value(array[index]);
      path_.pop_back();
      Space();
      if (i_ < t_.size() && t_[i_] == ',') ++i_, Space();
    }
    ++i_;  // ']'
  }

  StrictJson::Document& doc_;
  std::string_view t_;
  std::size_t i_ = 0;
  std::vector<std::variant<std::string, std::size_t>> path_;
};

// Syntax errors as the library words them, with the byte they stand at.
Refusal ParseInto(Json& root, std::string_view text) {
  try {
    root = Json::parse(text);
    return {};
  } catch (const Json::parse_error& e) {
    // what(): "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    std::string what = e.what();
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    // The library counts bytes from 1 and uses 0 for no position, so byte 12 becomes offset 11 and
    // 0 stays at the start of the text. The reason must not be empty, since Parse takes an empty
    // one as success.
    return {e.byte == 0 ? 0 : e.byte - 1, what.empty() ? "not valid JSON" : what};
  } catch (const Json::out_of_range&) {
    // A number no double holds (1e999, a 400-digit integer); the library does not say where.
    if (auto number = JsonText::FirstNumberOutOfRange(text))
      return {number->offset, "number overflow parsing '" + JsonText::Shortened(number->text) + "'"};
    return {kNoPlace, "a number out of range"};
  } catch (const std::exception& e) {
    return {kNoPlace, std::string("not valid JSON: ") + e.what()};
  }
}

}  // namespace

bool StrictJson::Parse(std::string_view text, const std::string& name, const Limits& limits, const Reader& read,
                       std::string& error, TextPosition origin) {
  const auto refuse = [&](const Refusal& r) {
    std::string place;
    if (r.offset != kNoPlace) {
      TextPosition p = TextPosition::Of(text, r.offset);
      if (p.line == 1) p.column += origin.column - 1;
      p.line += origin.line - 1;
      place = ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    }
    error = Printable(name) + place + ": " + Printable(r.reason);
    return false;
  };
  if (text.size() > limits.maxBytes)
    return refuse({kNoPlace, "larger than " + std::to_string(limits.maxBytes) + " bytes"});
  // Checked before Indexer runs, because its walk recurses once per nesting level and this limit
  // bounds the stack it uses.
  if (JsonText::NestingDepth(text) > limits.maxDepth)
    return refuse({kNoPlace, "nested deeper than " + std::to_string(limits.maxDepth) + " levels"});
  Document doc;
  doc.text = text;
  if (Refusal r = ParseInto(doc.root, text); !r.reason.empty()) return refuse(r);
  try {
    Indexer(doc).Run();
    // Called inside the try so that a Refusal thrown by a typed read becomes the error text.
    // Whatever the reader stored before that is not undone here.
    read(Node(doc, doc.root, ""));
  } catch (const Refusal& r) {
    return refuse(r);
  } catch (const std::exception& e) {
    // Whatever else a reader or the library throws is still one line.
    return refuse({kNoPlace, e.what()});
  }
  return true;
}

bool StrictJson::Load(const std::string& path, std::string_view what, const Limits& limits, const Reader& read,
                      std::string& error) {
  std::string reason;
  bool opened = false;
  auto text = ReadRegularFile(path, limits.maxBytes, reason, &opened);
  if (!text) {
    // A failed open is reported without the system's reason; a file refused after opening carries
    // the one from ReadRegularFile, such as "it is a folder".
    error = Printable(path) +
            (opened ? ": cannot read " + std::string(what) + ": " + reason : ": cannot open " + std::string(what));
    return false;
  }
  return Parse(*text, path, limits, read, error);
}

// ---- Node ----------------------------------------------------------------------------------

StrictJson::Node::Node(const Document& doc, const Json& value, std::string pointer)
    : doc_(&doc), value_(&value), pointer_(std::move(pointer)) {}

bool StrictJson::Node::isNull() const { return value_->is_null(); }
bool StrictJson::Node::isBool() const { return value_->is_boolean(); }
bool StrictJson::Node::isNumber() const { return value_->is_number(); }
bool StrictJson::Node::isInteger() const { return value_->is_number_integer(); }
bool StrictJson::Node::isString() const { return value_->is_string(); }
bool StrictJson::Node::isArray() const { return value_->is_array(); }
bool StrictJson::Node::isObject() const { return value_->is_object(); }

std::string_view StrictJson::Node::kind() const {
  switch (value_->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

// Always throws. The typed reads rely on that: they go on to convert the value with no return
// after a failed check.
void StrictJson::Node::Fail(std::string_view reason) const {
  throw Refusal{doc_->ValueAt(*value_), AtPointer(pointer_, reason)};
}

void StrictJson::Node::WrongKind(std::string_view expected) const {
  Fail("expected " + std::string(expected) + ", found " + std::string(kind()));
}

bool StrictJson::Node::Bool() const {
  if (!isBool()) WrongKind("true or false");
  return value_->get<bool>();
}

double StrictJson::Node::Number() const {
  if (!isNumber()) WrongKind("a number");
  return value_->get<double>();
}

float StrictJson::Node::Float() const {
  const double d = Number();
  // Past the float range the conversion would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail("number out of range for a float");
  return static_cast<float>(d);
}

std::optional<long long> StrictJson::Node::Int64() const {
  if (!isInteger()) WrongKind("an integer");
  // The library holds non-negative integers as unsigned, so 9223372036854775808 would not fit the
  // signed result. It gives nullopt, while a value that is not an integer throws; the caller can
  // treat the two differently.
  if (value_->is_number_unsigned() &&
      value_->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    return std::nullopt;
  return value_->get<long long>();
}

int StrictJson::Node::Int() const {
  const auto i = Int64();
  // Both an empty Int64 result and a value outside int end in the same refusal, at this node's
  // position.
  if (!i || *i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) Fail("integer out of range");
  return static_cast<int>(*i);
}

std::string StrictJson::Node::String() const {
  if (!isString()) WrongKind("a string");
  return value_->get<std::string>();
}

std::vector<StrictJson::Node> StrictJson::Node::Elements() const {
  if (!isArray()) WrongKind("an array");
  std::vector<Node> out;
  out.reserve(value_->size());
  // Each child carries its own pointer, such as /items/2, so a later refusal can name it without
  // knowing its parent.
  for (std::size_t i = 0; i < value_->size(); ++i) out.push_back(Node(*doc_, (*value_)[i], Child(pointer_, i)));
  return out;
}

StrictJson::Object StrictJson::Node::Members(std::span<const std::string_view> allowed, std::string_view what) const {
  if (!isObject()) WrongKind("an object");
  // The first unknown key in the file, whatever order the library keeps them in.
  const Json* unknown = nullptr;
  std::string unknownKey;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
    // Offsets decide, not iteration order: in {"zeta":1,"alpha":2} with both keys unknown, the
    // library visits alpha first, but zeta at offset 1 comes before alpha at 10 and is reported.
    if (!unknown || doc_->KeyAt(*it) < doc_->KeyAt(*unknown)) {
      unknown = &*it;
      unknownKey = it.key();
    }
  }
  if (unknown) {
    std::string list;
    for (std::string_view a : allowed) list.append(list.empty() ? "" : ", ").append(a);
    throw Refusal{doc_->KeyAt(*unknown), AtPointer(pointer_, "unknown key '" + unknownKey + "' (" + std::string(what) +
                                                                 " takes " + list + ")")};
  }
  return Object(*this);
}

// Accepts whatever keys the object has, for objects whose keys are data themselves. Repeated keys
// have already been refused by Indexer.
StrictJson::Object StrictJson::Node::Map() const {
  if (!isObject()) WrongKind("an object");
  return Object(*this);
}

// One line of output; the replace handler substitutes invalid UTF-8 where the default would throw.
std::string StrictJson::Node::Dump() const { return value_->dump(-1, ' ', false, Json::error_handler_t::replace); }

// ---- Object --------------------------------------------------------------------------------

std::optional<StrictJson::Node> StrictJson::Object::Find(std::string_view key) const {
  const Json& object = node_.json();
  const auto it = object.find(std::string(key));
  if (it == object.end()) return std::nullopt;
  return Node(*node_.doc_, *it, Child(node_.pointer_, key));
}

// Only absence is refused, and it is reported at the enclosing object since the member has no
// position. A member that is present but null is returned, so the caller's typed read has to
// reject it.
StrictJson::Node StrictJson::Object::Require(std::string_view key) const {
  auto member = Find(key);
  if (!member) node_.Fail("missing key '" + std::string(key) + "'");
  return *member;
}

}  // namespace platform
