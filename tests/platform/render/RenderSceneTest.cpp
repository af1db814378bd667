#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <set>

#include "platform/render/CharacterFigure.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/render/CameraFocus.h"
#include "platform/render/HazardEdge.h"
#include "platform/render/Projector.h"
#include "platform/render/WindowLoop.h"
#include "tests/platform/render/RenderFixture.h"

using namespace platform;
using render_test::RenderFixture;
using render_test::Rgb;

namespace {

// A flat fan around +z like a vision cone: the origin, then arc points from left to right.
void BuildFan(Mesh& mesh, float radius, float spreadDegrees, int segments) {
  std::vector<Vector3> v{{0, 0, 0}};
  std::vector<std::uint32_t> t;
  for (int i = 0; i <= segments; ++i) {
    const float a =
        (-spreadDegrees / 2 + spreadDegrees * static_cast<float>(i) / static_cast<float>(segments)) * Mathf::Deg2Rad;
    v.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
  }
  for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(segments); ++i) t.insert(t.end(), {0, i, i + 1});
  mesh.SetVertices(std::move(v));
  mesh.SetTriangles(std::move(t));
  mesh.RecalculateNormals();
}

bool IsRed(const Rgb& c) { return c.r > 120 && c.g < 70 && c.b < 70; }

class RenderScene : public RenderFixture {
 protected:
  // A red box lit on a grey plane, a translucent blue fan on the ground beside it.
  void BuildTestScene() {
    AddCamera({0, 5, -7}, {0, 0, 1});
    AddSun();
    AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    AddPrimitive("Box", PrimitiveType::Box, {-1.5f, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    GameObject& fan = engine->CreateObject("Fan");
    fan.transform().SetPosition({1.0f, 0.02f, -1.0f});
    fan.transform().SetRotation(Quat::Euler(0, 30, 0));
    fanMesh = std::make_shared<Mesh>();
    BuildFan(*fanMesh, 3.0f, 60.0f, 12);
    fan.AddComponent<MeshFilter>().mesh = fanMesh;
    fan.AddComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(Color{0.1f, 0.3f, 1.0f, 0.5f}, true);
  }
  std::shared_ptr<Mesh> fanMesh;
};

}  // namespace

TEST_F(RenderScene, TestSceneShowsTheRedBoxAndTheBlueFanOnTheGreyPlane) {
  BuildTestScene();
  const FrameImage f = DrawFrame();
  ASSERT_EQ(f.width, kWidth);
  ASSERT_EQ(f.height, kHeight);

  const Rgb box = AtWorld(f, {-1.5f, 0.5f, 0});
  EXPECT_TRUE(IsRed(box)) << box.r << "," << box.g << "," << box.b;
  const Rgb boxTop = AtWorld(f, {-1.5f, 1.0f, 0.1f});
  const Rgb boxFront = AtWorld(f, {-1.5f, 0.4f, -0.5f});
  EXPECT_NE(boxTop.r, boxFront.r) << "lit faces differ in brightness";

  const Rgb ground = AtWorld(f, {-2.0f, 0, -3.0f});
  EXPECT_NEAR(ground.r, ground.b, 12) << "plain grey ground";
  EXPECT_GT(ground.r, 40);
  // Inside the fan: 1.5 along its middle direction (yaw 30 from +z).
  const Vector3 inFan =
      Vector3(1.0f, 0, -1.0f) + 1.5f * Vector3(std::sin(30 * Mathf::Deg2Rad), 0, std::cos(30 * Mathf::Deg2Rad));
  const Rgb fan = AtWorld(f, inFan);
  EXPECT_GT(fan.b, fan.r + 40) << fan.r << "," << fan.g << "," << fan.b;
  EXPECT_GT(fan.b, ground.b) << "blue tint over the grey";
  EXPECT_GT(fan.r, 10) << "translucent: the ground shows through";

  // Not a blank image: the sky, the ground, the box and the fan give many colours.
  std::set<int> colours;
  for (std::size_t i = 0; i + 2 < f.rgb.size(); i += 3)
    colours.insert(f.rgb[i] << 16 | f.rgb[i + 1] << 8 | f.rgb[i + 2]);
  EXPECT_GT(colours.size(), 20u);
}

TEST_F(RenderScene, ScreenshotIsAPngOfTheFrameTopRowFirst) {
  BuildTestScene();
  const FrameImage f = DrawFrame();
  const std::string path = testing::TempDir() + "/render_test_scene.png";
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(path, error)) << error;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->w, f.width);
  EXPECT_EQ(rgb->h, f.height);
  // The top row is sky, the bottom row ground: a flipped image would swap them.
  const auto* px = static_cast<const unsigned char*>(rgb->pixels);
  int mismatches = 0;
  for (int y = 0; y < rgb->h; y += 17)
    for (int x = 0; x < rgb->w; x += 13)
      for (int c = 0; c < 3; ++c)
        if (px[y * rgb->pitch + x * 3 + c] != f.rgb[(static_cast<std::size_t>(y) * f.width + x) * 3 + c]) ++mismatches;
  SDL_FreeSurface(rgb);
  EXPECT_EQ(mismatches, 0);
  const Camera& cam = *Camera::main();
  const Rgb top = At(f, kWidth / 2, 0);
  EXPECT_EQ(top.r, static_cast<int>(std::lround(cam.backgroundColor.r * 255))) << "sky at the top";
  std::string badError;
  EXPECT_FALSE(window->SaveScreenshot("/nonexistent-folder/shot.png", badError));
  EXPECT_NE(badError.find("/nonexistent-folder/shot.png"), std::string::npos) << badError;
}

