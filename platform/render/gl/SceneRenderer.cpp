#include "platform/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/HazardEdge.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/SeeThrough.h"
#include "platform/render/gl/Shaders.h"

namespace platform::gl {

namespace {

constexpr int kMaxLights = LightGrid::kMaxLamps;
constexpr int kGridUnit = 1;  // texture unit of the light grid; the UI draws with unit 0
const Material kDefaultMaterial{};
// What watches: the fill of a beam's footprint, and the period of its stripes (metres).
constexpr float kHazardFillAlpha = 0.4f;
constexpr float kStripePeriod = 0.7f;
// A lamp's pool: how strong at its brightest, and how far past the lit circle it fades out.
constexpr float kGlowAlpha = 0.32f;
constexpr float kGlowSpread = 1.35f;
// How much of something that stands between the camera and its focus still shows.
constexpr float kSeeThroughAlpha = 0.3f;

// A flat fan over an outline on the ground: its centre first, then the outline in order.
void BuildFan(const std::vector<Vector3>& outline, Mesh& mesh) {
  Vector3 centre(0.0f);
  for (const auto& q : outline) centre += q;
  centre /= static_cast<float>(outline.size());
  std::vector<Vector3> v{centre};
  v.insert(v.end(), outline.begin(), outline.end());
  std::vector<std::uint32_t> t;
  const auto n = static_cast<std::uint32_t>(outline.size());
  for (std::uint32_t k = 0; k < n; ++k) t.insert(t.end(), {0, 1 + k, 1 + (k + 1) % n});
  mesh.Clear();
  mesh.SetVertices(std::move(v));
  mesh.SetNormals(std::vector<Vector3>(n + 1, Vec::up));
  mesh.SetTriangles(std::move(t));
}

// A soft pool: full at the centre, fading across the lit outline to nothing a little beyond it,
// so it has no edge anywhere.
void BuildPool(const std::vector<Vector3>& outline, Mesh& mesh) {
  Vector3 centre(0.0f);
  for (const auto& q : outline) centre += q;
  centre /= static_cast<float>(outline.size());
  const auto n = static_cast<std::uint32_t>(outline.size());
  std::vector<Vector3> v{centre};
  std::vector<Color> c{{1, 1, 1, 1}};
  for (const auto& q : outline) {
    v.push_back(q);
    c.push_back({1, 1, 1, 0.45f});
  }
  for (const auto& q : outline) {
    v.push_back(centre + (q - centre) * kGlowSpread);
    c.push_back({1, 1, 1, 0});
  }
  std::vector<std::uint32_t> t;
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t a = 1 + k, b = 1 + (k + 1) % n;
    t.insert(t.end(), {0, a, b, a, a + n, b + n, a, b + n, b});
  }
  mesh.Clear();
  const std::size_t count = v.size();
  mesh.SetVertices(std::move(v));
  mesh.SetNormals(std::vector<Vector3>(count, Vec::up));
  mesh.SetColors(std::move(c));
  mesh.SetTriangles(std::move(t));
}

void Uniform(GLint at, const Color& c) { glUniform3f(at, c.r, c.g, c.b); }

}  // namespace

bool SceneRenderer::Init(std::string& error) {
  if (!lit_.Build(shaders::kLitVertex, shaders::kLitFragment, error)) return false;
  const GLuint p = lit_.id();
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  u_ = {at("uModel"),      at("uViewProjection"), at("uNormalMatrix"),   at("uColor"),         at("uEmission"),
        at("uUnlit"),      at("uStripes"),        at("uSkyAmbient"),     at("uGroundAmbient"), at("uSunDirection"),
        at("uSunColor"),   at("uLightPosition"),  at("uLightDirection"), at("uLightColor"),    at("uLightGrid"),
        at("uGridOrigin"), at("uGridCell"),       at("uGridSize")};
  return true;
}

