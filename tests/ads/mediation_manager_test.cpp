/*
 * Drives the advert manager through whole advert lives against a simulated network, and judges it
 * by its log lines, its reward flags and its effect on game time and sound. Each test builds the
 * scene, lets the loads finish, acts, and then runs scene time past the moment it wants to check.
 * Where the log capture is created matters: it sees only later lines, so most tests create it
 * after the build to leave the start requests out of their counts. Advert expiry is measured on a
 * separate clock that the tests advance by hand.
 */
#include "ads/mediation_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/mediation_network_manager.h"
#include "audio/game_audio_controller.h"
#include "flow/game_settings_prefs.h"
#include "platform/adsim/simulated_ad_network.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/threading/main_thread_queue.h"
#include "platform/time/manual_clock.h"

namespace unpark {
namespace {

using namespace std::chrono_literals;
using Flag = MediationManager::RewardFlag;

// The times here fix the waits used below: 0.6 s covers the 0.5 s load, and 5.3 s covers the 5 s
// advert plus the 0.15 s reward hand-over. A fill rate of 0 makes the loads fail with "No fill.".
AdNetworkSettings TestNetwork(double fillRate = 1.0) {
  AdNetworkSettings settings;
  settings.unitIds = {"banner", "interstitial", "rewarded", "open-1", "open-2", "open-3"};
  settings.fillRate = fillRate;
  settings.loadLatency = 0.5;
  settings.adDuration = 5.0;
  settings.callbacksOnWorkerThread = true;
  settings.adapters = {{"Sim", AdapterState::Ready}, {"Other", AdapterState::NotReady}};
  return settings;
}

// The manager over the simulated network, with its callbacks on the network's worker
// thread, a clock moved by hand and the game's sounds.
class MediationManagerTest : public ::testing::Test {
 protected:
  // Services go in before the objects and `Start` comes last, so the components find the services
  // in place when they start. A test that wants other network behaviour must pass its settings
  // here, since the start already requests every placement.
  void Build(AdNetworkSettings settings = TestNetwork()) {
    MainThreadQueue::AddTo(scene_);
    GameSettingsPrefs::AddTo(scene_);
    sounds_ = &RecordingSoundPlayer::AddTo(scene_);
    // The unit ids are copied here, before the next statement moves the settings away.
    scene_.AddService<AdUnitIds>(std::make_unique<AdUnitIds>(settings.unitIds));
    // The scene takes ownership and hands back the interface type; the cast recovers the simulated
    // network, whose extra calls the tests need to close an advert or change the app state.
    network_ = static_cast<SimulatedAdNetwork*>(
        &scene_.AddService<AdsSdk>(std::make_unique<SimulatedAdNetwork>(std::move(settings))));
    clock_ = static_cast<ManualClock*>(
        &scene_.AddService<MonotonicClock>(std::make_unique<ManualClock>()));
    GameObject& ads = scene_.CreateObject("Ads");
    ads.AddComponent<MediationNetworkManager>();
    ads_ = &ads.AddComponent<MediationManager>();
    scene_.CreateObject("Audio").AddComponent<GameAudioController>();
    scene_.Start();
  }

  // Loads done: every placement is filled (or failed) after its latency.
  void LoadAll() { scene_.RunSeconds(0.6); }
  // A shown ad runs to its end, then the reward's hand-over passes.
  void WatchToTheEnd() { scene_.RunSeconds(5.3); }

  // Drops the levels, for tests that care about the wording and order alone.
  std::vector<std::string> Texts(const LogCapture& log) const {
    std::vector<std::string> texts;
    for (const LogLine& line : log.Lines()) texts.push_back(line.text);
    return texts;
  }

