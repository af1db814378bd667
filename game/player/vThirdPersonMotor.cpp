/*
 * Moves the character's rigidbody and keeps the state the derived classes build on. Each physics
 * step UpdateMotor measures the ground, probes for steep slopes, then runs the jump and the air
 * movement. MoveCharacter takes over on the ground, while AirControl works when airborne or
 * jumping. Input, moveDirection and moveSpeed are shared fields, so results depend on the order of
 * calls. Init must run before the rest, and a missing body or capsule makes the steps that need it
 * return early.
 */
#include "game/player/vThirdPersonMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

// Static and dynamic friction are equal, so grip does not change when the character starts to
// slide. The combine mode decides how the value mixes with the surface touched.
std::shared_ptr<PhysicMaterial> MakeMaterial(const char* name, float friction, PhysicMaterialCombine combine) {
  auto material = std::make_shared<PhysicMaterial>();
  material->name = name;
  material->staticFriction = friction;
  material->dynamicFriction = friction;
  material->frictionCombine = combine;
  return material;
}

// Flat, each axis within -1..1; normalised only when asked and longer than 1.
Vector3 FlattenAndClamp(Vector3 direction, bool normalise) {
  direction.y = 0.0f;
  direction.x = Mathf::Clamp(direction.x, -1.0f, 1.0f);
  direction.z = Mathf::Clamp(direction.z, -1.0f, 1.0f);
  // Each axis is already within 1, but a diagonal can still be longer: (1, 0, 1) has length 1.41
  // and becomes about (0.71, 0, 0.71), so diagonal moves are not faster.
  if (normalise && Vec::Magnitude(direction) > 1.0f) direction = Vec::Normalized(direction);
  return direction;
}

}  // namespace

vThirdPersonMotor::~vThirdPersonMotor() = default;

void vThirdPersonMotor::Init() {
  animator = GetComponent<Animator>();
  // Keeps the animator in step with physics, where its root position is combined with the
  // rigidbody's.
  if (animator) animator->updateMode = AnimatorUpdateMode::AnimatePhysics;

  // Against a surface of friction 0.6 whose own combine mode does not take precedence, these give
  // 0.15 when moving, 1.0 when standing and 0 in the air.
  frictionPhysics = MakeMaterial("frictionPhysics", 0.25f, PhysicMaterialCombine::Multiply);
  maxFrictionPhysics = MakeMaterial("maxFrictionPhysics", 1.0f, PhysicMaterialCombine::Maximum);
  slippyPhysics = MakeMaterial("slippyPhysics", 0.0f, PhysicMaterialCombine::Minimum);

  _rigidbody = GetComponent<Rigidbody>();
  _capsuleCollider = GetComponent<CapsuleCollider>();
  if (_capsuleCollider) {
    // A copy of the shape at start-up. The ground ray uses the stored colliderHeight, while the
    // slope and forward checks read the live capsule.
    colliderCenter = _capsuleCollider->center;
    colliderRadius = _capsuleCollider->radius;
    colliderHeight = _capsuleCollider->height;
  }
  // CheckGround leaves this flag alone between the two ground distances, so a character placed in
  // that band starts as grounded.
  isGrounded_ = true;
}

void vThirdPersonMotor::UpdateMotor() {
  // The ground check must come first: AirControl decides from isGrounded_ whether to act.
  CheckGround();
  CheckSlopeLimit();
  // Without these a jump would never end and would leave the player stuck in the air state.
  ControlJumpBehaviour();
  AirControl();
}

void vThirdPersonMotor::SetControllerMoveSpeed(const vMovementSpeed& speed) {
  // walkByDefault shifts both choices down one gear: walk and run instead of run and sprint.
  float target = speed.walkByDefault ? (isSprinting_ ? speed.runningSpeed : speed.walkSpeed)
                                     : (isSprinting_ ? speed.sprintSpeed : speed.runningSpeed);
  // Closes a fraction of the gap per call. From 0 towards 4 with a movementSmooth of 6 and a step
  // of 0.02 s, the speed goes to 0.48, then to about 0.90.
  moveSpeed = Mathf::Lerp(moveSpeed, target, speed.movementSmooth * Time::deltaTime());
}

