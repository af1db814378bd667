/*
 * Draws a level seen from above and saves it as a PNG. Write builds the scene in an engine of its
 * own, has LevelSurvey gather what is to be shown, and passes that to Draw, which sizes the
 * picture and paints it layer by layer. Canvas turns floor metres into pixels for the drawing
 * helpers, so they share one scale and origin. Failures travel back through the error string, with
 * a null picture or false as the sign.
 */
#include "app/levelpicture/LevelPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "app/GameSystems.h"
#include "app/levelpicture/LevelSurvey.h"
#include "platform/core/Engine.h"
#include "platform/render/Picture.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace app {

namespace {

constexpr float kMargin = 14.0f;
constexpr float kTitle = 30.0f;   // band above the floor
constexpr float kLegend = 48.0f;  // band below it: the legend in two rows

// Takes the colour as 0xRRGGBB: 0xffc400 gives red 1, green 196 / 255 = 0.77 and blue 0. Alpha is
// passed separately.
Color Rgb(int hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// Walkable ground is cool and pale, what watches it warm, so that danger stands out.
const Color kBackground = Rgb(0x262a31);
const Color kReached = Rgb(0xd3e8cf);
const Color kOpen = Rgb(0xa9adb3);  // floor a walk from the start does not reach
const Color kBlocked = Rgb(0x868a91);
const Color kWall = Rgb(0x34373d);
// Translucent, so the floor's colour still shows whether the ground under a low solid was reached.
const Color kLowSolid = Rgb(0x5d6a77, 0.55f);
const Color kGridFine = Rgb(0x000000, 0.07f);
const Color kGridMetre5 = Rgb(0x000000, 0.22f);
const Color kConeSweep = Rgb(0xff7a3d, 0.20f);
const Color kCone = Rgb(0xff4d1a, 0.42f);
const Color kRadar = Rgb(0xe0245e, 0.38f);
const Color kCamera = Rgb(0xa23cf0, 0.40f);
const Color kRoute = Rgb(0x1d3f8f);
const Color kPolice = Rgb(0x0a84ff);
const Color kBell = Rgb(0xffc400);
const Color kFinish = Rgb(0x19a33d);
const Color kProblem = Rgb(0xff1e1e);
const Color kInk = Rgb(0x101216);
const Color kPaper = Rgb(0xf4f5f7);

class Canvas {
 public:
  Canvas(Picture& picture, const Bounds& ground, float scale)
      : p(picture), minX_(ground.min().x), maxZ_(ground.max().z), scale_(scale) {}

  // z is flipped, since picture rows run downwards while z grows up the page. With minX_ = -10,
  // maxZ_ = 10 and 20 pixels a metre, the floor point (0, 0) lands at (14 + 200, 30 + 200) = (214,
  // 230).
  Vector2 At(Vector2 floor) const {
    return {kMargin + (floor.x - minX_) * scale_, kTitle + (maxZ_ - floor.y) * scale_};
  }
  float Metres(float m) const { return m * scale_; }

  void Footprint(const app::Footprint& f, Color color) {
    if (f.round) {
      p.FillCircle(At(f.centre), Metres(f.radius), color);
      return;
    }
    const Vector2 a = f.u * f.half.x, b = f.v * f.half.y;
    // Two triangles sharing the diagonal from -a-b to +a+b make up the rectangle, whichever way u
    // and v are turned.
    const Vector2 q[] = {At(f.centre - a - b), At(f.centre + a - b), At(f.centre + a + b),
                         At(f.centre - a - b), At(f.centre + a + b), At(f.centre - a + b)};
    p.FillTriangles(q, color);
  }
  void Outline(const app::Footprint& f, float width, Color color) {
    if (f.round) {
      Ring(At(f.centre), Metres(f.radius), width, color);
      return;
    }
    const Vector2 a = f.u * f.half.x, b = f.v * f.half.y;
    const Vector2 q[] = {At(f.centre - a - b), At(f.centre + a - b), At(f.centre + a + b), At(f.centre - a + b)};
    for (int i = 0; i < 4; ++i) p.Line(q[i], q[(i + 1) % 4], width, color);
  }
  void Ring(Vector2 centre, float radius, float width, Color color) {
    const int sides = 48;
    for (int i = 0; i < sides; ++i) {
      const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / sides;
      const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / sides;
      p.Line(centre + radius * Vector2(std::cos(a0), std::sin(a0)),
             centre + radius * Vector2(std::cos(a1), std::sin(a1)), width, color);
    }
  }
  void Fan(const LevelSurvey::Fan& fan, Color color) {
    std::vector<Vector2> points;
    for (const Vector2& f : fan) points.push_back(At(f));
    p.FillFan(points, color);
  }
  // A label centred on a point.
  void Centred(Vector2 at, const std::string& text, int size, Color color) {
    const Vector2 s = p.TextSize(text, size);
    p.Text(at - s / 2.0f, text, size, color);
  }
  void Arrow(Vector2 from, Vector2 to, float width, Color color) {
    p.Line(from, to, width, color);
    const Vector2 d = to - from;
    const float l = std::sqrt(d.x * d.x + d.y * d.y);
    // Too short to have a direction worth showing, and dividing by a length of zero would spoil
    // the head's corners.
    if (l < 1.0f) return;
    const Vector2 u = d / l, side(-u.y, u.x);
    const float head = std::min(8.0f, l / 2.0f);
    // The head straddles the middle of the line, where the dots drawn at route points do not cover
    // it. On a 40 pixel arrow the head is 8 long, with its tip at 24 and its base at 16; on a 10
    // pixel one it shrinks to 5.
    const Vector2 mid = from + d * 0.5f + u * head / 2.0f;
    const Vector2 t[] = {mid, mid - u * head + side * head * 0.5f, mid - u * head - side * head * 0.5f};
    p.FillTriangles(t, color);
  }

  Picture& p;

 private:
  float minX_, maxZ_, scale_;
};

void DrawFloor(Canvas& c, const FootGrid& grid, const LevelSurvey& s, float cell) {
  // Rows of cells in runs of one colour: a few thousand rectangles rather than one per cell.
  const auto colour = [&](std::size_t k) -> int {
    // The numbers index colours below, so the two must change together. Blocked is asked first.
    if (grid.Blocked(k)) return 0;
    return grid.Reached(k) ? 1 : 2;
  };
  const Color colours[] = {kBlocked, kReached, kOpen};
  const auto w = static_cast<std::size_t>(grid.width());
  for (int j = 0; j < grid.depth(); ++j)
    for (int i = 0; i < grid.width();) {
      const std::size_t k = static_cast<std::size_t>(j) * w + static_cast<std::size_t>(i);
      const int kind = colour(k);
      int end = i + 1;
      while (end < grid.width() && colour(k + static_cast<std::size_t>(end - i)) == kind) ++end;
      // The run's top left corner is half a cell to the left of the first centre and half a cell
      // up in z, as larger z is higher on the page. A run from column 3 to 9 leaves end at 10 and
      // is drawn 10 - 3 = 7 cells wide.
      const Vector2 topLeft = c.At(grid.CentreOf(k) + Vector2(-FootGrid::kCell / 2, FootGrid::kCell / 2));
      c.p.FillRect(topLeft, {cell * static_cast<float>(end - i), cell}, colours[kind]);
      i = end;
    }
  // What the radars and cameras reach, cell by cell.
  for (std::size_t k = 0; k < grid.cellCount(); ++k) {
    // Both tints are translucent and laid over the floor's colour, so a cell seen by a radar and a
    // camera shows a mix. The survey's two lists are indexed by the grid's own cell numbers.
    const Vector2 topLeft = c.At(grid.CentreOf(k) + Vector2(-FootGrid::kCell / 2, FootGrid::kCell / 2));
    if (s.radarSeen[k]) c.p.FillRect(topLeft, {cell, cell}, kRadar);
    if (s.cameraSeen[k]) c.p.FillRect(topLeft, {cell, cell}, kCamera);
  }
}

void DrawGridLines(Canvas& c, const Bounds& ground) {
  // Lines stand on whole world metres, not on distances from the floor's edge: a ground from -3.4
  // to 7.2 gets lines from -3 to 7, the stronger ones at 0 and 5.
  const float x0 = std::ceil(ground.min().x), x1 = std::floor(ground.max().x);
  const float z0 = std::ceil(ground.min().z), z1 = std::floor(ground.max().z);
  for (float x = x0; x <= x1; x += 1.0f) {
    const bool five = std::fmod(std::abs(x), 5.0f) < 0.01f;
    c.p.Line(c.At({x, ground.min().z}), c.At({x, ground.max().z}), five ? 1.0f : 1.0f, five ? kGridMetre5 : kGridFine);
  }
  for (float z = z0; z <= z1; z += 1.0f) {
    const bool five = std::fmod(std::abs(z), 5.0f) < 0.01f;
    c.p.Line(c.At({ground.min().x, z}), c.At({ground.max().x, z}), 1.0f, five ? kGridMetre5 : kGridFine);
  }
}

void DrawRoutes(Canvas& c, const LevelSurvey& s) {
  // The fans of all routes are painted before the first line, so that one watcher's cone does not
  // tint another's path. Within a route the paler sweeps go under the cones.
  for (const LevelSurvey::Route& r : s.routes) {
    for (const LevelSurvey::Fan& f : r.sweeps) c.Fan(f, kConeSweep);
    for (const LevelSurvey::Fan& f : r.cones) c.Fan(f, kCone);
  }
  for (const LevelSurvey::Route& r : s.routes) {
    const Color colour = r.police ? kPolice : kRoute;
    Vector2 from = r.home;
    for (const LevelSurvey::RoutePoint& point : r.points) {
      c.Arrow(c.At(from), c.At(point.at), 2.0f, colour);
      from = point.at;
    }
    // A loop closes from the last point to the first, not to home: the stretch from home is walked
    // once, to join the round.
    if (r.loops && !r.points.empty()) c.Arrow(c.At(r.points.back().at), c.At(r.points.front().at), 2.0f, colour);
    c.p.FillCircle(c.At(r.home), 4.0f, colour);
    for (const LevelSurvey::RoutePoint& point : r.points) {
      // A point where the watcher waits is larger; one where its cone is on has a warm rim.
      const float radius = point.wait > 0.0f ? 4.5f : 2.5f;
      // Drawn before the dot and 1.5 pixels wider, so only a rim of it stays visible.
      if (point.coneOn) c.p.FillCircle(c.At(point.at), radius + 1.5f, kCone);
      c.p.FillCircle(c.At(point.at), radius, colour);
    }
  }
  for (const LevelSurvey::Lane& lane : s.carLanes) {
    c.Arrow(c.At(lane.from), c.At(lane.to), 3.0f, Rgb(0x0a84ff, 0.8f));
    c.p.FillRect(c.At(lane.from) - Vector2(7, 4), {14, 8}, kPolice);
  }
}

void DrawMarkers(Canvas& c, const LevelSurvey& s) {
  for (const Vector2& r : s.radars) {
    c.p.FillCircle(c.At(r), 5.0f, kInk);
    c.p.FillCircle(c.At(r), 3.0f, Rgb(0xe0245e));
  }
  for (const Vector2& cam : s.cameras) {
    c.p.FillRect(c.At(cam) - Vector2(5, 5), {10, 10}, kInk);
    c.p.FillRect(c.At(cam) - Vector2(3, 3), {6, 6}, Rgb(0xa23cf0));
  }
  int bell = 0;
  for (const LevelSurvey::Target& t : s.targets) {
    // Counted before the volume is tested, so a bell without one still uses up its number: if the
    // second of three bells has none, the others are labelled 1 and 3. The finish takes no number.
    const std::string label = t.finish ? "F" : std::to_string(++bell);
    if (!t.volume) continue;
    const Color colour = t.finish ? kFinish : kBell;
    c.Footprint(*t.volume, Color{colour.r, colour.g, colour.b, 0.35f});
    c.Outline(*t.volume, 1.5f, colour);
    const Vector2 at = c.At(t.volume->centre);
    c.p.FillCircle(at, 9.0f, kInk);
    c.p.FillCircle(at, 7.5f, colour);
    c.Centred(at, label, 11, kInk);
    if (!t.reached) {
      c.Ring(at, 13.0f, 2.5f, kProblem);
      c.p.Text(at + Vector2(15, -8), "cannot be reached", 12, kProblem);
    }
  }
  // Drawn after everything else on the floor, so the start stays visible even inside a target's
  // volume.
  if (s.start) {
    const Vector2 at = c.At(*s.start);
    c.p.FillCircle(at, 8.0f, kInk);
    c.p.FillCircle(at, 6.5f, kPaper);
    c.Centred(at, "S", 10, kInk);
  }
}

void DrawLegend(Canvas& c, float y) {
  struct Entry {
    Color colour;
    const char* text;
  };
  const Entry entries[] = {{kReached, "reached on foot"},
                           {kOpen, "floor not reached"},
                           {kBlocked, "too close to a wall"},
                           {kWall, "wall"},
                           {kCone, "cone at a route point"},
                           {kConeSweep, "its sweep"},
                           {kRadar, "radar sees"},
                           {kCamera, "camera zone"},
                           {kRoute, "resident's round"},
                           {kPolice, "police"},
                           {kBell, "bell (ringing order)"},
                           {kFinish, "finish"}};
  float x = kMargin;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const Entry& e = entries[i];
    // Half of the twelve entries go in each row; the seventh returns to the left margin, 20 pixels
    // lower.
    if (i == std::size(entries) / 2) {
      x = kMargin;
      y += 20;
    }
    // A pale square goes underneath because several legend colours are translucent and would look
    // darker straight on the background.
    c.p.FillRect({x, y + 4}, {12, 12}, kPaper);
    c.p.FillRect({x, y + 4}, {12, 12}, e.colour);
    x += 16;
    c.p.Text({x, y + 2}, e.text, 12, kPaper);
    x += c.p.TextSize(e.text, 12).x + 14;
  }
}

}  // namespace

