/*
 * Plays the level flow end to end in the fixture's scene: start-up from saved progress, a win and
 * the rewards it pays, the step to the next level, the wrap after the last one, restarts, skips,
 * and short or empty databases. The usual path is PlayLevel, WinLevel, a wait for the delayed
 * credit, then NextLevel or another way out of the win. Progress is reached through static
 * GameController calls and kept in the preference store, so tests that start from saved values
 * write them before BuildScene. Level numbers count from 0, while the label on screen counts from
 * 1.
 */
#include <gtest/gtest.h>

#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "flow/flow_scene_fixture.h"
#include "platform/log/debug_log.h"
#include "platform/render/render_settings.h"

namespace unpark {
namespace {

using flow_test::FlowSceneOptions;
using flow_test::RewardOf;
using GC = GameController;

constexpr Ticks kMillisecond = GameTime::kTicksPerSecond / 1000;

// The lines of `log` that are one of `wanted`, in the order they were written.
std::vector<std::string> LinesAmong(const LogCapture& log, const std::set<std::string>& wanted) {
  std::vector<std::string> found;
  for (const LogLine& line : log.Lines()) {
    // Whole lines are compared and repeats are kept, so a line logged twice makes the comparison
    // with an expected list fail.
    if (wanted.contains(line.text)) found.push_back(line.text);
  }
  return found;
}

// Starts each test on the default 33 levels with no saved progress. Tests that need other progress
// or another database use GameStartTest, which leaves building the scene to them.
class GameFlowTest : public flow_test::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    BuildScene();
    StartScene();
  }

  // Frames of 1 ms until the coin balance changes; the seconds that took.
  double SecondsUntilCredited(double limit) {
    const int before = GC::Total_CoinsCount();
    const double start = scene_->time().time();
    // Gives up after limit seconds, so a reward that never comes yields a time of about limit and
    // not an endless loop. The first change of the balance ends the wait, so a later credit is not
    // timed.
    while (GC::Total_CoinsCount() == before && scene_->time().time() - start < limit) {
      scene_->Frame(kMillisecond);
    }
    return scene_->time().time() - start;
  }
};

// A scene started with saved progress or a database of its own.
class GameStartTest : public flow_test::FlowTest {};

TEST_F(GameStartTest, StartUpShowsTheSavedLevelEmptyBehindTheStartScreen) {
  SaveProgress(7, 7);
  BuildScene();
  StartScene();
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(7));
  EXPECT_TRUE(GC::StartStage());
  EXPECT_FALSE(GC::WinStage());
  EXPECT_EQ(game().TurnsAfterRewardVideo, 5);
  EXPECT_EQ(RenderSettings::Of(*scene_).vSyncCount(), 1);
  // The pool already holds five instances, but none is active until StartGame places the level.
  EXPECT_EQ(LevelPoolHandler::PoolManagerOf(*scene_)->InstanceCount("Movable_0"), 5);
  EXPECT_EQ(LevelPoolHandler::PoolManagerOf(*scene_)->ActiveCount("Movable_0"), 0) << "empty field";
  // Level 7 is 6 + 7 % 3 = 7 cells wide and 6 deep, so the canvas is 700 by 600.
  EXPECT_EQ(field_->EnvironmentStartPanel()->startCanvasRect->sizeDelta,
            Vec2(DatabaseLevel(7)->Size()) * 100.0f);
  EXPECT_EQ(hud_.LevelLabel(), "LEVEL 8");

  GC::StartGame();
  EXPECT_FALSE(GC::StartStage());
  scene_->RunSeconds(1.1);
  EXPECT_TRUE(InputOpen());
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
}