  // Owns what the pointers below refer to; they stay null until `Build` has run.
  Scene scene_;
  RecordingSoundPlayer* sounds_ = nullptr;
  SimulatedAdNetwork* network_ = nullptr;
  ManualClock* clock_ = nullptr;
  MediationManager* ads_ = nullptr;
};

TEST_F(MediationManagerTest, StartRequestsEveryPlacementAndLogsTheAdapters) {
  // Created before the build, because the lines under test are written while the scene starts.
  LogCapture log;
  Build();
  LoadAll();
  const std::vector<std::string> texts = Texts(log);
  // Only the first eight lines are compared in order; the adapter and load results come after them
  // and are looked up on their own.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 8),
            (std::vector<std::string>{"Creating banner view.", "Banner view created.",
                                      "Loading banner ad.", "Loading interstitial ad.",
                                      "Loading rewarded ad.", "Loading app open ad 1.",
                                      "Loading app open ad 2.", "Loading app open ad."}));
  EXPECT_TRUE(log.Contains("Adapter: Sim is initialized."));
  EXPECT_TRUE(log.Contains("Adapter: Other not ready."));
  EXPECT_TRUE(log.ContainsFragment("Interstitial ad loaded with response : { ResponseId: sim-"));
  EXPECT_TRUE(ads_->HasInterstitialAd());
  EXPECT_TRUE(ads_->HasRewardedAd());
  for (int slot = 1; slot <= 3; ++slot) EXPECT_TRUE(ads_->HasAppOpenAd(slot)) << slot;
}

TEST_F(MediationManagerTest, AWinWithNoInterstitialLogsNotReadyThreeSecondsLaterAndLoads) {
  Build(TestNetwork(0.0));
  LoadAll();
  LogCapture log;
  // `Delay` is the routine that runs after a win; starting it directly spares the test a level.
  ads_->StartRoutine(ads_->Delay());
  // The two runs bracket the 3 s delay: silence at 2.9 s, and both lines by 3.1 s.
  scene_.RunSeconds(2.9);
  EXPECT_EQ(log.Lines().size(), 0u);
  scene_.RunSeconds(0.2);
  EXPECT_EQ(log.Lines(),
            (std::vector<LogLine>{{LogLevel::kError, "Interstitial ad is not ready yet."},
                                  {LogLevel::kInfo, "Loading interstitial ad."}}));
  // The load requested at 3 s needs 0.5 s to fail, so its error is due within this second.
  scene_.RunSeconds(1.0);
  EXPECT_EQ(log.Count("Interstitial ad failed to load an ad with error : Code: 3, Message: No "
                      "fill., Domain: ads",
                      LogLevel::kError),
            1);
  scene_.RunSeconds(5.0);
  EXPECT_EQ(log.Count("Loading interstitial ad."), 1) << "a failed load is not retried";
  EXPECT_FALSE(log.Contains("Showing interstitial ad."));
}

TEST_F(MediationManagerTest, AnInterstitialHoldsTheGameWhileItShowsAndItsCloseLoadsTheNext) {
  Build();
  LoadAll();
  LogCapture log;
  ads_->StartRoutine(ads_->Delay());
  scene_.RunSeconds(3.1);
  ASSERT_TRUE(log.Contains("Showing interstitial ad."));
  EXPECT_TRUE(ads_->IsFullScreenAdShowing());
  EXPECT_EQ(sounds_->MasterVolume(), 0.0f);
  const float gameTime = scene_.time().time();
  GameAudioController::PlayFinishAudio();
  // The advert opened about 3 s in and lasts 5 s, so at 7.1 s it is still up: game time must not
  // have moved, and the finish sound requested under it must not have played.
  scene_.RunSeconds(4.0);
  EXPECT_EQ(scene_.time().time(), gameTime) << "game time stands still under the ad";
  EXPECT_EQ(sounds_->CountOf("finish"), 0);

  // This reaches 8.3 s, past the close at about 8 s but before the next load completes at about
  // 8.5 s. That is why the exact list below ends with the load request and has no loaded line.
  scene_.RunSeconds(1.2);
  EXPECT_FALSE(ads_->IsFullScreenAdShowing());
  EXPECT_EQ(sounds_->MasterVolume(), 1.0f);
  EXPECT_GT(scene_.time().time(), gameTime);
  const std::vector<std::string> texts = Texts(log);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Showing interstitial ad.", "Interstitial ad full screen content opened.",
                       "Interstitial ad recorded an impression.", "Interstitial ad paid 1500 USD.",
                       "Interstitial ad full screen content closed.", "Destroying interstitial ad.",
                       "Loading interstitial ad."}));
  LoadAll();
  EXPECT_TRUE(ads_->HasInterstitialAd());
}

