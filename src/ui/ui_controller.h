#pragma once

// The front of the in-game HUD: the level-number text and the replay and skip buttons.
// A hidden button is switched off with its object, so it cannot be pressed; the slide in
// and out comes with the HUD's own animation. Both buttons start hidden: the start screen
// has neither.
//
// The static operations reach the scene's one HUD; without it they do nothing.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class GameObject;

class UIController final : public ComponentOf<UIController> {
 public:
  static const ComponentFields& Fields();
  static UIController* instance;

  // Scene data: the HUD's buttons; either may be missing.
  GameObject* replayButton = nullptr;
  GameObject* skipButton = nullptr;

  // The level-number text for level number `level`.
  static void SetLevel(int level);
  static void SetReplayButtonVisibility(bool isShown);
  static void SetSkipButtonVisibility(bool isShown);

  // What the HUD shows now: the level number of its text (−1 before the first), and the
  // two buttons.
  int ShownLevel() const { return shownLevel_; }
  bool IsReplayButtonShown() const { return replayShown_; }
  bool IsSkipButtonShown() const { return skipShown_; }

  void Awake() override;
  void Start() override { instance = this; }
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  static void Show(GameObject* button, bool& shownFlag, bool isShown);

  int shownLevel_ = -1;
  bool replayShown_ = false;
  bool skipShown_ = false;
};

}  // namespace unpark
