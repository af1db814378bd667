/*
 * Poses a person or a door out of primitives by blending gestures by weight. Each LateUpdate reads
 * the animator and the ground speed, eases the stored weights towards those targets, and moves on
 * the walk phase and the gesture clock. Pose only reads that state, so calling it repeatedly in a
 * frame gives the same parts and advances nothing.
 */
#include "platform/render/CharacterFigure.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace platform {

DOORSTEP_ENUM(CharacterFigure::Kind) {
  e.Value("Person", CharacterFigure::Kind::Person).Value("Door", CharacterFigure::Kind::Door);
}

DOORSTEP_TYPE(CharacterFigure) {
  r.Field("kind", &CharacterFigure::kind);
  r.Field("bodyColor", &CharacterFigure::bodyColor);
  r.Field("legColor", &CharacterFigure::legColor);
  r.Field("skinColor", &CharacterFigure::skinColor);
  r.Field("height", &CharacterFigure::height);
  r.Field("speedParameter", &CharacterFigure::speedParameter);
  r.Field("sneakParameter", &CharacterFigure::sneakParameter);
  r.Field("walkState", &CharacterFigure::walkState);
  r.Field("ringState", &CharacterFigure::ringState);
  r.Field("sadState", &CharacterFigure::sadState);
  r.Field("danceState", &CharacterFigure::danceState);
  r.Field("angryState", &CharacterFigure::angryState);
  r.Field("strideLength", &CharacterFigure::strideLength);
  r.Field("openState", &CharacterFigure::openState);
  r.Field("openAngle", &CharacterFigure::openAngle);
  r.Field("doorWidth", &CharacterFigure::doorWidth);
  r.Field("doorHeight", &CharacterFigure::doorHeight);
}

