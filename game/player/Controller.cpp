/*
 * Turns the joystick character and plays its bell ring. Update reads the stick into input and
 * turns the model towards targetDirection, while FixedUpdate rebuilds that direction from input
 * and the camera, so a turn uses the result of the latest fixed step. Separately, Player calls
 * PlayerAnimState when it enters a marker; for a ring this starts a routine that snaps to the
 * marker, fires the gesture and goes back to idle after a wait.
 */
#include "game/player/Controller.h"

#include <cmath>

#include "game/player/Player.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/FadeEffect.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

using namespace platform;

DOORSTEP_ENUM(Controller::PlayerState) {
  e.Value("Idle", Controller::PlayerState::Idle);
  e.Value("Walk", Controller::PlayerState::Walk);
  e.Value("RingBell", Controller::PlayerState::RingBell);
}

DOORSTEP_TYPE(Controller) {
  r.Field("playerState", &Controller::playerState)
      .Field("player", &Controller::player)
      .Field("joystick", &Controller::joystick)
      .Field("rb", &Controller::rb)
      .Field("character", &Controller::character)
      .Field("animator", &Controller::animator)
      .Field("walkSpeed", &Controller::walkSpeed)
      .Field("rotationSpeed", &Controller::rotationSpeed)
      .Field("mainCamera", &Controller::mainCamera)
      .Field("freeRotationSpeed", &Controller::freeRotationSpeed)
      .Field("isAnimComplete", &Controller::isAnimComplete)
      .Method("InitController", &Controller::InitController);
}

void Controller::Start() {
  mainCamera = Camera::main();
  Log::Info("Walk");
  InitState();
  canMove = true;
}

void Controller::InitController() {
  InitState();
  canMove = true;
}

void Controller::InitState() {
  movmentStateID = Animator::StringToHash("Speed");
  normalWalkID = Animator::StringToHash("NormalWalk");
  ringBellStateID = Animator::StringToHash("RingBell");
}

void Controller::Update() { FreeMovement(); }

// The joystick turns the character: its values are kept as the input and the camera is the
// reference, so the direction to face follows the stick relative to the view.
void Controller::FixedUpdate() {
  Camera* camera = mainCamera.get();
  UpdateTargetDirection(camera ? &camera->transform() : nullptr);
}

void Controller::FreeMovement() {
  Joystick* stick = joystick.get();
  if (!stick) return;
  const float h = stick->Horizontal();
  const float v = stick->Vertical();
  input = Vector2(h, v);
  // Adds both axes and caps the sum, so a diagonal push of 0.7 and 0.7 gives 1, not 1.4.
  speed = Mathf::Clamp01(std::fabs(h) + std::fabs(v));
  Transform* model = character.get();
  // A released stick keeps the last facing, and a direction of 0.1 or shorter is too small to give
  // a usable heading.
  if (!model || (h == 0.0f && v == 0.0f) || Vec::Magnitude(targetDirection) <= 0.1f) return;
  freeRotation = Quat::LookRotation(Vec::Normalized(targetDirection), model->up());
  const Vector3 current = model->eulerAngles();
  // Only the yaw is taken from the look rotation; pitch and roll stay as the model has them.
  const float yaw = Quat::EulerAngles(freeRotation).y;
  const Quaternion wanted = Quat::Euler(current.x, yaw, current.z);
  // Closes a share of the remaining angle per frame: a rate of 10 at 0.02 s turns it by a fifth.
  // The default rate of 0 does not turn it at all.
  model->SetRotation(Quat::Slerp(model->rotation(), wanted, freeRotationSpeed * Time::deltaTime()));
}

void Controller::UpdateTargetDirection(const Transform* referenceTransform) {
  if (!referenceTransform) return;
  Camera* camera = mainCamera.get();
  // The argument mainly acts as a gate: when mainCamera is set, its axes are used whatever
  // transform was passed in.
  const Transform& view = camera ? camera->transform() : *referenceTransform;
  Vector3 forward = view.forward();
  // Flattened so that a camera looking down does not tilt the direction into the ground.
  forward.y = 0.0f;
  const Vector3 right = view.right();
  targetDirection = right * input.x + forward * input.y;
}

void Controller::PlayerAnimState(PlayerState state) {
  playerState = state;
  PlayerAnimState();
}

void Controller::PlayerAnimState() {
  switch (playerState) {
    case PlayerState::RingBell: StartCoroutine(RingBell()); break;
    case PlayerState::Idle: IdleState(); break;
    case PlayerState::Walk: break;
  }
}

void Controller::IdleState() {
  Log::Info("IdleState");
  canMove = true;
  canRingBell = true;
}

void Controller::SetPlayerPosition() {
  Player* companion = player.get();
  // Player stores the marker before it asks for a state, so this is the one just entered.
  Transform* marker = companion ? companion->trigger_.get() : nullptr;
  if (!marker) return;
  const Vector3 at = marker->position();
  // Takes the marker's x, z and rotation but puts the character at world height 0, whatever the
  // marker's own height.
  transform().SetPositionAndRotation(Vector3(at.x, 0.0f, at.z), marker->rotation());
  // FreeMovement turns the model by itself, so its local rotation is cleared here to make it face
  // the way the marker does.
  if (Transform* model = character.get()) model->SetLocalEulerAngles(Vector3(0, 0, 0));
}

Routine Controller::RingBell() {
  if (CanvasManager::CM && CanvasManager::CM->fadeEffect) CanvasManager::CM->fadeEffect->FadeOut();
  SetPlayerPosition();
  if (!canRingBell) {
    IdleState();
    co_return;
  }
  if (Animator* a = animator.get()) a->SetTrigger(ringBellStateID);
  canMove = false;
  // Both flags are cleared before the wait and set again by IdleState, which ends the ring.
  canRingBell = false;
  Log::Info("Ring Bell");
  co_await WaitForSeconds{2.2f};
  IdleState();
}