TEST_F(GameFlowTest, AWinReportsAdvancesAndClosesInOrderThenTheLevelEndPaysTheNextReward) {
  PlayLevel(4);
  // Counted after PlayLevel, so the comparisons below see just what the win adds.
  const std::size_t eventsBefore = events_->Events().size();
  const std::size_t designEventsBefore = designEvents_->Events().size();
  LogCapture log;
  WinLevel();
  // The set picks the lines out of the log and the vector fixes their order. The 105 in them is
  // the reward of level number 5, the one the win leads to.
  EXPECT_EQ(LinesAmong(log, {"Level Clear4", "FINISH", "Cash105", "Cash_000105"}),
            (std::vector<std::string>{"Level Clear4", "FINISH", "Cash105", "Cash_000105"}));
  const std::vector<RecordingEventAnalyticsClient::Event> events = events_->Events();
  EXPECT_EQ(std::vector(events.begin() + eventsBefore, events.end()),
            (std::vector<RecordingEventAnalyticsClient::Event>{
                {"TQ_LevelCleared_V1", {{"TQ_Current_Level", "4"}}}}));
  EXPECT_EQ(std::vector(designEvents_->Events().begin() + designEventsBefore,
                        designEvents_->Events().end()),
            (std::vector<RecordingDesignEventClient::Event>{{"TQ_Level_Complete", 4.0f}}));
  EXPECT_EQ(log.Count("Interstitial ad is not ready yet."), 0) << "not before 3 s";
  EXPECT_EQ(GC::CurrentLevelId(), 5);
  EXPECT_EQ(GC::ActualLevelId(), 5);
  EXPECT_EQ(GC::Id(), 0);
  EXPECT_TRUE(GC::WinStage());
  EXPECT_FALSE(game().After33Levels);
  EXPECT_EQ(vibrations_->CountOf(SoundSettings{}.longVibration), 1);
  EXPECT_FALSE(RoadsOpen());
  EXPECT_FALSE(InputOpen());
  // A win records the level that was played, 4, with the reward of the level reached, 105.
  EXPECT_EQ(GC::LastWin(), (LevelResult{4, 4, RewardOf(5)}));
  EXPECT_TRUE(field_->EnvironmentWinPanel()->IsShown());
  EXPECT_FALSE(hud_.SkipShown());
  EXPECT_FALSE(hud_.ReplayShown());
  scene_->RunSeconds(3.0);
  EXPECT_EQ(LevelObjectsSpawner::ObstaclesCount(), 0) << "bounced out";
  EXPECT_EQ(log.Count("Interstitial ad is not ready yet.", LogLevel::kError), 1)
      << "3 s after the win, with no ads SDK";
}

// One win and what it pays. Levels 10 and 21 are bonus stages, whose win credits the reward twice.
struct RewardCase {
  int level;
  int credits;  // rewards credited by the win
};

void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << "level " << c.level << ", " << c.credits << " credits";
}

class RewardTest : public GameFlowTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, TheRewardIsCredited3Point2SecondsAfterTheWin) {
  const RewardCase c = GetParam();
  // A balance other than zero keeps the running total apart from the level's own pay: level 10
  // ends with 50 + 2 * 111 = 272 in one text and 222 in the other.
  GC::SetTotal_CoinsCount(50);
  PlayLevel(c.level);
  WinLevel();
  // Frames last 1 ms here, so the credit can be seen up to a frame late; the tolerance covers one
  // such frame but not two.
  EXPECT_NEAR(SecondsUntilCredited(4.0), 3.2, 0.0015);
  // The timing stopped at the first change of the balance. Running on lets a second credit show
  // up, whether it is wanted or not.
  scene_->RunSeconds(0.5);
  const int total = 50 + c.credits * RewardOf(c.level + 1);
  EXPECT_EQ(GC::Total_CoinsCount(), total);
  EXPECT_EQ(screens_->Total_Reward_Text->text, std::to_string(total));
  EXPECT_EQ(screens_->Level_Reward_Text->text, std::to_string(total - 50));
  EXPECT_EQ(screens_->Complete_Sound->playCount(), c.credits);
  EXPECT_TRUE(screens_->Complete_Panel->activeSelf());
  EXPECT_EQ(GC::Id(), c.credits - 1) << "a bonus-stage win counts";
}

