/*
 * Works out a canvas's size in its own units from the current screen. Size divides the pixels of
 * ScreenSize by ScaleFactor, which in turn hands ScreenSize to the CanvasScaler on the same
 * object. Nothing is cached, so a change of screen or scaler shows on the next call. A world-space
 * canvas leaves the screen out: its factor is 1 and its size comes from its own RectTransform, or
 * is zero without one.
 */
#include "platform/ui/canvas.h"

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace unpark {

Vec2 Canvas::ScreenSize() const {
  const Screen* screen = Screen::Of(scene());
  return screen ? screen->size() : Screen::kDefaultSize;
}

float Canvas::ScaleFactor() const {
  if (renderMode == RenderMode::kWorldSpace) return 1.0f;
  const auto* scaler = gameObject().GetComponent<CanvasScaler>();
  return scaler ? scaler->ScaleFactor(ScreenSize()) : 1.0f;
}

Vec2 Canvas::Size() const {
  if (renderMode == RenderMode::kWorldSpace) {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->sizeDelta : Vec2(0.0f);
  }
  // A 540 x 960 screen with a default scaler has factor 0.5, so the canvas measures 1080 x 1920
  // units.
  return ScreenSize() / ScaleFactor();
}

// ---- Scene data ----

const ComponentFields& Canvas::Fields() {
  static const ComponentFields fields{
      field::Text<Canvas>("renderMode",
                          [](Canvas& canvas, const std::string& mode) {
                            canvas.renderMode = mode == "world" ? RenderMode::kWorldSpace
                                                                : RenderMode::kScreenSpace;
                          })
          .Must([](const std::string& mode) { return mode == "screen" || mode == "world"; },
                "a render mode is \"screen\" or \"world\""),
      field::Int("sortingOrder", &Canvas::sortingOrder),
  };
  return fields;
}

void Canvas::OnAttach() {
  scene().Register(*this);
}

}  // namespace unpark
