#pragma once

// The in-game HUD: the replay and skip buttons that slide in and out, the level label, a
// coin-count text and the developer panel with its level jumps.
//
// A slide always starts from wherever the button is, so asking twice for the same side
// ends at the same place without a jump. A button on its way out stops taking presses at
// once, and one on its way in takes them at once: the flow decides whether it can be
// pressed, the slide only shows it.
//
// The level label, once the sequence has gone back after its last level, counts on from
// the number stored under "DummyText" (33 at the wrap) instead of showing the repeated
// level's own number. It counts once for every level number it is shown for, so a
// restart keeps its number, and a stored number of 33 or more means the wrap happened.
// The level number it was counted for is stored with it, so a relaunch on the same level
// shows the number the player last saw, and one after a win counts on.

#include "core/types.h"
#include "platform/scene/component_fields.h"
#include "ui/ui_canvas_abstract.h"

namespace unpark {

class Button;
class GameObject;
class PreferenceStore;
class RectTransform;
class Text;

class GameUIController final : public ComponentOf<GameUIController, UICanvasAbstract> {
 public:
  static const ComponentFields& Fields();

  static constexpr Vec2 kReplayShown{0.0f, 470.0f};
  static constexpr Vec2 kReplayHidden{200.0f, 470.0f};
  static constexpr Vec2 kSkipShown{0.0f, 470.0f};
  static constexpr Vec2 kSkipHidden{-200.0f, 470.0f};
  static constexpr float kSlideDuration = 0.5f;

  // Scene data.
  RectTransform* safeAreaPanel = nullptr;
  Button* replayButton = nullptr;
  Button* skipButton = nullptr;
  ::unpark::Text* levelText = nullptr;
  ::unpark::Text* coinsAmountText = nullptr;
  RectTransform* devPanel = nullptr;

  void Show() override {}
  void Hide() override {}

  void SetLevelText(int level);
  void SetReplayButtonVisibility(bool isShown);
  void SetSkipButtonVisibility(bool isShown);
  void SetCoinsAmount(int coinsAmount);
  // The developer panel waits hidden in the scene; a developer's build of the game shows it.
  void ShowDevPanel();

  // Button handlers.
  void ReplayButton();
  void Skip_Level();
  void FirstLevelButton();
  void PreviousLevel();
  void NextLevelButton();
  void HideButton();

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Slide(Button* button, Vec2 to, bool shown);
  // The number the label shows after the wrap for level number `level`.
  int WrappedLabelNumber(int level);
  static int CountedLevel(const PreferenceStore& raw, int count, int level);

  // The level number the wrapped label last counted for; -1 before the first.
  int wrappedLabelLevel_ = -1;
};

}  // namespace unpark
