#pragma once

// Playing the game scene the way a finger does, for tests.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "environment/camera_controller.h"
#include "game/autoplay_planner.h"
#include "game/game_scene.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/ui/screen.h"

namespace unpark {

// How far a test's swipe drags, in screen pixels: well past the threshold.
inline constexpr float kTestSwipePixels = 150.0f;

// A player's save that stands at `level`, its own level of the database.
inline void SaveAtLevel(PreferenceStore& store, int level) {
  store.SetString("settings_current_level_id", std::to_string(level));
  store.SetString("settings_actual_level_id", std::to_string(level));
}

// The camera and the interface laid out for a window of `size` pixels, as a window does.
inline void FrameForWindow(GameScene& game, Vec2Int size) {
  CameraController::MainCamera()->SetPixelSize(size.x, size.y);
  CameraController::ScreenChanged();
  if (Screen* screen = Screen::Of(game.scene())) screen->SetSize(Vec2(size));
}

inline void RunSceneSeconds(GameScene& game, double seconds) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60.0 + 0.5); ++frame) game.RunFrame();
}

// A swipe on live car `index` toward world `direction`, handled by one frame.
inline void SwipeCar(GameScene& game, int index, Vec2Int direction) {
  const std::optional<Vec2> at = game.CarScreenPoint(index);
  ASSERT_TRUE(at.has_value()) << "car " << index << " is off the screen";
  const Vec2 toward{static_cast<float>(direction.x), static_cast<float>(direction.y)};
  game.PointerDown(*at);
  game.PointerDrag(*at + toward * kTestSwipePixels);
  game.PointerUp(*at + toward * kTestSwipePixels);
  game.RunFrame();
}

// Start screen, play, and the one second until input opens.
inline void PlayFromStartScreen(GameScene& game) {
  RunSceneSeconds(game, 2.0);
  ASSERT_TRUE(game.PressButton("play"));
  RunSceneSeconds(game, 1.1);
  ASSERT_TRUE(game.InputEnabled());
}

// Cars driven off the lot with free moves, one after another, until `left` remain.
inline void DriveCarsOff(GameScene& game, int left = 0) {
  for (int move = 0; game.LiveCarCount() > left && move < 200; ++move) {
    const std::vector<AutoplayMove> moves =
        AutoplayPlanner::FreeMoves(game.LevelSize(), game.PlannerCars(), game.BlockedCells());
    if (moves.empty()) {
      game.RunFrame();  // a leaving car may still be in the way
      continue;
    }
    const int before = game.LiveCarCount();
    SwipeCar(game, moves.front().index, moves.front().worldDirection);
    for (int frame = 0; frame < 900 && game.LiveCarCount() == before; ++frame) game.RunFrame();
  }
  ASSERT_EQ(game.LiveCarCount(), left);
}

}  // namespace unpark