namespace {

constexpr float kEaseRate = 10.0f;          // weights close 1 - e^-10 of the gap per second
constexpr float kCyclesAtFullSpeed = 1.5f;  // walk cycles per second at speed parameter 1
constexpr float kLegSwing = 32.0f;          // degrees at full walk
constexpr float kTwoPi = 2.0f * Mathf::PI;

Matrix4 T(float x, float y, float z) { return glm::translate(Matrix4(1.0f), Vector3(x, y, z)); }
Matrix4 S(float x, float y, float z) { return glm::scale(Matrix4(1.0f), Vector3(x, y, z)); }
// Rotations in degrees about the figure's own axes; +x pitch turns +y towards +z.
Matrix4 Rx(float d) { return glm::rotate(Matrix4(1.0f), d * Mathf::Deg2Rad, Vector3(1, 0, 0)); }
Matrix4 Ry(float d) { return glm::rotate(Matrix4(1.0f), d * Mathf::Deg2Rad, Vector3(0, 1, 0)); }
Matrix4 Rz(float d) { return glm::rotate(Matrix4(1.0f), d * Mathf::Deg2Rad, Vector3(0, 0, 1)); }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// How much of the animator's pose is in the named state: 1 in it, the blend weight while
// a transition runs into or out of it.
float StateWeight(Animator& a, const std::string& name) {
  if (name.empty() || !a.hasController()) return 0.0f;
  const float w = a.IsInTransition() ? a.transitionWeight() : 0.0f;
  float total = 0.0f;
  // With a blend weight of 0.3 the state being left counts 0.7 and the one being entered 0.3; a
  // state blending into itself gets both, so 1.
  if (a.GetCurrentAnimatorStateInfo().IsName(name)) total += 1.0f - w;
  if (w > 0.0f && a.GetNextAnimatorStateInfo().IsName(name)) total += w;
  return total;
}

float FloatParameter(Animator& a, const std::string& name) {
  if (name.empty()) return 0.0f;
  const AnimatorParameter* p = a.FindParameter(Animator::StringToHash(name));
  // A missing parameter, or one of another type, reads as 0 and so adds nothing to the walk.
  return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

bool BoolParameter(Animator& a, const std::string& name) {
  if (name.empty()) return false;
  const AnimatorParameter* p = a.FindParameter(Animator::StringToHash(name));
  return p && p->type == AnimatorParameterType::Bool && p->boolValue;
}

}  // namespace

CharacterFigure::~CharacterFigure() { LiveSet<CharacterFigure>::Leave(*this); }

void CharacterFigure::OnEnable() {
  LiveSet<CharacterFigure>::Join(*this);
  // Drops the old position, so a figure moved while disabled does not take the jump for one frame
  // of very fast walking.
  hasLast_ = false;
}

// Looked up again on each LateUpdate, so no pointer is held to an animator that may be gone by
// then.
Animator* CharacterFigure::FindAnimator() const { return gameObject().GetComponentInParent<Animator>(); }

CharacterFigure::Weights CharacterFigure::Targets(Animator* a, float measuredSpeed) const {
  Weights t;
  // With the default stride of 1.4, full walk is 1.4 * 1.5 = 2.1 units per second, so moving at
  // 1.05 gives 0.5. The floor keeps a zero stride from dividing by zero.
  const float moved = measuredSpeed / std::max(strideLength * kCyclesAtFullSpeed, 1e-3f);
  t.walk = moved;
  if (a) {
    // The largest source wins; a sum would count a figure twice when it is both moved and animated
    // as walking.
    t.walk = std::max({t.walk, FloatParameter(*a, speedParameter), StateWeight(*a, walkState)});
    t.sneak = BoolParameter(*a, sneakParameter) ? 1.0f : 0.0f;
    t.ring = StateWeight(*a, ringState);
    t.sad = StateWeight(*a, sadState);
    t.dance = StateWeight(*a, danceState);
    t.angry = StateWeight(*a, angryState);
    t.open = StateWeight(*a, openState);
  }
  // Walk alone may pass 1: the excess quickens the steps, up to 1.5 * 1.5 = 2.25 cycles per second
  // from this weight, while Pose caps the size of the swing at 1.
  t.walk = Mathf::Clamp(t.walk, 0.0f, 1.5f);
  return t;
}

void CharacterFigure::LateUpdate() {
  const float dt = Time::deltaTime();
  const Vector3 p = transform().position();
  float measured = 0.0f;
  // Only x and z count, so rising or falling makes no steps.
  if (hasLast_ && dt > 0.0f) measured = Vec::Magnitude(Vector3(p.x - lastPosition_.x, 0, p.z - lastPosition_.z)) / dt;
  // Stored before the pause check, so a move made while time stands still is not measured as speed
  // in the first running frame.
  lastPosition_ = p;
  hasLast_ = true;
  if (dt <= 0.0f) return;  // paused: hold the pose

  Animator* animator = FindAnimator();
  const Weights target = Targets(animator, measured);
  // The exponential makes easing independent of the frame rate: at 1/60 s k is about 0.15, and two
  // such frames close the same share of the gap as one of 1/30 s.
  const float k = 1.0f - std::exp(-kEaseRate * dt);
  auto ease = [k](float& w, float to) { w += (to - w) * k; };
  ease(weights_.walk, target.walk);
  ease(weights_.sneak, target.sneak);
  ease(weights_.ring, target.ring);
  ease(weights_.sad, target.sad);
  ease(weights_.dance, target.dance);
  ease(weights_.angry, target.angry);
  ease(weights_.open, target.open);

  // Steps follow the ground covered when the figure is moved, else the speed parameter.
  const float rate = std::max(target.walk * kCyclesAtFullSpeed, measured / std::max(strideLength, 1e-3f));
  // Wrapping at a whole cycle leaves sin(phase_) unchanged and keeps the number small enough to
  // stay precise. The rate uses the target rather than the eased weight, so on stopping the phase
  // halts at once while the swing fades out.
  phase_ = std::fmod(phase_ + kTwoPi * rate * dt, kTwoPi);
  clock_ = std::fmod(clock_ + dt, 1000.0f);
}

std::vector<CharacterFigure::Part> CharacterFigure::Pose() const {
  const Weights& w = weights_;
  std::vector<Part> parts;
  if (kind == Kind::Door) {
    // Hinged at x = 0; the panel reaches along +x when closed.
    const Matrix4 hinge = Ry(-openAngle * Mathf::Clamp01(w.open));
    // The panel is scaled, shifted by half its size, then turned, so it swings about x = 0 and not
    // its middle. Half open with an openAngle of 100 is a yaw of -50, which takes the free edge
    // towards +z.
    parts.push_back({PrimitiveType::Box,
                     hinge * T(doorWidth * 0.5f, doorHeight * 0.5f, 0) * S(doorWidth, doorHeight, 0.08f), bodyColor});
    parts.push_back({PrimitiveType::Sphere,
                     hinge * T(doorWidth * 0.85f, doorHeight * 0.48f, -0.06f) * S(0.08f, 0.08f, 0.08f),
                     Shade(bodyColor, 0.5f)});
    return parts;
  }

  // Lengths below are for a person 1.8 tall; a height of 0.9 gives s = 0.5 and hips at 0.45.
  const float s = height / 1.8f;
  const float t = clock_;
  // Dance, ring and sad each take away their share of the walk, so half a ring leaves half the
  // swing; angry takes none.
  const float walk = std::min(w.walk, 1.0f) * (1.0f - w.dance) * (1.0f - w.ring) * (1.0f - w.sad);
  const float swing = std::sin(phase_) * kLegSwing * walk;
  // The absolute value peaks twice a cycle, once for each of its two steps.
  const float bounce = std::abs(std::sin(phase_)) * 0.04f * s * walk;
  const float danceBeat = std::sin(t * 7.0f);

  // Hips: lowered by the sneak, bobbing with the dance.
  const float crouch = 0.28f * s * w.sneak;
  const float hipY = 0.9f * s - crouch + bounce + 0.05f * s * w.dance * std::abs(danceBeat);
  const float lean = 25.0f * w.sneak + 12.0f * w.sad;
  const Matrix4 hips = T(0, hipY, 0) * Ry(18.0f * w.dance * danceBeat);
  // Torso, head and arms hang from the chest and share its lean; the legs hang from the hips and
  // do not.
  const Matrix4 chest = hips * Rx(lean);

  // Legs from the hips to the ground: knees bend into the crouch by splaying forward/back.
  const float legLength = hipY;
  for (int side = -1; side <= 1; side += 2) {
    const float legPitch = swing * static_cast<float>(side) + 10.0f * w.sneak * static_cast<float>(side) +
                           8.0f * w.dance * danceBeat * static_cast<float>(side);
    // The leg is as long as the hips are high, so an upright one just reaches y = 0 and shortens
    // with the crouch. Shifting it down by half its length before the pitch puts the pivot at the
    // hip.
    const Matrix4 leg = hips * T(0.12f * s * static_cast<float>(side), 0, 0) * Rx(legPitch) *
                        T(0, -legLength * 0.5f, 0) * S(0.2f * s, legLength * 0.5f, 0.2f * s);
    parts.push_back({PrimitiveType::Capsule, leg, legColor});
  }

  // Torso and head.
  parts.push_back({PrimitiveType::Capsule, chest * T(0, 0.32f * s, 0) * S(0.44f * s, 0.32f * s, 0.3f * s), bodyColor});
  // This adds to the chest's lean: fully sad, the head is tipped 12 + 35 = 47 degrees forward.
  const float headPitch = 35.0f * w.sad + 10.0f * w.sneak - 10.0f * w.dance * std::max(0.0f, danceBeat);
  const Matrix4 head = chest * T(0, 0.64f * s, 0) * Rx(headPitch) * T(0, 0.13f * s, 0);
  parts.push_back({PrimitiveType::Sphere, head * S(0.3f * s, 0.3f * s, 0.3f * s), skinColor});
  // A nose shows which way the figure faces.
  parts.push_back(
      {PrimitiveType::Box, head * T(0, 0, 0.15f * s) * S(0.06f * s, 0.06f * s, 0.08f * s), Shade(skinColor, 0.8f)});

  // Arms from the shoulders: swinging against the legs, raised to ring, up for the dance,
  // hanging for the sad idle, on the hips when angry.
  for (int side = -1; side <= 1; side += 2) {
    const float f = static_cast<float>(side);
    // The opposite sign to the leg on the same side: a leg swing of 32 degrees moves that arm 25.6
    // the other way.
    float pitch = -swing * 0.8f * f - 25.0f * w.sneak;
    float spread = 8.0f;
    // The order of the mixes is their precedence, since a gesture at weight 1 replaces what came
    // before it: with sad and dance both at 1, the arms dance.
    pitch = Mix(pitch, 0.0f, w.sad);
    spread = Mix(spread, 2.0f, w.sad);
    pitch = Mix(pitch, -20.0f, w.angry);
    spread = Mix(spread, 35.0f, w.angry);
    pitch = Mix(pitch, -165.0f + 15.0f * danceBeat * f, w.dance);
    spread = Mix(spread, 25.0f + 12.0f * danceBeat, w.dance);
    // Negative pitch lifts a hanging arm forwards, so -100 holds it just above level. Coming last,
    // the ring overrides the other gestures on this arm.
    if (side == 1) pitch = Mix(pitch, -100.0f + 8.0f * std::sin(t * 14.0f), w.ring);  // right hand on the bell
    // Multiplying the spread by f turns both arms outwards, away from the body.
    const Matrix4 arm = chest * T(0.3f * s * f, 0.56f * s, 0) * Rz(spread * f) * Rx(pitch) * T(0, -0.3f * s, 0) *
                        S(0.13f * s, 0.3f * s, 0.13f * s);
    parts.push_back({PrimitiveType::Capsule, arm, bodyColor});
  }
  return parts;
}

}  // namespace platform