TEST_F(RenderScene, LookingAlongPlusZPlusXIsOnTheRightOfTheImage) {
  AddCamera({0, 0, 0}, {0, 0, 10});
  AddSun();
  AddPrimitive("Right", PrimitiveType::Box, {2, 0, 8}, {1, 0, 0, 1});
  AddPrimitive("Left", PrimitiveType::Box, {-2, 0, 8}, {0, 1, 0, 1});
  const FrameImage f = DrawFrame();
  long redX = 0, redN = 0, greenX = 0, greenN = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const Rgb c = At(f, x, y);
      if (c.r > 100 && c.g < 50) redX += x, ++redN;
      if (c.g > 100 && c.r < 50) greenX += x, ++greenN;
    }
  ASSERT_GT(redN, 50);
  ASSERT_GT(greenN, 50);
  EXPECT_GT(redX / redN, kWidth / 2) << "the box at +x is drawn on the right";
  EXPECT_LT(greenX / greenN, kWidth / 2);
}

TEST_F(RenderScene, PrimitivesAreCulledFromBehindAndRuntimeMeshesAreDrawnFromBothSides) {
  // Seen from below, the one-sided plane vanishes; a runtime fan (winding unknown) does not.
  AddCamera({0, -5, 0.01f}, {0, 0, 0});
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 0, 0, 1});
  FrameImage f = DrawFrame();
  const Rgb below = At(f, kWidth / 2, kHeight / 2);
  EXPECT_FALSE(IsRed(below)) << "the plane's back face is culled";
  GameObject& fan = engine->CreateObject("Fan");
  auto mesh = std::make_shared<Mesh>();
  BuildFan(*mesh, 3, 90, 8);
  fan.AddComponent<MeshFilter>().mesh = mesh;
  fan.AddComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(Color{0, 0, 1, 1});
  fan.transform().SetPosition({0, -0.01f, -1});
  f = DrawFrame();
  const Rgb fanBelow = At(f, kWidth / 2, kHeight / 2);
  EXPECT_TRUE(fanBelow.b > 60 && fanBelow.r < 20) << fanBelow.r << "," << fanBelow.g << "," << fanBelow.b;
}

TEST_F(RenderScene, RuntimeMeshWhoseVertexCountChangesEveryFrameIsUploadedEveryFrame) {
  AddCamera({0, 10, 0.01f}, {0, 0, 0});  // straight down: +z is up the screen
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  GameObject& fan = engine->CreateObject("Cone");
  auto mesh = std::make_shared<Mesh>();
  fan.AddComponent<MeshFilter>().mesh = mesh;
  auto& coneMaterial = fan.AddComponent<MeshRenderer>().material();
  coneMaterial.color = Color{0, 0, 1, 1};
  coneMaterial.unlit = 1;  // exact colours: this test is about the geometry
  fan.transform().SetPosition({0, 0.05f, 0});

  // Wide and narrow in turn; a point 70 degrees off the middle is covered only when wide.
  const Vector3 side(4 * std::sin(70 * Mathf::Deg2Rad), 0, 4 * std::cos(70 * Mathf::Deg2Rad));
  long long uploads = -1;
  for (int frame = 0; frame < 12; ++frame) {
    const bool wide = frame % 2 == 1;
    const int segments = wide ? 32 + frame : 2 + frame;
    BuildFan(*mesh, 6.0f, wide ? 170.0f : 40.0f, segments);
    const FrameImage f = DrawFrame();
    ASSERT_EQ(mesh->vertices().size(), static_cast<std::size_t>(segments + 2));
    const Rgb c = AtWorld(f, side);
    EXPECT_EQ(c.b > 150 && c.r < 60, wide) << "frame " << frame << ": " << c.r << "," << c.g << "," << c.b;
    const Rgb middle = AtWorld(f, {0, 0, 3});
    EXPECT_GT(middle.b, 150) << "frame " << frame;
    if (uploads >= 0) {
      EXPECT_EQ(render->stats().meshUploads, uploads + 1) << "one upload per change, frame " << frame;
    }
    uploads = render->stats().meshUploads;
  }
  // Unchanged meshes are not uploaded again.
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(render->stats().meshUploads, uploads);
}

