#pragma once
// A watcher's vision cone: a wall-clipped fan on the ground that sweeps, searches for the player
// every 0.2 s, reddens while it sees him and reports him once its alarm timer is full.
#include <memory>
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/LayerMask.h"

namespace platform {
class Material;
class Mesh;
class MeshFilter;
class RayFan;
}  // namespace platform
class FollowAI;
class AiAudioManager;

class FieldOfView : public platform::Behaviour {
 public:
  struct ViewCastInfo {
    ViewCastInfo(bool hit, platform::Vector3 point, float dst, float angle)
        : hit(hit), point(point), dst(dst), angle(angle) {}
    bool hit;
    /// World position where the ray ends.
    platform::Vector3 point;
    float dst;
    /// World yaw of the ray, degrees.
    float angle;
  };
  struct EdgeInfo {
    /// Last ray ends found on the near and the far side of an edge; zero when none was found.
    platform::Vector3 pointA;
    platform::Vector3 pointB;
  };

  /// World units: the player search radius and the length of every view ray.
  float viewRadius = 10.0f;
  /// Full opening angle, degrees.
  float viewAngle = 90.0f;
  platform::LayerMask targetMask;
  platform::LayerMask obstacleMask;
  /// View rays per degree of opening.
  float meshResolution = 1.0f;
  int edgeResolveIterations = 4;
  /// World units of hit-distance difference between neighbouring rays that counts as an edge.
  float edgeDstThreshold = 0.5f;
  platform::Ref<platform::MeshFilter> viewMeshFilter;
  /// Sweeps per second.
  float radarRotationSpeed = 0.25f;
  /// Half-width of the sweep around local yaw 0, degrees.
  float radarRotationAngle = 45.0f;
  platform::Ref<FollowAI> _AI;
  platform::Ref<AiAudioManager> aiAudio;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  /// A horizontal unit direction for a yaw; the cone's own world yaw is added unless angleIsGlobal.
  platform::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  platform::Routine FindTargetsWithDelay(float delay);

  /// The cone mesh as built in the last frame; nullptr before the first frame.
  const platform::Mesh* viewMeshForTest() const { return viewMesh.get(); }
  float playerVisibleTimerForTest() const { return playerVisibleTimer; }
  float targetDistanceForTest() const { return targetDistance; }
  bool canSeePlayerForTest() const { return CanSeePlayer; }
  float interpolationForTest() const { return interpolation; }
  /// Runs one player search now.
  void FindVisibleTargetsForTest() { FindVisibleTargets(); }

 private:
  /// One view ray from the eye, through the fan that gathers the walls within viewRadius once.
  ViewCastInfo ViewCast(platform::RayFan& fan, float globalAngle) const;
  EdgeInfo FindEdge(platform::RayFan& fan, ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;
  /// The eye lies inside (or on) a collider of obstacleMask: it sees nothing and draws nothing.
  bool EyeInsideObstacle() const;
  void FindVisibleTargets();
  void DrawFieldOfView();
  void RadarMovement();

  platform::Material* viewMeshMterial = nullptr;
  std::shared_ptr<platform::Mesh> viewMesh;
  bool CanSeePlayer = false;
  float playerVisibleTimer = 0.0f;
  /// The sight time needed for detection, seconds.
  float targetDistance = 1.0f;
  float interpolation = 0.5f;
  float direction = 1.0f;
  float angle = 0.0f;
  platform::Color orignalViewFieldColor{1, 1, 1, 1};
};
