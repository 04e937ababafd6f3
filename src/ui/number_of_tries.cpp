/*
 * Holds the moves left at a bonus stage and writes them to the limit text. TriesFunctionality
 * loads the budget from the level assets, and GiveMore_Moves adds to it when an advert pays out.
 * The count and the text are separate: changing the count does not redraw it, so RefreshText has
 * to run afterwards, directly or through the delayed routine.
 */
#include "ui/number_of_tries.h"

#include <algorithm>

#include "ads/mediation_manager.h"
#include "environment/level_end_screens.h"
#include "flow/game_controller.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace unpark {

NumberOfTries* NumberOfTries::Instance = nullptr;

namespace {
constexpr float kTextDelay = 0.1f;
}  // namespace

void NumberOfTries::Awake() {
  if (!Instance) Instance = this;
}

void NumberOfTries::OnDestroy() {
  // Only the registered instance clears the pointer, so destroying a later duplicate leaves the
  // first one reachable.
  if (Instance == this) Instance = nullptr;
}

void NumberOfTries::RemapReferences(const CloneMap& map) {
  map.Remap(Show_Tries_Text);
}

const ::unpark::Levels_Reward& NumberOfTries::Levels_Reward() const {
  return GameController::Assets().levelsReward;
}

const BonusLevel_Tries& NumberOfTries::Tries() const {
  return GameController::Assets().bonusLevelTries;
}

void NumberOfTries::TriesFunctionality() {
  const std::vector<int>& budgets = Tries().NumbrOfTries;
  // Has to come before the clamp: an empty list would make `last` -1, an upper bound below the
  // lower one, which std::clamp does not allow.
  if (budgets.empty()) {
    Debug::LogError("[NumberOfTries]: No move budgets for the bonus stages");
    TriesForThisLevel = 0;
    return;
  }
  // The bonus-stage counter keeps growing as the later levels repeat.
  const int last = static_cast<int>(budgets.size()) - 1;
  // With five budgets the indexes run from 0 to 4, so a counter of 7 uses the fifth budget.
  const int index = std::clamp(GameController::Id(), 0, last);
  TriesForThisLevel = budgets[static_cast<std::size_t>(index)];
}

void NumberOfTries::GiveMore_Moves() {
  // Added to what is left, not set: a count of -1 becomes 9.
  TriesForThisLevel += kMovesPerAdvert;
  StartRoutine(DelayInText());
  LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment());
  if (screens && screens->More_MovesPanel) screens->More_MovesPanel->SetActive(false);
}

// A player expects the "get moves" button to offer the advert: it asks for one, and the
// moves come once it has been watched.
void NumberOfTries::OnClick_GetMore_Moves() {
  if (MediationManager::instance) {
    MediationManager::instance->RequestReward(MediationManager::RewardFlag::AddMore_Move);
  }
}

Routine NumberOfTries::DelayInText() {
  // The count is read after the wait, so moves spent or granted meanwhile are in the text.
  co_await wait_seconds(kTextDelay);
  RefreshText();
}

void NumberOfTries::RefreshText() {
  if (Show_Tries_Text) Show_Tries_Text->text = "Tries " + std::to_string(TriesForThisLevel);
}

void NumberOfTries::ShowTriesText(bool shown) {
  if (Show_Tries_Text) Show_Tries_Text->gameObject().SetActive(shown);
}

bool NumberOfTries::TriesTextShown() const {
  // False also when a parent object is hidden, even if the text itself was switched on.
  return Show_Tries_Text && Show_Tries_Text->gameObject().activeInHierarchy();
}

std::string NumberOfTries::TriesText() const {
  return Show_Tries_Text ? Show_Tries_Text->text : "";
}

// ---- Scene data ----

const ComponentFields& NumberOfTries::Fields() {
  static const ComponentFields fields{
      field::Reference("Show_Tries_Text", &NumberOfTries::Show_Tries_Text),
  };
  return fields;
}

}  // namespace unpark
