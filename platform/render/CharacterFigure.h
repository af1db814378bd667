#pragma once
// A person or a door built from primitives and posed procedurally from its Animator's state and parameters.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/LiveSet.h"
#include "platform/render/Mesh.h"

namespace platform {

class Animator;

class CharacterFigure : public Behaviour {
 public:
  enum class Kind { Person = 0, Door = 1 };

  Kind kind = Kind::Person;
  /// Torso and arms (a person), the panel (a door).
  Color bodyColor{0.20f, 0.45f, 0.85f, 1};
  Color legColor{0.16f, 0.18f, 0.26f, 1};
  Color skinColor{0.96f, 0.78f, 0.62f, 1};
  /// Standing height of a person, feet at the object's origin, facing +z.
  float height = 1.8f;

  // What drives a person: animator parameter and state names (missing ones are ignored).
  /// Float: 0 stands, 1 walks at full stride rate (more runs).
  std::string speedParameter = "InputMagnitude";
  /// Bool: crouched, leaning sneak.
  std::string sneakParameter = "IsSneakyWalk";
  /// A state that walks whatever the speed parameter says (a resident on its route).
  std::string walkState = "Walk";
  std::string ringState = "RingBell";
  std::string sadState = "SadIdle";
  std::string danceState = "SillyDancing";
  std::string angryState = "AngryIdle";
  /// World units moved per walk cycle (two steps) when the figure is moved by something else.
  float strideLength = 1.4f;

  // A door: a panel hinged on its left edge (-x side), opening by openAngle degrees of yaw while
  // its animator is in (or blending into) openState.
  std::string openState = "Opened";
  float openAngle = 100.0f;
  float doorWidth = 1.0f;
  float doorHeight = 2.1f;

  /// One primitive of the figure, placed in the figure object's local space.
  struct Part {
    PrimitiveType type = PrimitiveType::Box;
    Matrix4 local{1.0f};
    Color color;
  };
  /// The figure as posed now.
  std::vector<Part> Pose() const;
  /// The blend weights the pose is built from, eased over a few frames (0..1 each).
  struct Weights {
    float walk = 0, sneak = 0, ring = 0, sad = 0, dance = 0, angry = 0, open = 0;
  };
  const Weights& weights() const { return weights_; }
  /// Walk-cycle phase in radians; one cycle per strideLength travelled.
  float phase() const { return phase_; }

  void OnEnable() override;
  void OnDisable() override { LiveSet<CharacterFigure>::Leave(*this); }
  void LateUpdate() override;
  ~CharacterFigure() override;
  /// Every live figure, in the order they came alive.
  static const std::vector<CharacterFigure*>& All() { return LiveSet<CharacterFigure>::All(); }

 private:
  Animator* FindAnimator() const;
  Weights Targets(Animator* animator, float measuredSpeed) const;

  Weights weights_;
  float phase_ = 0;
  float clock_ = 0;  // seconds, for gestures
  Vector3 lastPosition_{0.0f};
  bool hasLast_ = false;
};

}  // namespace platform
