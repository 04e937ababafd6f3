/*
 * Turns the tutorial file's JSON into records tied to levels of the level database. Load fetches
 * the text and Read parses it, passing each entry to ReadTutorial, which checks the level, the
 * cars and the directions. Problems go to the caller's error list through one JsonAssetReader, and
 * a faulty entry is dropped while the others stay. The records keep the level pointers the
 * database gave out, so those levels must outlive them.
 */
#include "input/tutorial_database.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "level/json_asset_reader.h"
#include "level/level.h"
#include "level/level_database.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

// The order must follow the values of SwipeDirection, because the index of a matching name is cast
// to it: "Right" stands at 2, which is SwipeDirection::Right.
constexpr std::array<std::string_view, 4> kDirectionNames{"Left", "Top", "Right", "Down"};

std::optional<SwipeDirection> ReadDirection(JsonAssetReader& json, const Json& step,
                                            const std::string& path) {
  const Json* value = json.Member(step, path, "direction");
  if (!value) return std::nullopt;
  const std::string at = JsonAssetReader::Join(path, "direction");
  if (value->is_number_integer()) {
    const int number = value->get<int>();
    // The range is checked before the cast, so 4 or -1 ends at the error below. So do 1.0, which
    // is not an integer in JSON terms here, and "left", since names must match in case.
    if (number >= 0 && number <= 3) return static_cast<SwipeDirection>(number);
  } else if (value->is_string()) {
    for (std::size_t i = 0; i < kDirectionNames.size(); ++i) {
      if (value->get<std::string>() == kDirectionNames[i]) return static_cast<SwipeDirection>(i);
    }
  }
  json.Error(at, "a direction is \"Left\", \"Top\", \"Right\", \"Down\" or 0 to 3");
  return std::nullopt;
}

std::optional<TutorialInfo> ReadTutorial(JsonAssetReader& json, const Json& entry,
                                         const std::string& path, const LevelDatabase& database) {
  if (!json.Object(entry, path)) return std::nullopt;
  const std::optional<int> index = json.Read<int>(entry, path, "level");
  const Json* steps = json.Array(entry, path, "steps");
  if (!index || !steps) return std::nullopt;
  const Level* level = database.GetLevel(*index);
  if (!level) {
    json.Error(JsonAssetReader::Join(path, "level"),
               "no level " + std::to_string(*index) + " in the level database");
    return std::nullopt;
  }
  TutorialInfo tutorial{level, {}};
  // A bad step clears this but does not end the loop, so the remaining steps are still checked in
  // the same load.
  bool whole = true;
  const std::string steps_path = JsonAssetReader::Join(path, "steps");
  for (std::size_t s = 0; s < steps->size(); ++s) {
    const Json& step = (*steps)[s];
    const std::string step_path = JsonAssetReader::Join(steps_path, s);
    if (!json.Object(step, step_path)) {
      whole = false;
      continue;
    }
    const std::optional<int> car = json.Read<int>(step, step_path, "carId");
    const std::optional<SwipeDirection> direction = ReadDirection(json, step, step_path);
    // Car ids count from 0: in a level with 5 cars, 4 passes and 5 is reported.
    if (car && (*car < 0 || *car >= level->MovableObjectsCount())) {
      json.Error(JsonAssetReader::Join(step_path, "carId"),
                 "level " + std::to_string(*index) + " has no car " + std::to_string(*car));
      whole = false;
      continue;
    }
    if (!car || !direction) {
      whole = false;
      continue;
    }
    tutorial.steps.push_back({*car, *direction});
  }
  // A tutorial missing a step would ask for moves the lot does not allow.
  if (!whole) return std::nullopt;
  return tutorial;
}

}  // namespace

// Levels are compared by address, so a copy of a level finds nothing. The result points into
// `tutorials` and goes stale when that vector reallocates or is destroyed.
const TutorialInfo* TutorialDatabase::GetTutorial(const Level* level) const {
  if (!level) return nullptr;
  for (const TutorialInfo& tutorial : tutorials) {
    if (tutorial.level == level) return &tutorial;
  }
  return nullptr;
}

TutorialDatabase TutorialDatabase::Load(const std::filesystem::path& assets_dir,
                                        const LevelDatabase& database,
                                        std::vector<AssetProblem>& errors) {
  std::ifstream in(assets_dir / kFile);
  if (!in) return {};  // a game without tutorials
  std::ostringstream text;
  text << in.rdbuf();
  return Read(text.str(), database, errors);
}

TutorialDatabase TutorialDatabase::Read(std::string_view text, const LevelDatabase& database,
                                        std::vector<AssetProblem>& errors) {
  JsonAssetReader json{std::string(kFile), errors};
  TutorialDatabase result;
  const std::optional<Json> root = json.ParseDocument(text);
  if (!root) return result;
  const Json* list = json.Array(*root, "", "tutorials");
  if (!list) return result;
  for (std::size_t t = 0; t < list->size(); ++t) {
    const std::string path = JsonAssetReader::Join("", "tutorials");
    if (auto tutorial = ReadTutorial(json, (*list)[t], JsonAssetReader::Join(path, t), database)) {
      result.tutorials.push_back(std::move(*tutorial));
    }
  }
  return result;
}

}  // namespace unpark
