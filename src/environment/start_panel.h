#pragma once

// The start panel over the field: a canvas of 100 units per grid cell with the title and
// the pulsing tap-to-play text. It is shown after the camera's start-up zoom: the title
// fades in, then input opens and the text grows in and pulses for as long as the panel is
// up. When play begins the field fades it out.

#include <optional>

#include "core/easing.h"
#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
struct Level;

class EnvironmentStartPanel final : public ComponentOf<EnvironmentStartPanel> {
 public:
  static const ComponentFields& Fields();
  static constexpr float kTitleFade = 0.5f;
  static constexpr float kTextGrowIn = 2.0f;

  // Scene data: the canvas and its parts; any may be missing.
  Canvas* startCanvas = nullptr;
  CanvasGroup* startCanvasGroup = nullptr;
  RectTransform* startCanvasRect = nullptr;
  Image* titleImage = nullptr;
  Text* tapToPlayText = nullptr;
  // The canvas's place over the lot (see lot_anchor.h); none keeps the scene's.
  std::optional<Vec3> lotAnchor;
  // Scene data: the pulse.
  float growthDuration = 0.6f;
  float shrinkageDuration = 0.6f;
  float growthScale = 1.1f;
  float shrinkageScale = 0.9f;
  Ease growthEasing = Ease::SineInOut;
  Ease shrinkageEasing = Ease::SineInOut;

  // Sizes the panel for `level`, fully opaque.
  void Init(const Level& level);
  // Takes over another panel's state: shown or not, sizes, alpha and font size.
  void Init(const EnvironmentStartPanel& other);
  void ShowStartPanel();
  void FadeOut(float blendDuration);

  void RemapReferences(const CloneMap& map) override;

 private:
  bool PanelActive() const;
  void GrowIn();
  Routine Pulse();
};

}  // namespace unpark
