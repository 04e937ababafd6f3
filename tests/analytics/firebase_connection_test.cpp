/*
 * Checks when analytics events leave the game: held while the client's dependency check is open,
 * sent in order once it succeeds, dropped when it fails or collection is off. The check answers
 * only on CompleteCheck and from another thread, so a test must then run a frame for the main
 * thread queue to deliver the answer. The recording clients keep what was really sent, and the
 * collection setting lives in a preference store that the test can fill before the scene starts.
 */
#include "analytics/firebase_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_mediator.h"
#include "flow/game_settings_prefs.h"
#include "platform/analytics/recording_design_event_client.h"
#include "platform/analytics/recording_event_analytics_client.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "platform/threading/main_thread_queue.h"

namespace unpark {
namespace {

using Event = RecordingEventAnalyticsClient::Event;

// A scene with the two analytics fronts over a client whose check answers when told to,
// from a thread of its own.
class FirebaseConnectionTest : public ::testing::Test {
 protected:
  // The status is what the check will report later; the false keeps the client from answering by
  // itself. Preferences have to be in store_ before this call, as the scene starts here.
  void Build(DependencyStatus status) {
    GameSettingsPrefs::AddTo(scene_, store_);
    MainThreadQueue::AddTo(scene_);
    client_ = &RecordingEventAnalyticsClient::AddTo(scene_, status, false);
    design_ = &RecordingDesignEventClient::AddTo(scene_);
    GameObject& object = scene_.CreateObject("Analytics");
    connection_ = &object.AddComponent<FirebaseConnection>();
    object.AddComponent<AnalyticsMediator>();
    scene_.Start();
  }

  static Event Level(const char* name, const char* level) {
    return {name, {{"TQ_Current_Level", level}}};
  }

