#include "platform/scene/PlaceSteps.h"

#include <algorithm>

#include "platform/scene/JsonDocument.h"

namespace platform {

std::uint32_t PlaceSteps::Add(const Step& step) {
  if ((size_ >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<Step[]>(kBlockSize));
  blocks_[size_ >> kBlockBits][size_ & (kBlockSize - 1)] = step;
  return size_++;
}

std::uint32_t PlaceSteps::Root(const JsonDocument* doc, std::uint32_t placedAt, std::string_view templateName) {
  roots_.push_back(RootInfo{doc, placedAt, templateName});
  return Add(Step{nullptr, 0, kNone, static_cast<std::uint32_t>(roots_.size() - 1), Step::Kind::Root});
}

std::uint32_t PlaceSteps::Key(std::uint32_t parent, std::string_view key) {
  return Add(Step{key.data(), static_cast<std::uint32_t>(key.size()), parent, 0, Step::Kind::Key});
}

std::uint32_t PlaceSteps::Index(std::uint32_t parent, std::size_t index) {
  return Add(Step{nullptr, 0, parent, static_cast<std::uint32_t>(index), Step::Kind::Index});
}

std::uint32_t PlaceSteps::Stamp(std::uint32_t root, std::uint32_t end, std::uint32_t placedAt,
                                std::string_view templateName) {
  const std::uint32_t copy = Root(roots_[At(root).value].doc, placedAt, templateName);
  const std::uint32_t shift = copy - root;
  // Block by block: a template's steps are most of what a placement adds.
  for (std::uint32_t s = root + 1; s < end;) {
    if ((size_ >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<Step[]>(kBlockSize));
    Step* to = &blocks_[size_ >> kBlockBits][size_ & (kBlockSize - 1)];
    const std::uint32_t room = kBlockSize - (size_ & (kBlockSize - 1));
    const Step* from = &At(s);
    const std::uint32_t n = std::min({room, end - s, kBlockSize - (s & (kBlockSize - 1))});
    for (std::uint32_t i = 0; i < n; ++i) {
      to[i] = from[i];
      to[i].parent += shift;
    }
    s += n;
    size_ += n;
  }
  return copy;
}

std::uint32_t PlaceSteps::RootOf(std::uint32_t step) const {
  while (At(step).kind != Step::Kind::Root) step = At(step).parent;
  return step;
}

const JsonDocument* PlaceSteps::Document(std::uint32_t step) const { return roots_[At(RootOf(step)).value].doc; }

std::string PlaceSteps::Pointer(std::uint32_t step) const {
  std::vector<std::uint32_t> path;
  for (; At(step).kind != Step::Kind::Root; step = At(step).parent) path.push_back(step);
  std::string out;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Step& s = At(*it);
    out += '/';
    if (s.kind == Step::Kind::Index) {
      out += std::to_string(s.value);
      continue;
    }
    for (char c : std::string_view(s.key, s.keySize)) {  // RFC 6901 escapes
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::string PlaceSteps::Describe(std::uint32_t step) const {
  const RootInfo* root = &roots_[At(RootOf(step)).value];
  const std::string pointer = Pointer(step);
  std::string out = root->doc->path() + " at " + (pointer.empty() ? "/" : pointer);
  // Each template around it, innermost first.
  for (std::uint32_t placed = root->placedAt; placed != kNone; placed = root->placedAt) {
    out += " (template " + std::string(root->templateName) + " placed at " + Document(placed)->path() + " at " +
           Pointer(placed) + ")";
    root = &roots_[At(RootOf(placed)).value];
  }
  return out;
}

}  // namespace platform