INSTANTIATE_TEST_SUITE_P(NormalAndBonus, RewardTest,
                         ::testing::Values(RewardCase{4, 1}, RewardCase{10, 2}, RewardCase{21, 2}),
                         [](const auto& param) {
                           // gtest accepts only letters, digits and underscores in these names, so
                           // the text written by PrintTo would not do.
                           return "Level" + std::to_string(param.param.level);
                         });

TEST_F(GameFlowTest, LevelNumbersAdvanceThroughTheNextLevelStepAndSurviveARelaunch) {
  GC::StartGame();
  scene_->RunSeconds(1.1);
  for (int won = 0; won < 2; ++won) {
    WinLevel();
    // Waits past the credit at 3.2 s, so the reward is paid before the level is left.
    scene_->RunSeconds(3.3);
    GC::instance->NextLevel(true);
    EXPECT_FALSE(GC::WinStage());
    EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(won + 1));
    EXPECT_EQ(hud_.LevelLabel(), "LEVEL " + std::to_string(won + 2));
    scene_->RunSeconds(1.1);
    ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
    EXPECT_TRUE(InputOpen());
    EXPECT_TRUE(RoadsOpen()) << "open again a second after the hand-over";
  }
  // Two counts are kept: the hand-over in NextLevel adds to CoinsCount, the delayed credit to
  // Total_CoinsCount. Both stand at 101 + 102 = 203 here.
  EXPECT_EQ(GC::CoinsCount(), RewardOf(1) + RewardOf(2)) << "tallied by the hand-over";

  Relaunch();
  EXPECT_EQ(GC::CurrentLevelId(), 2);
  EXPECT_EQ(GC::ActualLevelId(), 2);
  EXPECT_EQ(GC::Total_CoinsCount(), RewardOf(1) + RewardOf(2));
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(2));
}

TEST_F(GameFlowTest, WinningTheLevelBeforeABonusStageStartsNothing) {
  // Level 9 leads to bonus stage 10. The saved numbers move on to 10, but NextLevel leaves the
  // field and the label as they were.
  PlayLevel(9);
  WinLevel();
  scene_->RunSeconds(3.3);
  const std::string shown = hud_.LevelLabel();
  LogCapture log;
  GC::instance->NextLevel(true);
  EXPECT_EQ(log.Count("Nothing"), 1);
  EXPECT_EQ(GC::CurrentLevelId(), 10);
  EXPECT_EQ(GC::ActualLevelId(), 10);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(9)) << "no level started";
  EXPECT_EQ(hud_.LevelLabel(), shown);
  EXPECT_EQ(GC::CoinsCount(), RewardOf(10)) << "the hand-over tallied the reward";
}

TEST_F(GameFlowTest, AWinAtTheLastLevelWrapsAndTheNextStepOnlyOpensTheMainMenu) {
  // 32 is the last index of the 33 levels; its win takes both numbers to 11, not back to 0.
  PlayLevel(32);
  ASSERT_TRUE(tries_->TriesTextShown());
  LogCapture log;
  WinLevel();
  EXPECT_EQ(
      LinesAmong(log, {"ActualLevelId11", "CurrentLevelId11",
                       "LevelController.Environment.currentEnvironmentIndex2", "000000", "FINISH"}),
      (std::vector<std::string>{"ActualLevelId11", "CurrentLevelId11",
                                "LevelController.Environment.currentEnvironmentIndex2", "000000",
                                "FINISH"}));
  EXPECT_EQ(GC::CurrentLevelId(), 11);
  EXPECT_EQ(GC::ActualLevelId(), 11);
  EXPECT_EQ(GC::Id(), 1);
  EXPECT_EQ(DummyTextKey(), 33);
  EXPECT_TRUE(game().DummyText);
  EXPECT_TRUE(game().After33Levels);
  // The reward follows the wrapped number as well: 111, for level 11.
  EXPECT_EQ(GC::LastWin(), (LevelResult{32, 32, RewardOf(11)}));

  scene_->RunSeconds(3.3);
  const std::string shown = hud_.LevelLabel();
  GC::instance->NextLevel(true);
  EXPECT_FALSE(game().After33Levels);
  EXPECT_TRUE(screens_->BackToMainMenu->activeSelf());
  EXPECT_FALSE(field_->topEnvironment[2]->gameObject().activeSelf()) << "theme in use hidden";
  EXPECT_EQ(GC::CoinsCount(), 0) << "no hand-over";
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(32));
  EXPECT_EQ(hud_.LevelLabel(), shown);
  scene_->RunSeconds(0.2);
  EXPECT_FALSE(tries_->TriesTextShown());

  // Play resumes with the play button at the wrapped level number.
  LevelController::DestroyLevel();
  GC::StartLevel(GC::ActualLevelId(), true);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(11));
}

