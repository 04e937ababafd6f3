/*
 * Turns a press of the hint button into a pulsing car and a moving arrow, in two stages. ShowHint
 * only raises `pending_`; Update passes the request to Answer once the lot stands still, and
 * Answer asks `planner`, takes the price and calls Show. While a hint stands, Update compares the
 * lot with the print Show took and either pulses or clears. Clear undoes what Show set up, so a
 * change to one needs its match in the other.
 */
#include "ui/hint_controller.h"

#include <cmath>
#include <numbers>
#include <string>

#include "flow/game_controller.h"
#include "input/car_guides.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/move_history.h"
#include "vehicles/movable_controller.h"

namespace unpark {

const ComponentFields& HintController::Fields() {
  using H = HintController;
  // `pulseSeconds` must be above zero because Pulse divides by it.
  static const ComponentFields fields{
      field::Int("price", &H::price).NonNegative(),
      field::Int("searchStates", &H::searchStates).Positive(),
      field::Number("pulseScale", &H::pulseScale).NonNegative(),
      field::Number("pulseSeconds", &H::pulseSeconds).Positive(),
      field::Number("arrowReach", &H::arrowReach).NonNegative(),
      field::Reference("arrowCanvas", &H::arrowCanvas),
      field::Reference("arrowLeft", &H::arrowLeft),
      field::Reference("arrowUp", &H::arrowUp),
      field::Reference("arrowRight", &H::arrowRight),
      field::Reference("arrowDown", &H::arrowDown),
      field::Reference("noWinPanel", &H::noWinPanel),
      field::Reference("noWinUndoButton", &H::noWinUndoButton),
  };
  return fields;
}

HintController* HintController::Of(Scene& scene) {
  return scene.FindObjectOfType<HintController>(true);
}

void HintController::RemapReferences(const CloneMap& map) {
  map.Remap(arrowCanvas);
  map.Remap(arrowLeft);
  map.Remap(arrowUp);
  map.Remap(arrowRight);
  map.Remap(arrowDown);
  map.Remap(noWinPanel);
  map.Remap(noWinUndoButton);
}

void HintController::Awake() {
  if (auto* button = gameObject().GetComponent<Button>()) {
    button->onClick.push_back([this] { ShowHint(); });
  }
  if (noWinUndoButton) {
    noWinUndoButton->onClick.push_back([this] {
      if (noWinPanel) noWinPanel->SetActive(false);
      if (MoveHistory* history = MoveHistory::Of(scene())) history->Undo();
    });
  }
  HideArrows();
}

void HintController::OnDisable() {
  // Without this a car caught in mid-pulse would keep its enlarged scale, since Update no longer
  // runs to change it.
  Clear();
}

bool HintController::Blocked() const {
  const LevelController* level = LevelController::instance;
  return !UITouchHandler::Enabled() || GameController::WinStage() ||
         LevelController::CurrentLevel() == nullptr || LevelController::isReplaying() ||
         TutorialController::Active() || (level && level->isHammer_Flag) ||
         car_guides::LotCars().empty();
}

void HintController::ShowHint() {
  if (Blocked()) return;
  if (price > 0 && GameController::Total_CoinsCount() < price) {
    Debug::Log("Hint: not enough coins");
    return;
  }
  pending_ = true;
}

std::optional<HintAdvice> HintController::Shown() const {
  return shown_;
}

// Positions in the order LotCars gives them, compared exactly in Update. A car that drops out of
// the list changes the length, which counts as a change too.
std::vector<Vec3> HintController::LotPrint() const {
  std::vector<Vec3> print;
  for (const MovableController* car : car_guides::LotCars()) print.push_back(car->Position());
  return print;
}

void HintController::Update() {
  if (shown_) {
    // The hint holds until the lot changes: a car drives, slides back, leaves or is struck.
    const bool changed = car_guides::AnyCarUnderWay() || LotPrint() != print_;
    if (changed || Blocked() || car_ == nullptr || !car_->gameObject().activeInHierarchy()) {
      Clear();
    } else {
      Pulse();
    }
  }
  if (!pending_) return;
  if (Blocked()) {
    // A waiting request that becomes blocked is dropped, so no hint pops up later when the block
    // lifts.
    pending_ = false;
    return;
  }
  const MoveHistory* history = MoveHistory::Of(scene());
  // `pending_` stays set here, so the next Update tries again.
  if (car_guides::AnyCarUnderWay() || (history && history->Sliding())) return;
  pending_ = false;
  Answer();
}

void HintController::Answer() {
  // Must run before Show, which saves the car's current scale as its rest scale. If the same car
  // were hinted again in mid-pulse without this, the enlarged scale would be saved and the car
  // would stay too large.
  Clear();
  if (!planner) return;
  const HintAdvice advice = planner(searchStates);
  const std::vector<MovableController*> live = car_guides::LiveCars();
  if (advice.kind == HintAdvice::Kind::kUnknown) {
    Debug::Log("Hint: no move found");
    return;
  }
  // kUnknown has already returned, so a search that settles nothing is free, while the no-win
  // verdict below is charged like a move.
  if (price > 0) {
    GameController::SetTotal_CoinsCount(GameController::Total_CoinsCount() - price);
  }
  if (advice.kind == HintAdvice::Kind::kNoWin) {
    Debug::Log("Hint: no win from here");
    if (noWinPanel) noWinPanel->SetActive(true);
    return;
  }
  if (advice.car < 0 || advice.car >= static_cast<int>(live.size())) return;
  Show(advice, *live[static_cast<std::size_t>(advice.car)]);
}

void HintController::Show(const HintAdvice& advice, MovableController& car) {
  shown_ = advice;
  car_ = &car;
  print_ = LotPrint();
  elapsed_ = 0.0f;
  if (car.collidablePart) restScale_ = car.collidablePart->localScale();
  if (RectTransform* arrow = ArrowFor(advice.direction)) arrow->gameObject().SetActive(true);
  Debug::Log("Hint car " + std::to_string(advice.car) + " " +
             std::string(car_guides::DirectionName(advice.direction)));
  // Places the arrow in the frame it becomes visible, instead of leaving it where an earlier hint
  // put it.
  Pulse();
}

void HintController::Clear() {
  // The scale goes back before `car_` is dropped, as that pointer is the way to the car. With no
  // hint standing `car_` is null and this step is skipped.
  if (car_ && car_->collidablePart) car_->collidablePart->SetLocalScale(restScale_);
  car_ = nullptr;
  shown_.reset();
  print_.clear();
  HideArrows();
}

RectTransform* HintController::ArrowFor(SwipeDirection direction) const {
  return car_guides::ForDirection(direction, arrowLeft, arrowUp, arrowRight, arrowDown);
}

void HintController::HideArrows() {
  for (RectTransform* arrow : {arrowLeft, arrowUp, arrowRight, arrowDown}) {
    if (arrow) arrow->gameObject().SetActive(false);
  }
}

void HintController::Pulse() {
  if (!shown_ || car_ == nullptr) return;
  elapsed_ += scene().time().deltaTime();
  // The phase runs smoothly from 0 to 1 and back in one `pulseSeconds`. With 0.7 s it is 0 at the
  // start, 0.5 at 0.175 s and 1 at 0.35 s; there a `pulseScale` of 0.15 gives 1.15 times the rest
  // scale, and an `arrowReach` of 0.8 becomes 1.2.
  const float phase =
      0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * elapsed_ / pulseSeconds);
  // Scales from the saved rest scale, not the current one, or the growth would pile up frame after
  // frame.
  if (car_->collidablePart)
    car_->collidablePart->SetLocalScale(restScale_ * (1.0f + pulseScale * phase));
  RectTransform* arrow = ArrowFor(shown_->direction);
  if (arrow == nullptr || arrowCanvas == nullptr) return;
  // The arrow nudges the way the car should go, in time with the pulse.
  const Vec3 at =
      car_guides::BeyondEnd(*car_, shown_->direction, arrowReach * (1.0f + phase * 0.5f));
  if (const std::optional<Vec2> point = car_guides::CanvasPoint(*arrowCanvas, at))
    arrow->SetAnchoredPosition(*point);
}

}  // namespace unpark
