#pragma once

// A bare in-game HUD for scenes built by hand, from the fixture tests/fixtures/hud.json:
// the front door, the label and the two sliding buttons, read the way a player sees them.

#include <string>

namespace unpark {

class GameUIController;
class Scene;
class UIController;

struct TestHud {
  UIController* front = nullptr;
  GameUIController* hud = nullptr;

  std::string LevelLabel() const;
  // A button is shown when it takes presses; the slide only animates it.
  bool ReplayShown() const;
  bool SkipShown() const;
};

// Throws with the fixture's first problem when it does not load.
TestHud AddTestHud(Scene& scene);

}  // namespace unpark