// After the wrap the main menu comes alone; a level picked in the bonus menu from there
// takes the field with its scenery, and no menu is left over it.
TEST_F(GameFlowTest, AfterTheWrapTheMainMenuComesAloneAndABonusPickFromItIsPlayed) {
  GameObject& bonusMenu = scene_->CreateObject("BonusMenuPanel");
  bonusMenu.SetActive(false);
  screens_->BonusButton_Panel = &bonusMenu;
  PlayLevel(32);
  WinLevel();
  scene_->RunSeconds(3.3);
  ASSERT_TRUE(screens_->Complete_Panel->activeSelf());
  GC::instance->NextLevel(true);
  EXPECT_TRUE(screens_->BackToMainMenu->activeSelf());
  EXPECT_FALSE(screens_->Complete_Panel->activeSelf()) << "its buttons would stay live";
  // The main menu replaces the complete panel at once, but the win panel fades out and is checked
  // only after that has ended.
  scene_->RunSeconds(0.6);
  EXPECT_FALSE(field_->EnvironmentWinPanel()->IsShown()) << "and the win panel's too";

  screens_->OpenBonusButton_Panel();
  bonusMenu_->OnClick_LoadLevel(20);
  EXPECT_FALSE(screens_->BackToMainMenu->activeSelf());
  EXPECT_FALSE(bonusMenu.activeSelf());
  // Exactly one theme may be active. It goes with level number 11 from the wrap, not with the
  // picked level 20.
  for (int theme = 0; theme < flow_test::kThemes; ++theme) {
    EXPECT_EQ(field_->topEnvironment[theme]->gameObject().activeSelf(), theme == 1)
        << "the scenery of level number 11, theme " << theme;
  }
  scene_->RunSeconds(1.1);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(20));
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
  EXPECT_TRUE(InputOpen());
  EXPECT_FALSE(GC::WinStage());
}

class StepBackTest : public GameFlowTest, public ::testing::WithParamInterface<int> {};

// Level 32 is the telling case: its win leads to 11, so simply counting back by one would give 10
// instead of the level that was won.
TEST_P(StepBackTest, TheRestartAfterAWinReplaysTheLevelJustWon) {
  const int level = GetParam();
  PlayLevel(level);
  WinLevel();
  GC::StepBackForReplay();
  EXPECT_EQ(GC::CurrentLevelId(), level);
  EXPECT_EQ(GC::ActualLevelId(), level);
  EXPECT_FALSE(game().After33Levels);
  LevelController::DestroyLevel();
  GC::StartLevel(GC::ActualLevelId(), true);
  GC::StartGame();
  scene_->RunSeconds(1.1);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(level));
  ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 1);

  // The replayed level is won like any other.
  WinLevel();
  scene_->RunSeconds(3.3);
  const int next = level == 32 ? 11 : level + 1;
  EXPECT_EQ(GC::CurrentLevelId(), next);
  EXPECT_EQ(game().After33Levels, level == 32);
  GC::instance->NextLevel(true);
  // Winning level 32 a second time must raise the wrap flag afresh, or NextLevel would not open
  // the main menu.
  EXPECT_EQ(screens_->BackToMainMenu->activeSelf(), level == 32);
}

