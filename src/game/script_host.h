#pragma once

// What a script (and the headless demo) can do to a running game. The game scene
// implements it; tests drive the script runner with a fake.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace unpark {

// What a script (and the headless demo) can do to a running game.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual void RunFrame() = 0;  // one frame of 1/60 s game time
  virtual std::vector<std::string> ButtonNames() const = 0;
  // Through the UI event system; false if unknown.
  virtual bool PressButton(std::string_view name) = 0;
  // The phone's Back (Esc in a window): true while the game goes on, false when it asks
  // to be left.
  virtual bool Back() = 0;
  virtual void PointerDown(Vec2 screen) = 0;  // queued; delivered in the next frame's input phase
  virtual void PointerDrag(Vec2 screen) = 0;
  virtual void PointerUp(Vec2 screen) = 0;
  // The player's zoom (a pinch or the wheel): `factor` times closer about `focus`, and a
  // two-finger pan by `delta` pixels. A game without a zoomable view ignores them.
  virtual void Zoom(float factor, Vec2 focus) {
    static_cast<void>(factor), static_cast<void>(focus);
  }
  virtual void Pan(Vec2 delta) { static_cast<void>(delta); }
  virtual int LiveCarCount() const = 0;
  virtual std::optional<Vec2> CarScreenPoint(int index) const = 0;  // live car index -> screen px
  virtual Vec2 ScreenSize() const = 0;
  // Level number, database index, coins, WinStage, input enabled, live cars (kind, cell,
  // heading, flags).
  virtual std::string StateJson() const = 0;
  virtual void AppBackground() = 0;
  virtual void AppForeground() = 0;
  // Autoplay support: the current level's grid occupancy and each live car's kind size,
  // cell, angle and flags, so a planner can pick a car that can drive out.
  virtual std::vector<struct PlannerCar> PlannerCars() const = 0;
  virtual std::vector<Vec2Int> BlockedCells() const = 0;  // cells covered by obstacles
  // Cells a moving barrier can close at some time; a swipe that runs up to one plays out
  // differently as the barrier opens and closes.
  virtual std::vector<Vec2Int> MovingCells() const = 0;
  virtual Vec2Int LevelSize() const = 0;
  virtual bool LevelWonOrIdle() const = 0;  // WinStage true, or no level in play
  virtual bool InputEnabled() const = 0;
};

// A host over another host's game that changes only what a frame is: a window draws every
// frame it runs, the soak checks every one. Everything else is the game's, reached through
// `game()`, the one door to the game behind it.
class FrameHost : public ScriptHost {
 public:
  // The host whose game is played.
  virtual ScriptHost& game() const = 0;

  std::vector<std::string> ButtonNames() const final { return game().ButtonNames(); }
  bool PressButton(std::string_view name) final { return game().PressButton(name); }
  bool Back() final { return game().Back(); }
  void PointerDown(Vec2 screen) final { game().PointerDown(screen); }
  void PointerDrag(Vec2 screen) final { game().PointerDrag(screen); }
  void PointerUp(Vec2 screen) final { game().PointerUp(screen); }
  void Zoom(float factor, Vec2 focus) final { game().Zoom(factor, focus); }
  void Pan(Vec2 delta) final { game().Pan(delta); }
  int LiveCarCount() const final { return game().LiveCarCount(); }
  std::optional<Vec2> CarScreenPoint(int index) const final { return game().CarScreenPoint(index); }
  Vec2 ScreenSize() const final { return game().ScreenSize(); }
  std::string StateJson() const final { return game().StateJson(); }
  void AppBackground() final { game().AppBackground(); }
  void AppForeground() final { game().AppForeground(); }
  std::vector<PlannerCar> PlannerCars() const final;
  std::vector<Vec2Int> BlockedCells() const final { return game().BlockedCells(); }
  std::vector<Vec2Int> MovingCells() const final { return game().MovingCells(); }
  Vec2Int LevelSize() const final { return game().LevelSize(); }
  bool LevelWonOrIdle() const final { return game().LevelWonOrIdle(); }
  bool InputEnabled() const final { return game().InputEnabled(); }
};

struct PlannerCar {
  int index;
  Vec2Int size;
  Vec2Int cell;
  int angle;
  bool finishing;
  bool interactable;
  Vec3 position;
  bool moving = false;  // driving, or still bouncing back from a hit
};

inline std::vector<PlannerCar> FrameHost::PlannerCars() const {
  return game().PlannerCars();
}

}  // namespace unpark
