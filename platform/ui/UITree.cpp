/*
 * Computes where each active UI object lies on screen and what a pointer there would hit. Collect
 * walks down from the root canvases, passing a Frame and the canvas group state from parent to
 * child, and lists the elements back to front. Raycast reads that list backwards to find the
 * topmost target, then climbs to its button or joystick. ScreenRect builds the same frames for a
 * single object, without a full walk. Nothing is cached, so each call sees the current state.
 */
#include "platform/ui/UITree.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/LiveSet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// Canvas units of one object to screen pixels: screen = origin + scale * local.
struct Mapping {
  Vector2 origin{0.0f};
  Vector2 scale{1.0f};
};

// Maps two opposite corners and sorts them. With origin 10 and scale -1, a local span of 5 to 25
// maps to 5 and -15, giving a start of -15 and a width of 20.
Rect ToScreen(const Mapping& m, const Rect& local) {
  Vector2 a = m.origin + m.scale * local.position();
  Vector2 b = m.origin + m.scale * (local.position() + local.size());
  // A negative scale mirrors the rectangle; keep it with a positive size.
  const Vector2 lo = glm::min(a, b);
  const Vector2 hi = glm::max(a, b);
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The topmost object on the way up that carries a Canvas, enabled or not.
GameObject* RootCanvasObject(const GameObject& object) {
  GameObject* root = nullptr;
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->GetComponent<Canvas>()) root = const_cast<GameObject*>(o);
  return root;
}

// One object's rectangle together with the mapping that already includes its own scale; children
// are laid out in local and continue from mapping.
struct Frame {
  Rect local;  // in the parent's canvas units, before this object's own scale
  Mapping mapping;
};

Frame RootFrame(const Canvas& canvas) {
  const float s = canvas.effectiveScaleFactor();
  return Frame{canvas.canvasRect(), Mapping{Vector2(0.0f), Vector2(s)}};
}

Frame ChildFrame(const GameObject& object, const Frame& parent) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  // Without a RectTransform the object fills its parent's rectangle and scales about the middle.
  const Rect local = rt ? rt->RectIn(parent.local) : parent.local;
  const Vector2 pivotFraction = rt ? rt->pivot : Vector2(0.5f);
  const Vector2 pivot = local.position() + local.size() * pivotFraction;
  const Vector3 s3 = object.transform().localScale();
  const Vector2 s{s3.x, s3.y};
  // Scaling about the pivot: p -> pivot + s * (p - pivot), then the parent's mapping.
  Mapping m;
  // For a local span of 0 to 100, pivot fraction 0.5, scale 2 and an identity parent, the pivot is
  // 50 and the origin 50 - 100 = -50, so the span lands on -50 to 150, still centred on 50.
  m.origin = parent.mapping.origin + parent.mapping.scale * (pivot - s * pivot);
  m.scale = parent.mapping.scale * s;
  return Frame{local, m};
}

// Merges the object's enabled groups, then applies the inherited state unless one of them ignores
// parents. Groups of alpha 0.5 and 0.8 give 0.4; under an inherited 0.5 that becomes 0.2, or stays
// 0.4 when parents are ignored.
CanvasGroup::State Combine(const GameObject& object, CanvasGroup::State inherited) {
  CanvasGroup::State own;
  bool hasGroup = false;
  bool ignoreParents = false;
  for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
    if (!g->isActiveAndEnabled()) continue;
    hasGroup = true;
    own.alpha *= g->effectiveAlpha();
    own.interactable = own.interactable && g->interactable;
    own.blocksRaycasts = own.blocksRaycasts && g->blocksRaycasts;
    ignoreParents = ignoreParents || g->ignoreParentGroups;
  }
  if (!hasGroup) return inherited;
  if (ignoreParents) return own;
  return {inherited.alpha * own.alpha, inherited.interactable && own.interactable,
          inherited.blocksRaycasts && own.blocksRaycasts};
}

