#include "game/game_scene.h"

#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "ads/mediation_manager.h"
#include "core/grid.h"
#include "environment/camera_controller.h"
#include "environment/camera_zoom.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "game/autoplay_planner.h"
#include "game/replay.h"
#include "game/replay_recorder.h"
#include "game/replay_shelf.h"
#include "input/car_guides.h"
#include "input/tutorial_controller.h"
#include "input/tutorial_database.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/adsim/simulated_ad_network.h"
#include "platform/analytics/recording_design_event_client.h"
#include "platform/analytics/recording_event_analytics_client.h"
#include "platform/analytics_file/analytics_file_log.h"
#include "platform/analytics_file/file_design_event_client.h"
#include "platform/analytics_file/file_event_analytics_client.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/data_directory.h"
#include "platform/prefs/preference_commit_system.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/sqlite/sqlite_preference_store.h"
#include "platform/threading/main_thread_queue.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "scene_data/game_assets_loader.h"
#include "solver/level_generator.h"
#include "solver/obstacle_reach.h"
#include "solver/obstacle_templates.h"
#include "ui/daily_lot.h"
#include "ui/game_ui_controller.h"
#include "ui/hint_controller.h"
#include "ui/level_select_panel.h"
#include "ui/move_counter.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

const Level* CurrentLevel() {
  return LevelController::CurrentLevel();
}

// The spawner's list keeps cars that a cleared field switched off; those are not on the lot.
std::vector<MovableController*> LiveCars() {
  return car_guides::LiveCars();
}

// A car without a kind counts as one cell, so the grid arithmetic in `CellOf` still has a size to
// work with.
Vec2Int KindSize(const MovableController& car) {
  const MovableObject* kind = car.Data().MovableObject();
  return kind ? kind->Size() : Vec2Int{1, 1};
}

}  // namespace

// Defined here and not in the header, because the header only forward-declares the types its
// `unique_ptr` members hold, and those must be complete wherever the members may be destroyed.
GameScene::GameScene() = default;

// Resetting in the body, before member destruction begins, also keeps `startupZoomFinished_` alive
// meanwhile, although it is declared after `scene_`. A store passed in by the caller has to be
// alive here too.
GameScene::~GameScene() {
  // Components still read and write progress while they are torn down, before the store.
  scene_.reset();
}

GameSceneBuild GameScene::Build(const std::filesystem::path& assets_dir,
                                const std::filesystem::path& data_dir, const std::string& level) {
  GameSceneBuild build = Assembled(assets_dir, level, std::string(kAdNetworkFile));
  // Opened only for assets that build, so broken assets leave no store behind.
  if (!build.scene) return build;
  auto store = std::make_unique<SqlitePreferenceStore>(
      data_dir.empty() ? std::filesystem::path() : DataDirectory::PrefsFile(data_dir));
  PreferenceStore& opened = *store;
  build.scene->owned_prefs_ = std::move(store);
  build.scene->AddAnalytics(data_dir);
  if (!data_dir.empty())
    build.scene->KeepWinReplaysIn(
        data_dir / ReplayShelf::kFolderName,
        static_cast<std::size_t>(build.scene->assets().gameConfigurations.keptWinReplays));
  Start(build, opened);
  return build;
}

GameSceneBuild GameScene::Build(const std::filesystem::path& assets_dir, PreferenceStore& store,
                                const std::string& level) {
  return Build(assets_dir, {}, store, std::string(kAdNetworkFile), level);
}

GameSceneBuild GameScene::Build(const std::filesystem::path& assets_dir,
                                const std::filesystem::path& data_dir, PreferenceStore& store,
                                const std::string& ad_network_file, const std::string& level) {
  GameSceneBuild build = Assembled(assets_dir, level, ad_network_file);
  if (!build.scene) return build;
  build.scene->AddAnalytics(data_dir);
  Start(build, store);
  return build;
}