TEST_F(RenderScene, ProjectorFootprintAndSpotLightShowOnTheGroundInTheirColours) {
  AddCamera({0, 12, -0.01f}, {0, 0, 0});
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  GameObject& cctv = engine->CreateObject("CCTV");
  cctv.transform().SetPosition({-2.5f, 5, 0});
  cctv.transform().SetRotation(Quat::Euler(90, 0, 0));
  auto& projector = cctv.AddComponent<Projector>();
  projector.fieldOfView = 20;
  projector.material().color = Color{1, 0, 0, 1};
  GameObject& radar = engine->CreateObject("Radar");
  radar.transform().SetPosition({2.5f, 4, 0});
  radar.transform().SetRotation(Quat::Euler(90, 0, 0));
  auto& spot = radar.AddComponent<Light>();
  spot.type = LightType::Spot;
  spot.color = Color{0, 1, 0, 1};
  spot.spotAngle = 30;
  spot.range = 8;
  spot.intensity = 2;
  const FrameImage f = DrawFrame();
  const Rgb plain = AtWorld(f, {0, 0, 3});
  const Rgb footprint = AtWorld(f, {-2.5f, 0, 0});
  const Rgb pool = AtWorld(f, {2.5f, 0, 0});
  EXPECT_GT(footprint.r, plain.r + 40) << footprint.r << "," << footprint.g << "," << footprint.b;
  EXPECT_LT(footprint.g, plain.g);
  EXPECT_GT(pool.g, plain.g + 40) << pool.r << "," << pool.g << "," << pool.b;
  // Outside the 20 degree footprint (radius about 0.9) the ground is plain again.
  const Rgb beside = AtWorld(f, {-2.5f, 0, 1.6f});
  EXPECT_NEAR(beside.r, plain.r, 6);
}

// Each pixel adds only the lamps its cell of the light grid lists: lamps in a row along x light
// the ground under each of them and nowhere between (a grid read across, x for z, would miss them).
TEST_F(RenderScene, LampsLightTheGroundUnderEachOfThemAndNotBetween) {
  AddCamera({0, 12, -0.01f}, {0, 0, 0});
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1})
      .transform()
      .SetLocalScale({1.6f, 1, 1.6f});
  const float xs[] = {-4.5f, -1.5f, 1.5f, 4.5f};
  for (float x : xs) {
    GameObject& lamp = engine->CreateObject("Lamp");
    lamp.transform().SetPosition({x, 3, 0});
    lamp.transform().SetRotation(Quat::Euler(90, 0, 0));
    auto& light = lamp.AddComponent<Light>();
    light.type = LightType::Spot;
    light.beam = BeamLook::None;  // only the light it casts
    light.spotAngle = 30;
    light.range = 5;
    light.intensity = 3;
  }
  const FrameImage f = DrawFrame();
  const Rgb plain = AtWorld(f, {0, 0, 4});
  for (float x : xs) {
    const Rgb under = AtWorld(f, {x, 0, 0});
    EXPECT_GT(under.r, plain.r + 30) << "under the lamp at x " << x << ": " << under.r;
  }
  for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_NEAR(AtWorld(f, {x, 0, 0}).r, plain.r, 3) << "between lamps at x " << x;
}

TEST_F(RenderScene, ObjectsOutsideTheViewAreSkipped) {
  AddCamera({0, 0, 0}, {0, 0, 10});
  AddPrimitive("Ahead", PrimitiveType::Box, {0, 0, 5}, {1, 0, 0, 1});
  AddPrimitive("Behind", PrimitiveType::Box, {0, 0, -5}, {1, 0, 0, 1});
  AddPrimitive("FarRight", PrimitiveType::Box, {50, 0, 5}, {1, 0, 0, 1});
  AddPrimitive("BeyondFar", PrimitiveType::Sphere, {0, 0, 1100}, {1, 0, 0, 1});
  // Its centre is outside the view but its side reaches in.
  AddPrimitive("Wide", PrimitiveType::Box, {12, 0, 5}, {0, 1, 0, 1}).transform().SetLocalScale({20, 1, 1});
  const FrameImage f = DrawFrame();
  EXPECT_EQ(render->stats().culled, 3);
  EXPECT_EQ(render->stats().opaque, 2);
  const Rgb edge = At(f, kWidth - 2, kHeight / 2);
  EXPECT_TRUE(edge.g > 60 && edge.r < 30) << "the wide box still shows at the right edge";
}

