#pragma once

// The base of the HUD's canvases: it fits the canvas scaler to the screen's shape and
// measures the canvas's width a frame after creation, once the layout has settled.
// A derived canvas runs `AwakeCanvas` first in its own creation step.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Canvas;
class CanvasScaler;
class RectTransform;

class UICanvasAbstract : public Component {
 public:
  ::unpark::Canvas* Canvas() const { return mainCanvas; }
  RectTransform* Panel() const { return mainPanel; }
  ::unpark::CanvasScaler* CanvasScaler() const { return mainCanvasScaler; }

  virtual void Show() = 0;
  virtual void Hide() = 0;

  // Scene data.
  ::unpark::Canvas* mainCanvas = nullptr;
  RectTransform* mainPanel = nullptr;
  ::unpark::CanvasScaler* mainCanvasScaler = nullptr;

 protected:
  UICanvasAbstract() = default;
  UICanvasAbstract(const UICanvasAbstract&) = default;

  // The fields every HUD canvas reads, for a derived table to start with.
  static std::vector<Field> CanvasFields();

  void AwakeCanvas();
  // On a screen wider than the reference, the canvas matches the screen's height, so
  // nothing tall is cut off.
  void SetupUIForScreenRatio();
  void RemapCanvas(const CloneMap& map);

  // The canvas's width in canvas units; 0 until the frame after creation.
  float CanvasWidth = 0.0f;
};

}  // namespace unpark
