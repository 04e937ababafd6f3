/*
 * Solves the levels of a loaded set and tests the data that leans on them, gathering problems in
 * one LevelCheck passed down by reference. CheckLevelSet starts from the loader's report and stops
 * there if loading failed, since the later steps dereference the loaded database and assets.
 * Solving comes before the budget check, which reads the optimum list it fills. The tutorial check
 * replays swipes on its own model, and the menu check only compares indices. CheckOneLevel runs
 * the same solve on a single level.
 */
#include "levels/level_checker.h"

#include <algorithm>
#include <string>

#include "level/level.h"
#include "level/level_file.h"
#include "levels/level_set.h"
#include "scene_data/template_builder.h"

namespace unpark {
namespace {

const std::string kDatabase(kLevelDatabaseFile);

std::string LevelPath(int index) {
  return "/levels/" + std::to_string(index);
}

// The level's optimum, or −1 with the reason among the problems.
int SolveLevel(const LevelSet& set, const Level& level, const std::string& file,
               const std::string& path, const SolveOptions& options, LevelCheck& check) {
  std::vector<std::string> errors;
  const auto model = set.Model(level, errors);
  for (const std::string& error : errors) check.problems.push_back({file, path, error});
  if (!model) return -1;
  const SolveResult result = LotSolver::Solve(*model, options);
  if (result.solved) return static_cast<int>(result.moves.size());
  // Only an unwinnable result proves that no win exists; any other unsolved result leaves the
  // question open, so its message gives the number of states stored instead.
  check.problems.push_back({file, path,
                            result.unwinnable ? "the level cannot be won"
                                              : "the solver gave up after " +
                                                    std::to_string(result.statesStored) +
                                                    " states; the level is not proved winnable"});
  return -1;
}

void SolveLevels(const LevelSet& set, const SolveOptions& options, LevelCheck& check) {
  const LevelDatabase& database = *set.Database();
  for (int i = 0; i < database.LevelsCount(); ++i) {
    // One entry is pushed for each level, −1 included, so position i stays database index i.
    // Skipping unsolved levels would make the budget check read the wrong optimum.
    check.optimum.push_back(
        SolveLevel(set, *database.GetLevel(i), kDatabase, LevelPath(i), options, check));
  }
}

void CheckBudgets(const LevelSet& set, LevelCheck& check) {
  const std::vector<int>& budgets = set.load.assets->bonusLevelTries.NumbrOfTries;
  const std::string file(kBonusLevelTriesFile);
  // An index outside the list gives −1, like an unsolved level, so neither exceeds a budget of
  // zero or more.
  const auto optimum = [&](int index) {
    return index >= 0 && index < static_cast<int>(check.optimum.size())
               ? check.optimum[static_cast<std::size_t>(index)]
               : -1;
  };
  for (std::size_t stage = 0; stage < budgets.size(); ++stage) {
    // The last budget serves every later stage too: both repeating stages, with every
    // menu entry unlocked in time.
    const bool last = stage + 1 == budgets.size();
    // With three budgets and five menu entries, stage 0 is checked against level 10 and the first
    // entry, stage 1 against level 21 and the first two, and stage 2, the last, against levels 21
    // and 32 and all five entries.
    std::vector<int> playable{BonusStageLevel(static_cast<int>(stage))};
    if (last) playable.insert(playable.end(), {BonusStageLevel(1), BonusStageLevel(2)});
    // By the k-th stage, k + 1 menu entries are unlocked.
    const std::size_t unlocked =
        last ? set.bonusMenu.size() : std::min(stage + 1, set.bonusMenu.size());
    for (std::size_t k = 0; k < unlocked; ++k) playable.push_back(set.bonusMenu[k].level);
    for (const int level : playable) {
      if (optimum(level) > budgets[stage]) {
        check.problems.push_back({file, "/NumbrOfTries/" + std::to_string(stage),
                                  "a budget of " + std::to_string(budgets[stage]) +
                                      " moves is below the " + std::to_string(optimum(level)) +
                                      " that level " + std::to_string(level) + " needs"});
      }
    }
  }
}

// The comparison covers both axes: a car with acrossLot true needs Left or Right, one with it
// false needs Top or Down.
bool Drives(const LotCar& car, SwipeDirection direction) {
  // Left and Right are across the screen; Top and Down up and down it.
  return car.acrossLot == (direction == SwipeDirection::Left || direction == SwipeDirection::Right);
}

// The loader has checked that the tutorial's level and cars exist; what it cannot see is
// whether each swipe can be made at its point of the tutorial.
void CheckTutorial(const LevelSet& set, std::size_t t, LevelCheck& check) {
  const TutorialInfo& tutorial = set.tutorials->tutorials[t];
  const std::string file(TutorialDatabase::kFile);
  const std::string path = "/tutorials/" + std::to_string(t);
  std::vector<std::string> errors;
  const auto model = set.Model(*tutorial.level, errors);
  if (!model) return;  // reported with the level
  // One state runs through the steps, so each swipe is tried on the lot as the earlier ones left
  // it. The first bad step ends the check, because later ones would start from a position the
  // tutorial never reaches.
  LotState state = model->Start();
  for (std::size_t s = 0; s < tutorial.steps.size(); ++s) {
    const TutorialInfo::TutorialStep& step = tutorial.steps[s];
    const std::string step_path = path + "/steps/" + std::to_string(s);
    if (step.carId < 0 || step.carId >= model->CarCount()) return;  // reported by the loader
    const LotCar& car = model->Cars()[static_cast<std::size_t>(step.carId)];
    if (!Drives(car, step.direction)) {
      check.problems.push_back(
          {file, step_path + "/direction", "the swipe runs across the car and does not drive it"});
      return;
    }
    // Drives has already ruled out the other axis, so a sign is enough: Top and Right give 1, Down
    // and Left −1.
    const int sense =
        (step.direction == SwipeDirection::Top || step.direction == SwipeDirection::Right) ? 1 : -1;
    if (state[static_cast<std::size_t>(step.carId)] == LotModel::kGone ||
        model->Apply(state, {step.carId, sense}) == MoveOutcome::kBlocked) {
      check.problems.push_back(
          {file, step_path, "the car cannot make this move at this point of the tutorial"});
      return;
    }
  }
}

// The game's loader sees an entry's level index only as a number; whether that level and
// its waypoints exist is for the designer to hear.
void CheckMenu(const LevelSet& set, LevelCheck& check) {
  const std::string file(kSceneFile);
  const int levels = set.Database()->LevelsCount();
  const int waypoints = static_cast<int>(set.load.assets->wayPointPos.Levels.size());
  for (const BonusMenuEntry& entry : set.bonusMenu) {
    // With 40 levels and 35 waypoint entries, level 40 is outside the database and level 37 lacks
    // waypoints. The else keeps each entry to one problem.
    if (entry.level < 0 || entry.level >= levels) {
      check.problems.push_back({file, "",
                                entry.object + ": the bonus-menu entry's level " +
                                    std::to_string(entry.level) + " is outside the database (" +
                                    std::to_string(levels) + " levels)"});
    } else if (entry.level >= waypoints) {
      check.problems.push_back(
          {std::string(kWayPointPosFile), "/_Levels",
           "no waypoint entry for bonus-menu level " + std::to_string(entry.level)});
    }
  }
  for (const std::string& object : set.idleMenuEntries) {
    check.problems.push_back(
        {file, "", object + ": the bonus menu's entry has no BonusLevelEntry and starts no level"});
  }
}

}  // namespace

LevelCheck CheckOneLevel(const LevelSet& set, const std::string& choice,
                         const SolveOptions& options) {
  LevelCheck check;
  check.problems = set.load.errors;
  if (!set.load.ok()) return check;
  const std::optional<Level> level = LevelFile::Choose(choice, *set.Database(), check.problems);
  if (!level) return check;
  // A database level is named as the whole check names it.
  const bool index = LevelFile::NamesIndex(choice);
  // The single optimum sits at position 0 whatever the level's index. stoi runs only when the
  // choice names an index; a level file is reported under its own name with an empty path.
  check.optimum.push_back(SolveLevel(set, *level, index ? kDatabase : choice,
                                     index ? LevelPath(std::stoi(choice)) : "", options, check));
  return check;
}

// A negative stage counts as the first. After that parity decides: stage 3 gives 21, stage 4 gives
// 32.
int BonusStageLevel(int stage) {
  if (stage <= 0) return 10;
  return stage % 2 == 1 ? 21 : 32;
}

LevelCheck CheckLevelSet(const LevelSet& set, const SolveOptions& options) {
  LevelCheck check;
  check.problems = set.load.errors;
  // Warnings are added before the test for a failed load, so they appear even when errors end the
  // check.
  check.problems.insert(check.problems.end(), set.load.warnings.begin(), set.load.warnings.end());
  if (!set.load.ok()) return check;
  SolveLevels(set, options, check);
  CheckBudgets(set, check);
  for (std::size_t t = 0; t < set.tutorials->tutorials.size(); ++t) CheckTutorial(set, t, check);
  CheckMenu(set, check);
  return check;
}

}  // namespace unpark
