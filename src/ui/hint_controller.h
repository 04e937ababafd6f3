#pragma once

// The hint: the HUD's hint button shows the next move of a shortest win from the lot as
// it stands. The car pulses and an arrow beside it points the way, until a car on the lot
// moves (a swipe, a tap-move, an undo), a car is struck or the level ends. When the search
// has been through every position swipes can reach from here and none wins, it says so
// instead and offers undo (boosters aside: the hammer may still clear the way).
//
// The price is scene data, in coins: 0 (free) unless the scene gives another. A hint is
// paid only when it answers (a move or the verdict that none wins); without enough coins
// the button does nothing but say so in the log.
//
// Pressed while a car on the lot is still under way, the hint waits for the lot to stand
// still. It does nothing while input is closed, while the win panel is up, in hammer mode,
// and while the tutorial runs (its pointer already shows the one move it allows).
//
// The search is the lot solver's, handed in by whoever builds the scene as `planner`:
// the game's own code knows nothing of it. `searchStates` bounds it; a lot too large to
// settle within it, or one whose only wins wait on a moving barrier, gets no hint.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "input/swipe_direction.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Button;
class Canvas;
class GameObject;
class MovableController;
class RectTransform;

// What the solver makes of the lot as it stands.
struct HintAdvice {
  enum class Kind { kMove, kNoWin, kUnknown };
  Kind kind = Kind::kUnknown;
  int car = -1;  // the live index of the car to move
  SwipeDirection direction = SwipeDirection::Top;
};

class HintController final : public ComponentOf<HintController> {
 public:
  static const ComponentFields& Fields();
  using Planner = std::function<HintAdvice(int maxStates)>;

  // Scene data.
  int price = 0;                  // coins a hint costs
  int searchStates = 400000;      // positions the search may store before it gives up
  float pulseScale = 0.15f;       // how much larger the car grows at the top of a pulse
  float pulseSeconds = 0.7f;      // one pulse
  float arrowReach = 0.8f;        // world units beyond the car's end where the arrow stands
  Canvas* arrowCanvas = nullptr;  // the overlay the arrows are drawn on
  // One arrow per direction, by the swipe they show: left, up, right, down.
  RectTransform* arrowLeft = nullptr;
  RectTransform* arrowUp = nullptr;
  RectTransform* arrowRight = nullptr;
  RectTransform* arrowDown = nullptr;
  GameObject* noWinPanel = nullptr;  // "no way out from here", with its undo button
  Button* noWinUndoButton = nullptr;

  Planner planner;

  // The hint of `scene`, or null.
  static HintController* Of(Scene& scene);

  // The hint button.
  void ShowHint();
  // The move shown now: its live car index and direction; none when no hint stands.
  std::optional<HintAdvice> Shown() const;
  bool Pending() const { return pending_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool Blocked() const;
  void Answer();
  void Show(const HintAdvice& advice, MovableController& car);
  void Clear();
  // The lot's cars and where they stand: a hint holds while this does not change.
  std::vector<Vec3> LotPrint() const;
  RectTransform* ArrowFor(SwipeDirection direction) const;
  void HideArrows();
  void Pulse();

  bool pending_ = false;
  std::optional<HintAdvice> shown_;
  MovableController* car_ = nullptr;
  Vec3 restScale_{1.0f};
  float elapsed_ = 0.0f;
  std::vector<Vec3> print_;
};

}  // namespace unpark
