/*
 * Keeps a scene's screen size and safe area consistent: sizes are never negative, a resize resets
 * the safe area, and a new safe area is cut to the screen.
 */
#include "platform/ui/screen.h"

#include <algorithm>
#include <memory>

#include "platform/scene/scene.h"

namespace unpark {

Screen* Screen::Of(const Scene& scene) {
  return scene.FindService<Screen>();
}

Screen& Screen::AddTo(Scene& scene) {
  if (Screen* existing = Of(scene)) return *existing;
  return scene.AddService<Screen>(std::make_unique<Screen>());
}

void Screen::SetSize(Vec2 size) {
  size_ = glm::max(size, Vec2(0.0f));
  safeArea_ = {{0.0f, 0.0f}, size_};
}

void Screen::SetSafeArea(UiRect area) {
  const Vec2 min = glm::clamp(area.min, Vec2(0.0f), size_);
  // Clamping from `min` up keeps the size from going negative.
  const Vec2 max = glm::clamp(area.max(), min, size_);
  safeArea_ = {min, max - min};
}

}  // namespace unpark