INSTANTIATE_TEST_SUITE_P(NormalAndLast, StepBackTest, ::testing::Values(4, 32));

TEST_F(GameFlowTest, ARestartAfterAWinPutsBackWhatTheWinChanged) {
  // Starting from 2 tells a count that was put back from one that was reset to zero.
  GC::SetId(2);
  PlayLevel(32);
  WinLevel();
  ASSERT_TRUE(field_->EnvironmentWinPanel()->IsShown());
  ASSERT_TRUE(game().After33Levels);
  scene_->RunSeconds(3.3);
  scene_->FindObjectOfType<UITouchHandler>()->OnClick_Restart();
  EXPECT_FALSE(GC::WinStage());
  scene_->RunSeconds(0.6);
  EXPECT_FALSE(field_->EnvironmentWinPanel()->IsShown()) << "faded out";
  EXPECT_EQ(GC::CurrentLevelId(), 32);
  EXPECT_EQ(GC::ActualLevelId(), 32);
  EXPECT_EQ(GC::Id(), 2);
  EXPECT_FALSE(game().After33Levels);
  EXPECT_FALSE(game().DummyText);
  // The win at level 32 stored 33 under this key, so the restart has to undo the saved value too
  // and not just the flag in memory.
  EXPECT_EQ(DummyTextKey(), 0);
}

// Every way into a level leaves the win behind, even one that starts no level by itself.
TEST_F(GameFlowTest, PlayAfterTheBonusStageStopClearsTheWin) {
  PlayLevel(9);
  WinLevel();
  scene_->RunSeconds(3.3);
  GC::instance->NextLevel(true);  // "Nothing": the bonus menu would pick the level
  ASSERT_TRUE(GC::WinStage());
  scene_->FindObjectOfType<UITouchHandler>()->OnPlayClick();
  EXPECT_FALSE(GC::WinStage());
  scene_->RunSeconds(1.1);
  EXPECT_FALSE(field_->EnvironmentWinPanel()->IsShown()) << "faded out";
  // The play button starts the bonus stage that the win led to and NextLevel had left unstarted.
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(10));
}

// A launch that finds a balance of 100 and a reward an earlier run stored but did not pay. With
// damaged set, the amount is refused and a log line says so.
struct UnpaidCase {
  const char* name;
  int pending;  // stored under "PendingReward"
  int balance;  // after the start, and after one more relaunch
  bool damaged;
};

class UnpaidRewardTest : public GameStartTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidRewardTest, ARewardLeftUnpaidIsCheckedAndKeepsTheBalanceInItsRange) {
  const UnpaidCase c = GetParam();
  store_->SetString("settings_total_coins_count_id", "100");
  store_->SetInt("PendingReward", c.pending);
  LogCapture log;
  BuildScene();
  StartScene();
  EXPECT_EQ(GC::Total_CoinsCount(), c.balance);
  EXPECT_EQ(log.ContainsFragment("Stored reward left unpaid"), c.damaged);
  // The key goes whether the amount was paid or refused. Left in place it would be paid again at
  // the next launch: 205 would become 310.
  EXPECT_FALSE(store_->HasKey("PendingReward"));
  scene_->RunFrames(1);
  Relaunch();
  EXPECT_EQ(GC::Total_CoinsCount(), c.balance) << "the next start accepts it";
}

