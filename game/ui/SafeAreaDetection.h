#pragma once
// Watches the device's safe area (one instance for the whole run) and tells the panels when it moves.
#include <functional>
#include <map>

#include "platform/core/Behaviour.h"
#include "platform/ui/Screen.h"

class SafeAreaPanel;

class SafeAreaDetection : public platform::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class SafeAreaPanel;
  using Listener = std::function<void(const platform::Rect&)>;
  static void Subscribe(const SafeAreaPanel* who, Listener listener);
  static void Unsubscribe(const SafeAreaPanel* who);

  static inline SafeAreaDetection* safeAreaDetection = nullptr;
  static inline std::map<const SafeAreaPanel*, Listener> OnSafeAreaChanged;
  platform::Rect _safeArea{};
};
