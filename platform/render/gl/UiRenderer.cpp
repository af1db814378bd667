/*
 * Draws the UI as single quads, in the order the element list gives, with later ones blended over
 * earlier ones. Draw sets the GL state through Begin, turns each element's images and texts into
 * Quads with the origin at the top left, and Emit uploads and draws them one at a time. Textures
 * come from two caches, one for sprites and one for texts, which EndFrame trims. Init must succeed
 * before drawing.
 */
#include "platform/render/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/render/gl/Shaders.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"

namespace platform::gl {

namespace {

// A joystick drawn without images of its own: a faint ring area and a solid knob.
const Color kJoystickArea{1, 1, 1, 0.18f};

}  // namespace

UiRenderer::UiRenderer(std::string fontPath) : texts_(std::move(fontPath)) {}

UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& error) {
  if (!program_.Build(shaders::kUiVertex, shaders::kUiFragment, error)) return false;
  const GLuint p = program_.id();
  auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  // Filled by position, so this order has to follow the member order of the locations struct.
  u_ = {at("uScreen"),     at("uTexture"),    at("uTextured"),  at("uColor"), at("uRect"),   at("uFillMethod"),
        at("uFillOrigin"), at("uFillAmount"), at("uClockwise"), at("uRound"), at("uBorder"), at("uBorderColor")};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Each vertex is four floats, x, y, u, v: 16 bytes, with the uv starting at byte 8. The
  // attribute calls record the buffer bound at that moment, so vbo_ must be bound first.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
  glBindVertexArray(0);
  return true;
}

// Zeroed names make the destructor skip its deletes, and the sprite textures forget theirs before
// the map destroys them.
void UiRenderer::Abandon() {
  vao_ = vbo_ = 0;
  program_.Abandon();
  texts_.Abandon();
  for (auto& [key, e] : sprites_) e.texture.Abandon();
  sprites_.clear();
}

void UiRenderer::Begin(int width, int height) {
  // At least 1, because the vertex shader divides by the screen size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that coverage adds up: 0.5 over an opaque target stays 1,
  // where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(u_.screen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(u_.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
}

void UiRenderer::Emit(const Quad& q) {
  // A quad with a clear fill is still drawn when it has a visible border.
  if (q.rect.width <= 0 || q.rect.height <= 0 || (q.color.a <= 0 && (q.border <= 0 || q.borderColor.a <= 0))) return;
  const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.xMax(), y1 = q.rect.yMax();
  const float u0 = q.uv.x, v0 = q.uv.y, u1 = q.uv.xMax(), v1 = q.uv.yMax();
  const float v[24] = {x0, y0, u0, v0, x1, y0, u1, v0, x1, y1, u1, v1, x0, y0, u0, v0, x1, y1, u1, v1, x0, y1, u0, v1};
  // Replacing the whole store for each quad lets the driver hand out fresh memory instead of
  // waiting for the previous draw to finish reading.
  glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
  const bool textured = q.texture && q.texture->valid();
  if (textured) q.texture->Bind();
  glUniform1i(u_.textured, textured ? (q.alphaTexture ? 2 : 1) : 0);
  glUniform4f(u_.color, q.color.r, q.color.g, q.color.b, q.color.a);
  const Rect& r = q.fillMethod == 3 ? q.fillRect : q.rect;
  glUniform4f(u_.rect, r.x, r.y, r.width, r.height);
  glUniform1i(u_.fillMethod, q.fillMethod);
  glUniform1i(u_.fillOrigin, q.fillOrigin);
  glUniform1f(u_.fillAmount, q.fillAmount);
  glUniform1i(u_.clockwise, q.fillClockwise ? 1 : 0);
  glUniform1i(u_.round, q.round ? 1 : 0);
  glUniform1f(u_.border, q.borderColor.a > 0 ? q.border : 0.0f);
  glUniform4f(u_.borderColor, q.borderColor.r, q.borderColor.g, q.borderColor.b, q.borderColor.a);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++quads_;
}

