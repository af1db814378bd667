#pragma once
// The loading screen: loads a scene by build index in the background and shows the progress.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Image;
}

class LoadingScreen : public platform::Behaviour {
 public:
  /// The progress bar; a screen without one loads without showing progress.
  platform::Ref<platform::Image> slider;

  /// Reached by the named message "LoadLevel".
  void LoadLevel(int sceneindex);

 private:
  platform::Routine LoadAsyncrounus(int index);
};
