/*
 * Records places in JSON documents as steps linked to their parents, so a pointer's text is built
 * only when asked for. Each chain ends at a root step, whose value indexes the document and the
 * step it was placed at. Keep takes the steps after a root with their links made relative to it,
 * and Place appends such a copy under a new root. Describe follows the placements outwards.
 */
#include "platform/scene/PlaceSteps.h"

#include <algorithm>

#include "platform/core/JsonText.h"
#include "platform/scene/JsonDocument.h"

namespace platform {

void PlaceSteps::AddBlock() { blocks_.push_back(std::make_unique_for_overwrite<Step[]>(kBlockSize)); }

std::uint32_t PlaceSteps::Root(const JsonDocument* doc, std::uint32_t placedAt, std::string_view templateName) {
  roots_.push_back(RootInfo{doc, placedAt, templateName});
  return Add(Step{nullptr, 0, kNone, static_cast<std::uint32_t>(roots_.size() - 1), Step::Kind::Root});
}

// Links are stored relative to root: with root 10, a parent of 12 is kept as 2, and Place under
// root 40 turns it into 42. end is exclusive and must be above root, or the unsigned size wraps.
PlaceSteps::Copy PlaceSteps::Keep(std::uint32_t root, std::uint32_t end) const {
  Copy copy;
  copy.doc_ = roots_[At(root).value].doc;
  copy.steps_.reserve(end - root - 1);
  for (std::uint32_t s = root + 1; s < end; ++s) {
    Step step = At(s);
    if (step.kind == Step::Kind::Root) {
      // A template placed inside: it was placed by a step of the copy.
      RootInfo inner = roots_[step.value];
      inner.placedAt -= root;
      step.value = static_cast<std::uint32_t>(copy.roots_.size());
      copy.roots_.push_back(inner);
    } else {
      step.parent -= root;
    }
    copy.steps_.push_back(step);
  }
  return copy;
}

std::uint32_t PlaceSteps::Place(const Copy& copy, std::uint32_t placedAt, std::string_view templateName) {
  const std::uint32_t root = Root(copy.doc_, placedAt, templateName);
  // Taken after Root has added its own entry, so a copied root value of 0 lands on the first inner
  // root appended below.
  const auto firstInner = static_cast<std::uint32_t>(roots_.size());
  for (RootInfo inner : copy.roots_) {
    inner.placedAt += root;
    roots_.push_back(inner);
  }
  // Block by block: a template's steps are most of what a placement adds.
  const Step* from = copy.steps_.data();
  for (std::size_t left = copy.steps_.size(); left > 0;) {
    if ((size_ >> kBlockBits) == blocks_.size()) AddBlock();
    Step* to = &blocks_[size_ >> kBlockBits][size_ & (kBlockSize - 1)];
    // With 3 places free in the block and 5 steps left, 3 go now and 2 into the next block.
    const std::size_t n = std::min<std::size_t>(left, kBlockSize - (size_ & (kBlockSize - 1)));
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = from[i];
      if (to[i].kind == Step::Kind::Root)
        to[i].value += firstInner;
      else
        to[i].parent += root;
    }
    from += n;
    left -= n;
    size_ += static_cast<std::uint32_t>(n);
  }
  return root;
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
    if (s.kind == Step::Kind::Index)
      out += '/' + std::to_string(s.value);
    else
      JsonText::AppendPointerToken(out, std::string_view(s.key, s.keySize));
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
    // Moves out to the root that holds the placing step; a placedAt of kNone ends the loop.
    root = &roots_[At(RootOf(placed)).value];
  }
  return out;
}

}  // namespace platform