// The largest int added to 100 would overflow, so it is refused like the negative one. kMaxCount -
// 10 is accepted by itself; the sum would be 90 over the limit and is cut to kMaxCount, with
// nothing in the log.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnpaidRewardTest,
    ::testing::Values(UnpaidCase{"OneWin", 105, 205, false}, UnpaidCase{"Negative", -5, 100, true},
                      UnpaidCase{"PastAnyBalance", std::numeric_limits<int>::max(), 100, true},
                      UnpaidCase{"ToTheMostABalanceHolds", GameSettingsPrefs::kMaxCount - 10,
                                 GameSettingsPrefs::kMaxCount, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameStartTest, TheNextIndexOfAShortDatabaseIsAnotherLevelAtRandom) {
  BuildScene({.levels = 20, .rewards = 33});
  StartScene();
  // Past the 20 levels there are, so the number cannot serve as the index and one has to be drawn.
  GC::SetCurrentLevelId(25);
  std::set<int> chosen;
  // Forty rounds take each of the 20 indices twice as the old one, including 0 and 19 at the ends.
  for (int old = 0; old < 40; ++old) {
    GC::SetActualLevelId(old % 20);
    GC::CalculateNextLevel(true);
    const int index = GC::ActualLevelId();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 20);
    ASSERT_NE(index, old % 20);
    EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(index));
    chosen.insert(index);
  }
  // Guards against a draw that keeps landing on the same few indices.
  EXPECT_GT(chosen.size(), 5u);
}

TEST_F(GameStartTest, PastTheEndOfATwoLevelDatabaseNoWinPlaysTheSameIndexAgain) {
  // The level number starts beyond the two levels, so the wins draw an index; with two levels, a
  // different one can only be the other.
  SaveProgress(11, 0);
  BuildScene({.levels = 2, .rewards = 33});
  StartScene();
  GC::StartGame();
  scene_->RunSeconds(1.1);
  for (int win = 0; win < 10; ++win) {
    const int played = GC::ActualLevelId();
    WinLevel();
    scene_->RunSeconds(3.3);
    GC::instance->NextLevel(true);
    ASSERT_NE(GC::ActualLevelId(), played) << "win " << win;
    scene_->RunSeconds(1.1);
    // Ten wins lead from 11 to 21, a bonus stage, where NextLevel starts no level and the count of
    // cars below would not hold.
    if (GC::IsBonusStage(GC::CurrentLevelId())) break;  // the bonus menu picks the next one
    ASSERT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
  }
  EXPECT_EQ(GC::CurrentLevelId(), 21);
}

TEST_F(GameStartTest, ADatabaseOfOneLevelKeepsThatLevel) {
  BuildScene({.levels = 1, .rewards = 33});
  StartScene();
  GC::SetCurrentLevelId(5);
  // Index 0 has no other level to go to, and 1 lies outside the database. Both must end at 0; a
  // draw that insisted on a different index would never finish for 0.
  for (int old : {0, 1}) {
    GC::SetActualLevelId(old);
    GC::CalculateNextLevel(true);
    EXPECT_EQ(GC::ActualLevelId(), 0);
    EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(0));
  }
}

struct FallbackCase {
  const char* name;
  int levels;
  int current;
  int actual;    // saved, with no level there
  int expected;  // -1: any index other than the saved one
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
  *os << c.name;
}

// Built on FlowTest and not on GameFlowTest, because the progress and the database size must be
// set before there is a scene.
class FallbackTest : public flow_test::FlowTest,
                     public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, ALevelStartWithoutALevelPlaysAValidOneAndSavesIt) {
  const FallbackCase c = GetParam();
  SaveProgress(c.current, c.actual);
  BuildScene({.levels = c.levels, .rewards = 33});
  LogCapture log;
  StartScene();  // start-up
  const auto check = [&](const char* path) {
    const int index = GC::ActualLevelId();
    // With -1 the index is drawn at random, so only the checks below apply.
    if (c.expected >= 0) {
      EXPECT_EQ(index, c.expected) << path;
    }
    EXPECT_NE(index, c.actual) << path;
    EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(index)) << path;
    EXPECT_TRUE(log.ContainsFragment("No level " + std::to_string(c.actual))) << path;
  };
  check("start-up");

  // The play button, with the database index damaged again.
  GC::SetActualLevelId(c.actual);
  // Without this, the line logged at start-up would satisfy the second check.
  log.Clear();
  LevelController::DestroyLevel();
  GC::StartLevel(GC::ActualLevelId(), true);
  GC::StartGame();
  scene_->RunSeconds(1.1);
  check("play button");
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
}