const Texture* UiRenderer::SpriteTexture(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || sprite->width() <= 0 || sprite->height() <= 0) return nullptr;
  // A sprite whose pixels could not be decoded is not drawn (the decoder said why, once).
  const std::size_t bytes = static_cast<std::size_t>(sprite->width()) * static_cast<std::size_t>(sprite->height()) * 4;
  // Upload reads width times height times 4 bytes, so a shorter buffer would be read past its end.
  if (sprite->pixels().size() != bytes) return nullptr;
  auto it = sprites_.find(sprite.get());
  // A new sprite at a freed one's address is a different image.
  if (it != sprites_.end() && it->second.sprite.lock() != sprite) {
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (it == sprites_.end()) {
    SpriteEntry e;
    // Held weakly, so the cache does not keep a sprite alive and EndFrame can tell when it is
    // gone.
    e.sprite = sprite;
    e.texture.Upload(sprite->width(), sprite->height(), sprite->pixels().data(), sprite->width());
    it = sprites_.emplace(sprite.get(), std::move(e)).first;
  }
  return &it->second.texture;
}

void UiRenderer::Draw(const Engine& engine, int width, int height) {
  quads_ = 0;
  Begin(width, height);
  const auto elements = UITree::Collect(engine);
  const float h = static_cast<float>(height_);
  // UI rectangles count y upwards and quads count it downwards: on a screen 600 high, y 100 with
  // height 50 becomes y 450.
  auto toTop = [h](const Rect& r) { return Rect{r.x, h - r.y - r.height, r.width, r.height}; };

  // Joystick parts without a sprite are drawn as discs.
  std::unordered_set<const GameObject*> round;
  // Collected in a pass of its own, so the result does not depend on where a joystick's parts
  // stand in the list.
  for (const UIElement& e : elements)
    if (const Joystick* j = e.object->GetComponent<Joystick>(); j && j->isActiveAndEnabled()) {
      round.insert(e.object);
      if (j->handle) round.insert(&j->handle->gameObject());
      if (j->background) round.insert(&j->background->gameObject());
    }

  for (const UIElement& e : elements) {
    bool drewGraphic = false;
    for (const Image* img : e.object->GetComponents<Image>()) {
      if (!img->isActiveAndEnabled()) continue;
      // Set before the size checks, so an enabled image that is filled to nothing still prevents
      // the default joystick disc below.
      drewGraphic = true;
      Color c = img->color;
      c.a *= e.alpha;
      const Rect draw = img->DrawRect(e.rect);
      const Rect shown = img->FilledRect(e.rect);
      if (shown.width <= 0 || shown.height <= 0 || draw.width <= 0 || draw.height <= 0) continue;
      Quad q;
      q.color = c;
      q.texture = SpriteTexture(img->sprite);
      if (img->outlineWidth > 0 && img->outlineColor.a > 0) {
        // The absolute value keeps the outline when an element is mirrored by a negative scale.
        q.border = img->outlineWidth * std::abs(e.scale.y);
        q.borderColor = img->outlineColor;
        q.borderColor.a *= e.alpha;
      }
      q.round = !img->sprite && round.count(e.object) > 0;
      const bool radial = img->type == Image::Type::Filled && img->fillMethod == Image::FillMethod::Radial360;
      if (radial) {
        // The shader discards only angles above the fill amount, so an empty fill could leave a
        // thin line at the start angle.
        if (img->fillAmount() <= 0.0f) continue;
        // The radial fill measures angles from the centre of the full rectangle.
        q.rect = q.fillRect = toTop(draw);
        q.fillMethod = 3;
        q.fillOrigin = img->fillOrigin;
        q.fillClockwise = img->fillClockwise;
        q.fillAmount = img->fillAmount();
      } else {
        // A partial fill shows that part of the sprite, not the whole sprite squeezed.
        q.rect = toTop(shown);
        // Texture v runs down from the top row while layout y runs up. With the lower half shown
        // of a rectangle 100 high, v starts at (100 - 50) / 100 = 0.5 and spans 0.5.
        q.uv = Rect{(shown.x - draw.x) / draw.width, (draw.yMax() - shown.yMax()) / draw.height,
                    shown.width / draw.width, shown.height / draw.height};
      }
      Emit(q);
    }
    for (const Text* t : e.object->GetComponents<Text>()) {
      if (!t->isActiveAndEnabled() || t->text().empty()) continue;
      drewGraphic = true;
      const int index = static_cast<int>(t->alignment);
      // Alignments count row by row from the top left: 5 is column 2, row 1, so right and middle.
      const int column = index % 3, row = index / 3;
      // Rendered at its final screen size, so glyphs are not stretched by the element's scale.
      const int pixels = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * std::abs(e.scale.y)));
      TextCache::Ink ink;
      const Texture* tex =
          texts_.Get(t->text(), pixels, static_cast<int>(e.rect.width), static_cast<TextCache::Align>(column), &ink);
      if (!tex) continue;
      const Rect box = toTop(e.rect);
      const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      Quad q;
      // Column 0, 1 or 2 takes none, half or all of the spare width: a text 120 wide in a box of
      // 200 starts at 0, 40 or 80. Rounding puts texels on whole pixels, which keeps the glyphs
      // sharp.
      q.rect = Rect{std::round(box.x + (box.width - tw) * 0.5f * static_cast<float>(column)),
                    std::round(box.y + (box.height - th) * 0.5f * static_cast<float>(row)), tw, th};
      if (t->backing.a > 0) {
        Quad plate;
        const float px = t->backingPadding.x * std::abs(e.scale.x), py = t->backingPadding.y * std::abs(e.scale.y);
        // As wide as the glyphs, not the wrap width the text was laid out in.
        plate.rect = Rect{q.rect.x + static_cast<float>(ink.left) - px, q.rect.y - py,
                          static_cast<float>(ink.width) + 2 * px, q.rect.height + 2 * py};
        plate.color = t->backing;
        plate.color.a *= e.alpha;
        // Drawn before the text, as there is no depth test and the later quad ends up on top.
        Emit(plate);
      }
      q.color = t->color;
      q.color.a *= e.alpha;
      q.texture = tex;
      Emit(q);
    }
    // The round set also holds handles and backgrounds, so the component check limits this disc to
    // the joystick's own object.
    if (!drewGraphic && round.count(e.object) && e.object->GetComponent<Joystick>()) {
      Quad q;
      q.rect = toTop(e.rect);
      q.color = kJoystickArea;
      q.color.a *= e.alpha;
      q.round = true;
      Emit(q);
    }
  }
  glBindVertexArray(0);
}

// Here x and y are the top left corner of the background, with y counted downwards, and the text
// starts one pad further in: 6 pixels for size 20.
void UiRenderer::DrawLabel(const std::string& text, float x, float y, int pixelSize, Color color, Color background) {
  const Texture* tex = texts_.Get(text, pixelSize, 0, TextCache::Align::Left);
  if (!tex) return;
  // Uses the screen size kept from the last Begin, so Draw should have run with the current size
  // before labels are placed.
  Begin(width_, height_);
  const float pad = static_cast<float>(pixelSize) * 0.3f;
  Quad back;
  back.rect = Rect{x, y, static_cast<float>(tex->width()) + 2 * pad, static_cast<float>(tex->height()) + 2 * pad};
  back.color = background;
  Emit(back);
  Quad q;
  q.rect = Rect{x + pad, y + pad, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  q.color = color;
  q.texture = tex;
  Emit(q);
  glBindVertexArray(0);
}

// Call once per frame, after drawing, since texts age by the number of these calls.
void UiRenderer::EndFrame() {
  texts_.EndFrame();
  for (auto it = sprites_.begin(); it != sprites_.end();)
    it = it->second.sprite.expired() ? sprites_.erase(it) : std::next(it);
}

}  // namespace platform::gl