void vThirdPersonMotor::MoveCharacter(Vector3 _direction) {
  const float dt = Time::deltaTime();
  inputSmooth = Vec::Lerp(inputSmooth, input, activeSpeed().movementSmooth * dt);
  // In the air or during a jump AirControl owns the velocity, and writing it here would undo that.
  // The dt test protects the division below.
  if (!isGrounded_ || isJumping || !_rigidbody || dt <= 0.0f) return;

  _direction = FlattenAndClamp(_direction, true);
  Vector3 base = useRootMotion && animator ? animator->rootPosition() : _rigidbody->position();
  // A blocked slope turns the speed to zero but still writes the velocity, which stops the
  // horizontal slide.
  Vector3 targetPosition = base + _direction * (stopMove_ ? 0.0f : moveSpeed) * dt;
  // The distance is divided by the same dt it was scaled with, so without root motion a direction
  // of 0.5 at speed 4 gives about 2 units per second. With root motion, the animator's offset from
  // the transform is added.
  Vector3 targetVelocity = (targetPosition - transform().position()) / dt;
  // The vertical part is kept so that gravity and the extra pull from CheckGround are not erased.
  targetVelocity.y = _rigidbody->velocity().y;
  _rigidbody->SetVelocity(targetVelocity);
}

void vThirdPersonMotor::StandStill() {
  if (!_rigidbody || _rigidbody->isKinematic) return;
  const Vector3 v = _rigidbody->velocity();
  // The velocity is written only when there is horizontal speed to remove, so a resting body is
  // left alone.
  if (v.x != 0.0f || v.z != 0.0f) _rigidbody->SetVelocity(Vector3(0.0f, v.y, 0.0f));
}

void vThirdPersonMotor::CheckSlopeLimit() {
  // With little input stopMove_ is not re-evaluated and keeps its last value, which JumpConditions
  // also reads.
  if (Vec::SqrMagnitude(input) < 0.1f || !_capsuleCollider) return;

  const float height = _capsuleCollider->height;
  const float radius = _capsuleCollider->radius;
  const Vector3 direction = Vec::Normalized(moveDirection);
  const Vector3 position = transform().position();
  const Vector3 start = position + Vec::up * (height * 0.5f);

  RaycastHit hit;
  // The line runs from half the capsule's height down to foot level, 0.2 beyond the radius, so it
  // meets a rising surface just before the capsule does.
  if (Physics::Linecast(start, position + direction * (radius + 0.2f), hit, groundLayer)) {
    float hitAngle = Vec::Angle(Vec::up, hit.normal);
    Vector3 targetPoint = hit.point + direction * radius;
    // A second line reaches one radius past the first hit, so a small steep edge with gentler
    // ground behind it does not stop the character.
    if (hitAngle > slopeLimit && Physics::Linecast(start, targetPoint, hit, groundLayer)) {
      hitAngle = Vec::Angle(Vec::up, hit.normal);
      // From 85 degrees up the surface counts as a wall and is left to normal collision. With a
      // slopeLimit of 75, a surface of 80 degrees blocks and one of 88 does not.
      if (hitAngle > slopeLimit && hitAngle < 85.0f) {
        stopMove_ = true;
        return;
      }
    }
  }
  stopMove_ = false;
}

void vThirdPersonMotor::RotateToPosition(const Vector3& position) {
  // A height difference in the target does not tilt the character, because the overload that does
  // the turning flattens the direction.
  RotateToDirection(Vec::Normalized(position - transform().position()));
}

void vThirdPersonMotor::RotateToDirection(const Vector3& direction) {
  RotateToDirection(direction, activeSpeed().rotationSpeed);
}

void vThirdPersonMotor::RotateToDirection(Vector3 direction, float rotationSpeed) {
  // Airborne turning is allowed only with jumpAndRotate.
  if (!jumpAndRotate && !isGrounded_) return;
  direction.y = 0.0f;
  Vector3 forward = transform().forward();
  forward.y = 0.0f;
  // A vanishing direction or facing gives nothing to turn between.
  if (Vec::SqrMagnitude(direction) < 1e-8f || Vec::SqrMagnitude(forward) < 1e-8f) return;
  forward = Vec::Normalized(forward);
  const Vector3 target = Vec::Normalized(direction);
  // Turn about the vertical only: a half turn has no axis of its own, and one found any other
  // way pitches the capsule into the ground.
  const float angle = std::atan2(glm::dot(Vec::up, glm::cross(forward, target)), glm::dot(forward, target));
  // Limits the turn per call: 16 radians per second over 0.02 s is 0.32 radians, about 18 degrees,
  // so a half turn takes ten steps.
  const float maxStep = rotationSpeed * Time::deltaTime();
  const float step = Mathf::Clamp(angle, -maxStep, maxStep);
  // The new rotation is built from the flattened facing and world up, so a pitch or roll the
  // transform had is dropped.
  transform().SetRotation(Quat::LookRotation(Quat::AngleAxis(step * Mathf::Rad2Deg, Vec::up) * forward, Vec::up));
}

