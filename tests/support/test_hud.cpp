/*
 * Loads the HUD fixture into a scene and reads its label and buttons for assertions. The returned
 * pointers are borrowed from components of the fixture's HUD object, so a TestHud is usable only
 * while that object lives.
 */
#include "support/test_hud.h"

#include <stdexcept>

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/fixture_scene.h"
#include "ui/game_ui_controller.h"
#include "ui/ui_controller.h"

namespace unpark {

TestHud AddTestHud(Scene& scene) {
  const FixtureLoad load = LoadFixture(scene, "hud.json");
  if (!load.ok()) throw std::runtime_error(load.FirstProblem());
  GameObject& object = load.Root("HUD");
  TestHud made;
  made.front = object.GetComponent<UIController>();
  made.hud = object.GetComponent<GameUIController>();
  return made;
}

std::string TestHud::LevelLabel() const {
  return hud->levelText->text;
}

bool TestHud::ReplayShown() const {
  return hud->replayButton->interactable;
}

bool TestHud::SkipShown() const {
  return hud->skipButton->interactable;
}

}  // namespace unpark
