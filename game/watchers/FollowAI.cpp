/*
 * Moves a resident along linked waypoints in FixedUpdate: on reaching one it takes over that
 * point's speed, wait and animation through InitAI, aims at the next, and walks on when the wait
 * is over. The cone it may switch on and its own trigger both report a catch to the level. stopAi
 * is the shared halt flag, set here on touch and by FieldOfView on sight.
 */
#include "game/watchers/FollowAI.h"

#include <algorithm>

#include "game/flow/Catcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

using namespace platform;

DOORSTEP_ENUM(FollowAI::AnimType) {
  e.Value("None", FollowAI::AnimType::None)
      .Value("Walk", FollowAI::AnimType::Walk)
      .Value("Idle", FollowAI::AnimType::Idle)
      .Value("AngryIdle", FollowAI::AnimType::AngryIdle);
}
DOORSTEP_TYPE(FollowAI) {
  r.Field("animator", &FollowAI::animator)
      .Field("fieldOfView", &FollowAI::fieldOfView)
      .Required()
      .Field("movementSpeed", &FollowAI::movementSpeed)
      .Field("rotationSpeed", &FollowAI::rotationSpeed)
      .Field("stopAi", &FollowAI::stopAi)
      .Field("target", &FollowAI::target)
      .TargetNeeds<VehicleWaypoint>("VehicleWaypoint")
      .Field("preWaypoint", &FollowAI::preWaypoint)
      .Field("gender", &FollowAI::gender)
      .Field("skins", &FollowAI::skins)
      .Method("InitializeTarget", &FollowAI::InitializeTarget);
}

// Done in Awake so that gender is settled before AiAudioManager::Start chooses a voice by it.
void FollowAI::Awake() { ActivateSkin(); }

void FollowAI::ActivateSkin() {
  if (skins.empty()) return;
  const int index = Random::Range(0, static_cast<int>(skins.size()));
  // An empty entry activates nothing and leaves gender as it was set.
  if (GameObject* skin = skins[static_cast<std::size_t>(index)].get()) {
    skin->SetActive(true);
    gender = skin->name();
  }
}

void FollowAI::TakeIds() {
  WalkID = Animator::StringToHash("Walk");
  IdleID = Animator::StringToHash("Idle");
  AngryIdleID = Animator::StringToHash("AngryIdle");
}

void FollowAI::Start() {
  TakeIds();
  tr = &transform();
  InitializeTarget();
}

void FollowAI::InitializeTarget() {
  if (Transform* t = target.get()) targetWaypoint = t->gameObject().GetComponent<VehicleWaypoint>();
}

void FollowAI::SetAnimation(AnimType animType) {
  // A resident caught before its first frame still gets its trigger.
  if (WalkID == 0) TakeIds();
  Animator* a = animator.get();
  if (!a) return;
  switch (animType) {
    case AnimType::Walk: a->SetTrigger(WalkID); break;
    case AnimType::Idle: a->SetTrigger(IdleID); break;
    case AnimType::AngryIdle: a->SetTrigger(AngryIdleID); break;
    case AnimType::None: break;
  }
}

void FollowAI::FixedUpdate() {
  Transform* goal = target.get();
  if (!goal || stopAi || !tr) return;
  const float dt = Time::deltaTime();
  // The loader refuses a route point without its waypoint; one added at run time without it stands.
  VehicleWaypoint* point = targetWaypoint.get();
  if (!point) return;

  // Squared values avoid a square root: a radius of 2 counts as reached at a squared distance of 4
  // or less.
  if (Vec::SqrMagnitude(tr->position() - goal->position()) <= point->radius * point->radius) {
    // Must come before InitAI, which reads its settings from preWaypoint.
    preWaypoint = point;
    InitAI();
    VehicleWaypoint* next = point->nextPoint.get();
    if (!next) {
      // End of the route. target stays on this point, so each later step arrives here again;
      // clearing canInit keeps InitAI from firing the animation and restarting the wait every
      // time.
      canInit = false;
      stopAi = false;
      return;
    }
    target = &next->transform();
    targetWaypoint = next;
    goal = target.get();
  }

  if (waitTime > 0) {
    // A wait of 0.05 s at steps of 0.02 s runs 0.03, 0.01, -0.01: the after-wait animation fires
    // once, on the third step, and walking starts on the fourth.
    waitTime -= dt;
    if (waitTime < 0 && preWaypoint) SetAnimation(preWaypoint->afterWaitAnimType);
    return;
  }

  tr->SetPosition(Vec::MoveTowards(tr->position(), goal->position(), dt * movementSpeed));
  const Vector3 own = tr->position();
  const Vector3 to = goal->position();
  // Height is left out so that the resident stays upright when the next point lies higher or
  // lower.
  const Vector3 along(to.x - own.x, 0.0f, to.z - own.z);
  if (Vec::SqrMagnitude(along) < 1e-10f) return;  // on the point itself: keep the facing
  const Quaternion look = Quat::LookRotation(along, Vec::up);
  // Turns by a share of the remaining angle: at speed 5 and a step of 0.02 s, a tenth of it each
  // time, so the turn eases out.
  tr->SetRotation(Quat::Slerp(tr->rotation(), look, dt * rotationSpeed));
}

void FollowAI::InitAI() {
  if (!canInit) return;
  VehicleWaypoint* wp = preWaypoint.get();
  if (!wp) {
    wp = target ? target->gameObject().GetComponent<VehicleWaypoint>() : nullptr;
    preWaypoint = wp;
  }
  if (!wp) return;
  // A point can only switch the cone on; one without radarState leaves it as it is.
  if (wp->radarState && fieldOfView) StartCoroutine(EnableWithDelay(&fieldOfView->gameObject(), 1.0f, true));
  movementSpeed = wp->speed;
  waitTime = wp->waitTime;
  SetAnimation(wp->animType);
}

Routine FollowAI::EnableWithDelay(Ref<GameObject> object_, float delayTime, bool activeState) {
  co_await WaitForSeconds{delayTime};
  // The routine holds its own Ref and tests it after the wait, as the object may be gone by then.
  if (object_) object_->SetActive(activeState);
}

void FollowAI::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameManager* gm = GameManager::GM.get();
  if (!gm || gm->gameState != GameManager::GameState::Start) return;
  stopAi = true;
  // The cone goes off before the report, so it does not go on to report the same player by sight.
  if (fieldOfView) fieldOfView->gameObject().SetActive(false);
  if (LevelManager* lm = gm->LM.get()) lm->PlayerDetected(*this, Catcher::Of(Catcher::Kind::Touch, gameObject()));
}
