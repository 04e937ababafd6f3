// unpark-levels: the level designer's tools. Checks the level set, solves, draws, rates and
// generates levels with the game's own rules.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "level/level.h"
#include "levels/level_checker.h"
#include "levels/level_picture.h"
#include "levels/level_set.h"
#include "solver/level_analysis.h"
#include "solver/level_generator.h"

namespace {

using namespace unpark;
using Json = nlohmann::json;

// The exit codes of every command: kOk when the answer is good, kProblems when the command ran but
// its result is not, kBadArguments when the arguments, assets or level could not be used.
constexpr int kOk = 0;
constexpr int kProblems = 1;
constexpr int kBadArguments = 2;

// The set is kept even when it did not load; look at `ok` before using its database, which is null
// without the assets.
struct Loaded {
  LevelSet set;
  bool ok = false;
};

// Used by the commands that cannot go on without the assets. The reasons go to the error stream,
// so output redirected to a file never mixes with them.
Loaded LoadSet(const std::string& dir) {
  Loaded loaded{LevelSet::Load(dir), false};
  loaded.ok = loaded.set.load.ok();
  if (!loaded.ok) {
    std::cerr << "the assets in " << dir << " do not load:\n";
    for (const AssetProblem& problem : loaded.set.load.errors)
      std::cerr << "  " << problem.Format() << "\n";
  }
  return loaded;
}

// Loads the set directly and not through LoadSet, because the problems are this command's result:
// they belong on standard output, and the check still runs on a set that failed to load.
int Check(const std::string& dir, std::size_t max_states) {
  const LevelSet set = LevelSet::Load(dir);
  SolveOptions options;
  options.maxStates = max_states;
  const LevelCheck check = CheckLevelSet(set, options);
  for (const AssetProblem& problem : check.problems) std::cout << problem.Format() << "\n";
  // Without a database the count is 0, so the summary line can be printed for a refused set too.
  const int levels = set.Database() ? set.Database()->LevelsCount() : 0;
  std::cout << (check.problems.empty() ? "ok: " : "problems: ") << check.problems.size()
            << " problems, " << levels << " levels checked\n";
  // Assets the game refuses are broken input, as they are to the game.
  if (!set.load.ok()) return kBadArguments;
  return check.problems.empty() ? kOk : kProblems;
}

// A broken file is broken input, as it is to the game; a level that loads but cannot be
// shown winnable is a problem of the level.
int CheckLevel(const std::string& dir, const std::string& level, std::size_t max_states) {
  const LevelSet set = LevelSet::Load(dir);
  SolveOptions options;
  options.maxStates = max_states;
  const LevelCheck check = CheckOneLevel(set, level, options);
  for (const AssetProblem& problem : check.problems) std::cout << problem.Format() << "\n";
  // An empty `optimum` is taken to mean that there was no level to solve, which separates bad
  // input from a level with problems.
  if (check.optimum.empty()) {
    std::cout << "problems: " << check.problems.size() << " problems, the level does not load\n";
    return kBadArguments;
  }
  std::cout << (check.problems.empty() ? "ok: " : "problems: ") << check.problems.size()
            << " problems, 1 level checked\n";
  return check.problems.empty() ? kOk : kProblems;
}

// Turns a level argument into the level and its solver model, or nothing when either step fails.
// The reasons of both steps gather in one list and are printed here, so callers only return their
// exit code.
std::optional<std::pair<Level, LotModel>> ModelOf(const LevelSet& set, const std::string& which) {
  std::vector<std::string> errors;
  std::optional<Level> level = FindLevel(set, which, errors);
  std::optional<LotModel> model;
  if (level) model = set.Model(*level, errors);
  for (const std::string& error : errors) std::cerr << error << "\n";
  if (!model) return std::nullopt;
  // Both are copied into the pair, so the result does not depend on the locals here.
  return std::make_pair(*level, *model);
}

// The live-car index of every swipe: the cars still on the lot before it, in list order.
std::vector<int> LiveIndexes(const LotModel& model, const std::vector<LotMove>& moves) {
  // The model numbers cars by their fixed place in its list, while a live index closes up as cars
  // leave. With car 1 gone, a swipe of car 3 gets index 2, because only cars 0 and 2 are counted
  // before it.
  std::vector<int> live;
  LotState state = model.Start();
  for (const LotMove move : moves) {
    int index = 0;
    for (int c = 0; c < move.car; ++c)
      index += state[static_cast<std::size_t>(c)] != LotModel::kGone;
    live.push_back(index);
    // Applied after counting, since the index must describe the lot as it is before the swipe. The
    // moves therefore have to be in playing order from the model's start.
    model.Apply(state, move);
  }
  return live;
}

// Prints the solver's line of swipes as JSON or as text; `json` wins when `script` is given too.
// The text form writes its remarks behind # signs, so that the whole output can be saved as the
// script file it names.
int Solve(const std::string& dir, const std::string& which, bool json, bool script,
          std::size_t max_states) {
  const Loaded loaded = LoadSet(dir);
  if (!loaded.ok) return kBadArguments;
  const auto found = ModelOf(loaded.set, which);
  if (!found) return kBadArguments;
  const LotModel& model = found->second;
  SolveOptions options;
  options.maxStates = max_states;
  const SolveResult result = LotSolver::Solve(model, options);
  const std::vector<int> live = LiveIndexes(model, result.moves);
  if (json) {
    // When `solved` and `unwinnable` are both false, the search settled nothing, for example
    // because the state limit was too low.
    Json out{{"level", which},
             {"solved", result.solved},
             {"unwinnable", result.unwinnable},
             {"moveCount", result.moves.size()},
             {"statesExplored", result.statesExplored},
             {"seconds", result.seconds}};
    out["moves"] = Json::array();
    for (std::size_t i = 0; i < result.moves.size(); ++i) {
      // `car` is the live index that a swipe command takes; `record` is the car's fixed index in
      // the model.
      out["moves"].push_back({{"car", live[i]},
                              {"record", result.moves[i].car},
                              {"direction", model.SwipeName(result.moves[i])}});
    }
    std::cout << out.dump(2) << "\n";
  } else {
    std::printf("# level %s: %s, %zu moves, %zu states explored, %.3f s\n", which.c_str(),
                result.solved ? "won" : (result.unwinnable ? "cannot be won" : "not settled"),
                result.moves.size(), result.statesExplored, result.seconds);
    std::printf("# car numbers are live-car indexes: wait for each leaving car to go\n");
    // The runner's --level plays this one level from a fresh save's start screen.
    if (script)
      std::printf(
          "# play it with: unpark --headless --level %s --script THIS_FILE\n"
          "press play\nwait 1.5\n",
          which.c_str());
    for (std::size_t i = 0; i < result.moves.size(); ++i) {
      std::printf("swipe %d %s\n", live[i], model.SwipeName(result.moves[i]));
      // The pause follows every swipe, since the next live index already counts a leaving car as
      // gone.
      if (script) std::printf("wait 3\n");
    }
    if (script) std::printf("expect FINISH\n");
  }
  // A level that is not solved gives kProblems even though the report itself was printed.
  return result.solved ? kOk : kProblems;
}

int Render(const std::string& dir, const std::string& which, const std::string& file,
           bool with_solution) {
  const Loaded loaded = LoadSet(dir);
  if (!loaded.ok) return kBadArguments;
  const auto found = ModelOf(loaded.set, which);
  if (!found) return kBadArguments;
  std::vector<LotMove> solution;
  if (with_solution) {
    const SolveResult result = LotSolver::Solve(found->second);
    // Only a warning: the picture is still drawn and written, and the command can still end with
    // kOk.
    if (!result.solved) std::cerr << "no solution to draw: the level is not won\n";
    solution = result.moves;
  }
  const Picture picture = DrawLevel(found->first, found->second, loaded.set.templates, solution);
  std::string error;
  if (!picture.WritePng(file, error)) {
    std::cerr << error << "\n";
    return kProblems;
  }
  std::cout << "wrote " << file << " (" << picture.width << " x " << picture.height << ")\n";
  return kOk;
}

// Prints one row a level in database order. `deep` is passed on to the analysis and is off for
// --quick, which skips counting dead ends.
int Stats(const std::string& dir, bool deep) {
  const Loaded loaded = LoadSet(dir);
  if (!loaded.ok) return kBadArguments;
  const LevelDatabase& database = *loaded.set.Database();
  std::printf("%5s %7s %4s %9s %5s %6s %8s %8s %7s %6s %6s %9s %8s\n", "level", "size", "cars",
              "obstacles", "moves", "at-once", "shuffles", "dead-end", "1st-shf", "branch", "score",
              "states", "ms");
  // Turns false at the first level without a solution; the table still goes on to the end, and
  // only the exit code tells.
  bool all = true;
  for (int i = 0; i < database.LevelsCount(); ++i) {
    const LevelAnalysis a = AnalyseLevel(*database.GetLevel(i), loaded.set.templates, {}, deep);
    const std::string size = std::to_string(a.size.x) + "x" + std::to_string(a.size.y);
    // Moving obstacles are counted within the total: 3 obstacles of which 1 moves print as "3
    // (1m)", and with none moving just as "3".
    const std::string obstacles =
        std::to_string(a.obstacles) +
        (a.movingObstacles ? " (" + std::to_string(a.movingObstacles) + "m)" : "");
    // A level without a solution has no figures to show, so its row stops at the moves column with
    // a word: "bad" when the analysis failed, "lost" when it is proven unwinnable, "?" when the
    // search did not settle it.
    if (!a.ok() || !a.solve.solved) {
      all = false;
      std::printf("%5d %7s %4d %9s %5s\n", i, size.c_str(), a.cars, obstacles.c_str(),
                  a.ok() ? (a.solve.unwinnable ? "lost" : "?") : "bad");
      continue;
    }
    // The widths here match those of the heading above the loop, so a new column has to be added
    // in both formats.
    std::printf("%5d %7s %4d %9s %5zu %6d %8d %8d %7d %6.1f %6.1f %9zu %8.1f\n", i, size.c_str(),
                a.cars, obstacles.c_str(), a.solve.moves.size(), a.leaveAtOnce, a.shuffles,
                a.deadEnds, a.firstShuffle, a.branching, a.score, a.solve.statesExplored,
                a.solve.seconds * 1000.0);
  }
  return all ? kOk : kProblems;
}

// Reads "6x8" as 6, the letter and 8. Sides below 1 or above the model's limit are refused, as the
// solver could not hold such a lot, and `size` is written only on success.
bool ParseSize(const std::string& text, Vec2Int& size) {
  int w = 0, h = 0;
  char x = 0;
  std::istringstream in(text);
  if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 1 || h < 1 || w > LotModel::kMaxSide ||
      h > LotModel::kMaxSide)
    return false;
  size = {w, h};
  return true;
}

