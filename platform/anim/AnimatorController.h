#pragma once
// An animator's state machine as loaded from a JSON asset: parameters, states, transitions, clips.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameterDef {
  std::string name;
  int id = 0;  // Animator::StringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

/// If / IfNot test a bool or trigger; Greater / Less a float or int; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into AnimatorController::parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int destination = 0;  // index into AnimatorController::states
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  float duration = 0.0f;  // seconds, or source-state lengths when !fixedDuration
  bool fixedDuration = true;
  float offset = 0.0f;               // normalized start time in the destination
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorStateDef {
  std::string name;
  int nameHash = 0;
  int clip = -1;  // index into AnimatorController::clips, -1 for none
  float speed = 1.0f;
  int speedParameter = -1;  // float parameter multiplying speed, -1 for none
  float length = 1.0f;      // seconds; the clip's length when there is a clip
  bool loop = false;        // the clip's loop flag when there is a clip
  std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
 public:
  static constexpr const char* AssetKind = "AnimatorController";

  std::string source;  // file path, for messages
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> anyStateTransitions;
  std::vector<AnimationClip> clips;
  int defaultState = 0;

  /// -1 when absent.
  int FindState(int nameHash) const;
  int FindState(std::string_view name) const;
  int FindParameter(int id) const;

  /// Reads a controller from JSON text; on failure returns nullptr and the line
  /// "SOURCE:LINE:COLUMN: reason" (StrictJson's rules: unknown and duplicate keys are refused).
  static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& source,
                                                   std::string& error);
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, std::string& error);
  /// Registers the "AnimatorController" asset loader (safe to call again).
  static void RegisterLoader();
};

}  // namespace platform
