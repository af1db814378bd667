#pragma once
// A pressable UI widget: on a press (pointer released over it, or a scripted press) it calls its onClick bindings.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/ClickBinding.h"

namespace platform {

class Button : public Behaviour {
 public:
  /// Scene-configured bindings, called first and in order, through Behaviour::CallMethod.
  std::vector<ClickBinding> onClick;
  /// Its own flag; canvas groups above can take it away too (see IsInteractable).
  bool interactable = true;

  /// Code listeners, called after the bindings, in the order added. Returns an id.
  int AddListener(std::function<void()> listener);
  void RemoveListener(int id);
  void RemoveAllListeners();

  /// Live, its own flag on and every canvas group above interactable.
  bool IsInteractable() const;
  /// Presses it as a player would: when IsInteractable(), calls every binding and listener and
  /// returns true; otherwise does nothing and returns false.
  bool Click();
  /// Calls the bindings and listeners regardless of state. A binding that fails (target gone,
  /// no such method, wrong argument) or throws is logged and the rest still run.
  void InvokeOnClick();

 private:
  struct Listener {
    int id;
    std::function<void()> call;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace platform
