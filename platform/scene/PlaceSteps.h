#pragma once
// Where in the content files a load has read: JSON pointers kept as steps, written out on demand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonDocument;

/// The JSON-pointer steps of the places one load reads: each step is a key or an index under
/// the step before it, or the root of a file (a template's root also names where it was placed).
/// Steps are cheap to add; the pointer text is only built when an error names a place.
class PlaceSteps {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  /// The root of a file; for a template's contents, placedAt is the step of the instance that
  /// placed it and templateName its name (both kept alive by the caller, like the keys below).
  std::uint32_t Root(const JsonDocument* doc, std::uint32_t placedAt = kNone, std::string_view templateName = {});
  /// key must outlive the steps (a key of the document, or a literal).
  std::uint32_t Key(std::uint32_t parent, std::string_view key);
  std::uint32_t Index(std::uint32_t parent, std::size_t index);

  const JsonDocument* Document(std::uint32_t step) const;
  /// "/objects/3/fields/a~1b"; "" for a root.
  std::string Pointer(std::uint32_t step) const;
  /// "FILE at /pointer", then " (template X placed at FILE at /pointer)" for each template around it.
  std::string Describe(std::uint32_t step) const;
  std::size_t size() const { return steps_.size(); }
  void Reserve(std::size_t steps) { steps_.reserve(steps); }

 private:
  struct Step {
    std::uint32_t parent;  // kNone for a root
    std::uint32_t placedAt;
    std::size_t index;
    std::string_view key;  // a key, or for a root its template's name
    const JsonDocument* doc;
    enum class Kind : std::uint8_t { Root, Key, Index } kind;
  };
  std::vector<Step> steps_;
};

}  // namespace platform
