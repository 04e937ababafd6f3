#pragma once

// Everything the game reads from an assets directory, read in one place so that the game
// (headless, in a window, for a screenshot) and the level tools load exactly the same and
// refuse exactly the same, in the same words:
//   data/*.json                the level set (level/level_assets_loader.h) and the tutorials
//   templates/*.json           the car and obstacle templates, built into the scene's library
//   scene/scene.json           the scene's own objects (template_builder.h)
//   effects/animations.json    what each animator plays (animation_library_reader.h)
//   effects/particles.json     how the particle effects look (particle_looks.h)
//   ui/sprites.json            how the interface's sprites look (sprite_looks.h)
//   sounds/sound_settings.json the game's clips and vibrations, each clip a WAV file
//   ads/ad_network.json        the simulated ad network (ad_network_reader.h)
// and the checks a scene must pass to be played: one of each controller, a camera on the
// camera controller, a trigger on each road, a waypoint position for every marker.
//
// Nothing throws out of here and nothing is left out of the report: a broken level set
// still leaves the templates and the scene file to check, against empty assets, so one
// round shows every problem. The scene is built but not started; only what starts a
// window, a store or a runner stays with the caller.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/tutorial_database.h"
#include "level/asset_problem.h"
#include "level/level_assets.h"
#include "platform/ads/ad_network_settings.h"
#include "scene_data/ad_network_reader.h"
#include "scene_data/particle_looks.h"
#include "scene_data/sprite_looks.h"

namespace unpark {

class Scene;

struct GameAssetsOptions {
  // One level played alone at every level number, with no tutorial: a database index or a
  // level file (level/level_file.h). Empty for the level sequence.
  std::string level;
  // The ad network's file, relative to the assets directory.
  std::string adNetworkFile{kAdNetworkFile};
};

struct GameAssets {
  // Never null, and read by the scene's components: it must outlive the scene. Empty
  // when the level set does not load.
  std::unique_ptr<LevelAssets> levels = std::make_unique<LevelAssets>();
  bool levelsLoaded = false;
  std::unique_ptr<TutorialDatabase> tutorials = std::make_unique<TutorialDatabase>();
  SpriteLooks::Looks sprites;
  ParticleLooks::Looks particles;
  AdNetworkSettings adNetwork;
  // What the camera runs when its start-up zoom has ended.
  std::function<void()> startupZoomFinished;
  std::vector<AssetProblem> errors;
  std::vector<AssetProblem> warnings;  // the game runs, but a designer should look

  bool ok() const { return levelsLoaded && errors.empty(); }
};

class GameAssetsLoader {
 public:
  // Reads every file of `assets_dir` and builds the templates and the scene file into
  // `scene`, adding its template library, animation library and sound settings. Buttons
  // are registered with the scene's event system where it has one.
  static GameAssets Load(const std::filesystem::path& assets_dir, Scene& scene,
                         const GameAssetsOptions& options = {});
};

}  // namespace unpark
