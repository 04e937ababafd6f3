#pragma once

// The front of the screen-space interface: the full-screen black fade (from black when
// the scene starts, through black around an action), the safe-area offset of the screen,
// and the HUD's level label and sliding buttons.
//
// It registers at creation, not at scene start: the game controller's own start shows the
// saved level and its label, whichever component starts first. The static operations
// reach the scene's one UIController; without it they do nothing.

#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Canvas;
class GameUIController;
class Image;
class Scene;

class UIController final : public ComponentOf<UIController> {
 public:
  static const ComponentFields& Fields();
  static constexpr float kFadeInFromBlack = 0.5f;
  static constexpr float kFadeThroughBlack = 0.3f;

  static UIController* instance;

  // Scene data.
  Image* blackFadePanel = nullptr;
  Canvas* blackFadeCanvas = nullptr;
  GameUIController* gameUI = nullptr;

  static void SetLevel(int level);
  static void SetReplayButtonVisibility(bool isShown);
  static void SetSkipButtonVisibility(bool isShown);
  // Fades to black, runs `action` out of sight, fades back.
  static void DoHidden(std::function<void()> action);
  // As above, each way taking `fade_seconds`.
  static void DoHidden(std::function<void()> action, float fade_seconds);
  // Whether the black fade is on screen (a fade is running or the screen is black).
  static bool FadeShown();
  // The screen's unsafe height in pixels (top and bottom together); 0 on a screen that is
  // safe everywhere, or without a screen.
  static float SafeAreaTopOffset(const Scene& scene);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  static GameUIController* GameUI();
  void BlackFadeOut();
  void SetFadeShown(bool shown);
};

}  // namespace unpark
