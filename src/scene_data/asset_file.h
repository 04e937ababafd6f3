#pragma once

// Reads one text file of the assets directory for a loader.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"

namespace unpark {

class AssetFile {
 public:
  // The text of `file` (relative to `assets_dir`), or none after reporting it as
  // "missing: " followed by `what_is_missing`.
  static std::optional<std::string> Read(const std::filesystem::path& assets_dir,
                                         std::string_view file, std::string_view what_is_missing,
                                         std::vector<AssetProblem>& errors);
};

}  // namespace unpark
