/*
 * Lists the won levels and runs a level played aside from the sequence, from the moment it takes
 * the field until the sequence's level is put back. Refresh fills a pool of entries whose buttons
 * lead through PlayWon to PlayAside. PlayAside swaps the level and the HUD label; Update then
 * watches for the win panel and schedules Return, which LeavePlay can also call at once.
 * `playing_`, `returning_` and `round_` keep these paths from overlapping.
 */
#include "ui/level_select_panel.h"

#include <string>

#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "flow/level_bests.h"
#include "level/level_controller.h"
#include "level/level_database.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/game_ui_controller.h"
#include "ui/ui_controller.h"

namespace unpark {
namespace {

// Null when the entry has too few children or the child has no Text, so callers test the result.
Text* ChildText(GameObject& entry, int child) {
  Transform& at = entry.transform();
  return child < at.childCount() ? at.GetChild(child).gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace

void LevelSelectPanel::Open() {
  if (panel) panel->SetActive(true);
  Refresh();
}

void LevelSelectPanel::Close() {
  if (panel) panel->SetActive(false);
  if (startScreen) startScreen->SetActive(true);
}

// Grows the pool until `slot` exists and reuses earlier copies. It dereferences `entryTemplate`,
// so the caller must have checked it, as the loop in Refresh does.
GameObject& LevelSelectPanel::Entry(std::size_t slot) {
  while (made_.size() <= slot) {
    GameObject& copy =
        scene().Instantiate(*entryTemplate, entries ? &entries->gameObject() : nullptr);
    made_.push_back(&copy);
  }
  return *made_[slot];
}

void LevelSelectPanel::Refresh() {
  const PreferenceStore* store = GameSettingsPrefs::Store();
  const LevelDatabase& database = GameController::LevelDatabase();
  std::size_t slot = 0;
  // With no template or no store the loop never runs: old entries are hidden below and `emptyText`
  // is shown.
  for (int index = 0; entryTemplate && store && index < database.LevelsCount(); ++index) {
    const std::optional<LevelBest> best = LevelBests::Of(*store, index);
    // A level without a best uses up no slot, so the grid has no gaps.
    if (!best) continue;
    GameObject& entry = Entry(slot);
    entry.SetActive(true);
    // Slots fill row by row. With 4 columns slot 5 gives row 1, column 1, which is (220, -220)
    // with the default `firstCell` and `cellStep`. The max keeps a zero column count from dividing
    // by zero.
    const int row = static_cast<int>(slot) / std::max(columns, 1);
    const int column = static_cast<int>(slot) % std::max(columns, 1);
    if (auto* rect = entry.GetComponent<RectTransform>())
      rect->SetAnchoredPosition(firstCell + cellStep * Vec2(column, row));
    const std::string shown = std::to_string(index + 1);
    if (Text* number = ChildText(entry, 0)) number->text = shown;
    if (Text* stars = ChildText(entry, 1)) {
      std::string text;
      for (int i = 0; i < LevelBests::kMaxStars; ++i) text += i < best->stars ? starLit : starUnlit;
      stars->text = text;
    }
    if (auto* button = entry.GetComponent<Button>()) {
      // Assigned, not appended: entries are reused, and an appended handler would leave the one
      // from the last Refresh in place, perhaps for another level.
      button->onClick = {[this, index] { PlayWon(index); }};
      if (EventSystem* events = EventSystem::Of(scene()))
        events->RegisterButton("level_" + shown, *button);
    }
    ++slot;
  }
  // Entries left from a longer list are hidden and kept for reuse.
  for (std::size_t extra = slot; extra < made_.size(); ++extra) made_[extra]->SetActive(false);
  if (emptyText) emptyText->SetActive(slot == 0);
}

void LevelSelectPanel::PlayWon(int index) {
  const Level* level = GameController::LevelDatabase().GetLevel(index);
  if (!level) return;
  std::string label = levelLabel;
  // Replaces the first "{n}", three characters long, so index 2 turns "LEVEL {n}" into "LEVEL 3".
  // A label without it is used unchanged.
  if (const std::size_t at = label.find("{n}"); at != std::string::npos)
    label.replace(at, 3, std::to_string(index + 1));
  PlayAside(*level, label, true);
}

void LevelSelectPanel::PlayAside(const Level& level, const std::string& label, bool backToList) {
  // A second call during a play would save the replayed level's label as the sequence's own, so it
  // is ignored.
  if (playing_) return;
  if (panel) panel->SetActive(false);
  if (startScreen) startScreen->SetActive(false);
  playing_ = true;
  returning_ = false;
  backToList_ = backToList;
  ++round_;
  LevelController::DestroyLevel();
  LevelController::PlayAside(level);
  sequenceLabel_ = SetHudLabel(label);
  CameraController::Init(level);
  CameraController::ChangeAngleToGamePosition(level);
}

void LevelSelectPanel::Update() {
  if (!playing_ || returning_) return;
  if (!LevelController::PlayingAside()) {
    // Only the flag is dropped. Return would destroy the level that has just arrived.
    playing_ = false;  // another level came onto the field
    return;
  }
  const EnvironmentController* field = LevelController::Environment();
  const EnvironmentWinPanel* win = field ? field->EnvironmentWinPanel() : nullptr;
  if (!win || !win->IsShown()) return;
  // Set before scheduling, so later Updates stop above and one win schedules one return.
  returning_ = true;
  scene().tweens().DelayedCall(
      returnDelay,
      [this, round = round_] {
        // If the player leaves round 1 after its win and starts round 2 within the delay, the call
        // from round 1 finds `round_` at 2 and does nothing.
        if (round == round_ && playing_) Return();
      },
      false, &gameObject());
}

std::string LevelSelectPanel::SetHudLabel(const std::string& text) {
  GameUIController* hud = UIController::instance ? UIController::instance->gameUI : nullptr;
  if (!hud || !hud->levelText) return text;
  std::string before = hud->levelText->text;
  hud->levelText->text = text;
  return before;
}

bool LevelSelectPanel::LeavePlay() {
  if (!playing_ || !LevelController::PlayingAside()) return false;
  Return();
  return true;
}

void LevelSelectPanel::Return() {
  // Cleared first, so a delayed call still waiting for this play finds nothing to do.
  playing_ = false;
  returning_ = false;
  if (EnvironmentController* field = LevelController::Environment()) {
    if (EnvironmentWinPanel* win = field->EnvironmentWinPanel()) win->HideWinCanvas();
  }
  LevelController::DestroyLevel();
  SetHudLabel(sequenceLabel_);
  // The sequence's level comes back as it stood: its theme and its label never changed,
  // and a label written again would count on after the sequence has wrapped.
  if (const Level* current =
          GameController::LevelDatabase().GetLevel(GameController::ActualLevelId())) {
    LevelController::InitLevelWithLogo(*current);
    CameraController::Init(*current);
  } else {
    GameController::StartLevel(GameController::ActualLevelId(), true);
  }
  // The environment is asked for again because the level has been torn down and set up since the
  // first lookup.
  if (EnvironmentController* field = LevelController::Environment()) field->ShowStartPanel();
  if (startScreen) startScreen->SetActive(true);
  // Comes last, so the list opens after the start screen is already active.
  if (backToList_) Open();
}

void LevelSelectPanel::RemapReferences(const CloneMap& map) {
  map.Remap(panel);
  map.Remap(entryTemplate);
  map.Remap(entries);
  map.Remap(emptyText);
  map.Remap(startScreen);
}

// ---- Scene data ----

const ComponentFields& LevelSelectPanel::Fields() {
  using L = LevelSelectPanel;
  static const ComponentFields fields{
      field::Reference("panel", &L::panel),
      field::Reference("entryTemplate", &L::entryTemplate),
      field::Reference("entries", &L::entries),
      field::Reference("emptyText", &L::emptyText),
      field::Reference("startScreen", &L::startScreen),
      field::Int("columns", &L::columns)
          .Must([](int n) { return n > 0; }, "columns must be at least 1"),
      field::Point("firstCell", &L::firstCell),
      field::Point("cellStep", &L::cellStep),
      field::Text("starLit", &L::starLit),
      field::Text("starUnlit", &L::starUnlit),
      field::Number("returnDelay", &L::returnDelay).NonNegative(),
      field::Text("levelLabel", &L::levelLabel),
  };
  return fields;
}

}  // namespace unpark
