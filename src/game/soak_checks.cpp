/*
 * Watches a running game for contradictions and returns each one found as a readable text.
 * AfterFrame compares the cars with the lot and the live list, the coins with a ledger kept here,
 * and the settings in play with the store. The ledger, `expected_`, starts from what the first
 * Begin finds, grows with the wins seen in the log and shrinks through Spent. It outlives a
 * restart: End notes the settings a run leaves, Reopened compares the store with them, and a later
 * Begin checks that the coins carried over.
 */
#include "game/soak_checks.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "flow/game_controller.h"
#include "flow/raw_pref_keys.h"
#include "game/game_scene.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

using P = GameSettingsPrefs;

// The type held by `value` matters as much as the value, since InPlay reads the setting as that
// type: writing 1 for 1.0f would read the volume as an int.
struct SettingDefault {
  std::string_view name;
  SettingValue value;
};

// Every setting with its default: what a setting never written reads as.
constexpr SettingDefault kSettings[] = {
    {P::CURRENT_LEVEL_ID_KEY, 0},
    {P::CURRENT_BONUS_LEVEL_ID_KEY, 0},
    {P::RESET_BONUS_LEVEL_ID_KEY, 0},
    {P::TOTAL_COINS_COUNT_ID_KEY, 0},
    {P::ACTUAL_LEVEL_ID_KEY, 0},
    {P::COINS_COUNT_ID_KEY, 0},
    {P::PARTICLE_PREF_ID_KEY, 0},
    {P::KEYS_COUNT_ID_KEY, 0},
    {P::HURDLE_COUNTER_ID_KEY, 0},
    {P::HAMMER_COUNTER_ID_KEY, 0},
    {P::LAST_KEY_PICKUP_LEVEL_ID_KEY, 0},
    {P::VOLUME_KEY, 1.0f},
    {P::VIBRATION_KEY, true},
};

SettingValue InPlay(const SettingDefault& setting) {
  return std::visit(
      [&](auto fallback) -> SettingValue { return P::Get<decltype(fallback)>(setting.name); },
      setting.value);
}

// A car's box on the ground, in world x and z.
struct Box {
  float minX, maxX, minZ, maxZ;
};

// Takes the car's position as the centre of its box and swaps the sides on a quarter turn. An
// angle of -90 becomes 90 and counts as across, so a 1 by 2 car at x 3, z 4 covers x 2 to 4 and z
// 3.5 to 4.5. A car without a kind counts as one cell.
Box BoxOf(const MovableController& car) {
  const MovableObject* kind = car.Data().MovableObject();
  const Vec2Int size = kind ? kind->Size() : Vec2Int{1, 1};
  const bool across = ((car.Data().Angle() % 180) + 180) % 180 != 0;
  const float halfX = static_cast<float>(across ? size.y : size.x) * 0.5f;
  const float halfZ = static_cast<float>(across ? size.x : size.y) * 0.5f;
  const Vec3 at = car.Position();
  return {at.x - halfX, at.x + halfX, at.z - halfZ, at.z + halfZ};
}

bool Overlap(const Box& a, const Box& b) {
  constexpr float kTouch = 1e-3f;  // boxes that share an edge do not overlap
  return a.minX < b.maxX - kTouch && b.minX < a.maxX - kTouch && a.minZ < b.maxZ - kTouch &&
         b.minZ < a.maxZ - kTouch;
}

// A car bouncing back from a hit is not parked even when it is not driving; its position is still
// changing, so the strict checks have to wait.
bool Parked(const MovableController& car) {
  return !car.isMoving() && !car.isCollisionMovement() && !car.IsFinishing();
}

// The lot runs from 0 to its size, with the grid's y along world z. `slack` widens it on all four
// sides.
bool Inside(const Box& box, Vec2Int lot, float slack) {
  return box.minX >= -slack && box.minZ >= -slack &&
         box.maxX <= static_cast<float>(lot.x) + slack &&
         box.maxZ <= static_cast<float>(lot.y) + slack;
}

std::string Describe(const MovableController& car) {
  const Vec3 at = car.Position();
  const MovableObject* kind = car.Data().MovableObject();
  return "car " + car.gameObject().name() + " (" + (kind ? kind->name : "?") + " at grid " +
         std::to_string(car.Data().Position().x) + "," + std::to_string(car.Data().Position().y) +
         ", angle " + std::to_string(car.Data().Angle()) + ", now at x " + std::to_string(at.x) +
         " z " + std::to_string(at.z) + (car.isMoving() ? ", driving" : "") +
         (car.isCollisionMovement() ? ", bouncing" : "") + (car.IsFinishing() ? ", leaving" : "") +
         ", scale " + std::to_string(car.transform().localScale().x) + ")";
}

}  // namespace

