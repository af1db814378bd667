/*
 * Connects the engine hooks to the controller found on the same object. Update collects input and
 * refreshes the animator, while FixedUpdate spends that input on physics, so a physics step works
 * with the values left by the latest frame. Start must find the controller first; without one, the
 * hooks do nothing.
 */
#include "game/player/vThirdPersonInput.h"

#include "game/player/vThirdPersonController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

using namespace platform;

vThirdPersonInput::~vThirdPersonInput() = default;

void vThirdPersonInput::Start() { InitilizeController(); }

void vThirdPersonInput::FixedUpdate() {
  if (!cc) return;
  // The motor goes first because MoveCharacter reads the grounded, jumping and stop flags it
  // refreshes. Rotation goes last because ControlLocomotionType may switch strafing on, which
  // changes the record used for turning.
  cc->UpdateMotor();
  cc->ControlLocomotionType();
  cc->ControlRotationType();
}

void vThirdPersonInput::Update() {
  if (!cc) return;
  InputHandle();
  cc->UpdateAnimator();
}

void vThirdPersonInput::OnAnimatorMove() {
  if (cc) cc->ControlAnimatorRootMotion();
}

void vThirdPersonInput::InitilizeController() {
  cc = GetComponent<vThirdPersonController>();
  // Init fetches the body, capsule and animator, so it has to come before the first UpdateMotor.
  if (cc) cc->Init();
}

void vThirdPersonInput::InputHandle() {
  // The stick is read first because the move direction and the sprint check both depend on
  // cc->input. Sprint is evaluated before Strafe, so pressing both in one frame tests the sprint
  // against the old strafing state.
  MoveInput();
  CameraInput();
  SprintInput();
  StrafeInput();
  JumpInput();
  SneakInput();
}

void vThirdPersonInput::MoveInput() {
  // Without a joystick cc->input is left untouched, so values set from elsewhere survive.
  if (Joystick* stick = joystick.get()) {
    cc->input.x = stick->Horizontal();
    cc->input.z = stick->Vertical();
  }
}

void vThirdPersonInput::CameraInput() {
  // The camera is looked up only while the reference is empty, and rotateTarget is set together
  // with it so that both point at the same camera.
  if (!cameraMain) {
    if (Camera* main = Camera::main()) {
      cameraMain = main;
      cc->rotateTarget = &main->transform();
    } else {
      Log::Info("Missing a Camera with the tag MainCamera, please add one.");
    }
  }
  // Runs each frame, even with the stick at rest, because UpdateMoveDirection also does the fading
  // out. With no camera the previous move direction stays.
  if (Camera* camera = cameraMain.get()) cc->UpdateMoveDirection(&camera->transform());
}

void vThirdPersonInput::StrafeInput() {
  if (Input::GetKeyDown(strafeInput)) cc->Strafe();
}

void vThirdPersonInput::SprintInput() {
  // Only the press and release edges reach Sprint. A held key sends nothing, so a continuous
  // sprint is toggled once per press rather than on each frame.
  if (Input::GetKeyDown(sprintInput))
    cc->Sprint(true);
  else if (Input::GetKeyUp(sprintInput))
    cc->Sprint(false);
}

void vThirdPersonInput::SneakInput() {
  if (Input::GetKeyDown(sneakInput)) cc->SneekIsActive();
}

bool vThirdPersonInput::JumpConditions() {
  // A frozen player (bell gesture, caught, dancing) stays on the ground.
  return cc->isGrounded() && cc->GroundAngle() < cc->slopeLimit && !cc->isJumping && !cc->stopMove() &&
         !cc->lockMovement;
}

void vThirdPersonInput::JumpInput() {
  if (Input::GetKeyDown(jumpInput) && JumpConditions()) cc->Jump();
}

DOORSTEP_TYPE(vThirdPersonInput) {
  using I = vThirdPersonInput;
  r.Field("horizontalInput", &I::horizontalInput)
      .Field("verticallInput", &I::verticallInput)
      .Field("jumpInput", &I::jumpInput)
      .Field("strafeInput", &I::strafeInput)
      .Field("sprintInput", &I::sprintInput)
      .Field("sneakInput", &I::sneakInput)
      .Field("joystick", &I::joystick)
      .Field("rotateCameraXInput", &I::rotateCameraXInput)
      .Field("rotateCameraYInput", &I::rotateCameraYInput);
  // Registered so the animator leaves root motion to the controller.
  r.Method("OnAnimatorMove", &I::OnAnimatorMove)
      .Method("InitilizeController", &I::InitilizeController)
      .Method("InputHandle", &I::InputHandle)
      .Method("MoveInput", &I::MoveInput)
      .Method("CameraInput", &I::CameraInput)
      .Method("StrafeInput", &I::StrafeInput)
      .Method("SprintInput", &I::SprintInput)
      .Method("SneakInput", &I::SneakInput)
      .Method("JumpInput", &I::JumpInput);
}