  // Declared before scene_ so that it is destroyed after it: the scene's preferences work on this
  // store.
  MemoryPreferenceStore store_;
  Scene scene_;
  RecordingEventAnalyticsClient* client_ = nullptr;
  RecordingDesignEventClient* design_ = nullptr;
  FirebaseConnection* connection_ = nullptr;
};

TEST_F(FirebaseConnectionTest, EventsWaitForTheCheckAndGoOutInOrderOnTheMainThread) {
  Build(DependencyStatus::Available);
  LogCapture log;
  // Both calls log at once, though their events are held back until the check has answered.
  connection_->LevelStarted(7);
  connection_->LevelComplete(7);
  EXPECT_EQ(log.Count("Level Started7"), 1);
  EXPECT_EQ(log.Count("Level Clear7"), 1);
  scene_.RunFrames(3);
  EXPECT_TRUE(client_->Events().empty()) << "the check has not answered";

  client_->CompleteCheck();
  EXPECT_TRUE(client_->Events().empty()) << "the answer waits for the main thread";
  scene_.RunFrames(1);
  // The login event goes first, ahead of the events that were waiting, and those keep the order of
  // their calls.
  EXPECT_EQ(client_->Events(),
            (std::vector<Event>{
                {"login", {}}, Level("TQ_LevelStart_V1", "7"), Level("TQ_LevelCleared_V1", "7")}));
  EXPECT_TRUE(client_->CollectionEnabled());
  // With the check passed there is nothing to wait for: the event is sent within the call, without
  // another frame.
  connection_->LevelFail(10);
  EXPECT_EQ(client_->Events().back(), Level("TQ_LevelFailed_V1", "10"));
}

TEST_F(FirebaseConnectionTest, AFailedCheckDropsTheEventsWithOneLine) {
  Build(DependencyStatus::UnavailableMissing);
  connection_->LevelStarted(0);
  connection_->LevelComplete(0);
  // Opened after the two level calls, so their own log lines stay out of the exact list below.
  LogCapture log;
  client_->CompleteCheck();
  scene_.RunFrames(1);
  // The 3 is the number of the failed status, and the 2 counts the two events that were waiting.
  // They are reported in one line together and not one by one.
  EXPECT_EQ(log.Lines(),
            (std::vector<LogLine>{
                {LogLevel::kError, "Could not resolve all analytics dependencies: 3"},
                {LogLevel::kInfo, "The analytics client is not safe to use here."},
                {LogLevel::kInfo,
                 "2 analytics events were dropped: the event client is not available."}}));
  // Once the check has failed, later events are dropped at the call and no longer queued.
  connection_->LevelFail(0);
  EXPECT_TRUE(client_->Events().empty());
  EXPECT_EQ(connection_->State(), FirebaseConnection::ClientState::Unavailable);
}

TEST_F(FirebaseConnectionTest, WithCollectionOffTheClientIsToldAndNothingIsSent) {
  store_.SetInt(FirebaseConnection::ANALYTICS_COLLECTION_KEY, 0);
  Build(DependencyStatus::Available);
  connection_->LevelStarted(1);
  client_->CompleteCheck();
  scene_.RunFrames(1);
  // Design events go through a different client but obey the same setting.
  AnalyticsMediator::instance->LogGA_Event("TQ_Level_Start", 1.0f);
  // The client is switched off explicitly, since it may have a default of its own; sending it no
  // events is not enough.
  EXPECT_TRUE(client_->CollectionSwitched());
  EXPECT_FALSE(client_->CollectionEnabled());
  EXPECT_TRUE(client_->Events().empty());
  EXPECT_TRUE(design_->Events().empty()) << "not even the first-launch event";

  FirebaseConnection::SetCollectionEnabled(true);
  EXPECT_TRUE(client_->CollectionEnabled());
  connection_->LevelComplete(1);
  // Switching collection on brings back nothing from before: neither the login nor the start of
  // level 1 is sent late.
  EXPECT_EQ(client_->Events(), std::vector<Event>{Level("TQ_LevelCleared_V1", "1")});
}

TEST_F(FirebaseConnectionTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
  Build(DependencyStatus::Available);
  connection_->LevelStarted(0);
  // Destroyed while the check is open. The answer then arrives for a component that no longer
  // exists and must not touch it.
  scene_.Destroy(connection_->gameObject());
  scene_.RunFrames(1);
  client_->CompleteCheck();
  scene_.RunFrames(1);
  EXPECT_TRUE(client_->Events().empty());
}

TEST(AnalyticsMediatorTest, OnlyTheFirstStaysAndTheFirstLaunchIsSentOnce) {
  // Lives outside the loop so that the second scene finds what the first one saved, as a second
  // launch would.
  MemoryPreferenceStore store;
  for (int launch = 0; launch < 2; ++launch) {
    Scene scene;
    GameSettingsPrefs::AddTo(scene, store);
    RecordingDesignEventClient& design = RecordingDesignEventClient::AddTo(scene);
    LogCapture log;
    GameObject& first = scene.CreateObject("First");
    first.AddComponent<AnalyticsMediator>();
    GameObject& second = scene.CreateObject("Second");
    second.AddComponent<AnalyticsMediator>();
    scene.Start();
    scene.RunFrames(1);
    // Two mediators were added but only one initialises the design client; the other leaves before
    // doing so.
    EXPECT_EQ(log.Count("Done_Initialization", LogLevel::kError), 1);
    EXPECT_EQ(design.Initializations(), 1);
    EXPECT_EQ(scene.Find("Second"), nullptr) << "the newcomer removed itself";
    EXPECT_EQ(AnalyticsMediator::instance, first.GetComponent<AnalyticsMediator>());
    // The first launch stores its mark after sending GameStart or along with it, so the second
    // launch has nothing to send.
    const std::vector<RecordingDesignEventClient::Event> expected =
        launch == 0 ? std::vector<RecordingDesignEventClient::Event>{{"GameStart", 1.0f}}
                    : std::vector<RecordingDesignEventClient::Event>{};
    EXPECT_EQ(design.Events(), expected) << "launch " << launch;
  }
  EXPECT_EQ(store.GetInt(AnalyticsMediator::GAME_START_ONE_TIME_KEY), 1);
}

}  // namespace
}  // namespace unpark
