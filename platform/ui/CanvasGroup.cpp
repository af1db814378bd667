/*
 * Registers the group's settings and folds the groups above an object into one state. StateAt
 * walks from the object to the root; nested alphas of 0.5 and 0.5 give 0.25.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(CanvasGroup) {
  r.Field("alpha", &CanvasGroup::alpha);
  r.Field("interactable", &CanvasGroup::interactable);
  r.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  r.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

float CanvasGroup::effectiveAlpha() const { return Mathf::Clamp01(alpha); }

CanvasGroup::State CanvasGroup::StateAt(const GameObject& object) {
  State state;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      // A group that isn't live is skipped whole, so its ignoreParentGroups doesn't end the walk
      // either.
      if (!g->isActiveAndEnabled()) continue;
      state.alpha *= g->effectiveAlpha();
      state.interactable = state.interactable && g->interactable;
      state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    // Tested after the inner loop, so the stopping group and its siblings on the same object still
    // count.
    if (stop) break;
  }
  return state;
}

}  // namespace platform