// The entries keep the order of `kSettings`, and CheckSettings relies on that to find the default
// by index.
std::vector<std::pair<std::string, std::string>> SoakChecks::SettingsInPlay() {
  std::vector<std::pair<std::string, std::string>> settings;
  for (const SettingDefault& setting : kSettings) {
    settings.emplace_back(std::string(P::PREFS_PREFIX) + std::string(setting.name),
                          P::ToText(InPlay(setting)));
  }
  return settings;
}

// The settings change a few times a level: their texts are made again only then.
const std::vector<std::pair<std::string, std::string>>& SoakChecks::SettingsInPlayNow() {
  std::vector<SettingValue> values;
  values.reserve(std::size(kSettings));
  for (const SettingDefault& setting : kSettings) values.push_back(InPlay(setting));
  // Comparing the values avoids building the texts on each frame; the empty test covers texts not
  // made yet. The caller gets a reference to the cached list, which a later call may replace.
  if (values != inPlayValues_ || inPlayTexts_.empty()) {
    inPlayValues_ = std::move(values);
    inPlayTexts_ = SettingsInPlay();
  }
  return inPlayTexts_;
}

// Adding the reward still owed keeps the sum steady while it is paid out: 500 coins with 50 owed
// and 550 with nothing owed both come to 550.
long long SoakChecks::Owned(const PreferenceStore& store) {
  return static_cast<long long>(GameController::Total_CoinsCount()) +
         store.GetInt(RawPrefKeys::PENDING_REWARD_KEY);
}

std::vector<std::string> SoakChecks::Begin(const PreferenceStore& store) {
  std::vector<std::string> out;
  // Forgets the last win, so a More_Coins line in the new run cannot be matched to a reward from
  // the run before.
  lastReward_.reset();
  bonusPaid_ = false;
  if (!started_) {
    started_ = true;
    expected_ = Owned(store);
    return out;
  }
  if (Owned(store) != expected_) {
    out.push_back("after a restart the balance and the reward owed come to " +
                  std::to_string(Owned(store)) + " coins, but the last run left " +
                  std::to_string(expected_));
    // Takes over the real sum, so AfterFrame does not report the same difference again.
    expected_ = Owned(store);
  }
  return out;
}

std::vector<std::string> SoakChecks::Reopened(const PreferenceStore& store) const {
  std::vector<std::string> out;
  if (started_) CheckSettings(store, leftBehind_, "saved by the last run", out);
  return out;
}

// Reads the settings from the game rather than the store, so it has to run while they are still in
// play.
void SoakChecks::End() {
  leftBehind_ = SettingsInPlay();
}

// Has to be called before the AfterFrame that sees the lower balance, or the purchase is reported
// as missing coins.
void SoakChecks::Spent(int coins) {
  expected_ -= coins;
  spentTotal_ += coins;
}

// `lines` should hold just what was logged since the last call: a win line passed twice would
// credit its reward twice.
std::vector<std::string> SoakChecks::AfterFrame(GameScene& game, const PreferenceStore& store,
                                                const std::vector<LogLine>& lines) {
  std::vector<std::string> out;
  CheckCars(game, out);
  CheckLedger(game, store, lines, out);
  CheckSettings(store, SettingsInPlayNow(), "in play", out);
  return out;
}