// No time has run since the build, so the first load is still pending when the button is pressed.
// The refusal must leave the flag down, or the next watched advert would pay out the skip as well.
TEST_F(MediationManagerTest, ARewardButtonWithNoAdLoadedGrantsNothingAndRaisesNoFlag) {
  Build();
  LogCapture log;
  // Pressed while the first load is still on its way.
  EXPECT_FALSE(ads_->RequestReward(Flag::Skip_Level));
  EXPECT_FALSE(ads_->isSkip_Level);
  EXPECT_EQ(log.Count("Rewarded ad is not ready yet.", LogLevel::kError), 1);
  EXPECT_EQ(log.Count("Loading rewarded ad."), 0) << "not again over the load on its way";
  LoadAll();

  // A later coin bonus grants the coins alone.
  EXPECT_TRUE(ads_->RequestReward(Flag::AddFree_Coins));
  EXPECT_TRUE(ads_->isAddFree_Coins);
  WatchToTheEnd();
  EXPECT_EQ(log.Count("Rewarded ad granted a reward: 1 coins"), 1);
  EXPECT_EQ(log.Count("More_Coins"), 1);
  // The skip refused earlier was not remembered.
  EXPECT_EQ(log.Count("Skip_Level"), 0);
  EXPECT_FALSE(ads_->isAddFree_Coins);
}

TEST_F(MediationManagerTest, ADoubleTapShowsOneAdAndGrantsOneReward) {
  Build();
  LoadAll();
  LogCapture log;
  EXPECT_TRUE(ads_->RequestReward(Flag::Add_Hammer_Count));
  // The second press falls in the same frame, before the advert has opened, so the refusal cannot
  // rest on the opened callback alone.
  EXPECT_FALSE(ads_->RequestReward(Flag::Add_Hammer_Count));
  scene_.RunFrames(1);
  EXPECT_FALSE(ads_->RequestReward(Flag::Add_Hammer_Count)) << "nor once it has opened";
  WatchToTheEnd();
  EXPECT_EQ(log.Count("Showing rewarded ad."), 1);
  EXPECT_EQ(log.Count("Destroying rewarded ad."), 1) << "only after the close";
  EXPECT_EQ(log.Count("Rewarded ad granted a reward: 1 coins"), 1);
  EXPECT_EQ(log.Count("Hammer"), 1);
  EXPECT_FALSE(ads_->isAdd_Hammer_Count);
}

