/*
 * Draws the menu from the stored count of unlocked entries and starts the level of a clicked
 * entry. StartFunction_Logic reads the count and sets every button from it; UnlockNextLevel stores
 * a higher count and runs it again, so the buttons follow what was stored. A click clears away the
 * level being played, starts the chosen one, then sets the scenery.
 */
#include "ui/unlock_bonus_levels.h"

#include <algorithm>
#include <string>

#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "flow/game_controller.h"
#include "level/level_pool_handler.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "ui/number_of_tries.h"

namespace unpark {

namespace {
constexpr float kTextDelay = 0.1f;

// An index past the last child is ignored, so a button may lack either picture.
void ShowChild(const Button& entry, int index, bool shown) {
  const Transform& at = entry.transform();
  if (index < at.childCount()) at.GetChild(index).gameObject().SetActive(shown);
}
}  // namespace

void UnlockBonusLevels::Start() {
  StartFunction_Logic();
}

void UnlockBonusLevels::RemapReferences(const CloneMap& map) {
  for (Button*& entry : Levels) map.Remap(entry);
  map.Remap(BonusLevelPanel);
  map.Remap(Panel);
  map.Remap(environmentController);
}

int UnlockBonusLevels::EntryCount() const {
  // With 20 entries but 12 buttons this gives 12, which keeps the loop over `Levels` in range.
  return std::min(TotalLevels, static_cast<int>(Levels.size()));
}

void UnlockBonusLevels::StartFunction_Logic() {
  environmentController = scene().FindObjectOfType<EnvironmentController>(true);
  PreferenceStore* raw = GameController::RawPrefs();
  // Without a store the count is 0 and every entry shows as locked.
  unlockedLevels_ = raw ? raw->GetInt(kUnlockedKey) : 0;
  for (int k = 0; k < EntryCount(); ++k) {
    Button* entry = Levels[static_cast<std::size_t>(k)];
    if (!entry) continue;
    // A count of 3 opens entries 0, 1 and 2.
    const bool unlocked = k < unlockedLevels_;
    entry->interactable = unlocked;
    ShowChild(*entry, 1, unlocked);
    ShowChild(*entry, 0, !unlocked);
  }
}

void UnlockBonusLevels::UnlockNextLevel() {
  // The stored count stops at TotalLevels, however often this is called.
  if (unlockedLevels_ >= TotalLevels) return;
  PreferenceStore* raw = GameController::RawPrefs();
  if (!raw) return;
  // Adds to the count StartFunction_Logic last read: from 3 it stores 4, and the refresh below
  // then opens entry 3.
  raw->SetInt(kUnlockedKey, unlockedLevels_ + 1);
  raw->Flush();
  StartFunction_Logic();
}

void UnlockBonusLevels::OnClick_LoadLevel(int index) {
  // Asks about the level being played, not the one clicked, so it comes before the new level is
  // started.
  if (GameController::IsBonusStage(GameController::CurrentLevelId())) {
    if (NumberOfTries* tries = NumberOfTries::Instance) {
      tries->ShowTriesText(true);
      // The routine waits before it refreshes the text, so it shows the count as
      // TriesFunctionality below has left it.
      StartRoutine(DelayInText());
      tries->TriesFunctionality();
    }
  }
  if (environmentController) {
    environmentController->StartRoutine(environmentController->Active_RoadCollider());
  }
  // Done before the new level is started, so that the clearing can't take objects the new level
  // has drawn from the pools.
  LevelPoolHandler::ReturnEverythingToPool();
  if (LevelEndScreens* screens = LevelEndScreens::Of(environmentController)) screens->CloseMenus();
  GameController::StartLevelWithTransition(index);
  // The scenery is that of the level number played, as at any level start (a bonus stage
  // shares its theme with the level before it), whichever level the entry starts; shown
  // again, since the main menu after the last level hides it. The waypoint markers follow
  // the lot of the level started, since leaving cars drive around that lot.
  if (environmentController) {
    environmentController->ShowThemeOf(GameController::CurrentLevelId());
    environmentController->Cube_Pos(index);
  }
}

Routine UnlockBonusLevels::DelayInText() {
  co_await wait_seconds(kTextDelay);
  // Looked up again after the wait, since the object may have gone in the meantime.
  if (NumberOfTries::Instance) NumberOfTries::Instance->RefreshText();
}

void UnlockBonusLevels::OnClick_BonusButton() {
  if (BonusLevelPanel) BonusLevelPanel->SetActive(false);
}

void UnlockBonusLevels::Off_Panel() {
  if (Panel) Panel->SetActive(false);
}

// ---- Scene data ----

const ComponentFields& UnlockBonusLevels::Fields() {
  using U = UnlockBonusLevels;
  static const ComponentFields fields{
      field::ReferenceList("Levels", &U::Levels),
      field::Int("TotalLevels", &U::TotalLevels)
          .Must([](int total) { return total >= 0; }, "a menu has 0 or more entries"),
      field::Reference("BonusLevelPanel", &U::BonusLevelPanel),
      field::Reference("Panel", &U::Panel),
      field::Check<U>(
          "Levels",
          [](const U& menu) { return static_cast<int>(menu.Levels.size()) >= menu.TotalLevels; },
          "the menu needs a button for each of its TotalLevels entries", true),
  };
  return fields;
}

}  // namespace unpark