// Takes the options by value, because the size and the state limit are filled in here. The size is
// parsed before the assets are loaded, so a mistyped one is reported at once.
int Generate(const std::string& dir, GenerateOptions options, const std::string& size_text,
             std::size_t max_states) {
  if (!ParseSize(size_text, options.size)) {
    std::cerr << "--size takes WxH, for example 6x8\n";
    return kBadArguments;
  }
  const Loaded loaded = LoadSet(dir);
  if (!loaded.ok) return kBadArguments;
  // The search's own default is kept unless --max-states was given.
  if (max_states != SolveOptions{}.maxStates) options.maxStates = max_states;
  const GeneratedLevel generated =
      GenerateLevel(*loaded.set.Database(), loaded.set.templates, options);
  // Describes the generated level or, when the targets were missed, the best one seen, so one
  // description serves both endings.
  const LevelAnalysis& best = generated.analysis;
  // Written to the error stream, which leaves nothing but the level's JSON on standard output;
  // redirected to a file, that can be given back to solve, render or check.
  const auto describe = [&] {
    std::cerr << best.cars << " cars, " << best.solve.moves.size() << " moves, " << best.shuffles
              << " shuffles, score " << best.score << ", " << best.solve.statesExplored
              << " states explored\n";
  };
  if (!generated.level) {
    std::cerr << "the targets were not reached; the best level seen has ";
    describe();
    std::cerr << "try another seed, more steps, more room or lower targets\n";
    return kProblems;
  }
  Level level = *generated.level;
  // Numbers the level as the next in the database: with 40 levels, 0 to 39, it becomes 40.
  level.LevelIndex = loaded.set.Database()->LevelsCount();
  std::cout << LevelJson(level, *loaded.set.Database()) << "\n";
  describe();
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"unpark-levels: check, solve, draw, rate and make Unpark levels"};
  // Exactly one command must be given; the last line of main relies on this.
  app.require_subcommand(1);
  std::string assets = UNPARK_DEFAULT_ASSETS;
  std::size_t max_states = SolveOptions{}.maxStates;
  // These two belong to the program and not to a command, so they are given before the command's
  // name.
  app.add_option("--assets", assets, "the assets directory")->check(CLI::ExistingDirectory);
  app.add_option("--max-states", max_states, "states the solver may store per level");

  // Stays empty when the argument is left out, and then the --assets directory is checked.
  std::string check_dir;
  CLI::App* check =
      app.add_subcommand("check", "list every problem of a level set, or of one level file");
  check->add_option("ASSET_DIR|LEVEL", check_dir,
                    "the assets directory (default --assets), or one level of --assets: a "
                    "level file or a database index");

  // Bound to both solve and render; they can share it because only one command runs.
  std::string level;
  bool json = false;
  bool script = false;
  CLI::App* solve = app.add_subcommand("solve", "print a shortest winning line of swipes");
  solve->add_option("LEVEL", level, "a database index or a level JSON file")->required();
  solve->add_flag("--json", json, "machine-readable output");
  solve->add_flag("--script", script, "a runner script that plays the line from the start screen");

  std::string output;
  bool with_solution = false;
  CLI::App* render = app.add_subcommand("render", "draw a level from above as a PNG");
  render->add_option("LEVEL", level, "a database index or a level JSON file")->required();
  render->add_option("-o,--output", output, "the PNG file")->required();
  render->add_flag("--solution", with_solution, "draw the solution as numbered arrows");

  bool quick = false;
  CLI::App* stats = app.add_subcommand("stats", "a table of every level's size and difficulty");
  stats->add_flag("--quick", quick, "skip counting dead ends");

  // The options below write straight into this struct, so its own initial values are the defaults
  // of every flag not given.
  GenerateOptions options;
  // Kept as text, since WxH is no plain number; Generate parses it and reports a bad one.
  std::string size_text;
  CLI::App* generate = app.add_subcommand("generate", "make a new level as database JSON");
  generate->add_option("--size", size_text, "WxH")->required();
  generate->add_option("--cars", options.cars, "cars")->required()->check(CLI::Range(1, 200));
  generate->add_option("--obstacles", options.obstacles, "obstacles")->check(CLI::Range(0, 200));
  generate->add_flag("--moving", options.movingObstacles, "obstacles may be moving barriers");
  generate->add_option("--min-moves", options.minMoves, "the fewest moves it must need");
  generate->add_option("--min-shuffles", options.minShuffles,
                       "the fewest swipes that leave no car it must need");
  generate->add_option("--max-shuffles", options.maxShuffles, "the most such swipes it may need");
  generate->add_option("--min-score", options.minScore, "the lowest difficulty score");
  generate->add_option("--steps", options.steps, "changes tried while climbing the score")
      ->check(CLI::Range(0, 10'000'000));
  generate->add_option("--clear-near-left", options.clearNearLeft,
                       "bottom rows of the first column kept free of cars");
  generate->add_option("--seed", options.seed, "the random seed")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Asking for help also arrives here as an exception, with exit code 0. Every real parse error
    // is turned into kBadArguments, whatever number the library gives it.
    return app.exit(error) == 0 ? kOk : kBadArguments;
  }
  if (*check) {
    std::error_code ignored;
    // One argument serves two uses: a directory is checked as a whole level set, and anything
    // else, such as "12" or a file name, as one level of --assets. With an error code passed in, a
    // path that cannot be examined counts as no directory and does not throw.
    if (!check_dir.empty() && !std::filesystem::is_directory(check_dir, ignored))
      return CheckLevel(assets, check_dir, max_states);
    return Check(check_dir.empty() ? assets : check_dir, max_states);
  }
  if (*solve) return Solve(assets, level, json, script, max_states);
  if (*render) return Render(assets, level, output, with_solution);
  if (*stats) return Stats(assets, !quick);
  // No test is needed: one command is required, and the other four have returned by now.
  return Generate(assets, options, size_text, max_states);
}