GameSceneBuild GameScene::Assembled(const std::filesystem::path& assets_dir,
                                    const std::string& level, const std::string& ad_network_file) {
  GameSceneBuild build;
  try {
    std::unique_ptr<GameScene> game(new GameScene());
    // Before anything of the scene draws a number.
    game->recorder_ = std::make_unique<ReplayRecorder>(level, Random::State());
    game->scene_ = std::make_unique<Scene>();
    game->AddServices();
    GameAssets loaded = GameAssetsLoader::Load(assets_dir, *game->scene_, {level, ad_network_file});
    build.errors = std::move(loaded.errors);
    build.warnings = std::move(loaded.warnings);
    game->assets_ = std::move(loaded.levels);
    game->tutorials_ = std::move(loaded.tutorials);
    game->sprites_ = std::move(loaded.sprites);
    game->particles_ = std::move(loaded.particles);
    game->startupZoomFinished_ = std::move(loaded.startupZoomFinished);
    game->AddAdNetwork(std::move(loaded.adNetwork));
    if (!loaded.levelsLoaded || !build.errors.empty()) return build;
    game->BindScene();
    build.scene = std::move(game);
  } catch (const std::exception& exception) {
    build.errors.push_back(
        {"", "", std::string("the scene could not be built: ") + exception.what()});
    build.scene.reset();
  }
  return build;
}

void GameScene::AddServices() {
  Scene& scene = *scene_;
  // First, so SDK answers reach the game before anything else of a frame.
  MainThreadQueue::AddTo(scene);
  scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
  LevelPoolHandler::AddPoolManager(scene);
  scene.AddService<TemplateLibrary>(std::make_unique<TemplateLibrary>());
  // The scene owns the event system; `events_` is a plain pointer to it for the input methods and
  // is good only as long as `scene_` is.
  events_ = &scene.AddService<EventSystem>(std::make_unique<EventSystem>());
  Screen::AddTo(scene);
  scene.AddService<RenderSettings>(std::make_unique<RenderSettings>());
  // Headless there is no sound output or motor: they keep what the game asks of them.
  RecordingSoundPlayer::AddTo(scene);
  RecordingVibrationService::AddTo(scene);
}

// Events go to the analytics log of the data directory; a run that keeps no data keeps
// them in memory.
void GameScene::AddAnalytics(const std::filesystem::path& data_dir) {
  Scene& scene = *scene_;
  if (data_dir.empty()) {
    RecordingEventAnalyticsClient::AddTo(scene);
    RecordingDesignEventClient::AddTo(scene);
    return;
  }
  analytics_log_ = std::make_shared<AnalyticsFileLog>(data_dir);
  scene.AddService<EventAnalyticsClient>(
      std::make_unique<FileEventAnalyticsClient>(analytics_log_));
  scene.AddService<DesignEventClient>(std::make_unique<FileDesignEventClient>(analytics_log_));
}

// The simulated ad network stands in for the ad SDK; the game finds its unit ids beside it.
void GameScene::AddAdNetwork(AdNetworkSettings settings) {
  scene_->AddService<AdUnitIds>(std::make_unique<AdUnitIds>(settings.unitIds));
  scene_->AddService<AdsSdk>(std::make_unique<SimulatedAdNetwork>(std::move(settings)));
}

// The loaded scene as the game plays it: its field, tutorials and screens.
void GameScene::BindScene() {
  field_ = scene_->FindObjectOfType<EnvironmentController>(true);
  scene_->FindObjectOfType<TutorialController>(true)->database = tutorials_.get();
  // Headless, the screen is the main camera's picture.
  const auto* camera = scene_->FindObjectOfType<CameraController>(true);
  if (const Camera* view = camera ? camera->gameObject().GetComponent<Camera>() : nullptr) {
    Screen::Of(*scene_)->SetSize(
        {static_cast<float>(view->pixelWidth()), static_cast<float>(view->pixelHeight())});
  }
  FindScreens();
  BindHint();
}