void SceneRenderer::Clear(const Color& color) {
  glClearColor(color.r, color.g, color.b, 1.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool SceneRenderer::Visible(const Mesh& mesh, const Matrix4& model) const {
  // The bounding sphere of the mesh's box against the six planes of the view.
  const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  const Vector3 centre = Vector3(model * Vector4((lo + hi) * 0.5f, 1.0f));
  const float scale =
      std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
  const float radius = glm::length(hi - lo) * 0.5f * scale;
  for (const Vector4& p : planes_)
    if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
  return true;
}

Mesh& SceneRenderer::NextEdge() {
  if (edgesUsed_ == edges_.size()) edges_.emplace_back();
  ++stats_.hazardEdges;
  return edges_[edgesUsed_++];
}

void SceneRenderer::Collect(const Vector3& eye, SeeThrough& seeThrough, const std::vector<Item>& extraItems) {
  opaque_.clear();
  transparent_.clear();
  edgesUsed_ = 0;
  for (const Item& item : extraItems) (item.transparent ? transparent_ : opaque_).push_back(item);
  for (MeshRenderer* r : MeshRenderer::All()) {
    const MeshFilter* filter = r->meshFilter();
    const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh) continue;
    const Matrix4 model = r->transform().localToWorldMatrix();
    if (!Visible(*mesh, model)) {
      ++stats_.culled;
      continue;
    }
    const Material& m = r->sharedMaterial ? *r->sharedMaterial : kDefaultMaterial;
    Item item{mesh, model, m.color, m.emissionColor, m.unlit, m.transparent, !filter->mesh, 0.0f};
    item.owner = &r->transform();
    if (m.hazard) item.stripes = kStripePeriod;
    (m.transparent ? transparent_ : opaque_).push_back(item);
    if (m.hazard && !mesh->triangles().empty()) {
      // The crisp edge round a watcher's drawing (a cone's fan), in the mesh's own frame.
      Mesh& edge = NextEdge();
      HazardEdge::BuildAround(*mesh, 0.01f, edge);
      Item e{&edge, model, {m.color.r, m.color.g, m.color.b, 1}, {0, 0, 0, 1}, 1.0f, true, false, 0.0f};
      e.owner = item.owner;
      transparent_.push_back(e);
    }
  }
  CollectFootprints();
  CollectBeams();
  ApplySeeThrough(seeThrough);

  // Transparent things back to front by the distance of their origin.
  transparentDepth_.resize(transparent_.size());
  for (std::size_t i = 0; i < transparent_.size(); ++i) {
    // Decals on the ground go first so that beams and cones blend over them.
    const Item& t = transparent_[i];
    transparentDepth_[i] = t.depthOffset > 0.0f ? 1e30f : Vec::SqrMagnitude(Vector3(t.model[3]) - eye);
  }
  order_.resize(transparent_.size());
  std::iota(order_.begin(), order_.end(), 0);
  // Stable: an outline stays after the fill it was added behind.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return transparentDepth_[a] > transparentDepth_[b]; });
  // Opaque: grouped by mesh so consecutive draws share a vertex array.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
}

void SceneRenderer::CollectFootprints() {
  // Footprints of projectors on the ground, as flat decals in their material's colour.
  const auto& projectors = Projector::All();
  if (footprints_.size() < projectors.size()) footprints_.resize(projectors.size());
  for (std::size_t i = 0; i < projectors.size(); ++i) {
    const Projector& p = *projectors[i];
    const auto outline = p.GroundFootprint();
    Mesh& mesh = footprints_[i];
    if (outline.size() < 3) {
      mesh.Clear();
      continue;
    }
    BuildFan(outline, mesh);
    const Material& m = p.sharedMaterial ? *p.sharedMaterial : kDefaultMaterial;
    Color c = m.color;
    c.a *= Mathf::Clamp01(p.opacity);
    Item decal{&mesh, Matrix4(1.0f), c, m.emissionColor, 1.0f, true, false, 1.0f};
    if (m.hazard) decal.stripes = kStripePeriod;
    transparent_.push_back(decal);
    if (m.hazard) {
      Mesh& edge = NextEdge();
      HazardEdge::BuildLoop(outline, 0.0f, edge);
      transparent_.push_back({&edge, Matrix4(1.0f), {c.r, c.g, c.b, 1}, {0, 0, 0, 1}, 1.0f, true, false, 1.0f});
    }
  }
}

void SceneRenderer::CollectBeams() {
  // Spot lights show their reach on the ground: a lamp as a soft pool, a watching beam as
  // exactly the ground it reaches, striped and edged.
  std::size_t used = 0;
  for (Light* l : Light::All()) {
    if (l->type != LightType::Spot || l->beam == BeamLook::None) continue;
    const auto outline = l->GroundFootprint();
    if (outline.size() < 3) continue;
    if (used == pools_.size()) pools_.emplace_back();
    Mesh& mesh = pools_[used++];
    const Color c = l->color;
    if (l->beam == BeamLook::Glow) {
      BuildPool(outline, mesh);
      transparent_.push_back(
          {&mesh, Matrix4(1.0f), {c.r, c.g, c.b, kGlowAlpha}, {0, 0, 0, 1}, 1.0f, true, false, 1.0f});
      continue;
    }
    BuildFan(outline, mesh);
    Item decal{&mesh, Matrix4(1.0f), {c.r, c.g, c.b, kHazardFillAlpha}, {0, 0, 0, 1}, 1.0f, true, false, 1.0f};
    decal.stripes = kStripePeriod;
    transparent_.push_back(decal);
    Mesh& edge = NextEdge();
    HazardEdge::BuildLoop(outline, 0.0f, edge);
    transparent_.push_back({&edge, Matrix4(1.0f), {c.r, c.g, c.b, 1}, {0, 0, 0, 1}, 1.0f, true, false, 1.0f});
  }
}

void SceneRenderer::ApplySeeThrough(SeeThrough& rule) {
  if (rule.empty()) return;
  auto own = [&](const Item& item) { return item.owner && rule.IsFocusPart(*item.owner); };
  for (const Item& item : opaque_)
    if (!own(item)) rule.Exclude(item.mesh->boundsMin(), item.mesh->boundsMax(), item.model);
  std::size_t kept = 0;
  for (Item& item : opaque_) {
    if (!own(item) && rule.Hides(item.mesh->boundsMin(), item.mesh->boundsMax(), item.model)) {
      Item faded = item;
      faded.transparent = true;
      faded.color.a *= kSeeThroughAlpha;
      transparent_.push_back(faded);
      ++stats_.seeThrough;
      continue;
    }
    opaque_[kept++] = item;
  }
  opaque_.resize(kept);
}

void SceneRenderer::DrawItem(const Item& item) {
  const MeshCache::Gpu* gpu = meshes_.Get(*item.mesh);
  if (!gpu) return;
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
  glUniformMatrix4fv(u_.model, 1, GL_FALSE, &item.model[0][0]);
  glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, &normal[0][0]);
  glUniform4f(u_.color, item.color.r, item.color.g, item.color.b, item.color.a);
  Uniform(u_.emission, item.emission);
  glUniform1f(u_.unlit, item.unlit);
  glUniform1f(u_.stripes, item.stripes);
  if (item.cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  if (item.depthOffset > 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-item.depthOffset, -item.depthOffset * 4.0f);
  }
  glBindVertexArray(gpu->vao);
  glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  if (item.depthOffset > 0.0f) glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats_.drawCalls;
}

