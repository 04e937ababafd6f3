/*
 * Builds the start and win panels and the reward texts without a scene file. Both panel components
 * sit on the field object itself, while their canvases and parts are children of it. Each part is
 * created and stored straight in the panel's field, so the panels have their references before the
 * scene is started, provided this is called first. The returned pointers refer to components on
 * the field and do not own them.
 */
#include "support/test_panels.h"

#include "core/game_layers.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

GameObject& Element(Scene& scene, GameObject& parent, const char* name) {
  GameObject& object = scene.CreateObject(name, &parent);
  object.AddComponent<RectTransform>();
  return object;
}

// The scale of 0.01 makes 100 canvas units one world unit, so layouts in pixel-like sizes fit the
// field. The canvas, its group and its rect are added here because both panels fetch them back
// with GetComponent.
GameObject& WorldCanvas(Scene& scene, GameObject& parent, const char* name) {
  GameObject& object = Element(scene, parent, name);
  object.AddComponent<Canvas>().renderMode = Canvas::RenderMode::kWorldSpace;
  object.AddComponent<CanvasGroup>();
  object.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  return object;
}

}  // namespace

TestPanels AddTestPanels(Scene& scene, GameObject& field) {
  TestPanels panels;
  auto& start = field.AddComponent<EnvironmentStartPanel>();
  GameObject& startCanvas = WorldCanvas(scene, field, "StartCanvas");
  start.startCanvas = startCanvas.GetComponent<Canvas>();
  start.startCanvasGroup = startCanvas.GetComponent<CanvasGroup>();
  start.startCanvasRect = startCanvas.GetComponent<RectTransform>();
  start.titleImage = &Element(scene, startCanvas, "Title").AddComponent<Image>();
  start.tapToPlayText = &Element(scene, startCanvas, "TapToPlay").AddComponent<Text>();
  panels.start = &start;

  auto& win = field.AddComponent<EnvironmentWinPanel>();
  GameObject& winCanvas = WorldCanvas(scene, field, "WinCanvas");
  win.winCanvas = winCanvas.GetComponent<Canvas>();
  win.winCanvasGroup = winCanvas.GetComponent<CanvasGroup>();
  // The win canvas is hidden twice, by alpha 0 here and by being inactive below; showing it takes
  // undoing both.
  win.winCanvasGroup->SetAlpha(0.0f);
  win.winCanvasRect = winCanvas.GetComponent<RectTransform>();
  win.perfectText = &Element(scene, winCanvas, "Perfect").AddComponent<Text>();
  win.coinImage = &Element(scene, winCanvas, "Coin").AddComponent<Image>();
  win.coinsText = &Element(scene, winCanvas, "CoinsText").AddComponent<Text>();
  GameObject& bonus = Element(scene, winCanvas, "CoinsBonus");
  bonus.AddComponent<Image>();
  win.getX3Button = &bonus.AddComponent<Button>();
  // The bonus button lies in the world, so it carries a tag, a layer and a box collider besides
  // its Button component. The panel keeps the collider as well as the button.
  bonus.SetTag(kWorldSpaceButtonTag);
  bonus.SetLayer(kWorldSpaceButtonLayer);
  win.buttonCollider = &bonus.AddComponent<BoxCollider>();
  win.getX3ButtonText = &Element(scene, bonus, "Label").AddComponent<Text>();
  win.videoImage = &Element(scene, bonus, "Video").AddComponent<Image>();
  win.noThanksText = &Element(scene, winCanvas, "NoThanks").AddComponent<Text>();
  // Deactivated last, once its children and references are in place.
  winCanvas.SetActive(false);
  panels.win = &win;
  return panels;
}

// These texts are plain objects at the scene root, with no canvas or rect transform, enough for
// tests that read the strings.
void AddTestRewardTexts(Scene& scene, LevelEndScreens& screens) {
  screens.Level_Reward_Text = &scene.CreateObject("LevelReward").AddComponent<Text>();
  screens.Total_Reward_Text = &scene.CreateObject("TotalReward").AddComponent<Text>();
  screens.Update_Total_Reward_Text = &scene.CreateObject("TotalNow").AddComponent<Text>();
}

}  // namespace unpark