TEST_F(RenderScene, CharacterFiguresAreDrawnFromTheirParts) {
  AddCamera({0, 1.2f, -4}, {0, 1, 0});
  AddSun();
  GameObject& person = engine->CreateObject("Resident");
  auto& figure = person.AddComponent<CharacterFigure>();
  figure.bodyColor = Color{1, 0, 1, 1};
  const FrameImage f = DrawFrame();
  EXPECT_GT(render->stats().opaque, 5);
  const Rgb chest = AtWorld(f, {0, 1.25f, 0});
  EXPECT_TRUE(chest.r > 150 && chest.b > 150 && chest.g < 80) << chest.r << "," << chest.g << "," << chest.b;
}

TEST_F(RenderScene, WindowLoopRunsTheFramesAskedForAndWritesTheLastOne) {
  BuildTestScene();
  const std::string path = testing::TempDir() + "/render_loop_shot.png";
  std::remove(path.c_str());
  EXPECT_EQ(WindowLoop::Run(*engine, *window, {.frames = 5, .seconds = {}, .screenshot = path, .fixedFrameTime = {}}),
            0);
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_EQ(window->presentedFrames(), 5);
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr) << path;
  EXPECT_EQ(shot->w, kWidth);
  SDL_FreeSurface(shot);
  LogCapture log;
  EXPECT_EQ(
      WindowLoop::Run(*engine, *window,
                      {.frames = 1, .seconds = {}, .screenshot = "/nonexistent-folder/x.png", .fixedFrameTime = {}}),
      1);
  EXPECT_TRUE(log.Contains("/nonexistent-folder/x.png"));
}

TEST_F(RenderScene, WindowLoopWithAFixedFrameTimeAdvancesTheGameByExactlyThatEachFrame) {
  BuildTestScene();
  const double start = Time::time();
  // Whatever the real frame time, 30 frames of 0.05 s are 1.5 s of game time, and a limit in
  // seconds counts those seconds.
  EXPECT_EQ(WindowLoop::Run(*engine, *window, {.frames = 30, .seconds = {}, .screenshot = {}, .fixedFrameTime = 0.05f}),
            0);
  EXPECT_NEAR(Time::time() - start, 1.5, 1e-4);
  const int frames = Time::frameCount();
  EXPECT_EQ(
      WindowLoop::Run(*engine, *window, {.frames = {}, .seconds = 1.0, .screenshot = {}, .fixedFrameTime = 0.25f}), 0);
  EXPECT_EQ(Time::frameCount() - frames, 4);
}

namespace {

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

}  // namespace

