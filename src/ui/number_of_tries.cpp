#include "ui/number_of_tries.h"

#include <algorithm>

#include "flow/game_controller.h"
#include "level/level_assets.h"
#include "platform/log/debug_log.h"

namespace unpark {

NumberOfTries* NumberOfTries::Instance = nullptr;

namespace {
constexpr float kTextDelay = 0.1f;
}  // namespace

void NumberOfTries::Awake() {
  if (!Instance) Instance = this;
}

void NumberOfTries::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

const ::unpark::Levels_Reward& NumberOfTries::Levels_Reward() const {
  return GameController::Assets().levelsReward;
}

const BonusLevel_Tries& NumberOfTries::Tries() const {
  return GameController::Assets().bonusLevelTries;
}

void NumberOfTries::TriesFunctionality() {
  const std::vector<int>& budgets = Tries().NumbrOfTries;
  if (budgets.empty()) {
    Debug::LogError("[NumberOfTries]: No move budgets for the bonus stages");
    TriesForThisLevel = 0;
    return;
  }
  // The bonus-stage counter keeps growing as the later levels repeat.
  const int last = static_cast<int>(budgets.size()) - 1;
  const int index = std::clamp(GameController::Id(), 0, last);
  TriesForThisLevel = budgets[static_cast<std::size_t>(index)];
}

Routine NumberOfTries::DelayInText() {
  co_await wait_seconds(kTextDelay);
  RefreshText();
}

void NumberOfTries::RefreshText() {
  Show_Tries_Text.text = "Tries " + std::to_string(TriesForThisLevel);
}

}  // namespace unpark
