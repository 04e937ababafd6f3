#pragma once

// Where the game's assets are. An installed game keeps them beside its executable
// (`bin/unpark` with `share/unpark/assets`); a build tree uses the source tree's folder;
// `--assets DIR` overrides both.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace unpark {

struct AssetSearch {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> searched;  // in the order tried

  // "no game assets in A, B or C; pass --assets DIR".
  std::string Error() const;
};

class AssetLocations {
 public:
  // The folders tried for an executable at `executable`: its installed share folder, an
  // assets folder beside it, then `source_tree` (empty for none).
  static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executable,
                                                       const std::filesystem::path& source_tree);
  // The first candidate that holds the scene file; an explicit `override` is the only
  // candidate when given.
  static AssetSearch Find(const std::filesystem::path& executable,
                          const std::filesystem::path& source_tree,
                          const std::filesystem::path& override_dir = {});
  // The folder the clips of `assets_dir` play from: its own `sounds` folder where that holds
  // clips (an installed copy, the web site's), else the folder the build synthesised them
  // into (the source tree's assets, and the copies tests make of them).
  static std::filesystem::path SoundsFor(const std::filesystem::path& assets_dir);
  // This process's executable, from the system; `argv0` when the system cannot say.
  static std::filesystem::path RunningExecutable(const char* argv0);
};

}  // namespace unpark
