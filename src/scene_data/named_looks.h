#pragma once

// The shape the look files share: a JSON document whose `section` member maps names to
// entries, each read by `read` (which reports its own problems and gives nothing for a
// bad entry). The entries that read cleanly come back by name.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "level/json_asset_reader.h"

namespace unpark {

template <typename Look, typename Read>
std::map<std::string, Look, std::less<>> ParseNamedLooks(std::string_view text,
                                                         std::string_view file,
                                                         const std::string& section, Read read,
                                                         std::vector<AssetProblem>& errors) {
  JsonAssetReader json(std::string(file), errors);
  std::map<std::string, Look, std::less<>> looks;
  const std::optional<JsonAssetReader::Json> root = json.ParseDocument(text);
  if (!root) return looks;
  const std::string path = "/" + section;
  const JsonAssetReader::Json* entries = json.Member(*root, "", section);
  if (!entries || !json.Object(*entries, path)) return looks;
  for (const auto& [name, entry] : entries->items()) {
    if (std::optional<Look> look = read(json, entry, JsonAssetReader::Join(path, name)))
      looks.emplace(name, *look);
  }
  return looks;
}

}  // namespace unpark
