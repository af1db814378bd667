#pragma once
// The loading screen: loads a scene by build index in the background and shows the progress.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class AsyncOperation;
class Image;
}  // namespace platform

class LoadingScreen : public platform::Behaviour {
 public:
  /// The progress bar; a screen without one loads without showing progress.
  platform::Ref<platform::Image> slider;

  /// Reached by the named message "LoadLevel".
  void LoadLevel(int sceneindex);
  /// The bar's fill for a load progress: the loader stops at 0.9 until the switch, so 0.9 is full.
  static float BarFill(float progress);
  /// The load in progress (null before LoadLevel).
  const std::shared_ptr<platform::AsyncOperation>& operation() const { return operation_; }

 private:
  platform::Routine LoadAsyncrounus(int index);
  std::shared_ptr<platform::AsyncOperation> operation_;
};
