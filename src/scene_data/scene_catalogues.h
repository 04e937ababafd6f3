#pragma once

// The names the scene's files may use that the game or another asset declares, checked
// where the files name them (template_builder.h), headless as in a window:
//   meshes          a MeshRenderer's "mesh": the meshes the game makes (MeshCatalogue)
//   sprites         an image's sprite: the entries of ui/sprites.json
//   particle looks  an effect plays the look named by its object: effects/particles.json
//   sound clips     an AudioSource's "clip": the WAV files of the sounds folder
// A misspelt name is an asset error with the nearest known name.

#include <filesystem>
#include <optional>
#include <vector>

#include "level/asset_problem.h"
#include "platform/scene/component_fields.h"
#include "platform/scene/name_catalogue.h"

namespace unpark {

class SceneCatalogues {
 public:
  // The meshes alone, for files read without an assets directory around them.
  SceneCatalogues() = default;

  // Reads the look files of `assets_dir` and lists its clips. Every problem of those
  // files goes to `errors`; a list whose file is broken checks nothing, as its file's own
  // problems already say what is wrong.
  static SceneCatalogues Load(const std::filesystem::path& assets_dir,
                              std::vector<AssetProblem>& errors);

  // The list a field's names are held to; null when there is none to hold them to.
  const NameCatalogue* For(NameList list) const;
  const NameCatalogue* particleLooks() const;

 private:
  std::optional<NameCatalogue> sprites_;
  std::optional<NameCatalogue> particleLooks_;
  std::optional<NameCatalogue> soundClips_;
};

}  // namespace unpark
