#pragma once
// A parsed JSON file of the content folder (inside platform/scene only: it exposes simdjson).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace platform {

class JsonMembers;
class JsonElements;

/// A read-only view of one value of a JsonDocument; valid while the document lives.
class JsonValue {
 public:
  /// A null value (inline: a load makes thousands, most of them overwritten).
  JsonValue() : e_(Null()) {}
  explicit JsonValue(simdjson::dom::element e) : e_(e) {}

  simdjson::dom::element element() const { return e_; }
  simdjson::dom::element_type type() const { return e_.type(); }
  bool is_null() const { return e_.is_null(); }
  bool is_boolean() const { return e_.is_bool(); }
  bool is_string() const { return e_.is_string(); }
  bool is_array() const { return e_.is_array(); }
  bool is_object() const { return e_.is_object(); }
  bool is_number() const { return e_.is_number(); }
  bool is_number_integer() const { return e_.is_int64() || e_.is_uint64(); }
  /// An integer above the int64 range.
  bool is_number_unsigned() const { return e_.type() == simdjson::dom::element_type::UINT64; }
  bool is_number_float() const { return e_.type() == simdjson::dom::element_type::DOUBLE; }

  bool boolean() const { return e_.get_bool().value_unsafe(); }
  std::string_view string() const { return e_.get_string().value_unsafe(); }
  double number() const { return e_.get_double().value_unsafe(); }  // any number
  std::int64_t int64() const { return e_.get_int64().value_unsafe(); }
  std::uint64_t uint64() const { return e_.get_uint64().value_unsafe(); }

  /// Elements of an array or members of an object.
  std::size_t size() const;
  bool contains(std::string_view key) const;
  /// The member of that name (an object), or a null value when there is none.
  JsonValue operator[](std::string_view key) const;

  /// Members of an object in file order (empty for anything else).
  JsonMembers members() const;
  /// Elements of an array (empty for anything else).
  JsonElements elements() const;

 private:
  static simdjson::dom::element MakeNull();
  static simdjson::dom::element Null() {
    static const simdjson::dom::element null = MakeNull();
    return null;
  }
  simdjson::dom::element e_;
};

struct JsonMember {
  std::string_view key;
  JsonValue value;
};

class JsonMembers {
 public:
  class Iterator {
   public:
    explicit Iterator(simdjson::dom::object::iterator it) : it_(it) {}
    JsonMember operator*() const { return {it_.key(), JsonValue(it_.value())}; }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return it_ != other.it_; }

   private:
    simdjson::dom::object::iterator it_;
  };
  explicit JsonMembers(simdjson::dom::object o) : o_(o) {}
  Iterator begin() const { return Iterator(o_.begin()); }
  Iterator end() const { return Iterator(o_.end()); }

 private:
  simdjson::dom::object o_;
};

class JsonElements {
 public:
  class Iterator {
   public:
    explicit Iterator(simdjson::dom::array::iterator it) : it_(it) {}
    JsonValue operator*() const { return JsonValue(*it_); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return it_ != other.it_; }

   private:
    simdjson::dom::array::iterator it_;
  };
  explicit JsonElements(simdjson::dom::array a) : a_(a) {}
  Iterator begin() const { return Iterator(a_.begin()); }
  Iterator end() const { return Iterator(a_.end()); }

 private:
  simdjson::dom::array a_;
};

class JsonDocument {
 public:
  /// Largest file and deepest nesting we accept; deeper documents would make readers recurse.
  static constexpr std::size_t MaxBytes = 32u << 20;
  static constexpr int MaxDepth = 64;

  /// Reads and parses a file; nullptr with "PATH: reason" or "PATH at line L, column C: reason".
  static std::shared_ptr<const JsonDocument> Load(const std::string& path, std::string& error);
  /// Parses text that came from elsewhere (a download, a test); name stands in for the path.
  static std::shared_ptr<const JsonDocument> Parse(std::string_view text, std::string name, std::string& error);

  const std::string& path() const { return path_; }
  JsonValue root() const { return root_; }
  /// Size of the text it was parsed from.
  std::size_t bytes() const { return bytes_; }

 private:
  explicit JsonDocument(std::string path) : path_(std::move(path)) {}
  std::string path_;
  simdjson::dom::document doc_;
  JsonValue root_;
  std::size_t bytes_ = 0;
};

/// "/objects/3" + "fields" + "a/b" -> "/objects/3/fields/a~1b".
std::string PointerChild(const std::string& pointer, std::string_view token);
std::string PointerChild(const std::string& pointer, std::size_t index);
/// A short description of a JSON value's kind for error lines ("a string", "an array"...).
std::string_view JsonKindName(const JsonValue& value);

}  // namespace platform