void vThirdPersonMotor::ControlJumpBehaviour() {
  if (!isJumping) return;
  jumpCounter -= Time::deltaTime();
  // The step that ends the jump still sets the upward speed below; from the next step on, gravity
  // takes over. With the defaults of 0.3 s and 4 units per second, the powered rise is roughly 1.2
  // units.
  if (jumpCounter <= 0.0f) {
    jumpCounter = 0.0f;
    isJumping = false;
  }
  if (!_rigidbody) return;
  Vector3 velocity = _rigidbody->velocity();
  velocity.y = jumpHeight;
  _rigidbody->SetVelocity(velocity);
}

void vThirdPersonMotor::AirControl() {
  // A jump counts as air movement from its first step, even while the ground check still reports
  // contact.
  if ((isGrounded_ && !isJumping) || !_rigidbody) return;
  const float dt = Time::deltaTime();
  const Vector3 position = transform().position();
  // Tracks the highest point since the last ground contact; CheckGround resets it to the current
  // height while grounded.
  if (position.y > heightReached) heightReached = position.y;
  inputSmooth = Vec::Lerp(inputSmooth, input, airSmooth * dt);

  // The force variant waits until the character has left the ground; the first steps of a jump use
  // the velocity blend below.
  if (jumpWithRigidbodyForce && !isGrounded_) {
    _rigidbody->AddForce(moveDirection * airSpeed * dt, ForceMode::VelocityChange);
    return;
  }
  if (dt <= 0.0f) return;
  // Clamped per axis but not normalised, so a diagonal direction can be longer than 1 here, unlike
  // in MoveCharacter.
  moveDirection = FlattenAndClamp(moveDirection, false);
  Vector3 targetPosition = _rigidbody->position() + moveDirection * airSpeed * dt;
  Vector3 targetVelocity = (targetPosition - position) / dt;
  targetVelocity.y = _rigidbody->velocity().y;
  // Steers gradually: an airSmooth of 6 over 0.02 s closes 12 percent of the gap per step. Both
  // velocities share the same y, so the rise or fall is not affected.
  _rigidbody->SetVelocity(Vec::Lerp(_rigidbody->velocity(), targetVelocity, airSmooth * dt));
}

// Sweeps a capsule of half the radius 0.6 units ahead and returns true when nothing in groundLayer
// is in the way, or when there is no capsule to test with.
bool vThirdPersonMotor::jumpFwdCondition() {
  if (!_capsuleCollider) return true;
  Vector3 p1 = transform().position() + _capsuleCollider->center + Vec::up * (-_capsuleCollider->height * 0.5f);
  Vector3 p2 = p1 + Vec::up * _capsuleCollider->height;
  RaycastHit hit;
  return !Physics::CapsuleCast(p1, p2, _capsuleCollider->radius * 0.5f, transform().forward(), hit, 0.6f, groundLayer);
}

void vThirdPersonMotor::CheckGround() {
  CheckGroundDistance();
  // Runs before isGrounded_ is updated below, so the material follows the grounded state of the
  // previous step.
  ControlMaterialPhysics();

  const float dt = Time::deltaTime();
  const Vector3 up = transform().up();
  // Two thresholds keep the flag from flickering. With the defaults it turns true at 0.25 or less
  // and false at 0.5 or more; at 0.4 it keeps its previous value.
  if (groundDistance <= groundMinDistance) {
    isGrounded_ = true;
    // extraGravity is negative, so a push along up pulls down. The doubled pull, -0.4 units per
    // second per 0.02 s step by default, holds the character to the ground, and it is skipped
    // during a jump so as not to fight it.
    if (!isJumping && groundDistance > 0.05f && _rigidbody)
      _rigidbody->AddForce(up * (extraGravity * 2.0f * dt), ForceMode::VelocityChange);
    heightReached = transform().position().y;
  } else if (groundDistance >= groundMaxDistance) {
    isGrounded_ = false;
    if (_rigidbody) {
      verticalVelocity = _rigidbody->velocity().y;
      if (!isJumping) _rigidbody->AddForce(up * extraGravity * dt, ForceMode::VelocityChange);
    }
  } else if (!isJumping && _rigidbody) {
    _rigidbody->AddForce(up * (extraGravity * 2.0f * dt), ForceMode::VelocityChange);
  }
}

void vThirdPersonMotor::ControlMaterialPhysics() {
  if (!_capsuleCollider) return;
  // Full friction needs exactly zero input, which keeps a standing character from creeping down a
  // slope. In the air friction is zero, so the capsule does not cling to walls it brushes.
  if (isGrounded_ && input == Vec::zero)
    _capsuleCollider->SetMaterial(maxFrictionPhysics);
  else if (isGrounded_)
    _capsuleCollider->SetMaterial(frictionPhysics);
  else
    _capsuleCollider->SetMaterial(slippyPhysics);
}

