/*
 * Holds the setup shared by the derived canvases. AwakeCanvas adjusts the scaler at once but reads
 * the canvas size on the next frame, so CanvasWidth must not be relied on in the frame of
 * creation.
 */
#include "ui/ui_canvas_abstract.h"

#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

namespace unpark {

void UICanvasAbstract::AwakeCanvas() {
  SetupUIForScreenRatio();
  scene().tweens().NextFrame(
      [this] {
        const auto* rect =
            mainCanvas ? mainCanvas->gameObject().GetComponent<RectTransform>() : nullptr;
        if (rect) CanvasWidth = mainCanvas->Size().x;
      },
      &gameObject());
}

void UICanvasAbstract::SetupUIForScreenRatio() {
  if (!mainCanvasScaler || !mainCanvas) return;
  const Vec2 reference = mainCanvasScaler->referenceResolution;
  const Vec2 screen = mainCanvas->ScreenSize();
  // Keeps the ratio below from dividing by a zero height.
  if (screen.y <= 0.0f) return;
  // Compares width to height: a 1080 by 1920 reference gives 0.5625 and a 1536 by 2048 screen
  // 0.75, so the match becomes 1. Otherwise the scaler keeps its scene value.
  if (reference.x / reference.y < screen.x / screen.y) mainCanvasScaler->matchWidthOrHeight = 1.0f;
}

void UICanvasAbstract::RemapCanvas(const CloneMap& map) {
  map.Remap(mainCanvas);
  map.Remap(mainPanel);
  map.Remap(mainCanvasScaler);
}

std::vector<Field> UICanvasAbstract::CanvasFields() {
  return {field::Reference("mainCanvas", &UICanvasAbstract::mainCanvas),
          field::Reference("mainPanel", &UICanvasAbstract::mainPanel),
          field::Reference("mainCanvasScaler", &UICanvasAbstract::mainCanvasScaler)};
}

}  // namespace unpark
