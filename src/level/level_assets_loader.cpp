/*
 * Turns the five level and tuning files into one LevelAssets record, or into a list of every
 * problem found. LoadLevelAssets runs the files through LoadFile one after another; each gets its
 * text from a source (the disk or a map in memory), is parsed, and goes to its own reader
 * function, which fills its part of the record. Problems from all files gather in one shared error
 * list, and a bad file does not stop the next from being read. The record is handed over only if
 * that list is still empty at the end.
 */
#include "level/level_assets_loader.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>

#include "flow/game_settings_prefs.h"
#include "level/json_asset_reader.h"
#include "level/level_database_reader.h"
#include "level/level_numbers.h"

namespace unpark {
namespace {

using Json = nlohmann::json;
using FileReader = std::function<void(JsonAssetReader&, const Json&)>;
// The text of one asset file, or none once the reason is reported.
using TextSource = std::function<std::optional<std::string>(std::string_view, JsonAssetReader&)>;

std::optional<std::string> ReadText(const std::filesystem::path& path, JsonAssetReader& json) {
  std::error_code error;
  // The overload with an error code reports failure without throwing. A directory, or a path whose
  // status cannot be read, also gives false and is reported as missing.
  if (!std::filesystem::is_regular_file(path, error)) {
    json.Error("", "missing: the assets directory has no such file");
    return std::nullopt;
  }
  // Binary mode keeps the bytes as they are on disk, with no line-ending translation on any
  // platform.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    json.Error("", "could not be opened");
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file inserts nothing and leaves an empty string, so it is the parser that judges it,
  // not this function.
  text << stream.rdbuf();
  return text.str();
}

// Reads one file into place; a failure of any kind becomes an error of that file.
void LoadFile(const TextSource& source, std::string_view file, std::vector<AssetProblem>& errors,
              const FileReader& read) {
  // A new reader for each file ties its problems to that file's name, while the error list itself
  // is shared by all files.
  JsonAssetReader json(std::string(file), errors);
  try {
    const std::optional<std::string> text = source(file, json);
    // The source has already reported why there is no text, so a second error here would only
    // repeat it.
    if (!text) return;
    const std::optional<Json> root = json.ParseDocument(*text);
    if (root) read(json, *root);
  } catch (const std::exception& error) {
    // Exceptions end here as one more error, so the caller goes on to the next file and still
    // reports its problems too.
    json.Error("", std::string("could not be loaded: ") + error.what());
  }
}

// A list indexed by level number needs an entry for each number the sequence plays.
void CheckCoversLevelNumbers(JsonAssetReader& json, const std::string& path, std::size_t count) {
  const auto needed = static_cast<std::size_t>(kPlayedLevelNumbers);
  if (count >= needed) return;
  const std::string last = std::to_string(needed - 1);
  // With 33 level numbers needed, 32 entries give "level number 32" and 30 entries give "level
  // numbers 30 to 32". The first missing number equals the count because numbering starts at 0.
  const std::string missing = count + 1 == needed
                                  ? "level number " + last
                                  : "level numbers " + std::to_string(count) + " to " + last;
  json.Error(path, "has " + std::to_string(count) + " entries; none for " + missing +
                       " (the level sequence plays 0 to " + last + ")");
}

// Gives an empty list when the key yields no array. Callers compare the error count before and
// after to tell a clean read from a failed one.
std::vector<int> ReadInts(JsonAssetReader& json, const Json& root, std::string_view key,
                          bool required = true) {
  std::vector<int> values;
  const Json* list = json.Array(root, "", key, required);
  if (!list) return values;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string path = JsonAssetReader::Join(JsonAssetReader::Join("", key), i);
    // An entry that is not a usable integer still takes its place as 0, so later entries keep
    // their index, which for rewards is the level number.
    values.push_back(json.Int((*list)[i], path).value_or(0));
  }
  return values;
}

void ReadBodyColors(JsonAssetReader& json, const Json& root, GameConfigurations& into) {
  const Json* colors = json.Array(root, "", "bodyColors");
  if (!colors) return;
  if (colors->empty()) json.Error("/bodyColors", "no body colours; every car needs one");
  for (std::size_t i = 0; i < colors->size(); ++i) {
    const auto color = json.Colour((*colors)[i], JsonAssetReader::Join("/bodyColors", i));
    // An unreadable colour is left out with nothing in its place, so the colours after it move
    // down by one.
    if (color) into.bodyColors.push_back(*color);
  }
}

std::optional<CollisionData> ReadCollisionStep(JsonAssetReader& json, const Json& value,
                                               const std::string& path) {
  if (!json.Object(value, path)) return std::nullopt;
  // All three members are read before any is tested, so one load can report every bad member of a
  // step and not just the first.
  const auto ease = json.Read<Ease>(value, path, "easeFunction");
  const auto duration = json.Read<float>(value, path, "duration");
  const auto offset = json.Read<float>(value, path, "offset");
  // Written as "not above 0" so that NaN is refused as well; a test for "at most 0" would let it
  // through.
  if (duration && !(*duration > 0.0f)) {
    json.Error(path + "/duration", "a tilt step needs a duration above 0 seconds");
  }
  if (!ease || !duration || !(*duration > 0.0f) || !offset) return std::nullopt;
  return CollisionData{*ease, *duration, *offset};
}

// A speed or rate of the tuning record: a car that cannot move would never leave.
float ReadPositive(JsonAssetReader& json, const Json& root, std::string_view key) {
  // A value that is present but not above 0 is reported and still returned, and a missing one
  // becomes 0. Neither reaches the game, because any error makes LoadLevelAssets withhold the
  // whole record.
  const std::optional<float> value = json.Read<float>(root, "", key);
  if (value && !(*value > 0.0f)) {
    json.Error(JsonAssetReader::Join("", key), "must be above 0, found " + std::to_string(*value));
  }
  return value.value_or(0.0f);
}

// Too few and a player's last win may be gone before it is watched; too many fill the
// data directory.
void ReadKeptWinReplays(JsonAssetReader& json, const Json& root, GameConfigurations& into) {
  const Json* member = json.Member(root, "", "keptWinReplays", /*required=*/false);
  // The key is optional: without it the default set in GameConfigurations stays. Both limits
  // checked below are themselves allowed values.
  if (!member) return;
  const std::optional<int> kept = json.Int(*member, "/keptWinReplays");
  if (!kept) return;
  if (*kept < GameConfigurations::kMinKeptWinReplays ||
      *kept > GameConfigurations::kMaxKeptWinReplays) {
    json.Error("/keptWinReplays",
               "keeps " + std::to_string(GameConfigurations::kMinKeptWinReplays) + " to " +
                   std::to_string(GameConfigurations::kMaxKeptWinReplays) + " win replays, found " +
                   std::to_string(*kept));
    return;
  }
  into.keptWinReplays = *kept;
}

void ReadGameConfigurations(JsonAssetReader& json, const Json& root, GameConfigurations& into) {
  into.maxSpeed = ReadPositive(json, root, "maxSpeed");
  into.acceleration = ReadPositive(json, root, "acceleration");
  ReadKeptWinReplays(json, root, into);
  ReadBodyColors(json, root, into);
  const Json* steps = json.Array(root, "", "collisionData");
  if (!steps) return;
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const auto path = JsonAssetReader::Join("/collisionData", i);
    if (auto step = ReadCollisionStep(json, (*steps)[i], path)) into.collisionData.push_back(*step);
  }
}