void vThirdPersonMotor::CheckGroundDistance() {
  if (!_capsuleCollider) return;
  const float radius = _capsuleCollider->radius;
  const Vector3 position = transform().position();
  // Serves both as the ray's reach below the feet and as the distance reported when nothing is
  // found.
  float dist = 10.0f;

  if (Physics::Raycast(position + Vec::up * (colliderHeight * 0.5f), Vec::down, groundHit, colliderHeight * 0.5f + dist,
                       groundLayer) &&
      !groundHit.collider->isTrigger)
    dist = position.y - groundHit.point.y;

  // The central ray can miss the ledge that the capsule's rim still rests on, so a sphere of
  // nearly full radius checks again. If the ray gives 1.8 and the sphere 0.02, the smaller value
  // wins and the character stays grounded.
  if (dist >= groundMinDistance) {
    if (Physics::SphereCast(position + Vec::up * radius, radius * 0.9f, Vec::down, groundHit,
                            radius + groundMaxDistance, groundLayer) &&
        !groundHit.collider->isTrigger) {
      // Measure from the surface under the contact point, not the sphere's touching point.
      Physics::Linecast(groundHit.point + Vec::up * 0.1f, groundHit.point + Vec::down * 0.15f, groundHit, groundLayer);
      float sphereDistance = position.y - groundHit.point.y;
      if (dist > sphereDistance) dist = sphereDistance;
    }
  }
  // Rounding comes before the threshold tests, so a measured 0.254 becomes 0.25 and still counts
  // as grounded with the default groundMinDistance.
  groundDistance = static_cast<float>(Mathf::RoundTo(dist, 2));
}

float vThirdPersonMotor::GroundAngle() { return Vec::Angle(groundHit.normal, Vec::up); }

float vThirdPersonMotor::GroundAngleFromDirection() {
  Vector3 direction = _isStrafing && Vec::Magnitude(input) > 0.0f
                          ? Vec::Normalized(transform().right() * input.x + transform().forward() * input.z)
                          : transform().forward();
  // Subtracting the right angle makes level ground 0. Facing straight up a 30 degree slope gives
  // 120 - 90 = 30, and facing down it gives -30.
  return Vec::Angle(direction, groundHit.normal) - 90.0f;
}

DOORSTEP_ENUM(vThirdPersonMotor::LocomotionType) {
  using T = vThirdPersonMotor::LocomotionType;
  e.Value("FreeWithStrafe", T::FreeWithStrafe)
      .Value("OnlyStrafe", T::OnlyStrafe)
      .Value("OnlyFree", T::OnlyFree)
      .Value("FreeWithSneak", T::FreeWithSneak)
      .Value("OnlySneak", T::OnlySneak);
}

DOORSTEP_RECORD(vThirdPersonMotor::vMovementSpeed) {
  using S = vThirdPersonMotor::vMovementSpeed;
  r.Field("movementSmooth", &S::movementSmooth)
      .Field("animationSmooth", &S::animationSmooth)
      .Field("rotationSpeed", &S::rotationSpeed)
      .Field("walkByDefault", &S::walkByDefault)
      .Field("rotateWithCamera", &S::rotateWithCamera)
      .Field("walkSpeed", &S::walkSpeed)
      .Field("runningSpeed", &S::runningSpeed)
      .Field("sprintSpeed", &S::sprintSpeed);
}

// Lists the scene-configured settings only; run-time state such as moveSpeed or isJumping is
// rebuilt during play and stays out.
DOORSTEP_TYPE(vThirdPersonMotor) {
  using M = vThirdPersonMotor;
  r.Field("useRootMotion", &M::useRootMotion)
      .Field("rotateByWorld", &M::rotateByWorld)
      .Field("useContinuousSprint", &M::useContinuousSprint)
      .Field("sprintOnlyFree", &M::sprintOnlyFree)
      .Field("locomotionType", &M::locomotionType)
      .Field("freeSpeed", &M::freeSpeed)
      .Field("strafeSpeed", &M::strafeSpeed)
      .Field("sneakySpeed", &M::sneakySpeed)
      .Field("jumpWithRigidbodyForce", &M::jumpWithRigidbodyForce)
      .Field("jumpAndRotate", &M::jumpAndRotate)
      .Field("jumpTimer", &M::jumpTimer)
      .Above(0)  // the jump counts down from it
      .Field("jumpHeight", &M::jumpHeight)
      .Field("airSpeed", &M::airSpeed)
      .Field("airSmooth", &M::airSmooth)
      .Field("extraGravity", &M::extraGravity)
      .Field("limitFallVelocity", &M::limitFallVelocity)
      .Field("groundLayer", &M::groundLayer)
      .Field("groundMinDistance", &M::groundMinDistance)
      .Field("groundMaxDistance", &M::groundMaxDistance)
      .Field("slopeLimit", &M::slopeLimit)
      .Field("alertCircle", &M::alertCircle);
}
