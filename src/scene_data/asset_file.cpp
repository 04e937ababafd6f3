/*
 * Reads a whole asset file into a string, reporting one that cannot be opened.
 */
#include "scene_data/asset_file.h"

#include <fstream>
#include <sstream>

namespace unpark {

std::optional<std::string> AssetFile::Read(const std::filesystem::path& assets_dir,
                                           std::string_view file, std::string_view what_is_missing,
                                           std::vector<AssetProblem>& errors) {
  std::ifstream stream(assets_dir / file, std::ios::binary);
  if (!stream) {
    errors.push_back({std::string(file), "", "missing: " + std::string(what_is_missing)});
    return std::nullopt;
  }
  // An empty file comes back as an empty string, not as none, so callers must expect empty text.
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

}  // namespace unpark