std::unique_ptr<Picture> LevelPicture::Draw(const LevelSurvey& s, const std::string& title, std::string& error) {
  const Vector3 size = s.ground.size();
  // Wide floors are scaled down to fit kWidestPicture, but not below kSmallestScale, so a very
  // wide one can still exceed that width. The inner max keeps a ground of no width from dividing
  // by zero.
  const float scale =
      std::clamp(static_cast<float>(kWidestPicture) / std::max(1.0f, size.x), kSmallestScale, kPixelsPerMetre);
  PictureSettings settings;
  settings.width = static_cast<int>(std::ceil(2 * kMargin + size.x * scale));
  settings.height = static_cast<int>(std::ceil(kTitle + size.z * scale + kLegend));
  settings.background = kBackground;
  // The legend's rows need about this much room.
  settings.width = std::max(settings.width, 760);
  auto picture = Picture::Create(settings, error);
  if (!picture) return nullptr;

  Canvas c(*picture, s.ground, scale);
  // The order of the layers matters: walls cover the parts of cones and routes that run across
  // them, while low solids lie beneath both. Markers come last so that nothing hides a target or
  // its warning. A survey without a grid is still drawn, only without floor colours.
  if (s.grid) DrawFloor(c, *s.grid, s, FootGrid::kCell * scale);
  DrawGridLines(c, s.ground);
  for (const Footprint& f : s.lowSolids) c.Footprint(f, kLowSolid);
  DrawRoutes(c, s);
  for (const Footprint& f : s.walls) c.Footprint(f, kWall);
  DrawMarkers(c, s);

  std::size_t residents = 0;
  for (const LevelSurvey::Route& r : s.routes) residents += r.police ? 0 : 1;
  // One target is taken off for the finish. The size is unsigned, so without the test an empty
  // list would wrap round to a huge count.
  const std::size_t bells = s.targets.empty() ? 0 : s.targets.size() - 1;
  char extent[64];
  std::snprintf(extent, sizeof extent, "%.0f x %.0f m", size.x, size.z);
  const std::string summary = title + ": " + std::to_string(bells) + " bells, " + std::to_string(residents) +
                              " residents, " + std::to_string(s.radars.size()) + " radars, " +
                              std::to_string(s.cameras.size()) + " cameras; " + extent + ", a line every metre";
  picture->Text({kMargin, 6}, summary, 15, kPaper);
  // The second row's squares begin 4 + 20 + 4 = 28 pixels below the floor and end at 40, inside
  // the 48 that kLegend reserves. A taller legend needs a larger kLegend.
  DrawLegend(c, kTitle + size.z * scale + 4);
  return picture;
}

bool LevelPicture::Write(const std::string& scenePath, const std::string& pngPath, std::string& error) {
  const auto plan = SceneLoader::Prepare(scenePath, error);
  if (!plan) return false;
  Engine engine;
  // The level is drawn from the engine the game runs, headless and without scene loading.
  if (!InstallGameSystems(engine, {}, error)) return false;
  // The systems are installed before the scene is built into the engine, and the survey reads the
  // engine only once both are done.
  plan->Build(engine);
  const auto survey = LevelSurvey::Of(engine, error);
  if (!survey) {
    // The scene's path goes in front because the message itself came from the survey. check_level
    // compares the finished text with the problems already listed and prints it only if it is new,
    // so a change of wording here can make a failure appear twice.
    error = scenePath + ": " + error;
    return false;
  }
  const auto picture = Draw(*survey, std::filesystem::path(scenePath).stem().string(), error);
  if (!picture) {
    error = scenePath + ": " + error;
    return false;
  }
  return picture->SavePng(pngPath, error);
}

}  // namespace app
