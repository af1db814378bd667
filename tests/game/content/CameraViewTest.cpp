// The player is never hidden from his own camera: on the real levels, up to the moments players
// met houses and walls in the way, whatever stands between the camera and him is what the
// renderer's see-through rule picks, so is what hides the open ground around him, and nothing
// far from that view is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFocus.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SeeThrough.h"
#include "platform/ui/Screen.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;

namespace cameraview {

// A solid drawn thing: its mesh's box and where it stands.
struct Solid {
  const MeshRenderer* renderer;
  Vector3 lo, hi;
  Matrix4 model, inverse;
  float top;
};

// Where the segment from a to b first enters the box, as a fraction of its length; 2 when it misses.
float Enters(const Solid& s, const Vector3& a, const Vector3& b) {
  const Vector3 p = Vector3(s.inverse * Vector4(a, 1)), q = Vector3(s.inverse * Vector4(b, 1));
  const Vector3 d = q - p;
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (p[k] < s.lo[k] || p[k] > s.hi[k]) return 2;
      continue;
    }
    float u = (s.lo[k] - p[k]) / d[k], v = (s.hi[k] - p[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return 2;
  }
  return t0;
}

bool Inside(const Solid& s, const Vector3& w) {
  const Vector3 p = Vector3(s.inverse * Vector4(w, 1));
  return p.x > s.lo.x && p.x < s.hi.x && p.y > s.lo.y && p.y < s.hi.y && p.z > s.lo.z && p.z < s.hi.z;
}

struct Moment {
  const char* name;
  int scene;
  float dt;
  float seconds;      // the moment players saw the player hidden
  const char* input;  // a replay under tests/replays, or the autopilot when empty
};
void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

// Levels 9 and 10 at 20 s of the autopilot at 1/20 s frames (a window run on a slow machine),
// level 2 with the police out.
const Moment kMoments[] = {
    {"Level9Autopilot", 10, 0.05f, 20.0f, ""},
    {"Level10Autopilot", 11, 0.05f, 20.0f, ""},
    {"Level2PoliceOut", 3, 1.0f / 60.0f, 19.0f, "scene3-police-patrol.jsonl"},
};

class CameraView : public testing::TestWithParam<Moment> {
 protected:
  void SetUp() override {
    PlayerPrefs::OpenInMemory();
    Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    run.reset();
    Screen::Reset();
    PlayerPrefs::Close();
  }

  std::vector<Solid> Solids(const SeeThrough& rule) const {
    std::vector<Solid> out;
    for (const MeshRenderer* r : MeshRenderer::All()) {
      const MeshFilter* f = r->meshFilter();
      const Mesh* mesh = f ? f->sharedMesh() : nullptr;
      if (!mesh || (r->sharedMaterial && r->sharedMaterial->transparent) || rule.IsFocusPart(r->transform())) continue;
      Solid s{r, mesh->boundsMin(), mesh->boundsMax(), r->transform().localToWorldMatrix(), {}, 0};
      s.inverse = glm::inverse(s.model);
      s.top = -1e9f;
      for (int i = 0; i < 8; ++i)
        s.top = std::max(s.top, Vector3(s.model * Vector4((i & 1) ? s.hi.x : s.lo.x, (i & 2) ? s.hi.y : s.lo.y,
                                                          (i & 4) ? s.hi.z : s.lo.z, 1))
                                    .y);
      out.push_back(s);
    }
    return out;
  }

