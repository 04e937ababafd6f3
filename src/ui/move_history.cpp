#include "ui/move_history.h"

#include <algorithm>
#include <string>

#include "core/easing.h"
#include "environment/level_end_screens.h"
#include "flow/game_controller.h"
#include "input/car_guides.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/log/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "ui/number_of_tries.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// Positions read back from a parked car's transform match to well below this.
constexpr float kSameSpot = 1e-3f;

int LiveIndexOf(const MovableController* car) {
  const std::vector<MovableController*> live = car_guides::LiveCars();
  const auto at = std::find(live.begin(), live.end(), car);
  return at == live.end() ? -1 : static_cast<int>(at - live.begin());
}

// A move given back at a bonus stage may lift its out-of-moves panel.
void GiveBackBonusTry() {
  NumberOfTries* tries = NumberOfTries::Instance;
  if (tries == nullptr) return;
  ++tries->TriesForThisLevel;
  tries->RefreshText();
  LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment());
  if (tries->TriesForThisLevel > 0 && screens && screens->More_MovesPanel)
    screens->More_MovesPanel->SetActive(false);
}

}  // namespace

const ComponentFields& MoveHistory::Fields() {
  static const ComponentFields fields{
      field::Number("slideSeconds", &MoveHistory::slideSeconds).Positive(),
  };
  return fields;
}

MoveHistory* MoveHistory::Of(Scene& scene) {
  return scene.FindObjectOfType<MoveHistory>(true);
}

bool MoveHistory::CarRef::Alive() const {
  return car != nullptr && !lifetime.expired() && !car->gameObject().isDestroyed();
}

void MoveHistory::Awake() {
  if (auto* button = gameObject().GetComponent<Button>()) {
    button->onClick.push_back([this] { Undo(); });
  }
}

bool MoveHistory::Blocked() const {
  const LevelController* level = LevelController::instance;
  const UITouchHandler* touch = UITouchHandler::instance;
  return !UITouchHandler::Enabled() || GameController::WinStage() ||
         LevelController::CurrentLevel() == nullptr || LevelController::isReplaying() ||
         TutorialController::Active() || (level && level->isHammer_Flag) ||
         (touch && touch->isFlag()) || Sliding();
}

void MoveHistory::Undo() {
  if (Blocked()) return;
  if (car_guides::AnyCarUnderWay() || !underWay_.empty()) {
    pending_ = true;
    pendingMove_ = moveNumber_;
    return;
  }
  TakeBack();
}

void MoveHistory::Forget() {
  moves_.clear();
  underWay_.clear();
  pending_ = false;
  if (slide_.car) {
    if (slide_.car->gameObject().activeInHierarchy()) slide_.car->SetPosition(slide_.to);
    slide_ = {};
  }
}

void MoveHistory::Update() {
  StepSlide();
  Watch();
  // A level that loads, bounces in or ends starts the next one with no history.
  if (!UITouchHandler::Enabled() || LevelController::CurrentLevel() == nullptr ||
      LevelController::isReplaying()) {
    Forget();
    return;
  }
  if (pending_ && underWay_.empty() && !car_guides::AnyCarUnderWay()) {
    pending_ = false;
    // The move under way when undo was pressed is the one it meant; if it left, none.
    if (!moves_.empty() && moves_.back().number >= pendingMove_ && !Blocked()) TakeBack();
  }
}

bool MoveHistory::OnLot(const MovableController* car) const {
  return std::find(lot_.begin(), lot_.end(), car) != lot_.end();
}

const Vec3* MoveHistory::ParkedAt(const MovableController* car) const {
  for (const auto& [parked, at] : parked_) {
    if (parked == car) return &at;
  }
  return nullptr;
}

void MoveHistory::Watch() {
  car_guides::LotCars(lot_);
  // A car that left, was struck or went back to its pool takes its moves with it.
  std::erase_if(moves_,
                [this](const Move& move) { return !move.car.Alive() || !OnLot(move.car.car); });
  std::erase_if(underWay_, [this](const auto& entry) {
    return !entry.second.car.Alive() || !OnLot(entry.first);
  });
  parkedNow_.clear();
  for (MovableController* car : lot_) {
    if (car == slide_.car) continue;
    const bool underWay = car->isMoving() || car->isCollisionMovement();
    const Vec3* last = ParkedAt(car);
    if (underWay) {
      if (!underWay_.contains(car) && last != nullptr) {
        underWay_[car] = Move{{car, car->gameObject().lifetime()},
                              *last,
                              Vec3(0.0f),
                              ++moveNumber_,
                              GameController::IsBonusStage(GameController::CurrentLevelId())};
      }
      if (last != nullptr) parkedNow_.emplace_back(car, *last);
      continue;
    }
    if (const auto moved = underWay_.find(car); moved != underWay_.end()) {
      Move move = moved->second;
      underWay_.erase(moved);
      move.to = car->Position();
      // A car stopped where it stood has nothing to take back.
      if (glm::distance(move.to, move.from) > kSameSpot) {
        const auto at = std::upper_bound(
            moves_.begin(), moves_.end(), move.number,
            [](std::uint64_t number, const Move& kept) { return number < kept.number; });
        moves_.insert(at, move);
      }
    }
    parkedNow_.emplace_back(car, car->Position());
  }
  if (slide_.car) parkedNow_.emplace_back(slide_.car, slide_.to);
  parked_.swap(parkedNow_);
}

void MoveHistory::TakeBack() {
  if (moves_.empty()) {
    Debug::Log("Undo: no move to take back");
    return;
  }
  const Move move = moves_.back();
  moves_.pop_back();
  MovableController* car = move.car.car;
  // Only a car standing where its move left it goes back; anything else means the lot
  // changed in a way the history did not see, and it starts again from here.
  if (!move.car.Alive() || !LevelObjectsSpawner::IsLive(car) || car->IsFinishing() ||
      glm::distance(car->Position(), move.to) > kSameSpot) {
    Forget();
    Debug::Log("Undo: the lot changed; no move to take back");
    return;
  }
  slide_ = {car, move.to, move.from, 0.0f};
  if (move.bonusTry) GiveBackBonusTry();
  Debug::Log("Undo car " + std::to_string(LiveIndexOf(car)));
}

void MoveHistory::StepSlide() {
  MovableController* car = slide_.car;
  if (car == nullptr) return;
  // A car swiped during its slide drives from where it is, the slide forgotten.
  if (!LevelObjectsSpawner::IsLive(car) || !car->gameObject().activeInHierarchy() ||
      car->isMoving() || car->IsFinishing()) {
    slide_ = {};
    return;
  }
  slide_.elapsed += scene().time().deltaTime();
  const float t = std::min(1.0f, slide_.elapsed / slideSeconds);
  if (t >= 1.0f) {
    car->SetPosition(slide_.to);
    slide_ = {};
    return;
  }
  car->SetPosition(slide_.from + (slide_.to - slide_.from) * Evaluate(Ease::QuadOut, t));
}

}  // namespace unpark
