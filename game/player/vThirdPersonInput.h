#pragma once
// Reads the on-screen joystick and the keys and drives the player's controller from the engine hooks.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/input/KeyCode.h"

namespace platform {
class Camera;
class Joystick;
}  // namespace platform

class vThirdPersonController;

class vThirdPersonInput : public platform::Behaviour {
 public:
  ~vThirdPersonInput() override;

  // Scene-configured.
  /// Names of platform axes, kept for scenes; movement reads the joystick instead.
  std::string horizontalInput = "Horizontal";
  std::string verticallInput = "Vertical";
  platform::KeyCode jumpInput = platform::KeyCode::Space;
  platform::KeyCode strafeInput = platform::KeyCode::Tab;
  platform::KeyCode sprintInput = platform::KeyCode::LeftShift;
  /// Keyboard stand-in for the HUD's sneak button.
  platform::KeyCode sneakInput = platform::KeyCode::C;
  platform::Ref<platform::Joystick> joystick;
  std::string rotateCameraXInput = "Mouse X";
  std::string rotateCameraYInput = "Mouse Y";

  // Taken at run time.
  vThirdPersonController* cc = nullptr;
  platform::Ref<platform::Camera> cameraMain;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnAnimatorMove() override;

  virtual void InitilizeController();
  virtual void InputHandle();
  virtual void MoveInput();
  virtual void CameraInput();
  virtual void StrafeInput();
  virtual void SprintInput();
  virtual void SneakInput();
  virtual bool JumpConditions();
  virtual void JumpInput();
};