void ReadLevelsReward(JsonAssetReader& json, const Json& root, Levels_Reward& into) {
  // The count taken before reading shows whether the list came in cleanly. If not, the checks
  // below are skipped, or a missing list would also be reported as too short for the level
  // sequence.
  const std::size_t errors_before = json.errorCount();
  into.Level_Reward = ReadInts(json, root, "Level_Reward");
  if (json.errorCount() != errors_before) return;
  CheckCoversLevelNumbers(json, "/Level_Reward", into.Level_Reward.size());
  for (std::size_t i = 0; i < into.Level_Reward.size(); ++i) {
    // A bonus stage pays twice, and that still fits what a balance can hold.
    if (into.Level_Reward[i] < 0) {
      json.Error(JsonAssetReader::Join("/Level_Reward", i), "a reward cannot be negative");
    } else if (into.Level_Reward[i] > GameSettingsPrefs::kMaxCount) {
      json.Error(JsonAssetReader::Join("/Level_Reward", i),
                 "a reward is at most " + std::to_string(GameSettingsPrefs::kMaxCount) + " coins");
    }
  }
}

void ReadBonusLevelTries(JsonAssetReader& json, const Json& root, BonusLevel_Tries& into) {
  const std::size_t errors_before = json.errorCount();
  into.NumbrOfTries = ReadInts(json, root, "NumbrOfTries");
  into.AfterWatching_RewardedVideo_GiveMoves =
      ReadInts(json, root, "AfterWatching_RewardedVideo_GiveMoves", /*required=*/false);
  // Stopping here keeps ReadInts' placeholder 0 from earning a second, misleading error about a
  // budget below 1 move.
  if (json.errorCount() != errors_before) return;
  if (into.NumbrOfTries.empty()) {
    json.Error("/NumbrOfTries", "no move budgets; the first bonus stage needs one");
  }
  for (std::size_t i = 0; i < into.NumbrOfTries.size(); ++i) {
    // Moves granted after an advert are added to a budget; a huge one would overflow.
    if (into.NumbrOfTries[i] < 1) {
      json.Error(JsonAssetReader::Join("/NumbrOfTries", i), "a move budget needs at least 1 move");
    } else if (into.NumbrOfTries[i] > GameSettingsPrefs::kMaxCount) {
      json.Error(
          JsonAssetReader::Join("/NumbrOfTries", i),
          "a move budget is at most " + std::to_string(GameSettingsPrefs::kMaxCount) + " moves");
    }
  }
}