void Walk(GameObject& object, Canvas& canvas, const Frame& frame, CanvasGroup::State groups, int depth,
          std::vector<UIElement>& out) {
  // groups is a by-value copy, so the change reaches this subtree but not the siblings.
  groups = Combine(object, groups);
  UIElement e;
  e.object = &object;
  e.canvas = &canvas;
  e.rect = ToScreen(frame.mapping, frame.local);
  e.scale = glm::abs(frame.mapping.scale);
  e.alpha = groups.alpha;
  e.interactable = groups.interactable;
  e.blocksRaycasts = groups.blocksRaycasts;
  e.depth = depth;
  // Added before its children, which therefore draw over it.
  out.push_back(e);
  for (GameObject* child : object.children())
    if (child->activeInHierarchy()) Walk(*child, canvas, ChildFrame(*child, frame), groups, depth + 1, out);
}

template <class T>
T* Live(const GameObject& object) {
  for (T* t : object.GetComponents<T>())
    if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

bool IsTarget(const GameObject& object) {
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->IsRaycastTarget()) return true;
  return Live<Button>(object) || Live<Joystick>(object);
}

}  // namespace

std::vector<UIElement> UITree::Collect(const Engine& /*engine*/) {
  std::vector<Canvas*> roots;
  LiveSet<Canvas>::CopyAll(roots);
  // A nested canvas is reached by the walk from its root; keeping it here would list its subtree
  // twice.
  std::erase_if(roots, [](const Canvas* c) { return RootCanvasObject(c->gameObject()) != &c->gameObject(); });
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UIElement> out;
  for (Canvas* c : roots) Walk(c->gameObject(), *c, RootFrame(*c), CanvasGroup::State{}, 0, out);
  return out;
}

Canvas* UITree::CanvasOf(const GameObject& object) {
  GameObject* root = RootCanvasObject(object);
  return root ? root->GetComponent<Canvas>() : nullptr;
}

std::optional<Rect> UITree::ScreenRect(const GameObject& object) {
  GameObject* root = RootCanvasObject(object);
  if (!root) return std::nullopt;
  std::vector<const GameObject*> chain;  // object up to (not including) the canvas
  // Ends at root, which is the object itself or one of its ancestors; for the canvas object the
  // chain stays empty.
  for (const GameObject* o = &object; o != root; o = o->parent()) chain.push_back(o);
  Frame frame = RootFrame(*root->GetComponent<Canvas>());
  // Reversed, because each frame needs its parent's frame first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = ChildFrame(**it, frame);
  return ToScreen(frame.mapping, frame.local);
}

std::optional<UIHit> UITree::Raycast(const Engine& engine, Vector2 screenPoint) {
  const std::vector<UIElement> elements = Collect(engine);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->blocksRaycasts || !it->rect.Contains(screenPoint) || !IsTarget(*it->object)) continue;
    UIHit hit;
    hit.object = it->object;
    GameObject* handler = nullptr;
    // Climbs no further than the canvas object, which is itself still tested. On one object a
    // Button takes precedence over a Joystick, and at most one of the two is set when the loop
    // ends.
    for (GameObject* o = it->object; o && !handler; o = o->parent()) {
      if ((hit.button = Live<Button>(*o)))
        handler = o;
      else if ((hit.joystick = Live<Joystick>(*o)))
        handler = o;
      if (o == &it->canvas->gameObject()) break;
    }
    if (handler) {
      // The element is the handler's, not the target's: for a label inside a button, callers need
      // the button's rectangle and interactable state.
      auto e = std::find_if(elements.begin(), elements.end(), [&](const UIElement& x) { return x.object == handler; });
      if (e != elements.end()) hit.element = *e;
    }
    return hit;
  }
  return std::nullopt;
}

Button* UITree::ButtonAt(const Engine& engine, Vector2 screenPoint) {
  const auto hit = Raycast(engine, screenPoint);
  if (!hit || !hit->button || !hit->button->IsInteractable()) return nullptr;
  return hit->button;
}

}  // namespace platform
