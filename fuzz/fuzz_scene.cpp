// The shipped game played by random fingers: an input is the saved level to start from and
// a list of steps (button presses, presses, drags and releases anywhere, swipes and taps on
// cars, the phone's Back, going to the background and back, runs of frames). After every
// frame the lot must hold together: no two cars at rest on the lot share a cell, no car at
// rest stands off the lot unless it is leaving, the cars in the scene are those the field
// lists, and the coin balances stay within what a count may hold.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/grid.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "fuzz_support.h"
#include "game/game_scene.h"
#include "game/script.h"
#include "level/level_numbers.h"
#include "level/level_objects_spawner.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "vehicles/movable_controller.h"

namespace unpark::fuzz {
namespace {

// Bounds one input's run: forty seconds of game time, a level or two with their adverts.
constexpr int kMaxSteps = 64;
constexpr int kMaxFrames = 2400;

std::string CellText(Vec2Int cell) {
  return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

void CheckLot(GameScene& game) {
  const Vec2Int size = game.LevelSize();
  std::set<std::pair<int, int>> taken;
  for (const PlannerCar& car : game.PlannerCars()) {
    if (car.finishing || car.moving) continue;
    const std::string which = "car " + std::to_string(car.index) + " at " + CellText(car.cell);
    if (!FootprintRect(car.size, car.cell, car.angle).Inside(size)) {
      Broken(which + " stands off the lot of " + CellText(size) + " and is not leaving");
    }
    for (Vec2Int cell : FootprintCells(car.size, car.cell, car.angle, size.y)) {
      if (!taken.insert({cell.x, cell.y}).second) {
        Broken(which + " shares the cell " + CellText(cell) + " with another car at rest");
      }
    }
  }
}

// A car that has reached the edge drives off on its own, and once gone it leaves the
// field's list and waits at the road's end, off the lot, until the level is cleared. Any
// other car in the scene is on the field.
void CheckLiveCars(GameScene& game) {
  const Vec2Int size = game.LevelSize();
  int inScene = 0;
  for (const MovableController* car : game.scene().FindObjectsOfType<MovableController>()) {
    if (car->IsFinishing()) continue;
    const bool listed = LevelObjectsSpawner::IsLive(car);
    const Vec2Int kind =
        car->Data().MovableObject() ? car->Data().MovableObject()->Size() : Vec2Int{1, 1};
    const Vec2Int cell = GameScene::CellOf(*car, size.y);
    const bool onLot = FootprintRect(kind, cell, car->Data().Angle()).Inside(size);
    if (!listed && onLot) {
      Broken("the car \"" + car->gameObject().name() + "\" at " + CellText(cell) +
             " is on the lot but not on the field");
    }
    inScene += listed ? 1 : 0;
  }
  int onField = 0;
  for (const PlannerCar& car : game.PlannerCars()) onField += car.finishing ? 0 : 1;
  if (inScene != onField) {
    Broken("the scene has " + std::to_string(inScene) + " listed cars not leaving, the field " +
           std::to_string(onField));
  }
}

void CheckCoins() {
  for (const auto& [name, coins] :
       {std::pair{"Total_CoinsCount", GameController::Total_CoinsCount()},
        std::pair{"CoinsCount", GameController::CoinsCount()}}) {
    if (coins < 0 || coins > GameSettingsPrefs::kMaxCount) {
      Broken(std::string(name) + " is " + std::to_string(coins));
    }
  }
}

class Player {
 public:
  Player(GameScene& game, InputBytes& input) : game_(game), input_(input) {}

  void Play() {
    // The start screen's zoom, then into the first level: most of what can go wrong is there.
    Frames(120);
    game_.PressButton("play");
    Frames(60);
    for (int step = 0; step < kMaxSteps && !input_.empty() && frames_ < kMaxFrames; ++step) {
      Step();
    }
  }

 private:
  void Frame() {
    game_.RunFrame();
    ++frames_;
    CheckLot(game_);
    CheckLiveCars(game_);
    CheckCoins();
  }
  void Frames(int count) {
    for (int i = 0; i < count && frames_ < kMaxFrames; ++i) Frame();
  }
  Vec2 AnyPoint() {
    const Vec2 screen = game_.ScreenSize();
    return {input_.Unit() * screen.x, input_.Unit() * screen.y};
  }
  std::optional<Vec2> ACar() { return game_.CarScreenPoint(input_.Below(game_.LiveCarCount())); }

  void Swipe() {
    const std::optional<Vec2> at = ACar();
    if (!at) return;
    const Vec2 toward = ScreenDirectionVector(static_cast<ScreenDirection>(input_.Below(4)));
    game_.PointerDown(*at);
    Frame();
    for (int i = 1; i <= 4; ++i) {
      game_.PointerDrag(*at + toward * (30.0f * static_cast<float>(i)));
      Frame();
    }
    game_.PointerUp(*at + toward * 120.0f);
    Frame();
  }

  void Step() {
    switch (input_.Below(10)) {
      case 0: {
        const std::vector<std::string> names = game_.ButtonNames();
        if (!names.empty())
          game_.PressButton(
              names[static_cast<std::size_t>(input_.Below(static_cast<int>(names.size())))]);
        Frame();
        break;
      }
      case 1:
      case 2:
        Swipe();
        break;
      case 3:
        game_.PointerDown(AnyPoint());
        Frame();
        break;
      case 4:
        game_.PointerDrag(AnyPoint());
        Frame();
        break;
      case 5:
        game_.PointerUp(AnyPoint());
        Frame();
        break;
      case 6:
        Frames(1 + input_.Below(240));
        break;
      case 7:
        game_.Back();
        Frame();
        break;
      case 8:
        game_.AppBackground();
        Frames(input_.Below(4));
        game_.AppForeground();
        Frame();
        break;
      default:
        if (const std::optional<Vec2> at = ACar()) {
          game_.PointerDown(*at);
          game_.PointerUp(*at);
        }
        Frame();
        break;
    }
  }

  GameScene& game_;
  InputBytes& input_;
  int frames_ = 0;
};

}  // namespace
}  // namespace unpark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace unpark;
  using namespace unpark::fuzz;
  InputBytes input(data, size);
  // The first byte picks the saved level to start from, so later lots get played too.
  MemoryPreferenceStore store;
  const std::string level = std::to_string(input.Below(kPlayedLevelNumbers));
  store.SetString(std::string(GameSettingsPrefs::PREFS_PREFIX) +
                      std::string(GameSettingsPrefs::CURRENT_LEVEL_ID_KEY),
                  level);
  store.SetString(std::string(GameSettingsPrefs::PREFS_PREFIX) +
                      std::string(GameSettingsPrefs::ACTUAL_LEVEL_ID_KEY),
                  level);
  GameSceneBuild build = GameScene::Build(ShippedAssets(), store);
  if (!build.ok()) Broken("the shipped assets do not build");
  Player(*build.scene, input).Play();
  return 0;
}