// DamagedIndex falls back to the level number, 7, which does exist. In ShortDatabase number 25 is
// out of range like index 20, so any of 0 to 19 will do. OneLevel leaves only 0.
INSTANTIATE_TEST_SUITE_P(Cases, FallbackTest,
                         ::testing::Values(FallbackCase{"DamagedIndex", 33, 7, 40, 7},
                                           FallbackCase{"ShortDatabase", 20, 25, 20, -1},
                                           FallbackCase{"OneLevel", 1, 3, 1, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameStartTest, AnEmptyDatabaseShowsNothingAndSaysSo) {
  BuildScene({.levels = 0, .rewards = 33});
  LogCapture log;
  StartScene();
  EXPECT_EQ(LevelController::CurrentLevel(), nullptr);
  EXPECT_TRUE(log.ContainsFragment("The level database has no levels"));
  // Starting the game without a current level must do no harm and place no cars.
  GC::StartGame();
  scene_->RunSeconds(1.1);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 0);
}

TEST_F(GameFlowTest, TheDevelopmentJumpsGoBackOneLevelOrToTheFirst) {
  GC::StartGame();
  scene_->RunSeconds(1.1);
  // There is nothing before level 0, so the numbers have to stay at 0 and not become -1.
  GC::PrevLevelDev();
  EXPECT_EQ(GC::CurrentLevelId(), 0);
  EXPECT_EQ(GC::ActualLevelId(), 0);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(0));
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1) << "placed at once";

  GC::SetCurrentLevelId(5);
  GC::SetActualLevelId(5);
  GC::PrevLevelDev();
  EXPECT_EQ(GC::CurrentLevelId(), 4);
  EXPECT_EQ(GC::ActualLevelId(), 4);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(4));
  GC::FirstLevelDev();
  EXPECT_EQ(GC::CurrentLevelId(), 0);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(0));
}

TEST_F(GameFlowTest, TheCoinBonusAddsOneMoreReward) {
  GC::SetTotal_CoinsCount(100);
  PlayLevel(4);
  WinLevel();
  const int reward = RewardOf(5);
  // The bonus is granted before the delayed credit and added at once: 100 + 105 = 205, then 310
  // when the credit follows.
  GC::instance->Double_Reward();
  EXPECT_EQ(GC::Total_CoinsCount(), 100 + reward);
  EXPECT_EQ(screens_->Total_Reward_Text->text, std::to_string(100 + reward));
  scene_->RunSeconds(3.3);
  EXPECT_EQ(GC::Total_CoinsCount(), 100 + 2 * reward) << "before or after the credit alike";
  EXPECT_EQ(screens_->Level_Reward_Text->text, std::to_string(2 * reward)) << "what was paid";
}

// The action is a plain function pointer, so the lambdas below can capture nothing and reach the
// game through its static instances.
struct LeaveCase {
  const char* name;
  void (*leave)();
};

class BonusAfterLeavingTest : public GameFlowTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

