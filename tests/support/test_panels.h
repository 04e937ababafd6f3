#pragma once

// The start and win panels with all their parts, and the texts of the level-end screens,
// for fields built by hand.

namespace unpark {

class EnvironmentStartPanel;
class EnvironmentWinPanel;
class GameObject;
class LevelEndScreens;
class Scene;

struct TestPanels {
  EnvironmentStartPanel* start = nullptr;
  EnvironmentWinPanel* win = nullptr;
};

// Adds both panels to `field` (the object of the playing field), each with its world-space
// canvas below it; the win canvas starts hidden.
TestPanels AddTestPanels(Scene& scene, GameObject& field);
// Gives `screens` its three reward texts.
void AddTestRewardTexts(Scene& scene, LevelEndScreens& screens);

}  // namespace unpark
