/*
 * Loads the game's data from the assets directory, builds the scene's objects from it and gathers
 * the problems in one list instead of stopping at the first. `Load` reads the levels first,
 * because building the objects uses them both to check the templates and as context for the scene
 * file. The check of the finished scene comes last and runs only if the levels loaded and no error
 * was recorded. An exception on the way becomes one more entry in the list, so callers judge the
 * result by its errors.
 */
#include "scene_data/game_assets_loader.h"

#include <exception>
#include <utility>

#include "ads/mediation_manager.h"
#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "audio/game_audio_controller.h"
#include "audio/sound_settings_reader.h"
#include "environment/camera_controller.h"
#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "input/tutorial_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "level/level_assets_loader.h"
#include "level/level_controller.h"
#include "level/level_file.h"
#include "level/level_objects_spawner.h"
#include "level/level_pool_handler.h"
#include "platform/effects/animation_library.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/name_catalogue.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/ui/event_system.h"
#include "scene_data/animation_library_reader.h"
#include "scene_data/component_factory.h"
#include "scene_data/template_builder.h"
#include "ui/number_of_tries.h"
#include "ui/ui_controller.h"
#include "ui/unlock_bonus_levels.h"

namespace unpark {
namespace {

// For problems of the scene as a whole, which have no place in the JSON to point at; the path
// stays empty.
void SceneError(std::vector<AssetProblem>& errors, std::string message) {
  errors.push_back({std::string(kSceneFile), "", std::move(message)});
}

// The game has one of each controller; the front doors and lookups depend on it.
template <class T>
void RequireOne(const Scene& scene, const char* name, std::vector<AssetProblem>& errors) {
  const std::size_t count = scene.FindObjectsOfType<T>(true).size();
  // None and several are both errors, and the message gives the count that was found.
  if (count == 1) return;
  SceneError(errors, std::string("the scene needs exactly one ") + name + ", found " +
                         std::to_string(count));
}

// All the missing or doubled controllers are reported in one run. `CheckScene` relies on this
// check when it uses the field without a null test, so the `EnvironmentController` line must stay.
void RequireControllers(const Scene& scene, std::vector<AssetProblem>& errors) {
  RequireOne<GameController>(scene, "GameController", errors);
  RequireOne<LevelController>(scene, "LevelController", errors);
  RequireOne<LevelPoolHandler>(scene, "LevelPoolHandler", errors);
  RequireOne<LevelObjectsSpawner>(scene, "LevelObjectsSpawner", errors);
  RequireOne<EnvironmentController>(scene, "EnvironmentController", errors);
  RequireOne<EnvironmentStartPanel>(scene, "EnvironmentStartPanel", errors);
  RequireOne<EnvironmentWinPanel>(scene, "EnvironmentWinPanel", errors);
  RequireOne<LevelEndScreens>(scene, "LevelEndScreens", errors);
  RequireOne<CameraController>(scene, "CameraController", errors);
  RequireOne<UITouchHandler>(scene, "UITouchHandler", errors);
  RequireOne<TutorialController>(scene, "TutorialController", errors);
  RequireOne<UIController>(scene, "UIController", errors);
  RequireOne<NumberOfTries>(scene, "NumberOfTries", errors);
  RequireOne<UnlockBonusLevels>(scene, "UnlockBonusLevels", errors);
  RequireOne<MediationManager>(scene, "MediationManager", errors);
  RequireOne<FirebaseConnection>(scene, "FirebaseConnection", errors);
  RequireOne<AnalyticsMediator>(scene, "AnalyticsMediator", errors);
  RequireOne<GameAudioController>(scene, "GameAudioController", errors);
}

// A car leaves along the road whose trigger it enters; the field switches exactly that
// collider, the first box on the road's own object.
void RequireRoadTriggers(const EnvironmentController& field, std::vector<AssetProblem>& errors) {
  const std::pair<const char*, const Transform*> roads[] = {{"topRoad", field.topRoad},
                                                            {"rightRoad", field.rightRoad},
                                                            {"bottomRoad", field.bottomRoad},
                                                            {"leftRoad", field.leftRoad}};
  for (auto [name, road] : roads) {
    // A road that is not set is passed over without an error here.
    if (!road) continue;
    const auto* zone = road->gameObject().GetComponent<BoxCollider>();
    // Only the first box counts: a road with a solid box followed by a trigger box is still
    // reported.
    if (zone && zone->isTrigger()) continue;
    SceneError(errors, std::string("the field's ") + name + " \"" + road->gameObject().name() +
                           "\" needs a trigger BoxCollider as its first box");
  }
}

// A clip that names no WAV file of the sounds folder would stay silent without a word. The
// scene's own sources are held to the same list where the loader reads them.
void RequireClips(const SoundSettings& settings, const NameCatalogue* clips,
                  std::vector<AssetProblem>& errors) {
  // Without a list of clips there is nothing to hold the names to, so no clip is checked.
  if (!clips) return;
  // Each key is paired with its setting so that the error can point into the settings file, as
  // "/hornShort" does for `hornShort`.
  const std::pair<const char*, const std::string*> named[] = {
      {"finishAudioClip", &settings.finishAudioClip},
      {"obstacleHitAudioClip", &settings.obstacleHitAudioClip},
      {"drivingAwayAudioClip", &settings.drivingAwayAudioClip},
      {"finalCoinCollectClip", &settings.finalCoinCollectClip},
      {"bounceSpawnAudioClip", &settings.bounceSpawnAudioClip},
      {"bounceHideAudioClip", &settings.bounceHideAudioClip},
      {"buttonAudioClip", &settings.buttonAudioClip},
      {"hornShort", &settings.hornShort},
      {"hornLong", &settings.hornLong}};
  for (auto [key, clip] : named) {
    // An empty name is accepted as a sound left out.
    if (clip->empty() || clips->Contains(*clip)) continue;
    errors.push_back({SoundSettingsReader::kFile, std::string("/") + key, clips->Unknown(*clip)});
  }
}

// What the game needs of the built scene before it can start it.
void CheckScene(const Scene& scene, const LevelAssets& levels, std::vector<AssetProblem>& errors) {
  RequireControllers(scene, errors);
  // `Load` calls this with an empty list, so any entry now means a controller is missing or
  // doubled, and the lookups below could not be relied on.
  if (!errors.empty()) return;
  const auto* camera = scene.FindObjectOfType<CameraController>(true);
  if (camera && !camera->gameObject().GetComponent<Camera>()) {
    SceneError(errors, "the CameraController's object \"" + camera->gameObject().name() +
                           "\" needs a Camera");
  }
  const auto* field = scene.FindObjectOfType<EnvironmentController>(true);
  // `field` cannot be null here, as exactly one `EnvironmentController` was counted above.
  RequireRoadTriggers(*field, errors);
  // This check needs both sides, the way points from the level data and the number of the field's
  // `CubeDistance` entries, so it has to wait until the scene is built.
  for (AssetProblem& problem :
       CheckWayPointMarkers(levels.wayPointPos, static_cast<int>(field->CubeDistance.size()))) {
    errors.push_back(std::move(problem));
  }
}

// The one level of the run at every level number, so wins, replays, skips and the bonus
// menu all come back to it, while the rewards and themes of the numbers stay as they are.
void PlayOnly(const std::string& level, LevelDatabase& database,
              std::vector<AssetProblem>& errors) {
  // The choice is held as a value of its own while the database's levels are replaced. If nothing
  // could be chosen, the database stays as it was loaded.
  if (const std::optional<Level> chosen = LevelFile::Choose(level, database, errors))
    database.ReplaceEveryLevel(*chosen);
}

void ReadLevels(const std::filesystem::path& assets_dir, const GameAssetsOptions& options,
                GameAssets& out) {
  LevelAssetsLoadResult loaded = LoadLevelAssets(assets_dir);
  // Assigned, not appended: this replaces whatever the lists held, so `ReadLevels` has to run
  // before the other steps.
  out.errors = std::move(loaded.errors);
  out.warnings = std::move(loaded.warnings);
  out.levelsLoaded = loaded.assets != nullptr;
  if (out.levelsLoaded) out.levels = std::move(loaded.assets);
  // Used whether or not the levels loaded. After a failure `out.levels` is still what `GameAssets`
  // started with, so it must never start as null.
  LevelDatabase& database = out.levels->levelDatabase;
  // Against a level set that does not load, every tutorial would name a missing level.
  if (options.level.empty() && out.levelsLoaded) {
    out.tutorials = std::make_unique<TutorialDatabase>(
        TutorialDatabase::Load(assets_dir, database, out.errors));
  } else if (out.levelsLoaded) {
    // The tutorials walk through the sequence's own levels, none of which is played.
    PlayOnly(options.level, database, out.errors);
  }
}

// The order follows what each step needs: templates before the scene file, and the scene's objects
// before the check of their animators. Errors do not end the sequence, so one run reports the
// problems of several files.
void BuildObjects(const std::filesystem::path& assets_dir, Scene& scene,
                  const GameAssetsOptions& options, GameAssets& out) {
  std::vector<AssetProblem>& errors = out.errors;
  // A library the scene already has is reused, and the templates are built into that one.
  if (!TemplateLibrary::Of(scene))
    scene.AddService<TemplateLibrary>(std::make_unique<TemplateLibrary>());
  TemplateBuilder builder(scene);
  TemplateLibrary& library = *TemplateLibrary::Of(scene);
  builder.BuildDirectory(assets_dir, library, errors);
  TemplateBuilder::CheckKindTemplates(out.levels->levelDatabase, library, errors);
  // The context holds a plain pointer to the levels. It stays good when `out` is returned, since
  // moving the owning pointer does not move the levels themselves.
  ComponentFactory::SceneContext context{out.levels.get(), EventSystem::Of(scene), nullptr};
  builder.BuildSceneFile(assets_dir, context, errors);
  // Taken only after the scene file is built, because that is when the function is filled in; it
  // stays empty if nothing in the file supplies it.
  out.startupZoomFinished = std::move(context.startupZoomFinished);
  const AnimationLibrary& animations =
      AnimationLibrary::AddTo(scene, AnimationLibraryReader::Load(assets_dir, errors));
  AnimationLibraryReader::CheckAnimators(scene, animations, errors);
  const SoundSettings& sounds =
      SoundSettings::AddTo(scene, SoundSettingsReader::Read(assets_dir, errors));
  // The clip names come from the builder's catalogues, the same ones that its scene file was read
  // with, so the builder has to live until here.
  RequireClips(sounds, builder.catalogues().For(NameList::SoundClip), errors);
  out.adNetwork = AdNetworkReader::Read(assets_dir, options.adNetworkFile, errors);
  out.sprites = SpriteLooks::Load(assets_dir, errors);
  out.particles = ParticleLooks::Load(assets_dir, errors);
}

}  // namespace

GameAssets GameAssetsLoader::Load(const std::filesystem::path& assets_dir, Scene& scene,
                                  const GameAssetsOptions& options) {
  GameAssets out;
  try {
    ReadLevels(assets_dir, options, out);
    BuildObjects(assets_dir, scene, options, out);
    if (out.levelsLoaded && out.errors.empty()) CheckScene(scene, *out.levels, out.errors);
  } catch (const std::exception& exception) {
    // What was loaded before the exception stays in `out`. The entry has neither file nor path, as
    // the exception does not tell where it came from.
    out.errors.push_back(
        {"", "", std::string("the scene could not be built: ") + exception.what()});
  }
  return out;
}

}  // namespace unpark