// The advert closed and the player pressed on before its reward was handed over.
TEST_P(BonusAfterLeavingTest, ACoinBonusGrantedAfterTheWinScreenIsLeftIsStillPaidOnce) {
  PlayLevel(4);
  WinLevel();
  scene_->RunSeconds(3.3);
  // Read after the credit at 3.2 s, so what is added from here on is the bonus alone.
  const int before = GC::Total_CoinsCount();
  GetParam().leave();
  ASSERT_FALSE(GC::WinStage());
  for (int grant = 0; grant < 2; ++grant) {
    // The dispatch clears the flag, so it is set again for each grant. The second grant must find
    // the bonus already paid, or the balance would rise by 210.
    ads_->isAddFree_Coins = true;
    ads_->AllRewardedAds_Success();
  }
  EXPECT_EQ(GC::Total_CoinsCount(), before + RewardOf(5));
  EXPECT_FALSE(ads_->isAddFree_Coins);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BonusAfterLeavingTest,
    ::testing::Values(LeaveCase{"Next", [] { GC::instance->NextLevel(true); }},
                      LeaveCase{"Restart", [] { UITouchHandler::instance->OnClick_Restart(); }}),
    [](const auto& param) { return std::string(param.param.name); });

// With flag false the skip has not been earned, and the expected level is the one being played.
struct SkipCase {
  const char* name;
  int level;
  bool flag;
  int expected;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << c.name;
}

class SkipTest : public GameFlowTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, ASkipNeedsTheRewardFlagAndStartsTheNextLevelAtOnce) {
  const SkipCase c = GetParam();
  PlayLevel(c.level);
  ads_->isSkip_Level = c.flag;
  GC::instance->Skip_Finish();
  EXPECT_EQ(GC::CurrentLevelId(), c.expected);
  EXPECT_EQ(GC::ActualLevelId(), c.expected);
  EXPECT_FALSE(ads_->isSkip_Level);
  EXPECT_EQ(LevelController::CurrentLevel(), DatabaseLevel(c.expected));
  const bool wrapped = c.level == 32;
  EXPECT_EQ(game().DummyText, wrapped);
  // The wrapped level the skip starts is the first to count on from 33.
  EXPECT_EQ(DummyTextKey(), wrapped ? 34 : 0);
  EXPECT_FALSE(game().After33Levels) << "play goes on, no main menu";
  EXPECT_FALSE(tries_->TriesTextShown());
  scene_->RunSeconds(1.1);
  EXPECT_EQ(LevelObjectsSpawner::MovablesCount(), 1);
  EXPECT_TRUE(InputOpen());
  // Winning level 32 would raise this to 1; skipping it must not.
  EXPECT_EQ(GC::Id(), 0);
  for (const auto& event : events_->Events()) {
    EXPECT_NE(event.name, "TQ_LevelCleared_V1") << "a skip is no win";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipTest,
                         ::testing::Values(SkipCase{"WithoutTheFlag", 5, false, 5},
                                           SkipCase{"Normal", 5, true, 6},
                                           SkipCase{"PastTheLastLevel", 32, true, 11}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(GameFlowTest, PlayAtABonusStageSetsTheMoveBudgetAndShowsIt) {
  // Id is the index into the move budgets 5, 6, 7, so 1 gives 6 tries.
  GC::SetId(1);
  field_->Fail_Panel->SetActive(true);
  PlayLevel(21);
  EXPECT_FALSE(field_->Fail_Panel->activeSelf());
  EXPECT_TRUE(tries_->TriesTextShown());
  EXPECT_EQ(tries_->TriesForThisLevel, 6);
  EXPECT_EQ(tries_->TriesText(), "Tries 6");
}

TEST_F(GameFlowTest, TheInterstitialConditionWantsMoreThanFourTurns) {
  LogCapture log;
  EXPECT_TRUE(GC::ExtraInterstitialCondition());
  EXPECT_EQ(LinesAmong(log, {"5"}), std::vector<std::string>{"5"});
  // Four is the edge of the condition: 5 turns pass, 4 are refused, and the refusal is logged with
  // its reason.
  game().TurnsAfterRewardVideo = 4;
  log.Clear();
  EXPECT_FALSE(GC::ExtraInterstitialCondition());
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("[AdsManager]: Custom condition - TurnsAfterRewardVideo <= 4"));
}

}  // namespace
}  // namespace unpark