TEST_F(RenderScene, WhatWatchesIsStripedAndEdgedWhileALampsPoolIsSoftAndEdgeless) {
  AddCamera({0, 5, -0.01f}, {0, 0, 0});
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.35f, 0.35f, 0.35f, 1});
  // A watcher's fan to the left, its tip at x = -3.5, opening along +x up to 2.5 m.
  GameObject& cone = engine->CreateObject("Cone");
  cone.transform().SetPosition({-3.5f, 0.15f, 0});
  cone.transform().SetRotation(Quat::Euler(0, 90, 0));
  auto fan = std::make_shared<Mesh>();
  BuildFan(*fan, 2.5f, 70.0f, 40);
  cone.AddComponent<MeshFilter>().mesh = fan;
  auto material = std::make_shared<Material>(Color{1.0f, 0.95f, 0.55f, 0.4f}, true);
  material->hazard = true;
  material->unlit = 1;
  cone.AddComponent<MeshRenderer>().sharedMaterial = material;
  // A lamp to the right, 2 m up, aimed down.
  GameObject& lamp = engine->CreateObject("Lamp");
  lamp.transform().SetPosition({2.2f, 2, 0});
  lamp.transform().SetRotation(Quat::Euler(90, 0, 0));
  auto& light = lamp.AddComponent<Light>();
  light.type = LightType::Spot;
  light.color = Color{1, 0.8f, 0.5f, 1};
  light.spotAngle = 50;
  light.range = 7;
  light.intensity = 0;  // only the drawn pool, not the light it casts
  // And a watching beam aimed down in front, so one frame draws several edges.
  GameObject& radar = engine->CreateObject("Radar");
  radar.transform().SetPosition({-0.5f, 1.5f, -1.6f});
  radar.transform().SetRotation(Quat::Euler(90, 0, 0));
  auto& beam = radar.AddComponent<Light>();
  beam.type = LightType::Spot;
  beam.beam = BeamLook::Hazard;
  beam.spotAngle = 30;
  beam.range = 5;
  beam.intensity = 0;
  const FrameImage f = DrawFrame();
  EXPECT_EQ(render->stats().hazardEdges, 2);
  // The beam's footprint has its edge too: a circle of radius 1.5 tan 15 degrees.
  const Rgb beamEdge = AtWorld(f, {-0.5f + 1.5f * std::tan(15 * Mathf::Deg2Rad), 0, -1.6f});
  EXPECT_GT(Brightness(beamEdge), 600) << beamEdge.r << "," << beamEdge.g << "," << beamEdge.b;

  // Across the cone, along its axis, the stripes alternate.
  int low = 1000, high = 0;
  for (float x = -3.0f; x < -1.5f; x += 0.02f) {
    const int b = Brightness(AtWorld(f, {x, 0.15f, 0}));
    low = std::min(low, b);
    high = std::max(high, b);
  }
  EXPECT_GT(high - low, 80) << "stripes: " << low << " to " << high;
  // On its rim lies the edge: the bright line, and just outside it the dark band (which reads on
  // light ground as the line does on dark).
  const float rim = -1.0f;
  const Rgb line = AtWorld(f, {rim, 0.15f, 0});
  const Rgb band = AtWorld(f, {rim + (HazardEdge::kLineWidth + HazardEdge::kBandWidth) / 4, 0.15f, 0});
  const Rgb ground = AtWorld(f, {0.2f, 0, 0});
  EXPECT_GT(Brightness(line), Brightness(ground) + 300) << line.r << "," << line.g << "," << line.b;
  EXPECT_LT(Brightness(band), Brightness(line) - 300) << band.r << "," << band.g << "," << band.b;

  // The pool is brightest under the lamp and fades out with no step anywhere along its radius.
  int previous = Brightness(AtWorld(f, {2.2f, 0, 0}));
  EXPECT_GT(previous, Brightness(ground) + 40);
  for (float r = 0.05f; r < 1.5f; r += 0.05f) {
    const int b = Brightness(AtWorld(f, {2.2f + r, 0, 0}));
    EXPECT_LE(b, previous + 6) << r << " m out";
    EXPECT_LT(previous - b, 25) << "a step " << r << " m out";
    previous = b;
  }
  EXPECT_NEAR(previous, Brightness(ground), 6) << "the pool has faded out";
}

TEST_F(RenderScene, WhatStandsBetweenTheCameraAndItsFocusIsDrawnSeeThrough) {
  AddCamera({0, 12, -10}, {0, 0.9f, 0});
  AddSun();
  AddPrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
  MeshRenderer& player = AddPrimitive("Player", PrimitiveType::Box, {0, 0.9f, 0}, {0.9f, 0.1f, 0.1f, 1});
  player.transform().SetLocalScale({0.6f, 1.8f, 0.6f});
  auto& focus = player.gameObject().AddComponent<CameraFocus>();
  focus.radius = 2.5f;
  MeshRenderer& house = AddPrimitive("House", PrimitiveType::Box, {0, 3, -4}, {0.1f, 0.2f, 0.9f, 1});
  house.transform().SetLocalScale({6, 6, 5});
  MeshRenderer& aside = AddPrimitive("HouseAside", PrimitiveType::Box, {9, 3, -4}, {0.1f, 0.2f, 0.9f, 1});
  aside.transform().SetLocalScale({4, 6, 5});

  FrameImage f = DrawFrame();
  EXPECT_EQ(render->stats().seeThrough, 1) << "the house in front, not the one aside";
  Rgb seen = AtWorld(f, {0, 1.2f, 0});
  EXPECT_GT(seen.r, seen.b + 40) << "the player shows through: " << seen.r << "," << seen.g << "," << seen.b;
  const Rgb solid = AtWorld(f, {9, 6, -4});
  EXPECT_GT(solid.b, solid.r + 60) << "the house aside stays solid";

  focus.SetEnabled(false);
  f = DrawFrame();
  EXPECT_EQ(render->stats().seeThrough, 0);
  seen = AtWorld(f, {0, 1.2f, 0});
  EXPECT_GT(seen.b, seen.r + 60) << "without a focus the house hides him: " << seen.r << "," << seen.g << "," << seen.b;
}