  std::unique_ptr<GameRun> run;
};

TEST_P(CameraView, WhatHidesThePlayerOrTheGroundAroundHimIsDrawnSeeThroughAndNothingFarOff) {
  const Moment& m = GetParam();
  app::GameSystemsOptions options;
  if (*m.input)
    options.inputFile = std::string(DOORSTEP_SOURCE_DIR "/tests/replays/") + m.input;
  else
    options.autopilot = true;
  run = std::make_unique<GameRun>(m.scene, DOORSTEP_SOURCE_DIR "/content", std::move(options));
  GameObject* player = run->engine.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  const CameraFocus* focus = player->GetComponent<CameraFocus>();
  ASSERT_NE(focus, nullptr) << "the player asks his camera to keep him in view";

  int hiddenBefore = 0, samples = 0;
  // Every half second up to the moment, and the moment itself.
  for (float t = 0.5f; t <= m.seconds + 1e-3f; t += 0.5f) {
    run->engine.RunSeconds(0.5f, m.dt);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    SeeThrough rule(*camera);
    ASSERT_FALSE(rule.empty());
    const std::vector<Solid> solids = Solids(rule);
    for (const Solid& s : solids) rule.Exclude(s.lo, s.hi, s.model);
    const Vector3 eye = camera->transform().position();
    const Vector3 feet = player->transform().position();
    auto picked = [&](const Solid& s) { return rule.Hides(s.lo, s.hi, s.model); };
    auto hides = [&](const Solid& s, const Vector3& p) {
      return s.top >= feet.y + SeeThrough::kLowestThatHides && Enters(s, eye, p) < 0.999f;
    };

    // Denser than the rule looks: his body, across him as the camera sees him...
    Vector3 across = glm::cross(Vec::up, feet - eye);
    across = Vec::Normalized(Vector3(across.x, 0, across.z));
    std::vector<Vector3> body;
    for (float up = 0.1f; up <= 1.75f; up += 0.2f)
      for (float side = -0.2f; side <= 0.21f; side += 0.1f) body.push_back(feet + Vec::up * up + across * side);
    // ...and the open ground within his focus's radius.
    std::vector<Vector3> ground;
    for (float r = 0.25f; r < focus->radius; r += 0.25f)
      for (int k = 0; k < 36; ++k) {
        const float a = 2 * Mathf::PI * static_cast<float>(k) / 36;
        const Vector3 p = feet + Vector3(std::cos(a) * r, 0.05f, std::sin(a) * r);
        bool open = true;
        for (const Solid& s : solids) open = open && !(s.top >= feet.y + SeeThrough::kLowestThatHides && Inside(s, p));
        if (open) ground.push_back(p);
      }

    int bodyHidden = 0;
    for (const Vector3& p : body) {
      bool hidden = false;
      for (const Solid& s : solids) {
        if (!hides(s, p)) continue;
        hidden = true;
        EXPECT_TRUE(picked(s)) << m.name << " at " << t << " s: " << s.renderer->gameObject().name()
                               << " hides his body at (" << p.x << ", " << p.y << ", " << p.z << ") and stays solid";
      }
      bodyHidden += hidden;
    }
    hiddenBefore += bodyHidden * 2 >= static_cast<int>(body.size());
    ++samples;
    int groundHidden = 0;
    for (const Vector3& p : ground) {
      bool hidden = false;
      for (const Solid& s : solids) hidden = hidden || (hides(s, p) && !picked(s));
      groundHidden += hidden;
    }
    // Only slivers may stay hidden, behind things thinner than the rule's spacing of sight lines.
    EXPECT_LE(groundHidden, static_cast<int>(ground.size()) / 30)
        << m.name << " at " << t << " s: " << groundHidden << " of " << ground.size()
        << " points of open ground near him stay hidden";

    // What is picked stands in the view of him or of the ground a little past his radius.
    for (const Solid& s : solids) {
      if (!picked(s)) continue;
      bool between = false;
      for (float r = 0.0f; r <= focus->radius + 0.5f && !between; r += 0.25f)
        for (int k = 0; k < 48 && !between; ++k)
          for (const float up : {0.05f, 0.9f, focus->height}) {
            const float a = 2 * Mathf::PI * static_cast<float>(k) / 48;
            if (Enters(s, eye, feet + Vector3(std::cos(a) * r, up, std::sin(a) * r)) < 0.999f) between = true;
          }
      EXPECT_TRUE(between) << m.name << " at " << t << " s: " << s.renderer->gameObject().name()
                           << " is see-through but stands between the camera and nothing near him";
    }
  }
  EXPECT_GT(hiddenBefore, 0) << m.name << ": in " << samples
                             << " looks, something stood in the way of the player at least once";
}

INSTANTIATE_TEST_SUITE_P(Moments, CameraView, testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace cameraview
