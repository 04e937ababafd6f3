/*
 * Builds a started scene around one bare lot and then puts levels on it on request. Build loads
 * the assets, adds the services, fills the template library and creates the fixture's objects, in
 * that order, and returns before the scene starts if any error was collected. Showing a level goes
 * through static calls of the pool handler, the level controller and the spawner, while the four
 * border boxes are kept here and resized for each level.
 */
#include "support/headless_scene.h"

#include "audio/game_audio_controller.h"
#include "flow/game_controller.h"
#include "level/level_assets.h"
#include "level/level_assets_loader.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "scene_data/component_factory.h"
#include "scene_data/template_builder.h"
#include "support/fixture_scene.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
// Constructor and destructor are defined here, where Scene and LevelAssets are complete types; the
// header only declares them, which is not enough to destroy the unique_ptr members.
HeadlessScene::HeadlessScene() = default;

HeadlessScene::~HeadlessScene() = default;

TemplateLibrary& HeadlessScene::templates() {
  return *TemplateLibrary::Of(*scene_);
}

HeadlessSceneBuild HeadlessScene::Build(const std::filesystem::path& assets_dir) {
  HeadlessSceneBuild build;
  try {
    LevelAssetsLoadResult loaded = LoadLevelAssets(assets_dir);
    build.errors = std::move(loaded.errors);
    build.warnings = std::move(loaded.warnings);
    std::unique_ptr<HeadlessScene> headless(new HeadlessScene());
    headless->scene_ = std::make_unique<Scene>();
    Scene& scene = *headless->scene_;
    scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>());
    LevelPoolHandler::AddPoolManager(scene);
    RecordingSoundPlayer::AddTo(scene);
    RecordingVibrationService::AddTo(scene);
    TemplateLibrary& library =
        scene.AddService<TemplateLibrary>(std::make_unique<TemplateLibrary>());
    TemplateBuilder(scene).BuildDirectory(assets_dir, library, build.errors);
    if (loaded.assets) {
      TemplateBuilder::CheckKindTemplates(loaded.assets->levelDatabase, library, build.errors);
    }
    // The loader, the templates and the kind check have all added their errors by now, so one
    // build reports problems from all three. The kind check is the exception when the assets did
    // not load, since it needs the level database.
    if (!loaded.assets || !build.errors.empty()) return build;
    // The assets move in before CreateObjects, which passes their address to the fixture's
    // components. Moving the unique_ptr leaves that address unchanged.
    headless->assets_ = std::move(loaded.assets);
    headless->CreateObjects(build.errors);
    if (!build.errors.empty()) return build;
    scene.Start();
    // The game controller makes the pools at start-up; a scene without that step gets
    // them here, and only once, since new pools would orphan the instances on the lot.
    if (!LevelPoolHandler::PoolsReady()) LevelPoolHandler::InitPools();
    // Handed over as the last step, so an early return or an exception leaves build.scene null and
    // the local pointer destroys the half-built scene.
    build.scene = std::move(headless);
  } catch (const std::exception& exception) {
    build.errors.push_back(
        {"", "", std::string("the scene could not be built: ") + exception.what()});
    build.scene.reset();
  }
  return build;
}

// The bare lot is a fixture; only its level controller is added here, since the data gives
// every level controller the field it lays out and the bare lot has none.
void HeadlessScene::CreateObjects(std::vector<AssetProblem>& errors) {
  Scene& scene = *scene_;
  const FixtureLoad lot = LoadFixture(scene, "bare_lot.json", assets_.get());
  errors.insert(errors.end(), lot.errors.begin(), lot.errors.end());
  if (!lot.ok()) return;
  lot.Root("LevelController").AddComponent<LevelController>();
  static constexpr const char* kNames[] = {"LeftBorder", "RightBorder", "BottomBorder",
                                           "TopBorder"};
  GameObject& borders = lot.Root("FieldBorders");
  // kNames and borders_ share one order: 0 left, 1 right, 2 bottom, 3 top. LayoutBorders lists its
  // centers and sizes in the same order, so a change here must be made there too.
  for (std::size_t i = 0; i < borders_.size(); ++i) {
    GameObject* border = ComponentFactory::FindByPath(borders, kNames[i]);
    // A missing object and a missing collider both end as null and give one error per border.
    // Build then fails, so LayoutBorders does not meet a null border in a finished scene.
    borders_[i] = border ? border->GetComponent<BoxCollider>() : nullptr;
    if (!borders_[i])
      errors.push_back({"bare_lot.json", "", std::string(kNames[i]) + " needs a BoxCollider"});
  }
}

// The inner faces of the boxes lie exactly on the lot's edges. For a 6 by 8 lot the left box is
// centered at x -0.5 and covers -1 to 0, the right one is centered at 6.5, and the bottom one is
// centered at (3, 0.5, -0.5) and is 8 wide, reaching one cell past each side.
void HeadlessScene::LayoutBorders(Vec2Int size) {
  const float width = static_cast<float>(size.x);
  const float height = static_cast<float>(size.y);
  const float half = kBorderThickness / 2.0f;
  const float y = kBorderHeight / 2.0f;
  // Left and right run the lot's height; bottom and top overlap them at the corners.
  const Vec3 centers[] = {{-half, y, height / 2.0f},
                          {width + half, y, height / 2.0f},
                          {width / 2.0f, y, -half},
                          {width / 2.0f, y, height + half}};
  const Vec3 sizes[] = {{kBorderThickness, kBorderHeight, height},
                        {kBorderThickness, kBorderHeight, height},
                        {width + 2.0f * kBorderThickness, kBorderHeight, kBorderThickness},
                        {width + 2.0f * kBorderThickness, kBorderHeight, kBorderThickness}};
  for (std::size_t i = 0; i < borders_.size(); ++i) {
    borders_[i]->transform().SetPosition(centers[i]);
    borders_[i]->SetSize(sizes[i]);
  }
  if (PhysicsWorld* world = PhysicsWorld::Of(*scene_)) world->SyncTransforms();
}

bool HeadlessScene::ShowLevel(int database_index) {
  const Level* level = assets_->levelDatabase.GetLevel(database_index);
  if (!level) return false;
  ShowLevel(*level);
  return true;
}

void HeadlessScene::ShowLevel(const Level& level) {
  // The order matters: the previous level's objects leave the lot first, and the new level becomes
  // current before the spawn calls, which take no level of their own.
  LevelPoolHandler::ReturnEverythingToPool();
  LevelController::SetCurrentLevel(&level);
  LayoutBorders(level.Size());
  LevelObjectsSpawner::SpawnObstacles(true);
  LevelObjectsSpawner::SpawnCars(true);
}

}  // namespace unpark