void SoakChecks::CheckCars(GameScene& game, std::vector<std::string>& out) const {
  const Level* level = LevelController::CurrentLevel();
  if (!level) return;
  const Vec2Int lot = level->Size();
  std::vector<const MovableController*> live;
  std::set<const MovableController*> listed;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    if (!car) continue;
    if (!listed.insert(car).second) out.push_back(Describe(*car) + " is twice in the live list");
    // An inactive car stays in `listed` but out of `live`: the list knows it, yet its place on the
    // lot is not checked.
    if (car->gameObject().activeInHierarchy()) live.push_back(car);
  }
  for (std::size_t i = 0; i < live.size(); ++i) {
    const MovableController& car = *live[i];
    // A leaving car crosses the edge on its way out, so its place proves nothing.
    if (car.IsFinishing()) continue;
    // A driving car may reach a little past the edge before its road's zone takes it.
    const float slack = Parked(car) ? 1e-3f : 1.5f;
    if (!Inside(BoxOf(car), lot, slack)) out.push_back(Describe(car) + " is outside the lot");
    if (!Parked(car)) continue;
    // Starting after `i` reports an overlapping pair once and not a second time the other way
    // round.
    for (std::size_t j = i + 1; j < live.size(); ++j) {
      if (Parked(*live[j]) && Overlap(BoxOf(car), BoxOf(*live[j])))
        out.push_back(Describe(car) + " overlaps " + Describe(*live[j]));
    }
  }
  // A car that stands parked on the lot is one the list must know. Every car is a pooled
  // instance, so the pools know them all without a look over the whole scene each frame.
  const LevelDatabase& database = game.assets().levelDatabase;
  for (int kind = 0; kind < database.MovableObjectsCount(); ++kind) {
    const LevelPoolHandler::Pool* pool =
        LevelPoolHandler::GetMovablePool(database.GetMovableObject(kind));
    if (!pool) continue;
    for (const GameObject* object : pool->Instances()) {
      // Inactive instances are spares waiting in the pool, not cars on the lot.
      if (!object->activeInHierarchy()) continue;
      const auto* car = object->GetComponent<MovableController>();
      if (!car || listed.count(car) != 0 || !Parked(*car)) continue;
      if (Inside(BoxOf(*car), lot, 1e-3f))
        out.push_back(Describe(*car) + " stands on the lot but is not in the live list");
    }
  }
}

void SoakChecks::CheckLedger(GameScene& game, const PreferenceStore& store,
                             const std::vector<LogLine>& lines, std::vector<std::string>& out) {
  const std::vector<int>& rewards = game.assets().levelsReward.Level_Reward;
  for (const LogLine& line : lines) {
    if (line.text == "FINISH") {
      const std::optional<LevelResult> won = GameController::LastWin();
      if (!won) {
        out.push_back("a level was won, but the game keeps no win");
        continue;
      }
      // A win pays the reward of the level number it reaches, twice at a bonus stage.
      const int reached = won->levelNumber + 1 > GameController::kLastLevelNumber
                              ? GameController::kWrapLevelNumber
                              : won->levelNumber + 1;
      // A level past the end of the reward table is expected to pay nothing.
      const int reward = reached < static_cast<int>(rewards.size())
                             ? rewards[static_cast<std::size_t>(reached)]
                             : 0;
      const int times = GameController::IsBonusStage(won->levelNumber) ? 2 : 1;
      expected_ += static_cast<long long>(reward) * times;
      credited_ += static_cast<long long>(reward) * times;
      // Holds the single reward even at a bonus stage: a reward of 50 adds 100 to `expected_`
      // there, but the coin bonus that may follow adds 50.
      lastReward_ = reward;
      bonusPaid_ = false;
    } else if (line.text == "More_Coins" && lastReward_ && !bonusPaid_ &&
               Owned(store) == expected_ + *lastReward_) {
      // The coin bonus pays the last win's reward once more, if the win screen still shows.
      expected_ += *lastReward_;
      credited_ += *lastReward_;
      // One bonus for a win: until another FINISH, a further More_Coins line changes nothing here,
      // and a second payment would show up as a difference below.
      bonusPaid_ = true;
    }
  }
  // Compared after the whole batch of lines, so a win and the coins it brought are weighed
  // together.
  if (Owned(store) != expected_) {
    out.push_back("the balance and the reward owed come to " + std::to_string(Owned(store)) +
                  " coins, but the rewards credited minus the purchases come to " +
                  std::to_string(expected_));
    expected_ = Owned(store);  // one report per fault, not one per frame after it
  }
}

// An empty or missing text reads as the setting's default.
void SoakChecks::CheckSettings(const PreferenceStore& store,
                               const std::vector<std::pair<std::string, std::string>>& wanted,
                               const std::string& when, std::vector<std::string>& out) {
  // Pairs `wanted` with `kSettings` by position, and an empty `wanted` compares nothing.
  for (std::size_t i = 0; i < wanted.size() && i < std::size(kSettings); ++i) {
    const auto& [key, text] = wanted[i];
    const std::string saved = store.GetString(key);
    // The default stands in for the comparison alone; the message shows the raw `saved`, so a
    // setting not written appears as "".
    const std::string reads = saved.empty() ? P::ToText(kSettings[i].value) : saved;
    if (reads != text)
      out.push_back("the setting " + key + " is \"" + text + "\" " + when + " but \"" + saved +
                    "\" in the store");
  }
}

}  // namespace unpark
