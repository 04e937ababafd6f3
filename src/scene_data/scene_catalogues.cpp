/*
 * Gathers the names that scene files may refer to, so that a reference can be checked against a
 * list. Load fills the sprite and particle lists from their look files and the clip list from the
 * sounds folder, and For picks the list for a kind of field. Null from a lookup means "do not
 * check", which differs from an empty list, where no name is known.
 */
#include "scene_data/scene_catalogues.h"

#include <string>

#include "platform/render/mesh_catalogue.h"
#include "scene_data/asset_locations.h"
#include "scene_data/particle_looks.h"
#include "scene_data/sprite_looks.h"

namespace unpark {
namespace {

template <typename Looks>
std::vector<std::string> NamesOf(const Looks& looks) {
  std::vector<std::string> names;
  for (const auto& [name, look] : looks) names.push_back(name);
  return names;
}

// Compares the size of errors around the load, so problems already in the list do not count. One
// bad entry is enough to drop the whole list; otherwise correct references to that entry would be
// reported as unknown.
std::optional<NameCatalogue> LookNames(auto load, std::string noun, std::string_view file,
                                       std::vector<AssetProblem>& errors) {
  const std::size_t before = errors.size();
  const auto looks = load(errors);
  if (errors.size() != before) return std::nullopt;
  return NameCatalogue(std::move(noun), "in " + std::string(file), NamesOf(looks));
}

// A clip's name is its file name without the extension: horn.wav gives "horn", while horn.WAV is
// passed over. A folder that cannot be opened gives an empty list.
std::vector<std::string> ClipNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".wav") names.push_back(entry.path().stem().string());
  }
  return names;
}

}  // namespace

SceneCatalogues SceneCatalogues::Load(const std::filesystem::path& assets_dir,
                                      std::vector<AssetProblem>& errors) {
  SceneCatalogues catalogues;
  catalogues.sprites_ = LookNames(
      [&](std::vector<AssetProblem>& into) { return SpriteLooks::Load(assets_dir, into); },
      "sprite", kSpritesFile, errors);
  catalogues.particleLooks_ = LookNames(
      [&](std::vector<AssetProblem>& into) { return ParticleLooks::Load(assets_dir, into); },
      "particle look", kParticlesFile, errors);
  catalogues.soundClips_ =
      NameCatalogue("clip", "in sounds/", ClipNames(AssetLocations::SoundsFor(assets_dir)));
  return catalogues;
}

const NameCatalogue* SceneCatalogues::For(NameList list) const {
  const std::optional<NameCatalogue>* found = nullptr;
  switch (list) {
    case NameList::Mesh:
      return &MeshCatalogue::Names();
    case NameList::Sprite:
      found = &sprites_;
      break;
    case NameList::SoundClip:
      found = &soundClips_;
      break;
  }
  // The result points into this object and must not outlive it; the mesh list above does not
  // depend on it.
  return found && *found ? &**found : nullptr;
}

const NameCatalogue* SceneCatalogues::particleLooks() const {
  return particleLooks_ ? &*particleLooks_ : nullptr;
}

}  // namespace unpark
