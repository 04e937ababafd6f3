/*
 * Turns a level file, its text or a command-line choice into a Level whose kinds come from a given
 * database. Choose sends a non-numeric choice to Read, Read loads the bytes and hands them to
 * Parse, and Parse leaves the checking to the database's own level reader. A failure on any of
 * these paths gives an empty optional and a problem added to the caller's list.
 */
#include "level/level_file.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "level/json_asset_reader.h"
#include "level/level_assets_loader.h"
#include "level/level_database_reader.h"

namespace unpark {

std::optional<Level> LevelFile::Read(const std::filesystem::path& file, const LevelDatabase& kinds,
                                     std::vector<AssetProblem>& errors) {
  const std::string name = file.string();
  // Passing an error code keeps the two queries below from throwing; a query that fails answers
  // false.
  std::error_code error;
  // Tested first because on some platforms a folder can be opened as a stream and fails only when
  // read.
  if (std::filesystem::is_directory(file, error)) {
    errors.push_back({name, "", "is a folder, not a level file"});
    return std::nullopt;
  }
  if (!std::filesystem::exists(file, error)) {
    errors.push_back({name, "", "missing: there is no such file"});
    return std::nullopt;
  }
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    errors.push_back({name, "", "could not be opened"});
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file adds no characters, so Parse receives empty text and judges it like any other.
  text << stream.rdbuf();
  return Parse(text.str(), name, kinds, errors);
}

std::optional<Level> LevelFile::Parse(std::string_view text, const std::string& file,
                                      const LevelDatabase& kinds,
                                      std::vector<AssetProblem>& errors) {
  // The reader holds on to `errors` and `file`, so each problem found further down is filed under
  // this name.
  JsonAssetReader json(file, errors);
  const std::optional<JsonAssetReader::Json> root = json.ParseObject(text);
  if (!root) return std::nullopt;
  // The reader warns only about the length of a level list, and here there is none.
  std::vector<AssetProblem> warnings;
  return LevelDatabaseReader(json, warnings).ReadLevel(*root, kinds);
}

// "12" and "007" are taken as indexes 12 and 7, whereas "-1" and "./12" contain other characters
// and are read as files.
std::optional<Level> LevelFile::Choose(const std::string& choice, const LevelDatabase& database,
                                       std::vector<AssetProblem>& errors) {
  if (!NamesIndex(choice)) return Read(choice, database, errors);
  int index = -1;
  const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), index);
  // A number too large for int makes from_chars report an error and is treated like an index the
  // database lacks.
  const Level* level = error == std::errc() ? database.GetLevel(index) : nullptr;
  if (!level) {
    // Quotes the choice as typed, since after an overflow `index` still holds -1.
    errors.push_back({std::string(kLevelDatabaseFile), "/levels",
                      "has no level " + choice + "; its levels are 0 to " +
                          std::to_string(database.LevelsCount() - 1)});
    return std::nullopt;
  }
  // Returns a copy, so changing the result leaves the database's level as it was.
  return *level;
}

bool LevelFile::NamesIndex(const std::string& choice) {
  // The search finds nothing in an empty string either, so emptiness is ruled out separately.
  return !choice.empty() && choice.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace unpark
