#include "game/soak_run.h"

#include <algorithm>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <ostream>

#include "flow/game_controller.h"
#include "game/commit_journal.h"
#include "game/game_scene.h"
#include "game/script_runner.h"
#include "level/level_controller.h"
#include "platform/prefs/data_directory.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/ui/ui_tree.h"
#include "ui/store_manager.h"

namespace unpark {

// The game scene in play, behind the script host the runner drives; every frame it runs
// is checked. A restart puts another scene behind it.
class SoakHost final : public FrameHost {
 public:
  explicit SoakHost(std::function<void()> after_frame) : afterFrame_(std::move(after_frame)) {}
  void Play(GameScene* game) { game_ = game; }

  void RunFrame() override {
    game_->RunFrame();
    afterFrame_();
  }
  GameScene& game() const override { return *game_; }

 private:
  GameScene* game_ = nullptr;
  std::function<void()> afterFrame_;
};

namespace {

constexpr int kPrintedViolations = 40;
constexpr int kReplaysPerLevel = 2;
constexpr int kLevelsPerMemoryLine = 100;

// The resident memory of this process in kilobytes, where the system tells it; else 0.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long kilobytes = 0;
    if (key == "VmRSS:" && status >> kilobytes) return kilobytes;
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// The resident memory once the heap has handed back what it holds free. The solver behind
// the soak's moves takes tens of megabytes on the largest lots and gives them back, but
// the allocator keeps them: without this the figure tells the last search, not the game.
long SettledKilobytes() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
  return ResidentKilobytes();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

Store_Manager* Store(GameScene& game) {
  return game.scene().FindObjectOfType<Store_Manager>(true);
}

int PriceOf(const std::vector<StorePrice>& prices, std::size_t index) {
  return index < prices.size() ? prices[index].coins : 0;
}

}  // namespace

SoakRun::SoakRun(SoakOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out), random_(options_.seed) {}

SoakRun::~SoakRun() {
  Close();
}

std::filesystem::path SoakRun::JournalPath(const std::filesystem::path& data_dir) {
  return data_dir / "soak-journal.txt";
}

int SoakRun::Chance(int below) {
  return std::uniform_int_distribution<int>(0, below - 1)(random_);
}

bool SoakRun::Stopped() const {
  return fatal_ || (interrupt_ != nullptr && interrupt_->load());
}

void SoakRun::Trace(const std::string& action) {
  if (!options_.trace) return;
  out_ << "frame " << runner_->FramesRun() << ", level " << GameController::CurrentLevelId() << ": "
       << action << std::endl;
}

void SoakRun::Violation(const std::string& what) {
  // A car's position changes each frame; what broke is told before ", now at".
  const std::string key = what.substr(0, what.find(", now at"));
  if (!reported_.insert(key).second) return;
  ++summary_.violations;
  if (++printed_ > kPrintedViolations) return;
  out_ << "violation: seed " << options_.seed << ", level " << level_ << ", frame "
       << (runner_ ? runner_->FramesRun() : 0) << ": " << what << std::endl;
}

bool SoakRun::Open() {
  sqlite_ = std::make_unique<SqlitePreferenceStore>(DataDirectory::PrefsFile(options_.dataDir));
  journal_ = std::make_unique<CommitJournal>(*sqlite_, JournalPath(options_.dataDir));
  const CommitJournal::Verdict verdict = journal_->VerifyLoadedState();
  if (!verdict.ok) Violation("at the start " + verdict.message);
  for (const std::string& problem : checks_.Reopened(*journal_)) Violation(problem);
  GameSceneBuild build =
      GameScene::Build(options_.assetsDir, options_.dataDir, *journal_, options_.adNetworkFile);
  if (!build.ok()) {
    summary_.error = "the scene did not build:";
    for (const auto& problem : build.errors) summary_.error += " " + problem.Format() + ";";
    fatal_ = true;
    return false;
  }
  game_ = std::move(build.scene);
  host_->Play(game_.get());
  planner_ = AutoplayPlanner();
  for (const std::string& problem : checks_.Begin(*journal_)) Violation(problem);
  return true;
}

void SoakRun::Close() {
  if (!game_) return;
  checks_.End();
  game_.reset();
  // What the scene wrote on its way out is committed, and journalled, before the store goes.
  journal_->Flush();
  journal_.reset();
  sqlite_.reset();
}

void SoakRun::Restart() {
  Trace("restart");
  ++summary_.restarts;
  Close();
  Open();
}

void SoakRun::AfterFrame() {
  const std::vector<LogLine> lines = log_.Lines();
  log_.Clear();
  for (const LogLine& line : lines) {
    const std::string_view text = line.text;
    if (StartsWith(text, "Showing ") && Contains(text, " ad.")) ++summary_.adsShown;
    if (Contains(text, "failed to load") || Contains(text, "failed to open") ||
        Contains(text, "not ready yet")) {
      ++summary_.adsFailed;
    }
  }
  for (const std::string& problem : checks_.AfterFrame(*game_, *journal_, lines))
    Violation(problem);
  if (options_.trace && host_->InputEnabled() != inputOpen_) {
    inputOpen_ = !inputOpen_;
    Trace(inputOpen_ ? "input opens" : "input closes");
  }
}

bool SoakRun::Press(std::string_view button) {
  const bool pressed = host_->PressButton(button);
  if (pressed) Trace("press " + std::string(button));
  return pressed;
}

// ---- The level loop ----

SoakSummary SoakRun::Run() {
  host_ = std::make_unique<SoakHost>([this] { AfterFrame(); });
  runner_ = std::make_unique<ScriptRunner>(*host_, log_, out_);
  runner_->SetInterruptFlag(interrupt_);
  if (Open()) {
    summary_.rssStartKb = SettledKilobytes();
    int told = 0;
    while (summary_.levels < options_.levels && !Stopped() && NextLevel()) {
      if (summary_.levels % kLevelsPerMemoryLine != 0 || summary_.levels == told) continue;
      told = summary_.levels;
      out_ << "soak: " << told << " levels, resident memory " << SettledKilobytes() / 1024
           << " MB" << std::endl;
    }
  }
  summary_.frames = runner_->FramesRun();
  summary_.rssEndKb = SettledKilobytes();
  summary_.credited = checks_.credited();
  summary_.spent = checks_.spent();
  Close();
  return summary_;
}

bool SoakRun::NextLevel() {
  if (!ReachPlayableLevel()) return !Stopped();
  PlayLevel();
  return !Stopped();
}

bool SoakRun::ReachPlayableLevel() {
  const long long give_up = runner_->FramesRun() + ScriptRunner::FramesFor(options_.betweenSeconds);
  while (runner_->FramesRun() < give_up) {
    if (Stopped()) return false;
    if (host_->InputEnabled() && host_->LiveCarCount() > 0) {
      level_ = GameController::CurrentLevelId();
      reported_.clear();
      Trace("playing");
      return true;
    }
    if (Chance(12) == 0) {
      // What a player presses to get on: play, next, the menus, the offers and panels.
      const bool on = Press("play") || Press("next") || Press("menu_play") ||
                      runner_->PickNewestBonusLevel() || Press("retry");
      if (!on) {
        Press(Chance(2) == 0 ? "accept_environment" : "decline_environment");
        ClosePanels();
      }
    }
    switch (Chance(3000)) {
      case 0:
        BackgroundAndBack();
        break;
      case 1:
        Restart();
        break;
      default:
        runner_->RunFrames(1);
    }
  }
  Violation("no level became playable within " + std::to_string(options_.betweenSeconds) +
            " s after the last one ended");
  Restart();
  return false;
}

bool SoakRun::LevelEnded(int level) const {
  const bool won = host_->LiveCarCount() == 0 && host_->LevelWonOrIdle();
  return won || GameController::CurrentLevelId() != level;
}

void SoakRun::PlayLevel() {
  const int level = GameController::CurrentLevelId();
  const int restarts = summary_.restarts;
  long long give_up = runner_->FramesRun() + ScriptRunner::FramesFor(options_.levelSeconds);
  int replays = 0;
  while (!LevelEnded(level)) {
    if (Stopped() || summary_.restarts != restarts) return;
    if (runner_->FramesRun() >= give_up) {
      Violation("the level did not end within " + std::to_string(options_.levelSeconds) + " s; " +
                TouchesOnCars() + "; the game: " + host_->StateJson());
      Restart();
      return;
    }
    // Out of moves at a bonus stage, its panel offers more moves for an advert.
    if (Chance(100) == 0) Press("more_moves");
    const int roll = Chance(1000);
    if (roll < 600) {
      SolverMove();
    } else if (roll < 740) {
      RandomSwipe();
    } else if (roll < 770) {
      HammerStrike();
    } else if (roll < 800) {
      RemoveObstacles();
    } else if (roll < 830) {
      Purchase();
    } else if (roll < 834) {
      AdvertForReward();
    } else if (roll < 842) {
      // A replay starts the level's cars over, and its time with them. A player replays
      // a level a few times at most, so a level that cannot end is still caught.
      if (replays < kReplaysPerLevel && Press("replay")) {
        ++replays;
        give_up = runner_->FramesRun() + ScriptRunner::FramesFor(options_.levelSeconds);
      }
    } else if (roll < 857) {
      BackgroundAndBack();
    } else if (roll < 859) {
      Restart();
      return;
    } else {
      Idle();
    }
  }
  ++summary_.levels;
  AfterWin();
}

// Where a press on each car's screen point lands: on the car, or on the interface over it.
std::string SoakRun::TouchesOnCars() const {
  std::string text = "a press on each car lands on";
  for (int i = 0; i < host_->LiveCarCount(); ++i) {
    const std::optional<Vec2> point = host_->CarScreenPoint(i);
    const GameObject* over = point ? UiTree::HitTest(game_->scene(), *point) : nullptr;
    text += std::string(" ") + (!point ? "(off screen)" : over ? over->name() : "the car");
  }
  return text;
}

void SoakRun::AfterWin() {
  // The win screen: its coin bonus, a restart while the reward is still owed, the replay.
  const int wait =
      ScriptRunner::FramesFor(std::uniform_real_distribution<float>(0.0f, 5.0f)(random_));
  const int roll = Chance(100);
  for (int frame = 0; frame < wait && !Stopped(); ++frame) {
    if (roll < 30 && (Press("coins_bonus") || Press("win_coins_bonus"))) break;
    runner_->RunFrames(1);
  }
  if (roll >= 30 && roll < 34) {
    Restart();
  } else if (roll >= 34 && roll < 38) {
    Press("restart");
  }
}

// ---- The actions ----

void SoakRun::SolverMove() {
  if (!host_->InputEnabled()) {
    runner_->RunFrames(1);
    return;
  }
  const auto moves = planner_.Moves(host_->LevelSize(), host_->PlannerCars(), host_->BlockedCells(),
                                    host_->MovingCells());
  if (moves.empty() || !runner_->Swipe(moves.front().index, moves.front().swipe)) {
    runner_->RunFrames(1);
    return;
  }
  Trace("solver swipe car " + std::to_string(moves.front().index));
  ++summary_.moves;
  ++summary_.solverMoves;
  // A restless player does not always wait for the car to stop.
  if (Chance(4) == 0) return;
  const int level = GameController::CurrentLevelId();
  for (int frame = 0; frame < ScriptRunner::FramesFor(3.0f) && !Stopped(); ++frame) {
    if (LevelEnded(level) || planner_.Settled(host_->PlannerCars())) return;
    runner_->RunFrames(1);
  }
  ClosePanels();
}

// The swipe did not take: a panel left over the field (out of moves at a bonus stage, an
// offer whose advert failed) is closed, as a player would.
void SoakRun::ClosePanels() {
  for (const char* close : {"more_moves_close", "remove_obstacles_ad_close", "hammer_ad_close",
                            "store_close", "settings_close"}) {
    Press(close);
  }
}

void SoakRun::RandomSwipe() {
  const int cars = host_->LiveCarCount();
  if (cars == 0) {
    runner_->RunFrames(1);
    return;
  }
  const auto direction = static_cast<ScreenDirection>(Chance(4));
  const int car = Chance(cars);
  if (runner_->Swipe(car, direction)) {
    ++summary_.moves;
    Trace("random swipe car " + std::to_string(car) + " " +
          std::to_string(static_cast<int>(direction)));
  }
}

void SoakRun::HammerStrike() {
  LevelController* level = LevelController::instance;
  const int before = level ? level->Hammer_Counter : 0;
  Press("hammer");
  runner_->RunFrames(1 + Chance(3));
  if (Chance(3) == 0) {
    Press("hammer_ad");
  } else {
    Press("hammer_ad_close");
  }
  const int cars = host_->LiveCarCount();
  if (cars > 0) {
    const int car = Chance(cars);
    if (const std::optional<Vec2> point = host_->CarScreenPoint(car)) {
      Trace("tap car " + std::to_string(car));
      runner_->Tap(*point);
    }
  }
  runner_->RunFrames(Chance(40));
  if (LevelController::instance && LevelController::instance->Hammer_Counter < before)
    ++summary_.strikes;
}

void SoakRun::RemoveObstacles() {
  LevelController* level = LevelController::instance;
  const int before = level ? level->Hurdle_Counter : 0;
  Press("remove_obstacles");
  if (LevelController::instance && LevelController::instance->Hurdle_Counter < before)
    ++summary_.removals;
  runner_->RunFrames(1 + Chance(3));
  if (Chance(3) == 0) {
    Press("remove_obstacles_ad");
  } else {
    Press("remove_obstacles_ad_close");
  }
}

void SoakRun::Purchase() {
  Store_Manager* store = Store(*game_);
  LevelController* level = LevelController::instance;
  if (!store || !level || Chance(4) == 0 || !Press("store")) {
    // The settings panel's toggles are saved settings too.
    if (Press("settings")) {
      Press(Chance(2) == 0 ? "settings_sound" : "settings_vibration");
      runner_->RunFrames(Chance(10));
      Press("settings_close");
    }
    runner_->RunFrames(1);
    return;
  }
  runner_->RunFrames(Chance(10));
  const int item = Chance(8);
  const int hammers = level->Hammer_Counter;
  const int removers = level->Hurdle_Counter;
  const auto owned = store->isParticle_Purchased;
  bool pressed = false;
  if (item == 0) {
    pressed = Press("store_gadgets") && Press("store_hammer");
  } else if (item == 1) {
    pressed = Press("store_gadgets") && Press("store_remover");
  } else {
    const int trail = item - 2;
    pressed = Press("store_trails") && Press("store_trail_" + std::to_string(trail));
    if (pressed && trail == 0) checks_.Spent(PriceOf(store->Particle_BuyCoin_Index, 0));
    const std::size_t k = static_cast<std::size_t>(trail);
    if (pressed && trail > 0 && !owned[k] && store->isParticle_Purchased[k])
      checks_.Spent(PriceOf(store->Particle_BuyCoin_Index, k));
  }
  if (level->Hammer_Counter > hammers) checks_.Spent(store->Hammer_BuyCoin_Index);
  if (level->Hurdle_Counter > removers)
    checks_.Spent(PriceOf(store->Hurdle_Remove_BuyCoin_Index, 0));
  if (pressed) ++summary_.purchases;
  runner_->RunFrames(Chance(20));
  Press("store_close");
}

void SoakRun::AdvertForReward() {
  // The HUD's skip asks for the rewarded advert; the level is skipped once it is watched.
  Press("skip");
  runner_->RunFrames(1 + Chance(30));
}

void SoakRun::BackgroundAndBack() {
  Trace("background");
  host_->AppBackground();
  runner_->RunFrames(Chance(90));
  host_->AppForeground();
  runner_->RunFrames(1);
}

void SoakRun::Idle() {
  if (Chance(10) == 0) {
    // A stray tap anywhere: on a panel, on the field, on nothing.
    const Vec2 size = host_->ScreenSize();
    runner_->Tap({std::uniform_real_distribution<float>(0.0f, size.x)(random_),
                  std::uniform_real_distribution<float>(0.0f, size.y)(random_)});
    return;
  }
  runner_->RunFrames(1 + Chance(20));
}

std::string SoakRun::SummaryLine(const SoakSummary& s) {
  return "soak: " + std::to_string(s.levels) + " levels, " + std::to_string(s.frames) +
         " frames, " + std::to_string(s.moves) + " moves (" + std::to_string(s.solverMoves) +
         " from the solver), " + std::to_string(s.strikes) + " hammer strikes, " +
         std::to_string(s.removals) + " removals, " + std::to_string(s.purchases) + " purchases, " +
         std::to_string(s.adsShown) + " ads shown, " + std::to_string(s.adsFailed) + " failed, " +
         std::to_string(s.restarts) + " restarts, " + std::to_string(s.credited) +
         " coins credited, " + std::to_string(s.spent) + " spent, resident memory " +
         std::to_string(s.rssStartKb / 1024) + " MB at the start and " +
         std::to_string(s.rssEndKb / 1024) + " MB at the end, " + std::to_string(s.violations) +
         " violations";
}

}  // namespace unpark
