#pragma once
// Where in the content files a load has read: JSON pointers kept as steps, written out on demand.
#include <cstddef>
#include <cstdint>
#include <memory>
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
  std::uint32_t Key(std::uint32_t parent, std::string_view key) {
    return Add(Step{key.data(), static_cast<std::uint32_t>(key.size()), parent, 0, Step::Kind::Key});
  }
  std::uint32_t Index(std::uint32_t parent, std::size_t index) {
    return Add(Step{nullptr, 0, parent, static_cast<std::uint32_t>(index), Step::Kind::Index});
  }
  class Copy;
  /// The steps [root, end) read under the file root `root`, kept apart from this load; the roots
  /// of templates placed in between go with them.
  Copy Keep(std::uint32_t root, std::uint32_t end) const;
  /// Adds a copy's steps below a new root of its file placed at placedAt; step s of the copy
  /// (the root being 0) becomes the returned root + s.
  std::uint32_t Place(const Copy& copy, std::uint32_t placedAt, std::string_view templateName);

  const JsonDocument* Document(std::uint32_t step) const;
  /// "/objects/3/fields/a~1b"; "" for a root.
  std::string Pointer(std::uint32_t step) const;
  /// "FILE at /pointer", then " (template X placed at FILE at /pointer)" for each template around it.
  std::string Describe(std::uint32_t step) const;
  std::size_t size() const { return size_; }
  /// Forgets every step, keeping the blocks for the steps to come.
  void Clear() {
    size_ = 0;
    roots_.clear();
  }

 private:
  // A key's text, an index, or for a root the entry of roots_; 24 bytes, as a load adds thousands.
  struct Step {
    const char* key;
    std::uint32_t keySize;
    std::uint32_t parent;  // kNone for a root
    std::uint32_t value;   // an index, or a root's entry
    enum class Kind : std::uint8_t { Root, Key, Index } kind;
  };
  struct RootInfo {
    const JsonDocument* doc;
    std::uint32_t placedAt;
    std::string_view templateName;
  };
  // Fixed blocks rather than one growing array: adding never copies, and no block is so large
  // that the allocator maps fresh pages for it on every load.
  static constexpr std::uint32_t kBlockBits = 10, kBlockSize = 1u << kBlockBits;
  // Inline: every key and element a load reads adds one.
  std::uint32_t Add(const Step& step) {
    if ((size_ >> kBlockBits) == blocks_.size()) [[unlikely]]
      AddBlock();
    blocks_[size_ >> kBlockBits][size_ & (kBlockSize - 1)] = step;
    return size_++;
  }
  void AddBlock();
  const Step& At(std::uint32_t step) const { return blocks_[step >> kBlockBits][step & (kBlockSize - 1)]; }
  std::uint32_t RootOf(std::uint32_t step) const;

  std::vector<std::unique_ptr<Step[]>> blocks_;
  std::vector<RootInfo> roots_;
  std::uint32_t size_ = 0;
};

/// Steps kept from one load for the next: parents count from the copy's root (0).
class PlaceSteps::Copy {
 public:
  std::uint32_t size() const { return static_cast<std::uint32_t>(steps_.size()) + 1; }

 private:
  friend class PlaceSteps;
  const JsonDocument* doc_ = nullptr;
  std::vector<Step> steps_;      // the steps after the root
  std::vector<RootInfo> roots_;  // of the templates placed inside, each placed at a step of the copy
};

}  // namespace platform
