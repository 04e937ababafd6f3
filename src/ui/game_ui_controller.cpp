#include "ui/game_ui_controller.h"

#include <limits>
#include <string>

#include "ads/mediation_manager.h"
#include "audio/game_audio_controller.h"
#include "flow/game_controller.h"
#include "flow/raw_pref_keys.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_controller.h"

namespace unpark {

void GameUIController::Awake() {
  AwakeCanvas();
  if (safeAreaPanel) {
    safeAreaPanel->SetAnchoredPosition({0.0f, -UIController::SafeAreaTopOffset(scene())});
  }
}

// RemapCanvas handles the references held by the base class; the lines after it cover the ones
// Fields adds here, and a new reference belongs in both places.
void GameUIController::RemapReferences(const CloneMap& map) {
  RemapCanvas(map);
  map.Remap(safeAreaPanel);
  map.Remap(replayButton);
  map.Remap(skipButton);
  map.Remap(levelText);
  map.Remap(coinsAmountText);
  map.Remap(devPanel);
}

// ---- Level label ----

void GameUIController::SetLevelText(int level) {
  const int current = GameController::CurrentLevelId();
  // At level id 0 the label keeps its old text. The current id, not `level`, decides whether this
  // is a bonus stage.
  if (current == 0 || !levelText) return;
  if (GameController::IsBonusStage(current)) {
    levelText->text = "BONUS LEVEL";
    return;
  }
  PreferenceStore* raw = GameController::RawPrefs();
  const int stored = raw ? raw->GetInt(RawPrefKeys::DUMMY_TEXT_KEY) : 0;
  // Either sign of the wrap is enough: the controller's flag, or a stored number that has already
  // reached the first wrapped value, which still holds after a relaunch.
  const bool wrapped = (GameController::instance && GameController::instance->DummyText) ||
                       stored >= GameController::kFirstWrappedLevelText;
  // WrappedLabelNumber dereferences the store unchecked, so a missing store must end here. `level`
  // counts from zero: 4 shows as "LEVEL 5".
  if (!wrapped || !raw) {
    levelText->text = "LEVEL " + std::to_string(level + 1);
    return;
  }
  const int shown = WrappedLabelNumber(level);
  levelText->text = "LEVEL " + std::to_string(shown);
}

int GameUIController::WrappedLabelNumber(int level) {
  PreferenceStore& raw = *GameController::RawPrefs();
  int value = raw.GetInt(RawPrefKeys::DUMMY_TEXT_KEY);
  if (wrappedLabelLevel_ < 0) wrappedLabelLevel_ = CountedLevel(raw, value, level);
  // A damaged store may hold the highest count there is; the label stays at it.
  if (wrappedLabelLevel_ != level && value < std::numeric_limits<int>::max()) {
    ++value;
    raw.SetInt(RawPrefKeys::DUMMY_TEXT_KEY, value);
    Debug::Log("store_text_index" + std::to_string(value));
  }
  raw.SetInt(RawPrefKeys::DUMMY_TEXT_LEVEL_KEY, level);
  wrappedLabelLevel_ = level;
  return value;
}

// At a relaunch: the level number the stored count was shown for. A store kept before
// that was saved tells only whether a count was shown since the wrap; it is taken to be
// for the level in play.
int GameUIController::CountedLevel(const PreferenceStore& raw, int count, int level) {
  if (raw.HasKey(RawPrefKeys::DUMMY_TEXT_LEVEL_KEY)) {
    return raw.GetInt(RawPrefKeys::DUMMY_TEXT_LEVEL_KEY);
  }
  return count > GameController::kFirstWrappedLevelText ? level : -1;
}

void GameUIController::SetCoinsAmount(int coinsAmount) {
  if (coinsAmountText) coinsAmountText->text = std::to_string(coinsAmount);
}

// ---- Replay and skip ----

void GameUIController::Slide(Button* button, Vec2 to, bool shown) {
  if (!button) return;
  // Set before the rect is looked up, so a button without a RectTransform still changes whether it
  // takes presses, though it does not slide.
  button->interactable = shown;
  auto* rect = button->gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  scene().tweens().AnchorPos(*rect, to, kSlideDuration).SetEase(Ease::QuadOut);
}

void GameUIController::SetReplayButtonVisibility(bool isShown) {
  Slide(replayButton, isShown ? kReplayShown : kReplayHidden, isShown);
}

void GameUIController::SetSkipButtonVisibility(bool isShown) {
  Slide(skipButton, isShown ? kSkipShown : kSkipHidden, isShown);
}

void GameUIController::ReplayButton() {
  Debug::Log("Replay");
  GameController::ReplayLevel();
  // Also turns the button off at once, so a second press during the slide out cannot restart the
  // level again.
  SetReplayButtonVisibility(false);
  GameAudioController::PlayButtonAudio();
}

// The rewarded advert's grant raises the skip flag and runs the skip; without an ads SDK
// the request grants it at once.
void GameUIController::Skip_Level() {
  // The skip is a reward: it comes when the rewarded advert has been watched to the end.
  if (MediationManager::instance) {
    // The press only asks for the reward; with no mediation manager it does nothing.
    MediationManager::instance->RequestReward(MediationManager::RewardFlag::Skip_Level);
  }
}

// ---- Developer jumps ----

void GameUIController::FirstLevelButton() {
  if (!GameController::WinStage()) GameController::FirstLevelDev();
}

void GameUIController::PreviousLevel() {
  if (!GameController::WinStage()) GameController::PrevLevelDev();
}

void GameUIController::NextLevelButton() {
  if (GameController::WinStage()) return;
  LevelController::DestroyLevel();
  const int current = GameController::CurrentLevelId();
  if (current == 0 || GameController::IsBonusStage(current)) return;
  if (GameController::instance) GameController::instance->NextLevel(false);
}

void GameUIController::ShowDevPanel() {
  if (devPanel) devPanel->gameObject().SetActive(true);
}

void GameUIController::HideButton() {
  if (devPanel) devPanel->gameObject().SetActive(false);
}

// ---- Scene data ----

const ComponentFields& GameUIController::Fields() {
  using G = GameUIController;
  // Built once, on the first call: the canvas's own fields come first and the HUD's are appended,
  // so the inherited scene data is still bound.
  static const ComponentFields fields = [] {
    std::vector<Field> all = CanvasFields();
    for (Field& more : std::vector<Field>{
             field::Reference("safeAreaPanel", &G::safeAreaPanel),
             field::Reference("replayButton", &G::replayButton),
             field::Reference("skipButton", &G::skipButton),
             field::Reference("levelText", &G::levelText),
             field::Reference("coinsAmountText", &G::coinsAmountText),
             field::Reference("devPanel", &G::devPanel),
         }) {
      all.push_back(std::move(more));
    }
    return all;
  }();
  return fields;
}

}  // namespace unpark