namespace {
// What `store` holds, for a replay to start from.
PreferenceMap::Entries StoredValues(const PreferenceStore& store) {
  if (const auto* map = dynamic_cast<const PreferenceMap*>(&store)) return map->All();
  if (const auto* sqlite = dynamic_cast<const SqlitePreferenceStore*>(&store)) return sqlite->All();
  Debug::LogWarning("replay: this preference store cannot be copied; a replay starts afresh");
  return {};
}
}  // namespace

void GameScene::Start(GameSceneBuild& build, PreferenceStore& store) {
  GameScene& game = *build.scene;
  try {
    game.recorder_->SetPrefs(StoredValues(store));
    game.prefs_ = &store;
    game.scene_->AddService<PreferenceCommitSystem>(
        std::make_unique<PreferenceCommitSystem>(store));
    GameSettingsPrefs::AddTo(*game.scene_, store);
    game.BindStartupZoom();
    game.BindMoveCounter();
    game.BindDailyLot();
    game.scene_->Start();
    game.recorder_->SetScreen(game.ScreenSize());
  } catch (const std::exception& exception) {
    build.errors.push_back(
        {"", "", std::string("the scene could not be started: ") + exception.what()});
    build.scene.reset();
  }
}

// The hint asks the lot solver about the lot as it stands.
void GameScene::BindHint() {
  HintController* hint = HintController::Of(*scene_);
  if (!hint) return;
  hint->planner = [this](int max_states) {
    AutoplayPlanner planner;
    const AutoplayPlanner::Best best =
        planner.BestMove(LevelSize(), PlannerCars(), BlockedCells(), MovingCells(),
                         static_cast<std::size_t>(max_states));
    HintAdvice advice;
    if (best.move) {
      advice.kind = HintAdvice::Kind::kMove;
      advice.car = best.move->index;
      const Vec2Int world = best.move->worldDirection;
      advice.direction = car_guides::DirectionOfAxis(
          Vec3(static_cast<float>(world.x), 0.0f, static_cast<float>(world.y)));
    } else if (best.unwinnable && MovingCells().empty()) {
      // The solver never lets a car run up to a moving barrier, so with barriers on the
      // lot a win it cannot find may still be there, as the barriers open and close.
      advice.kind = HintAdvice::Kind::kNoWin;
    }
    return advice;
  };
}

// The zoom's end shows the start panel, and opens input, only over the start screen: play
// pressed during the zoom has closed input until its own bounce-in is done.
void GameScene::BindStartupZoom() {
  auto* camera = scene_->FindObjectOfType<CameraController>(true);
  if (!camera) return;
  // The action is captured by copy, so the callback does not reach back into the game scene. The
  // stage is asked when the zoom ends, not when this is bound, and an empty action is simply
  // skipped.
  camera->onStartupZoomFinished = [then = startupZoomFinished_] {
    if (then && GameController::StartStage()) then();
  };
}

// Asked when the level's cars have just been placed, so the lot on the field is the
// level's start.
void GameScene::BindMoveCounter() {
  auto* counter = scene_->FindObjectOfType<MoveCounter>(true);
  if (!counter) return;
  counter->optimumOf = [this](const Level& level) {
    const auto known = optima_.find(&level);
    if (known != optima_.end()) return known->second;
    AutoplayPlanner planner;
    const std::optional<int> fewest =
        planner.ShortestWin(LevelSize(), PlannerCars(), BlockedCells(), MovingCells());
    optima_.emplace(&level, fewest);
    return fewest;
  };
}

// The daily lot asks the generator; it holds cars only, so no obstacle's motion is needed.
void GameScene::BindDailyLot() {
  auto* daily = scene_->FindObjectOfType<DailyLot>(true);
  if (!daily) return;
  daily->generate = [](const DailyLot& lot, unsigned seed) -> std::optional<Level> {
    GenerateOptions options;
    options.size = lot.size;
    options.cars = lot.cars;
    options.minMoves = lot.minMoves;
    options.steps = lot.steps;
    options.maxStates = static_cast<std::size_t>(lot.maxStates);
    options.seed = seed;
    GeneratedLevel made =
        GenerateLevel(GameController::LevelDatabase(), ObstacleTemplates{}, options);
    if (made.level) return made.level;
    // Short of the targets, the best lot seen still does when it can be won with every car.
    const LevelAnalysis& best = made.analysis;
    if (best.ok() && best.solve.solved && best.cars > 0) return made.best;
    return std::nullopt;
  };
}