// Only the form of the positions is checked here. Whether there are enough of them depends on the
// field's marker count, which CheckWayPointMarkers takes later.
std::optional<Way_PointPos::LevelEntry> ReadWayPointEntry(JsonAssetReader& json, const Json& value,
                                                          const std::string& path) {
  if (!json.Object(value, path)) return std::nullopt;
  const Json* positions = json.Array(value, path, "cube_Pos");
  if (!positions) return std::nullopt;
  Way_PointPos::LevelEntry entry;
  for (std::size_t i = 0; i < positions->size(); ++i) {
    const auto position =
        json.Vector((*positions)[i], JsonAssetReader::Join(path + "/cube_Pos", i));
    if (position) entry.cube_Pos.push_back(*position);
  }
  return entry;
}

void ReadWayPointPos(JsonAssetReader& json, const Json& root, Way_PointPos& into) {
  const Json* levels = json.Array(root, "", "_Levels");
  if (!levels) return;
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const auto entry = ReadWayPointEntry(json, (*levels)[i], JsonAssetReader::Join("/_Levels", i));
    // An entry that could not be read is stored empty, so that the entries after it keep the index
    // of their level number.
    into.Levels.push_back(entry.value_or(Way_PointPos::LevelEntry{}));
  }
  CheckCoversLevelNumbers(json, "/_Levels", levels->size());
}

// Does the work for both public loaders, which differ only in where the text comes from. LoadFile
// calls each lambda before it returns, so capturing locals by reference is sound.
LevelAssetsLoadResult LoadLevelAssets(const TextSource& source) {
  LevelAssetsLoadResult result;
  auto assets = std::make_unique<LevelAssets>();
  auto& errors = result.errors;
  LoadFile(source, kLevelDatabaseFile, errors, [&](JsonAssetReader& json, const Json& root) {
    auto database = LevelDatabaseReader(json, result.warnings).Read(root);
    if (database) assets->levelDatabase = std::move(*database);
  });
  LoadFile(source, kGameConfigurationsFile, errors, [&](JsonAssetReader& json, const Json& root) {
    ReadGameConfigurations(json, root, assets->gameConfigurations);
  });
  LoadFile(source, kLevelsRewardFile, errors, [&](JsonAssetReader& json, const Json& root) {
    ReadLevelsReward(json, root, assets->levelsReward);
  });
  LoadFile(source, kBonusLevelTriesFile, errors, [&](JsonAssetReader& json, const Json& root) {
    ReadBonusLevelTries(json, root, assets->bonusLevelTries);
  });
  LoadFile(source, kWayPointPosFile, errors, [&](JsonAssetReader& json, const Json& root) {
    ReadWayPointPos(json, root, assets->wayPointPos);
  });
  // Warnings do not count here: a result can carry both assets and warnings. With a single error
  // the partly filled record is destroyed on return and the pointer stays null.
  if (result.errors.empty()) result.assets = std::move(assets);
  return result;
}

}  // namespace

LevelAssetsLoadResult LoadLevelAssets(const std::filesystem::path& assets_dir) {
  // This is not recursion: a lambda converts to TextSource but not to a path, so the call picks
  // the overload above.
  return LoadLevelAssets([&](std::string_view file, JsonAssetReader& json) {
    return ReadText(assets_dir / file, json);
  });
}

LevelAssetsLoadResult LoadLevelAssetsFromTexts(const AssetTexts& texts) {
  return LoadLevelAssets(
      [&](std::string_view file, JsonAssetReader& json) -> std::optional<std::string> {
        // The map's transparent comparison lets a string_view be looked up without building a
        // string.
        const auto found = texts.find(file);
        if (found != texts.end()) return found->second;
        json.Error("", "missing: the assets directory has no such file");
        return std::nullopt;
      });
}

// Goes round LoadFile because the text is already at hand and the database is returned directly.
// Problems are added to the caller's lists, and an exception becomes an error as it does there.
std::optional<LevelDatabase> ParseLevelDatabase(std::string_view text, const std::string& file,
                                                std::vector<AssetProblem>& errors,
                                                std::vector<AssetProblem>& warnings) {
  JsonAssetReader json(file, errors);
  try {
    const std::optional<Json> root = json.ParseDocument(text);
    if (root) return LevelDatabaseReader(json, warnings).Read(*root);
  } catch (const std::exception& error) {
    json.Error("", std::string("could not be loaded: ") + error.what());
  }
  return std::nullopt;
}

std::vector<AssetProblem> CheckWayPointMarkers(const Way_PointPos& positions, int marker_count) {
  std::vector<AssetProblem> errors;
  JsonAssetReader json(std::string(kWayPointPosFile), errors);
  for (std::size_t i = 0; i < positions.Levels.size(); ++i) {
    const std::size_t count = positions.Levels[i].cube_Pos.size();
    // The negative test must come first: cast to an unsigned size, -1 would become huge and make
    // every entry look short. With 5 markers, an entry of 3 positions is reported, while 5 or 7
    // pass.
    if (marker_count < 0 || count >= static_cast<std::size_t>(marker_count)) continue;
    json.Error(JsonAssetReader::Join("/_Levels", i) + "/cube_Pos",
               "has " + std::to_string(count) + " positions; the field has " +
                   std::to_string(marker_count) + " waypoint markers");
  }
  return errors;
}

}  // namespace unpark
