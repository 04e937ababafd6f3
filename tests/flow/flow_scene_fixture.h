#pragma once

// The game scene for level-flow tests: real physics, pools and spawner, and the scene
// fixture tests/fixtures/flow_scene.json (the playing field with its panels, the flow's
// screens and controllers) over a level database built in code, since the short and empty
// databases some tests play are what the asset loader refuses (by default 33 levels of one two-cell
// car and one cone each, on a 6-row lot; the car stands upright in column 2, the cone in the
// bottom-left corner). Progress is saved in a SQLite store in a fresh temp dir, which a test can
// close and reopen like a relaunch.
//
// Level number n pays 100 + n coins; the bonus stages' move budgets are 5, 6, 7.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/mediation_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/analytics/recording_design_event_client.h"
#include "platform/analytics/recording_event_analytics_client.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/audio/sound_settings.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/physics/box_collider.h"
#include "platform/pool/object_pool_manager.h"
#include "platform/random/random.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "scene_data/template_builder.h"
#include "support/fixture_scene.h"
#include "support/test_hud.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "ui/unlock_bonus_levels.h"
#include "vehicles/movable_controller.h"

namespace unpark::flow_test {

// How many pieces BuildField puts on each side of the lot, one for each theme.
inline constexpr int kThemes = 3;
// Where a car leaving along the left road (or no road) disappears.
inline constexpr Vec3 kLeftExit{0.0f, 0.0f, 40.0f};

// Tests compute expected payouts with the same formula that fills the reward list: entry 5 holds
// 105.
inline int RewardOf(int levelNumber) {
  return 100 + levelNumber;
}

// The two counts are independent, so a test can have more levels than rewards or the other way
// round.
struct FlowSceneOptions {
  int levels = 33;
  int rewards = 33;  // entries of the reward list
};

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and a clock reading together name the folder, so tests running side by side
    // do not share a store.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() /
           ("unpark_flow_" + std::to_string(::getpid()) + "_" + std::to_string(stamp));
    // The folder must exist before the store creates its file in it.
    std::filesystem::create_directories(dir_);
    OpenStore();
    Random::SetSeed(11);
  }

  void TearDown() override {
    // The scene holds a reference to the store and goes first; the store is closed before its
    // folder is deleted.
    scene_.reset();
    CloseStore();
    // With an error code remove_all reports a failure here instead of throwing, so a leftover
    // folder does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A relaunch: the scene goes, the store is closed and opened again, and the scene is
  // built and started anew. The in-memory flags start over as at launch.
  void Relaunch() {
    // Pointers a test took from the old scene dangle from here on. The folder stays the same, so
    // the reopened store finds what was saved.
    scene_.reset();
    CloseStore();
    OpenStore();
    BuildScene(options_);
    StartScene();
  }

  void BuildScene(FlowSceneOptions options = {}) {
    options_ = options;
    scene_ = std::make_unique<Scene>();
    assets_ = std::make_unique<LevelAssets>();
    Scene& s = *scene_;
    s.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
    GameSettingsPrefs::AddTo(s, *store_);
    sounds_ = &RecordingSoundPlayer::AddTo(s);
    vibrations_ = &RecordingVibrationService::AddTo(s);
    events_ = &RecordingEventAnalyticsClient::AddTo(s);
    designEvents_ = &RecordingDesignEventClient::AddTo(s);
    LevelPoolHandler::AddPoolManager(s);
    TemplateLibrary& library = s.AddService<TemplateLibrary>(std::make_unique<TemplateLibrary>());
    std::vector<AssetProblem> errors;
    TemplateBuilder(s).BuildDirectory(UNPARK_DEFAULT_ASSETS, library, errors);
    ASSERT_TRUE(errors.empty()) << errors[0].Format();
    FillAssets(options);

    const FixtureLoad load = LoadFixture(s, "flow_scene.json", assets_.get());
    ASSERT_TRUE(load.ok()) << load.FirstProblem();
    hud_ = AddTestHud(s);
    levelController_ = load.Root("LevelController").GetComponent<LevelController>();
    field_ = load.Root("Field").GetComponent<EnvironmentController>();
    screens_ = load.Root("Field").GetComponent<LevelEndScreens>();
    tries_ = load.Root("Menus").GetComponent<NumberOfTries>();
    bonusMenu_ = load.Root("Menus").GetComponent<UnlockBonusLevels>();
    ads_ = load.Root("Ads").GetComponent<MediationManager>();
    firebase_ = load.Root("Analytics").GetComponent<FirebaseConnection>();
    mediator_ = load.Root("Analytics").GetComponent<AnalyticsMediator>();
  }

  // Kept apart from BuildScene, so a test can still change components or settings before they
  // start.
  void StartScene() { scene_->Start(); }

  // Progress saved by an earlier run, for the scene built next.
  void SaveProgress(int current, int actual) {
    // Written straight to the store, as text, and under two separate keys, so the current and the
    // actual level can differ.
    store_->SetString("settings_current_level_id", std::to_string(current));
    store_->SetString("settings_actual_level_id", std::to_string(actual));
  }

  // Level number `number` played from the start screen, its objects in and input open.
  void PlayLevel(int number) {
    // Both ids are set to the same number before the level starts, and any level still in place is
    // taken down first.
    GameController::SetCurrentLevelId(number);
    GameController::SetActualLevelId(number);
    LevelController::DestroyLevel();
    GameController::StartLevel(number, true);
    GameController::StartGame();
    scene_->RunSeconds(1.1);
  }

  // Every live car leaves the lot.
  void WinLevel() {
    // LiveCars returns its own list of pointers, so the loop is unaffected if finishing a car
    // changes the spawner's list. No frame is run here; a test steps the scene itself to see what
    // follows.
    for (MovableController* car : LiveCars()) LevelController::MovableFinished(car);
  }

  static std::vector<MovableController*> LiveCars() {
    std::vector<MovableController*> cars;
    for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
      cars.push_back(LevelObjectsSpawner::GetCar(i));
    }
    return cars;
  }

  // Needs a live controller, so it can be called only between building a scene and tearing it
  // down.
  GameController& game() const { return *GameController::instance; }
  static bool InputOpen() { return UITouchHandler::Enabled(); }

  const Level* DatabaseLevel(int index) const { return assets_->levelDatabase.GetLevel(index); }
  // Finds a car by its length in cells: Car(3) looks up "car_3". FillAssets provides lengths 2 and
  // 3.
  const MovableObject* Car(int length) const {
    return assets_->levelDatabase.FindMovableObject("car_" + std::to_string(length));
  }
  // Reads the store itself, so it shows what has been saved, not what a component holds.
  int DummyTextKey() const { return store_->GetInt("DummyText"); }
  // Looks at the top road's trigger zone alone and takes it for all four roads.
  bool RoadsOpen() const {
    return field_->topRoad->gameObject().GetComponent<BoxCollider>()->enabled();
  }

  // Members are destroyed from the last to the first, which would take the assets and store before
  // the scene, so TearDown resets the scene by hand.
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<LevelAssets> assets_;
  std::unique_ptr<SqlitePreferenceStore> store_;
  // The plain pointers from here on own nothing; BuildScene sets them, and they are valid as long
  // as the scene lives.
  LevelController* levelController_ = nullptr;
  EnvironmentController* field_ = nullptr;
  LevelEndScreens* screens_ = nullptr;
  NumberOfTries* tries_ = nullptr;
  UnlockBonusLevels* bonusMenu_ = nullptr;
  TestHud hud_;
  RecordingSoundPlayer* sounds_ = nullptr;
  RecordingVibrationService* vibrations_ = nullptr;
  RecordingEventAnalyticsClient* events_ = nullptr;
  RecordingDesignEventClient* designEvents_ = nullptr;
  MediationManager* ads_ = nullptr;
  FirebaseConnection* firebase_ = nullptr;
  AnalyticsMediator* mediator_ = nullptr;

 private:
  // The path is the same each time within a test, which is what lets a reopened store see earlier
  // progress.
  void OpenStore() { store_ = std::make_unique<SqlitePreferenceStore>(dir_ / "prefs.db"); }

  void CloseStore() { store_.reset(); }

  void FillAssets(const FlowSceneOptions& options) {
    LevelDatabase& database = assets_->levelDatabase;
    // The levels keep this entry's address, so the reference has to stay good while car_3 is
    // added.
    const MovableObject& car2 = database.AddMovableObject({"car_2", {1, 2}, "car_2"});
    database.AddMovableObject({"car_3", {1, 3}, "car_3"});
    const Obstacle& cone = database.AddObstacle({"cone", {1, 1}, "cone"});
    for (int i = 0; i < options.levels; ++i) {
      Level level;
      level.LevelIndex = i;
      // The width cycles through 6, 7 and 8 as i grows, so level 4 is 7 wide; the height is always
      // 6.
      level.size = {6 + i % 3, 6};
      level.movableObjects.push_back({&car2, {2, 2}, 0});
      // Row 5 is the last of the six and column 0 the first, which keeps the cone out of the car's
      // column.
      level.obstacles.push_back({&cone, {0, 5}, 0});
      database.AddLevel(std::move(level));
    }
    for (int i = 0; i < options.rewards; ++i)
      assets_->levelsReward.Level_Reward.push_back(RewardOf(i));
    assets_->bonusLevelTries.NumbrOfTries = {5, 6, 7};
    assets_->gameConfigurations.bodyColors = {Color::White()};
    // Stays at 33 entries whatever number of levels the options ask for.
    assets_->wayPointPos.Levels.resize(33);
  }

  std::filesystem::path dir_;
  FlowSceneOptions options_;
};

}  // namespace unpark::flow_test