void GameScene::SetDailyDate(int yyyymmdd) {
  if (auto* daily = scene_->FindObjectOfType<DailyLot>(true)) daily->SetDate(yyyymmdd);
}

// ---- Driving the game ----

void GameScene::RunFrame() {
  RunFrameOf(Scene::kFrameTicks60);
}

void GameScene::RunFrameOf(std::int64_t real_ticks) {
  const int carsBefore = LiveCarCount();
  recorder_->Frame(real_ticks);
  scene_->Frame(real_ticks);
  if (carsBefore > 0 && LiveCarCount() == 0 && GameController::WinStage()) SaveWinReplay();
}

void GameScene::SetScreenSize(Vec2Int size) {
  recorder_->Record(ReplayEventKind::kResize, Vec2(size));
  // Taps are turned into rays with the same camera that draws, at the same size, and the
  // interface is laid out (and hit) on the screen's own pixels.
  if (Camera* camera = Camera::main(*scene_)) camera->SetPixelSize(size.x, size.y);
  // The lot is framed for the screen's own shape, not the one the scene was made for.
  CameraController::ScreenChanged();
  if (Screen* screen = Screen::Of(*scene_)) screen->SetSize(Vec2(size));
}

void GameScene::CloseShowingAd() {
  recorder_->Record(ReplayEventKind::kCloseAd);
  if (auto* network = dynamic_cast<SimulatedAdNetwork*>(AdsSdk::Of(*scene_)))
    if (network->Showing()) network->CloseShowingAd();
}

const Replay& GameScene::Recording() const {
  return recorder_->replay();
}

void GameScene::KeepWinReplaysIn(const std::filesystem::path& folder, std::size_t kept) {
  winReplays_ = folder;
  keptWinReplays_ = kept;
}

// A win's replay ends with the win's own frame, and says what the game's state was then.
void GameScene::SaveWinReplay() {
  if (winReplays_.empty()) return;
  Replay replay = recorder_->replay();
  replay.endState = StateJson();
  std::string error;
  lastWinReplay_ = ReplayShelf(winReplays_, keptWinReplays_).Save(replay, error);
  if (lastWinReplay_.empty()) Debug::LogWarning("replay: the win's replay is not saved: " + error);
}

std::vector<std::string> GameScene::ButtonNames() const {
  return events_->ButtonNames();
}

namespace {
// A full-screen advert covers the game: what a finger does goes to the advert.
bool AdCoversTheGame() {
  // Without a mediation manager no advert can be showing, so input passes.
  return MediationManager::instance && MediationManager::instance->IsFullScreenAdShowing();
}
}  // namespace

void GameScene::ShowDeveloperPanel() {
  // Does nothing while there is no UI controller or it has no HUD.
  if (GameUIController* hud = UIController::instance ? UIController::instance->gameUI : nullptr)
    hud->ShowDevPanel();
}

bool GameScene::PressButton(std::string_view name) {
  recorder_->Record(ReplayEventKind::kPress, Vec2(0.0f), std::string(name));
  return !AdCoversTheGame() && events_->Press(name);
}

