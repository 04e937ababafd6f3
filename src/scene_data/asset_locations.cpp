/*
 * Works out which folder holds the game's assets, where their sounds lie and where the running
 * program is. Find tries the candidate folders in order and keeps the list, so that a failed
 * search can say where it looked.
 */
#include "scene_data/asset_locations.h"

#include <system_error>

#include "scene_data/template_builder.h"

namespace unpark {

std::string AssetSearch::Error() const {
  std::string folders;
  for (std::size_t i = 0; i < searched.size(); ++i) {
    // The last separator differs: three folders read "A, B or C", two read "A or B".
    if (i > 0) folders += i + 1 == searched.size() ? " or " : ", ";
    folders += searched[i].string();
  }
  return "no game assets in " + folders + "; pass --assets DIR";
}

std::vector<std::filesystem::path> AssetLocations::Candidates(
    const std::filesystem::path& executable, const std::filesystem::path& source_tree) {
  const std::filesystem::path bin = executable.parent_path();
  // Normalised as text, without touching the disk: /opt/bin/unpark gives /opt/share/unpark/assets.
  std::vector<std::filesystem::path> candidates = {
      (bin / ".." / "share" / "unpark" / "assets").lexically_normal(),
      (bin / "assets").lexically_normal()};
  if (!source_tree.empty()) candidates.push_back(source_tree);
  return candidates;
}

AssetSearch AssetLocations::Find(const std::filesystem::path& executable,
                                 const std::filesystem::path& source_tree,
                                 const std::filesystem::path& override_dir) {
  AssetSearch search;
  search.searched = override_dir.empty() ? Candidates(executable, source_tree)
                                         : std::vector<std::filesystem::path>{override_dir};
  for (const std::filesystem::path& dir : search.searched) {
    // With an error code, a folder that cannot be examined counts as not holding the scene instead
    // of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(dir / kSceneFile, error)) {
      search.found = dir;
      break;
    }
  }
  // An explicit folder is handed on as it is, so the loader names what is wrong in it.
  if (!search.found && !override_dir.empty()) search.found = override_dir;
  return search;
}

std::filesystem::path AssetLocations::RunningExecutable(const char* argv0) {
  std::error_code error;
  // Linux offers this link; where it cannot be read, argv0 is made absolute against the current
  // directory.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) return self;
  return std::filesystem::absolute(argv0 ? argv0 : "", error);
}

std::filesystem::path AssetLocations::SoundsFor(const std::filesystem::path& assets_dir) {
  std::filesystem::path own = assets_dir / "sounds";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(own, error)) {
    // One .wav directly in the folder is enough; subfolders are not searched.
    if (entry.path().extension() == ".wav") return own;
  }
#ifdef UNPARK_BUILT_SOUNDS
  return UNPARK_BUILT_SOUNDS;
#else
  return own;
#endif
}

}  // namespace unpark