TEST_F(MediationManagerTest, TheRewardComesOnTheMainThreadAfterTheHandOverAndBeforeTheClose) {
  Build();
  LoadAll();
  LogCapture log;
  ASSERT_TRUE(ads_->RequestReward(Flag::Add_HurdleRemove_Count));
  // The advert ends at about 5 s and the hand-over takes 0.15 s more: at 5.05 s the reward is
  // logged but not yet dispatched, and at 5.25 s it is.
  scene_.RunSeconds(5.05);
  ASSERT_TRUE(log.Contains("Rewarded ad granted a reward: 1 coins"));
  EXPECT_FALSE(log.Contains("hurdle_Remove")) << "0.15 s of real time later";
  scene_.RunSeconds(0.2);
  const std::vector<std::string> texts = Texts(log);
  // Gives the position of a line's first occurrence. An absent text gives the list's size, which
  // is beyond every real position, so a missing left-hand line fails the comparison.
  const auto at = [&](const char* text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  EXPECT_LT(at("Rewarded ad granted a reward: 1 coins"),
            at("Rewarded ad full screen content closed."));
  // For a rewarded advert the next load is requested before the close is logged, whereas an
  // interstitial requests its next one only after its close.
  EXPECT_LT(at("Loading rewarded ad."), at("Rewarded ad full screen content closed."));
  EXPECT_LT(at("Rewarded ad full screen content closed."), at("hurdle_Remove"));
}

TEST_F(MediationManagerTest, AnAdClosedEarlyGrantsNothingAndTheNextButtonTakesOver) {
  Build();
  LoadAll();
  LogCapture log;
  ASSERT_TRUE(ads_->RequestReward(Flag::Skip_Level));
  scene_.RunSeconds(1.0);
  // Closed after 1 s of its 5 s, so no reward was earned.
  network_->CloseShowingAd();
  scene_.RunSeconds(0.2);
  EXPECT_FALSE(log.ContainsFragment("granted a reward"));
  EXPECT_TRUE(ads_->isSkip_Level) << "closing lowers no flag";
  LoadAll();
  ASSERT_TRUE(ads_->RequestReward(Flag::AddFree_Coins));
  // The new request lowers the flag left over from the abandoned advert; otherwise the coins
  // advert would also grant the skip.
  EXPECT_FALSE(ads_->isSkip_Level);
  WatchToTheEnd();
  EXPECT_EQ(log.Count("More_Coins"), 1);
  EXPECT_EQ(log.Count("Skip_Level"), 0);
}

// One choice of second button. `name` becomes part of the test's name, so it may hold only
// characters that are valid there.
struct SecondAdvertCase {
  const char* name;
  Flag flag;
  const char* line;  // its dispatch line
};

class MediationManagerSecondAdvertTest : public MediationManagerTest,
                                         public ::testing::WithParamInterface<SecondAdvertCase> {};

// A skip watched to the end, and the next reward button pressed as soon as the next
// advert has loaded, inside the hand-over of the first reward.
TEST_P(MediationManagerSecondAdvertTest, EachGrantServesTheAdvertThatEarnedIt) {
  const SecondAdvertCase c = GetParam();
  AdNetworkSettings settings = TestNetwork();
  // The second advert must be loaded within the 0.15 s hand-over of the first reward, which the
  // usual 0.5 s latency would not allow.
  settings.loadLatency = 0.02;
  Build(settings);
  LoadAll();
  LogCapture log;
  ASSERT_TRUE(ads_->RequestReward(Flag::Skip_Level));
  scene_.RunSeconds(4.9);
  // Steps one frame at a time to stop right after the close, while the hand-over is still running.
  // The limit of 60 frames keeps an advert that never closes from hanging the test.
  for (int frame = 0; frame < 60 && ads_->IsFullScreenAdShowing(); ++frame) scene_.RunFrames(1);
  ASSERT_FALSE(ads_->IsFullScreenAdShowing());
  // A few frames let the short load finish without using up the hand-over.
  scene_.RunFrames(3);
  ASSERT_EQ(log.Count("Skip_Level"), 0) << "still in the hand-over";
  ASSERT_TRUE(ads_->RequestReward(c.flag));

  // Long enough for the first reward's hand-over to end while the second advert is still on
  // screen, so the dispatch happens with both requests outstanding.
  scene_.RunSeconds(0.2);
  EXPECT_EQ(log.Count("Skip_Level"), 1) << "the skip that was watched";
  // When the second advert is also a skip, its line is the one just counted, so a zero count
  // cannot be asked for.
  if (c.flag != Flag::Skip_Level) {
    EXPECT_EQ(log.Count(c.line), 0) << "not while its ad shows";
  }
  WatchToTheEnd();
  EXPECT_EQ(log.Count("Rewarded ad granted a reward: 1 coins"), 2);
  // A repeated skip gives two equal lines, one for each advert; the hammer gives a single line of
  // its own beside the single skip.
  EXPECT_EQ(log.Count(c.line), c.flag == Flag::Skip_Level ? 2 : 1) << "the second advert's own";
  EXPECT_FALSE(ads_->isSkip_Level || ads_->isAdd_Hammer_Count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediationManagerSecondAdvertTest,
    ::testing::Values(SecondAdvertCase{"Hammer", Flag::Add_Hammer_Count, "Hammer"},
                      SecondAdvertCase{"SkipAgain", Flag::Skip_Level, "Skip_Level"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MediationManagerTest, TheDispatchServesEveryRaisedFlagInItsOrder) {
  Build();
  LogCapture log;
  // The dispatch is called directly, with no advert involved, so the result depends on the flags
  // alone.
  ads_->AllRewardedAds_Success();
  EXPECT_TRUE(log.Lines().empty()) << "no flag, no line";
  // All six flags are raised together, which shows that one call serves every raised flag and does
  // not stop at the first.
  ads_->isRevive_Level = ads_->isSkip_Level = ads_->isAddMore_Move = ads_->isAddFree_Coins =
      ads_->isAdd_HurdleRemove_Count = ads_->isAdd_Hammer_Count = true;
  ads_->AllRewardedAds_Success();
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"Revive_Level", "Skip_Level", "More_Moves",
                                                  "More_Coins", "hurdle_Remove", "Hammer"}));
  EXPECT_FALSE(ads_->isSkip_Level) << "with no level in play the skip only lowers its flag";
  EXPECT_FALSE(ads_->isRevive_Level || ads_->isAddMore_Move || ads_->isAddFree_Coins ||
               ads_->isAdd_HurdleRemove_Count || ads_->isAdd_Hammer_Count);
}

// Each slot's age counts from its own load. Slot 1 is shown at 4 h less 1 s, while all three are
// still fresh, and reloads after its close. Two seconds later slots 2 and 3 are 1 s over the
// limit, but slot 1 is only 2 s old and can be shown.
TEST_F(MediationManagerTest, AppOpenAdsExpireFourHoursAfterTheirOwnLoad) {
  Build();
  LoadAll();
  LogCapture log;
  clock_->Advance(4h - 1s);
  network_->NotifyAppStateChanged(AppState::Foreground);
  // The state change has to reach the main thread through the queue, so frames must pass before
  // its lines appear.
  scene_.RunFrames(2);
  EXPECT_EQ(Texts(log), (std::vector<std::string>{"App State changed to : Foreground",
                                                  "Showing app open ad."}));
  WatchToTheEnd();  // closed: slot 1 loads again, now
  ASSERT_TRUE(log.Contains("Loading app open ad 1."));
  LoadAll();

  log.Clear();
  clock_->Advance(2s);  // slots 2 and 3 are past their 4 hours; slot 1 is fresh
  network_->NotifyAppStateChanged(AppState::Foreground);
  scene_.RunFrames(2);
  EXPECT_TRUE(log.Contains("Showing app open ad."));
  WatchToTheEnd();
  LoadAll();

  log.Clear();
  // Slot 1, reloaded after its last close, has now reached the 4 h limit too, so no slot has an
  // advert to offer.
  clock_->Advance(4h);
  network_->NotifyAppStateChanged(AppState::Foreground);
  scene_.RunFrames(2);
  EXPECT_EQ(log.Lines(),
            (std::vector<LogLine>{{LogLevel::kInfo, "App State changed to : Foreground"},
                                  {LogLevel::kError, "App open ad is not ready yet."}}));
  scene_.RunSeconds(1.0);
  // Finding only expired adverts ends in the error line and starts no new load.
  EXPECT_EQ(log.Lines().size(), 2u) << "no reload";
}

TEST_F(MediationManagerTest, GoingToTheBackgroundOnlyLogs) {
  Build();
  LoadAll();
  LogCapture log;
  network_->NotifyAppStateChanged(AppState::Background);
  scene_.RunSeconds(1.0);
  // The exact list also rules out any load or show request on the way to the background.
  EXPECT_EQ(Texts(log), std::vector<std::string>{"App State changed to : Background"});
}

TEST_F(MediationManagerTest, ReturningFromAnAdsClickThroughShowsNoAppOpenAdOverIt) {
  Build();
  LoadAll();
  ads_->StartRoutine(ads_->Delay());
  scene_.RunSeconds(3.1);
  ASSERT_TRUE(ads_->IsFullScreenAdShowing());
  LogCapture log;
  // Both changes are sent while the interstitial is up, as when a player follows its link and
  // comes back.
  network_->NotifyAppStateChanged(AppState::Background);
  network_->NotifyAppStateChanged(AppState::Foreground);
  scene_.RunFrames(2);
  EXPECT_FALSE(log.Contains("Showing app open ad."));
  EXPECT_TRUE(log.Contains("Showing app open ad is refused: a full-screen ad is showing."));
}

TEST_F(MediationManagerTest, InjectedFailuresEndInTheirLinesAndChangeNothing) {
  AdNetworkSettings settings = TestNetwork();
  settings.failures[AdFormat::Rewarded].show = true;
  settings.failures[AdFormat::AppOpen].load = true;
  Build(settings);
  // Created between the build and the end of the loads, so it holds the load results but not the
  // start requests.
  LogCapture log;
  LoadAll();
  // Three failures, one for each app open slot.
  EXPECT_EQ(log.Count("App open ad failed to load an ad with error : Code: 0, Message: Internal "
                      "error (injected)., Domain: ads",
                      LogLevel::kError),
            3);
  // The load itself was not made to fail, so the request is accepted; the failure to show arrives
  // only in the frames after it.
  ASSERT_TRUE(ads_->RequestReward(Flag::Skip_Level));
  scene_.RunFrames(2);
  EXPECT_EQ(log.Count("Rewarded ad failed to open full screen content with error : Code: 0, "
                      "Message: The ad failed to show (injected)., Domain: ads",
                      LogLevel::kError),
            1);
  EXPECT_FALSE(ads_->IsFullScreenAdShowing());
  // A failed show must not leave the game held as under a real advert.
  EXPECT_EQ(scene_.time().timeScale(), 1.0f);
  WatchToTheEnd();
  EXPECT_FALSE(log.ContainsFragment("granted a reward"));
  EXPECT_EQ(log.Count("Loading rewarded ad."), 0) << "no reload after a failed show";
}

}  // namespace
}  // namespace unpark