bool GameScene::Back() {
  recorder_->Record(ReplayEventKind::kBack);
  if (AdCoversTheGame()) return true;  // the advert has its own close box
  if (LevelController* level = LevelController::instance; level && level->isHammer_Flag) {
    level->LeaveHammerMode();
    return true;
  }
  if (events_->Cancel(*scene_)) return true;
  if (auto* select = scene_->FindObjectOfType<LevelSelectPanel>(true);
      select && select->LeavePlay())
    return true;
  // Only a menu at the root of the game lets the player out; progress is saved on the way.
  const LevelEndScreens* screens = LevelEndScreens::Of(field_);
  const bool mainMenu =
      screens && screens->BackToMainMenu && screens->BackToMainMenu->activeInHierarchy();
  return !(GameController::StartStage() || mainMenu);
}

void GameScene::PointerDown(Vec2 screen) {
  recorder_->Record(ReplayEventKind::kPointerDown, screen);
  if (!AdCoversTheGame()) events_->QueuePointerDown(screen);
}

void GameScene::PointerDrag(Vec2 screen) {
  recorder_->Record(ReplayEventKind::kPointerDrag, screen);
  if (!AdCoversTheGame()) events_->QueueDrag(screen);
}

// A finger lifted under the advert still ends the press it began before.
void GameScene::PointerUp(Vec2 screen) {
  recorder_->Record(ReplayEventKind::kPointerUp, screen);
  events_->QueuePointerUp(screen);
}

void GameScene::Zoom(float factor, Vec2 focus) {
  if (CameraZoom* zoom = CameraZoom::Of(*scene_); zoom && !AdCoversTheGame())
    zoom->ZoomBy(factor, focus);
}

void GameScene::Pan(Vec2 delta) {
  if (CameraZoom* zoom = CameraZoom::Of(*scene_); zoom && !AdCoversTheGame()) zoom->PanBy(delta);
}

void GameScene::AppBackground() {
  recorder_->Record(ReplayEventKind::kBackground);
  prefs_->Flush();
  // An app in the background may be killed without another word.
  if (analytics_log_) analytics_log_->Flush();
  if (AdsSdk* ads = AdsSdk::Of(*scene_)) ads->NotifyAppStateChanged(AppState::Background);
}

void GameScene::AppForeground() {
  recorder_->Record(ReplayEventKind::kForeground);
  if (AdsSdk* ads = AdsSdk::Of(*scene_)) ads->NotifyAppStateChanged(AppState::Foreground);
}

// ---- Reading the game ----

int GameScene::LiveCarCount() const {
  return static_cast<int>(LiveCars().size());
}

std::optional<Vec2> GameScene::CarScreenPoint(int index) const {
  const std::vector<MovableController*> live = LiveCars();
  const Camera* camera = CameraController::MainCamera();
  // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= live.size() || !camera) return std::nullopt;
  const MovableController* car = live[static_cast<std::size_t>(index)];
  const auto* box = car->gameObject().GetComponent<BoxCollider>();
  // The box's center is in the car's own space and has to be carried into the world first. A car
  // without a box is aimed at by its origin.
  const Vec3 middle = car->transform().TransformPoint(box ? box->center() : Vec3(0.0f));
  const Vec3 screen = camera->WorldToScreenPoint(middle);
  // The depth test is needed besides the bounds, since a point behind the camera can still project
  // inside the picture. The borders count as on screen.
  const bool onScreen = screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f &&
                        screen.x <= static_cast<float>(camera->pixelWidth()) &&
                        screen.y <= static_cast<float>(camera->pixelHeight());
  if (!onScreen) return std::nullopt;
  return Vec2{screen.x, screen.y};
}