void SceneRenderer::Draw(const Camera& camera, int width, int height, const SceneLighting& lighting,
                         const std::vector<Item>& extraItems) {
  stats_ = {};
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const Matrix4 viewProjection = camera.ProjectionMatrix(aspect) * camera.worldToCameraMatrix();
  const Vector3 eye = camera.transform().position();
  // Frustum planes (a, b, c, d), inside where a x + b y + c z + d >= 0, normalised.
  const glm::mat4 t = glm::transpose(viewProjection);
  const Vector4 rows[4] = {t[0], t[1], t[2], t[3]};
  for (int i = 0; i < 3; ++i) {
    planes_[2 * i] = rows[3] + rows[i];
    planes_[2 * i + 1] = rows[3] - rows[i];
  }
  for (auto& p : planes_) p /= std::max(glm::length(Vector3(p)), 1e-12f);
  SeeThrough seeThrough(camera);
  Collect(eye, seeThrough, extraItems);

  Clear(camera.backgroundColor);
  lit_.Use();
  glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  Uniform(u_.skyAmbient, lighting.skyAmbient);
  Uniform(u_.groundAmbient, lighting.groundAmbient);

  // The sun: the first live directional light.
  Vector3 sunDirection = Vec::up;
  Color sun{0, 0, 0, 1};
  std::vector<const Light*> local;
  for (const Light* l : Light::All()) {
    if (l->type == LightType::Directional) {
      if (sun.r == 0 && sun.g == 0 && sun.b == 0) {
        sunDirection = -l->transform().forward();
        sun = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
      }
    } else if (l->range > 0.0f) {
      local.push_back(l);
    }
  }
  // The lights nearest the eye win when there are more than the shader takes.
  std::stable_sort(local.begin(), local.end(), [&](const Light* a, const Light* b) {
    return Vec::SqrMagnitude(a->transform().position() - eye) < Vec::SqrMagnitude(b->transform().position() - eye);
  });
  if (local.size() > kMaxLights) local.resize(kMaxLights);
  glUniform3f(u_.sunDirection, sunDirection.x, sunDirection.y, sunDirection.z);
  Uniform(u_.sunColor, sun);
  float position[4 * kMaxLights] = {}, direction[4 * kMaxLights] = {}, color[3 * kMaxLights] = {};
  lamps_.clear();
  for (std::size_t i = 0; i < local.size(); ++i) {
    const Light& l = *local[i];
    const Vector3 p = l.transform().position(), f = l.transform().forward();
    position[4 * i + 0] = p.x;
    position[4 * i + 1] = p.y;
    position[4 * i + 2] = p.z;
    position[4 * i + 3] = l.range;
    direction[4 * i + 0] = f.x;
    direction[4 * i + 1] = f.y;
    direction[4 * i + 2] = f.z;
    direction[4 * i + 3] =
        l.type == LightType::Spot ? std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad) : -2.0f;
    color[3 * i + 0] = l.color.r * l.intensity;
    color[3 * i + 1] = l.color.g * l.intensity;
    color[3 * i + 2] = l.color.b * l.intensity;
    lamps_.push_back({p, l.range, f, direction[4 * i + 3]});
  }
  const auto count = static_cast<GLsizei>(local.size());
  if (count > 0) {
    glUniform4fv(u_.lightPosition, count, position);
    glUniform4fv(u_.lightDirection, count, direction);
    glUniform3fv(u_.lightColor, count, color);
  }
  stats_.lights = count;
  // Each pixel adds only the lamps whose reach covers its place on the ground.
  grid_.Build(lamps_);
  gridTexture_.Upload(grid_, kGridUnit);
  glUniform1i(u_.lightGrid, kGridUnit);
  glUniform2f(u_.gridOrigin, grid_.origin().x, grid_.origin().y);
  glUniform1f(u_.gridCell, grid_.cell());
  glUniform2i(u_.gridSize, grid_.width(), grid_.height());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // clockwise seen from the front, in a left-handed world
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Item& item : opaque_) DrawItem(item);
  stats_.opaque = static_cast<int>(opaque_.size());

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t i : order_) DrawItem(transparent_[i]);
  stats_.transparent = static_cast<int>(transparent_.size());
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  meshes_.EndFrame();
}

}  // namespace platform::gl
