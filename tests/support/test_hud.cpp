/*
 * Assembles a small HUD by hand and reads it back for tests. AddTestHud puts both controllers on
 * one canvas object, links them and hangs the label and buttons below it. The readers follow those
 * raw pointers, so they work only while the scene's objects exist.
 */
#include "support/test_hud.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/game_ui_controller.h"
#include "ui/ui_controller.h"

namespace unpark {
namespace {

GameObject& Child(Scene& scene, GameObject& parent, const char* name) {
  GameObject& child = scene.CreateObject(name);
  child.transform().SetParent(&parent.transform(), false);
  child.AddComponent<RectTransform>();
  return child;
}

// Buttons start out refusing presses, which ReplayShown and SkipShown report as hidden until
// something makes them interactable.
Button& HiddenButton(Scene& scene, GameObject& parent, const char* name) {
  auto& button = Child(scene, parent, name).AddComponent<Button>();
  button.interactable = false;
  return button;
}

}  // namespace

TestHud AddTestHud(Scene& scene) {
  GameObject& object = scene.CreateObject("HUD");
  object.AddComponent<Canvas>();
  object.AddComponent<RectTransform>();
  TestHud made;
  made.front = &object.AddComponent<UIController>();
  made.hud = &object.AddComponent<GameUIController>();
  // The front controller reaches the HUD through this link, so calls made on it can affect the
  // label and buttons created below.
  made.front->gameUI = made.hud;
  made.hud->levelText = &Child(scene, object, "LevelText").AddComponent<Text>();
  made.hud->replayButton = &HiddenButton(scene, object, "ReplayButton");
  made.hud->skipButton = &HiddenButton(scene, object, "SkipButton");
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