Vec2 GameScene::ScreenSize() const {
  const Camera* camera = CameraController::MainCamera();
  // Zero by zero means there is no main camera to measure.
  if (!camera) return Vec2{0.0f};
  return {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
}

// Works out where the same car, with its size and angle, would stand at anchor (0, 0), and takes
// the difference. If that is x 0.5, z 5.5 and the car stands at x 2.5, z 2.5, the column is 2 and
// the row is 5.5 - 2.5 = 3; rows grow as z falls, hence the swapped subtraction. A car between
// cells gets the nearest one, and nothing is clamped, so a car that has left the lot can give
// cells outside the level.
Vec2Int GameScene::CellOf(const MovableController& car, int level_height) {
  // The placement is a fixed offset plus the anchor (column, −row), so it inverts exactly.
  const Vec3 origin = PlaceOnGrid(KindSize(car), {0, 0}, car.Data().Angle(), level_height).position;
  const Vec3 at = car.Position();
  return {static_cast<int>(std::lround(at.x - origin.x)),
          static_cast<int>(std::lround(origin.z - at.z))};
}

std::vector<PlannerCar> GameScene::PlannerCars() const {
  std::vector<PlannerCar> cars;
  const int height = LevelSize().y;
  const std::vector<MovableController*> live = LiveCars();
  for (std::size_t i = 0; i < live.size(); ++i) {
    const MovableController& car = *live[i];
    // The number is the car's place among the live cars, so it can go straight to `CarScreenPoint`
    // as long as no car drops out in between. The exact position travels along because the cell is
    // rounded while a car is on its way.
    cars.push_back({static_cast<int>(i), KindSize(car), CellOf(car, height), car.Data().Angle(),
                    car.IsFinishing(), car.IsInteractable(), car.Position(), car.isMoving()});
  }
  return cars;
}

// Uses the placement from the level data, not the obstacle's present position, so a moving
// obstacle adds the cells it was placed on. Nothing removes duplicates: a cell covered by two
// obstacles is listed twice.
std::vector<Vec2Int> GameScene::BlockedCells() const {
  std::vector<Vec2Int> cells;
  const int height = LevelSize().y;
  for (int i = 0; i < LevelObjectsSpawner::ObstaclesCount(); ++i) {
    const ObstacleController* obstacle = LevelObjectsSpawner::GetObstacle(i);
    // Without an obstacle kind there is no size to lay out on the grid.
    if (!obstacle || !obstacle->Data().Obstacle()) continue;
    const ObstacleData& data = obstacle->Data();
    for (Vec2Int cell :
         FootprintCells(data.Obstacle()->Size(), data.Position(), data.Angle(), height)) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// Covers the obstacles marked as moving, which `BlockedCells` also lists at their placement. Each
// one's reach is worked out separately and appended, so cells that two of them share appear twice.
std::vector<Vec2Int> GameScene::MovingCells() const {
  std::vector<Vec2Int> cells;
  const int height = LevelSize().y;
  for (int i = 0; i < LevelObjectsSpawner::ObstaclesCount(); ++i) {
    const ObstacleController* obstacle = LevelObjectsSpawner::GetObstacle(i);
    if (!obstacle || !obstacle->isMoving || !obstacle->Data().Obstacle()) continue;
    const ObstacleData& data = obstacle->Data();
    std::vector<Vec3> offsets;
    // The steps keep their order, so the reach is computed from the same sequence the obstacle
    // holds.
    for (const MovementData& step : obstacle->movementData) offsets.push_back(step.Position());
    const std::vector<Vec2Int> reach =
        ObstacleReachCells(data.Obstacle()->Size(), data.Position(), data.Angle(), height, offsets);
    cells.insert(cells.end(), reach.begin(), reach.end());
  }
  return cells;
}

Vec2Int GameScene::LevelSize() const {
  const Level* level = CurrentLevel();
  // Without a level the size is zero by zero, so callers that use the height need no null test of
  // their own.
  return level ? level->Size() : Vec2Int{0, 0};
}

bool GameScene::LevelWonOrIdle() const {
  return GameController::WinStage() || GameController::StartStage() || CurrentLevel() == nullptr;
}

bool GameScene::InputEnabled() const {
  return UITouchHandler::Enabled();
}

// A screen is a child of a canvas that the scene file starts hidden: every panel the game
// opens and closes is laid out that way, so a new one is found without a word here. Read
// before the scene starts, while each object still stands as the file left it.
void GameScene::FindScreens() {
  for (const Canvas* canvas : scene_->FindObjectsOfType<Canvas>(true)) {
    const Transform& root = canvas->gameObject().transform();
    for (int i = 0; i < root.childCount(); ++i) {
      const GameObject& child = root.GetChild(i).gameObject();
      if (!child.activeSelf()) screens_.push_back({canvas, &child});
    }
  }
}

// The screens up now, by the names of their objects, in scene order; then the win panel
// over the field, which shows by its own animation rather than by being switched on.
std::vector<std::string> GameScene::OpenPanels() const {
  std::vector<std::string> open;
  for (const ScreenPanel& screen : screens_) {
    if (screen.canvas->enabled() && screen.panel->activeInHierarchy())
      open.push_back(screen.panel->name());
  }
  if (const EnvironmentWinPanel* win = field_->EnvironmentWinPanel(); win && win->IsShown()) {
    open.push_back("WinPanel");
  }
  return open;
}

std::string GameScene::StateJson() const {
  using Json = nlohmann::json;
  Json cars = Json::array();
  const int height = LevelSize().y;
  int index = 0;
  for (const MovableController* car : LiveCars()) {
    const MovableObject* kind = car->Data().MovableObject();
    const Vec2Int cell = CellOf(*car, height);
    // Where a touch lands on the car: pixels from the bottom-left, null when off screen.
    const std::optional<Vec2> point = CarScreenPoint(index++);
    cars.push_back({{"kind", kind ? kind->name : ""},
                    {"screen", point ? Json{point->x, point->y} : Json(nullptr)},
                    {"cell", {cell.x, cell.y}},
                    {"angle", car->Data().Angle()},
                    {"finishing", car->IsFinishing()},
                    {"moving", car->isMoving()},
                    {"interactable", car->IsInteractable()}});
  }
  const Vec2Int size = LevelSize();
  const GameUIController* hud = UIController::instance ? UIController::instance->gameUI : nullptr;
  const std::string label = hud && hud->levelText ? hud->levelText->text : "";
  const Json panels = OpenPanels();
  const NumberOfTries* tries = NumberOfTries::Instance;
  const Json triesLeft =
      tries && tries->TriesTextShown() ? Json(tries->TriesForThisLevel) : Json(nullptr);
  const LevelEndScreens* screens = LevelEndScreens::Of(field_);
  const std::string coinText =
      screens && screens->Update_Total_Reward_Text ? screens->Update_Total_Reward_Text->text : "";
  const Vec2 screen = ScreenSize();
  const HintController* hintControl = HintController::Of(*scene_);
  const std::optional<HintAdvice> shown = hintControl ? hintControl->Shown() : std::nullopt;
  const Json hint = shown ? Json{{"car", shown->car},
                                 {"dir", std::string(car_guides::DirectionName(shown->direction))}}
                          : Json(nullptr);
  // The saved best of the level on the field and its stars.
  const MoveCounter* counter = scene_->FindObjectOfType<MoveCounter>(true);
  const std::optional<LevelBest> best = counter ? counter->Best() : std::nullopt;
  const Json state{{"level", GameController::CurrentLevelId()},
                   {"databaseIndex", GameController::ActualLevelId()},
                   {"coins", GameController::Total_CoinsCount()},
                   {"winStage", GameController::WinStage()},
                   {"startStage", GameController::StartStage()},
                   {"inputEnabled", UITouchHandler::Enabled()},
                   {"adShowing", AdCoversTheGame()},
                   {"levelSize", {size.x, size.y}},
                   {"screen", {static_cast<int>(screen.x), static_cast<int>(screen.y)}},
                   {"levelLabel", label},
                   {"panels", panels},
                   {"triesLeft", triesLeft},
                   {"coinText", coinText},
                   {"hint", hint},
                   {"moves", counter ? Json(counter->Moves()) : Json(nullptr)},
                   {"best", best ? Json(best->moves) : Json(nullptr)},
                   {"stars", best ? Json(best->stars) : Json(nullptr)},
                   {"cars", cars}};
  return state.dump();
}

}  // namespace unpark
