#include "platform/gl/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace unpark {
namespace {

// Letters smaller than this cannot be read, and larger ones only cost texture memory.
constexpr float kSmallestLetters = 4.0f;
constexpr float kLargestLetters = 256.0f;
constexpr float kPressedShade = 0.78f;
// A button that cannot be pressed now (a booster at work, the tutorial's turn) is drawn
// greyed and see-through, so the player does not try it.
constexpr float kDisabledShade = 0.6f;
constexpr float kDisabledAlpha = 0.6f;

// An object with no Button is never disabled.
bool Disabled(const GameObject& object) {
  const Button* button = object.GetComponent<Button>();
  return button && !button->IsInteractable();
}

Color Faded(Color color, float alpha) {
  color.a *= alpha;
  return color;
}

Color Tinted(Color color, Color tint) {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

// A point of the element's rectangle (in its own units) in the world, for a world canvas.
Vec3 WorldPoint(const UiElement& element, Vec2 point) {
  const UiRect& r = element.screenRect;
  // u runs from 0 to 1 across the rectangle. Three corners are enough, since the fourth follows
  // from them in a parallelogram.
  const Vec2 u = (point - r.min) / r.size;
  const auto& c = element.worldCorners;
  return c[0] + (c[1] - c[0]) * u.x + (c[3] - c[0]) * u.y;
}

// The scale the element is drawn at: its rectangle against its own size.
float ElementScale(const UiElement& element) {
  // The size to compare screenRect with: 40 high at a canvas factor of 2 is 80, so a screenRect
  // 120 high means a scale of 1.5. Width serves only when the height is not positive.
  const Vec2 own = element.rect->size() * element.canvas->ScaleFactor();
  if (own.y > 0.0f) return element.screenRect.size.y / own.y;
  if (own.x > 0.0f) return element.screenRect.size.x / own.x;
  return 1.0f;
}

}  // namespace

void UiPainter::Fit(UiDrawText& line, float box) const {
  line.boxWidth = box;
  if (!measure_) return;
  line.width = measure_(line.text, line.pixelHeight, line.bold);
  if (line.width <= box || line.width <= 0.0f) return;
  // A width grows in step with the letters' height, so the smaller line needs no new measure.
  const float height = std::max(line.pixelHeight * box / line.width, 1.0f);
  line.width *= height / line.pixelHeight;
  line.pixelHeight = height;
}

// One line centred at `center`, `height` high, both in the element's units.
void UiPainter::AddLine(const UiElement& element, const Camera* camera, std::string text,
                        Vec2 center, float height, Color color, UiDrawList& out) const {
  if (text.empty() || height <= 0.0f || color.a <= 0.0f) return;
  UiDrawText line;
  line.text = std::move(text);
  line.color = color;
  line.bold = true;
  if (!element.worldSpace) {
    line.center = center;
    line.pixelHeight = std::clamp(height, kSmallestLetters, kLargestLetters);
    Fit(line, element.screenRect.size.x);
    out.Add(std::move(line));
    return;
  }
  if (!camera) return;
  const UiRect& r = element.screenRect;
  const auto& c = element.worldCorners;
  const Vec3 right = (c[1] - c[0]) / r.size.x;
  const Vec3 up = (c[3] - c[0]) / r.size.y;
  line.worldCenter = WorldPoint(element, center);
  const Vec3 bottom = camera->WorldToScreenPoint(line.worldCenter - up * (height * 0.5f));
  const Vec3 top = camera->WorldToScreenPoint(line.worldCenter + up * (height * 0.5f));
  if (bottom.z <= 0.0f || top.z <= 0.0f) return;
  const float pixels = glm::length(Vec2(top) - Vec2(bottom));
  line.pixelHeight = std::clamp(pixels, kSmallestLetters, kLargestLetters);
  line.world = true;
  // One of the letters' pixels in the world, whatever size the fitting makes them.
  line.worldRight = right * (height / line.pixelHeight);
  line.worldUp = up * (height / line.pixelHeight);
  Fit(line, r.size.x * line.pixelHeight / height);
  out.Add(std::move(line));
}

void UiPainter::Paint(const Scene& scene, const Camera* camera, const GameObject* pressed,
                      UiDrawList& out) const {
  for (const UiElement& element : UiTree::Collect(scene)) {
    if (element.worldSpace && !camera) continue;
    const Vec2 size = element.screenRect.size;
    if (size.x <= 0.0f || size.y <= 0.0f) continue;
    if (element.image) PaintImage(element, camera, pressed && element.object == pressed, out);
    if (element.text) PaintText(element, camera, out);
  }
  if (top_) top_(out);
}

const SpriteLook& UiPainter::LookOf(const std::string& sprite) const {
  // Static, because the function returns a reference. No sprite gives square corners, an unknown
  // one the default rounded look.
  static const SpriteLook kPlain = [] {
    SpriteLook plain;
    plain.corner = 0.0f;
    return plain;
  }();
  static const SpriteLook kUnknown{};
  if (sprite.empty()) return kPlain;
  const auto found = looks_.find(sprite);
  return found == looks_.end() ? kUnknown : found->second;
}

void UiPainter::PaintImage(const UiElement& element, const Camera* camera, bool pressed,
                           UiDrawList& out) const {
  if (element.color.a <= 0.0f || element.image->fillAmount <= 0.0f) return;
  const SpriteLook& look = LookOf(element.image->sprite);
  const UiRect& r = element.screenRect;
  const float fill = element.image->fillAmount;
  // Corners follow the filled part: 200 by 40 at fill 0.1 is 20 wide, so the radius is half that
  // of the full bar.
  const float shorter = std::min(r.size.x * fill, r.size.y);
  const auto shape = [&](Vec2 min, Vec2 max, Color color, float radius) {
    UiDrawRect rect{min, max, color, radius};
    if (element.worldSpace) {
      rect.world = true;
      rect.corners = {WorldPoint(element, min), WorldPoint(element, {max.x, min.y}),
                      WorldPoint(element, max), WorldPoint(element, {min.x, max.y})};
      // In the rectangle's own units, so the corners keep their roundness.
      rect.min = Vec2(0.0f);
      rect.max = max - min;
    }
    out.Add(rect);
  };
  const Vec2 max{r.min.x + r.size.x * fill, r.min.y + r.size.y};
  Color color = Tinted(look.color, element.color);
  // Disabled wins over pressed, so a button that cannot act never shows a press.
  if (Disabled(*element.object)) {
    color = Tinted(color, {kDisabledShade, kDisabledShade, kDisabledShade, kDisabledAlpha});
  } else if (pressed) {
    color = Tinted(color, {kPressedShade, kPressedShade, kPressedShade, 1.0f});
  }
  shape(r.min, max, color, look.corner * shorter);
  if (look.inset > 0.0f) {
    // The radius is half the width, which makes the square a disc: 0.8 of a shorter side of 40 is
    // 32 across with radius 16. It centres on the filled part, the label below on the whole
    // rectangle.
    const Vec2 half{look.inset * shorter * 0.5f};
    const Vec2 center = (r.min + max) * 0.5f;
    shape(center - half, center + half, Faded(look.insetColor, element.color.a), half.x);
  }
  if (!look.label.empty()) {
    AddLine(element, camera, look.label, r.center(), look.labelSize * r.size.y,
            Faded(look.labelColor, element.color.a), out);
  }
}

void UiPainter::PaintText(const UiElement& element, const Camera* camera, UiDrawList& out) const {
  // A font size of 20 at canvas factor 2 and element scale 1.5 gives 60, in the units of
  // screenRect.
  const float height = static_cast<float>(element.text->fontSize) * element.canvas->ScaleFactor() *
                       ElementScale(element);
  AddLine(element, camera, element.text->text, element.screenRect.center(), height, element.color,
          out);
}

}  // namespace unpark
