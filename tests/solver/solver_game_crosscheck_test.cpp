// Plays the solver's line of every shipped level through the game itself (real pointer
// events, real physics) and checks that the game and the solver's model agree after every
// swipe.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/game_controller.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_objects_spawner.h"
#include "levels/level_set.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "solver/lot_solver.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kPlainLevelNumber = 12;

class SolverGameCrossCheck {
 public:
  SolverGameCrossCheck(int level_index, const LevelSet& set) : index_(level_index), set_(set) {}

  // Empty when the game followed the model all the way to the win; else what went wrong.
  std::string Play() {
    // The bonus menu's own levels lie past the sequence; they are started from the menu
    // at a plain level number, without a move budget.
    const bool from_menu = index_ > GameController::kLastLevelNumber;
    const int number = from_menu ? kPlainLevelNumber : index_;
    store_.SetString("settings_current_level_id", std::to_string(number));
    store_.SetString("settings_actual_level_id", std::to_string(number));
    // A player reaches a bonus stage with every earlier stage won, and its move budget
    // follows that count.
    store_.SetString("settings_current_bonus_level_id", std::to_string(BonusStagesBefore(number)));
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, store_);
    if (!build_.ok()) return "the game does not build";
    // The game's own records: the cars keep copies of them.
    const Level& level = *game().assets().levelDatabase.GetLevel(index_);
    std::vector<std::string> errors;
    const std::optional<LotModel> model = set_.Model(level, errors);
    if (!model) return "the level cannot be modelled";
    const SolveResult solution = LotSolver::Solve(*model);
    if (!solution.solved) return "the solver finds no win";

    LogCapture log;
    std::ostringstream out;
    ScriptRunner runner(game(), log, out);
    runner.RunSeconds(2.0f);
    if (!game().PressButton("play")) return "play cannot be pressed";
    if (!runner.WaitForPlayableLevel(5.0f)) return "the level never opens";
    if (from_menu) {
      // As a player who opens the menu in the middle of a level.
      UnlockBonusLevels* menu = game().scene().FindObjectOfType<UnlockBonusLevels>();
      if (!menu) return "the scene has no bonus menu";
      menu->OnClick_LoadLevel(index_);
      runner.RunSeconds(2.0f);
      if (!runner.WaitForPlayableLevel(5.0f)) return "the menu's level never opens";
    }
    if (!from_menu && GameController::ActualLevelId() != index_) return "another level is played";
    if (game().LiveCarCount() != model->CarCount()) return "another level is played";

    LotState state = model->Start();
    for (std::size_t i = 0; i < solution.moves.size(); ++i) {
      const LotMove move = solution.moves[i];
      const std::string at = "swipe " + std::to_string(i + 1) + " (car " +
                             std::to_string(move.car) + " " + model->SwipeName(move) + "): ";
      MovableController* car = LiveCarOf(level, move.car);
      if (!car) return at + "the car is not on the lot";
      if (!runner.Swipe(LiveIndex(car), Direction(*model, move))) return at + "cannot swipe";
      model->Apply(state, move);
      if (!Wait(
              [&] {
                return car->IsFinishing() || !LiveCarOf(level, move.car) ||
                       (!car->isMoving() && !car->isCollisionMovement());
              },
              5.0f))
        return at + "the car never stops";
      // Leaving cars get out of the way before the next swipe.
      if (!Wait([&] { return !AnyCarFinishing(); }, 20.0f)) return at + "a car never leaves";
      if (std::string wrong = Compare(level, *model, state); !wrong.empty()) return at + wrong;
    }
    if (game().LiveCarCount() != 0) return "cars are left after the last swipe";
    if (!GameController::WinStage()) return "the level is not won";
    return "";
  }

 private:
  GameScene& game() { return *build_.scene; }

  static int BonusStagesBefore(int level_number) {
    int stages = 0;
    for (const int stage : {10, 21, 32}) stages += stage < level_number ? 1 : 0;
    return stages;
  }

  bool Wait(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * kFramesPerSecond); ++frame) {
      if (done()) return true;
      game().RunFrame();
    }
    return done();
  }

  static bool AnyCarFinishing() {
    for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
      if (LevelObjectsSpawner::GetCar(i)->IsFinishing()) return true;
    }
    return false;
  }

  // Cars are told apart by their placement record, which no two cars share.
  static MovableController* LiveCarOf(const Level& level, int record) {
    for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
      MovableController* car = LevelObjectsSpawner::GetCar(i);
      if (car->Data() == level.movableObjects[static_cast<std::size_t>(record)]) return car;
    }
    return nullptr;
  }

  static int LiveIndex(const MovableController* car) {
    for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
      if (LevelObjectsSpawner::GetCar(i) == car) return i;
    }
    return -1;
  }

  static ScreenDirection Direction(const LotModel& model, LotMove move) {
    const Vec2Int world = model.WorldDirection(move);
    if (world.x != 0) return world.x > 0 ? ScreenDirection::kRight : ScreenDirection::kLeft;
    return world.y > 0 ? ScreenDirection::kUp : ScreenDirection::kDown;
  }

  static std::string Compare(const Level& level, const LotModel& model, const LotState& state) {
    std::string wrong;
    for (int c = 0; c < model.CarCount(); ++c) {
      const std::uint8_t place = state[static_cast<std::size_t>(c)];
      const MovableController* car = LiveCarOf(level, c);
      if (place == LotModel::kGone) {
        if (car) wrong += "car " + std::to_string(c) + " should have left; ";
        continue;
      }
      if (!car) {
        wrong += "car " + std::to_string(c) + " left but should stand on the lot; ";
        continue;
      }
      const Vec2Int expected = model.AnchorAt(c, place);
      const Vec2Int cell = GameScene::CellOf(*car, model.Height());
      const Vec3 at = car->Position();
      if (cell != expected) {
        wrong += "car " + std::to_string(c) + " stands at cell (" + std::to_string(cell.x) + ", " +
                 std::to_string(cell.y) + "), position (" + std::to_string(at.x) + ", " +
                 std::to_string(at.z) + "), not at (" + std::to_string(expected.x) + ", " +
                 std::to_string(expected.y) + "); ";
      }
    }
    return wrong;
  }

  int index_;
  const LevelSet& set_;
  MemoryPreferenceStore store_;
  GameSceneBuild build_;
};

TEST(SolverGameCrossCheckTest, EveryShippedLevelIsWonAlongTheSolversLine) {
  const LevelSet set = LevelSet::Load(UNPARK_DEFAULT_ASSETS);
  ASSERT_NE(set.Database(), nullptr);
  for (int index = 0; index < set.Database()->LevelsCount(); ++index) {
    SolverGameCrossCheck check(index, set);
    const std::string wrong = check.Play();
    EXPECT_EQ(wrong, "") << "level " << index;
  }
}

}  // namespace
}  // namespace unpark
