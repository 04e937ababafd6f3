/*
 * Builds a LevelDatabase from parsed JSON in one pass, kinds before levels, because each record
 * looks its kind up by name and stores a pointer to it. A problem is reported with its path and
 * reading goes on where it can, so one run lists many faults; the error count, compared before and
 * after, then decides whether the result is handed out. Each level's records leave their
 * footprints in a shared member list, which is checked once both the obstacles and the cars are
 * in. Cars and obstacles share the same templates, with small helpers picking the type-specific
 * part.
 */
#include "level/level_database_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>

#include "core/grid.h"
#include "level/level_numbers.h"

namespace unpark {
namespace {

std::string CellText(Vec2Int cell) {
  // Appended piece by piece: g++ 12 misreads "[" + std::string&& as an overlapping copy.
  std::string text(1, '[');
  text.append(std::to_string(cell.x)).append(", ").append(std::to_string(cell.y));
  return text.append("]");
}

std::string SizeText(Vec2Int size) {
  return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// Here and in the helpers below, a type that is not the obstacle one is taken for a car, so a
// third type would need its own branch in each. The word is singular; the record limit message
// adds the "s".
template <typename Record>
constexpr std::string_view KindWord() {
  return std::is_same_v<Record, ObstacleData> ? "obstacle" : "car";
}

// The two lookups return different pointer types. That compiles because the branch not taken is
// discarded for each Record and plays no part in deducing the return type.
template <typename Record>
const auto* FindKind(const LevelDatabase& database, const std::string& name) {
  if constexpr (std::is_same_v<Record, ObstacleData>) {
    return database.FindObstacle(name);
  } else {
    return database.FindMovableObject(name);
  }
}

template <typename Kind>
const Kind& AddKind(LevelDatabase& database, Kind kind) {
  if constexpr (std::is_same_v<Kind, Obstacle>) {
    return database.AddObstacle(std::move(kind));
  } else {
    return database.AddMovableObject(std::move(kind));
  }
}

template <typename Record>
constexpr std::size_t MaxRecords() {
  return std::is_same_v<Record, ObstacleData> ? LevelDatabaseReader::kMaxObstaclesPerLevel
                                              : LevelDatabaseReader::kMaxCarsPerLevel;
}

// The first cell of `rect`, row by row from the top, that lies outside a grid of `size`;
// wide enough for footprints that land far beyond any int.
std::string FirstCellOutside(const CellRect& rect, Vec2Int size) {
  std::int64_t column = rect.minX;
  std::int64_t row = rect.minY;
  // The rect must already be known to leave the grid. A negative corner is itself the first cell
  // outside. Otherwise, in a 4 x 6 grid, columns 3 to 4 from row 2 give [4, 2], as the top row
  // already sticks out; column 1 with rows 5 to 6 gives [1, 6], the first row below the grid.
  if (column >= 0 && row >= 0) {
    if (rect.maxX >= size.x && row < size.y) {
      column = std::max<std::int64_t>(column, size.x);
    } else {
      row = std::max<std::int64_t>(row, size.y);
    }
  }
  std::string text(1, '[');
  text.append(std::to_string(column)).append(", ").append(std::to_string(row));
  return text.append("]");
}

template <typename Record>
std::vector<Record>& RecordsOf(Level& level) {
  if constexpr (std::is_same_v<Record, ObstacleData>) {
    return level.obstacles;
  } else {
    return level.movableObjects;
  }
}

}  // namespace

std::optional<LevelDatabase> LevelDatabaseReader::Read(const Json& root) {
  LevelDatabase database;
  // The JSON reader is shared and may already hold errors from earlier work, so the count is
  // compared with its starting value rather than with zero.
  const std::size_t errors_before = json_.errorCount();
  ReadKinds<MovableObject>(root, "movableObjects", database);
  ReadKinds<Obstacle>(root, "obstacles", database);
  ReadLevels(root, database);
  if (json_.errorCount() != errors_before) return std::nullopt;
  // Moving the database out leaves the kinds at their heap addresses, so the pointers stored in
  // the level records stay valid.
  return database;
}

template <typename Kind>
void LevelDatabaseReader::ReadKinds(const Json& root, std::string_view key,
                                    LevelDatabase& database) {
  const Json* kinds = json_.Array(root, "", key);
  if (!kinds) return;
  // Maps each accepted name to the path that took it, so a clash can name both places. The map
  // lives for one call, so a car and an obstacle may share a name, but two cars may not. The first
  // holder keeps the name and later ones are dropped with an error.
  std::map<std::string, std::string, std::less<>> paths_by_name;
  for (std::size_t i = 0; i < kinds->size(); ++i) {
    const std::string path = JsonAssetReader::Join(JsonAssetReader::Join("", key), i);
    std::optional<Kind> kind = ReadKind<Kind>((*kinds)[i], path);
    if (!kind) continue;
    const auto [taken, fresh] = paths_by_name.emplace(kind->name, path);
    if (!fresh) {
      json_.Error(path + "/name",
                  "the name \"" + kind->name + "\" is already used by " + taken->second);
      continue;
    }
    AddKind(database, std::move(*kind));
  }
}

template <typename Kind>
std::optional<Kind> LevelDatabaseReader::ReadKind(const Json& value, const std::string& path) {
  if (!json_.Object(value, path)) return std::nullopt;
  const auto name = json_.Read<std::string>(value, path, "name");
  const auto size = json_.Read<Vec2Int>(value, path, "size");
  const auto prefab = json_.Read<std::string>(value, path, "prefab");
  // The fields are all read before the method gives up, so a kind with several faults has them
  // reported together. An empty name gets its own message, and the size is checked only if it
  // could be read.
  if (name && name->empty()) json_.Error(path + "/name", "a kind needs a name");
  const bool sized = size && CheckSize(*size, kMaxKindSide, path + "/size", "a footprint");
  if (!name || name->empty() || !sized || !prefab) return std::nullopt;
  return Kind{*name, *size, *prefab};
}

std::optional<Level> LevelDatabaseReader::ReadLevel(const Json& level, const LevelDatabase& kinds) {
  const std::size_t errors_before = json_.errorCount();
  std::optional<Level> read = ReadLevel(level, "", 0, kinds);
  // The inner overload still returns a level after dropping bad records, so its result alone does
  // not show success; the error count does.
  if (json_.errorCount() != errors_before) return std::nullopt;
  return read;
}

void LevelDatabaseReader::ReadLevels(const Json& root, LevelDatabase& database) {
  const Json* levels = json_.Array(root, "", "levels");
  if (!levels) return;
  if (levels->empty()) {
    json_.Error("/levels", "the database has no levels");
    return;
  }
  for (std::size_t i = 0; i < levels->size(); ++i) {
    const std::string path = JsonAssetReader::Join("/levels", i);
    std::optional<Level> level = ReadLevel((*levels)[i], path, i, database);
    if (level) database.AddLevel(std::move(*level));
  }
  // Counts the entries in the document, not the levels added, so an entry that failed to read does
  // not cause a second complaint about the number of levels.
  CheckLevelCount(static_cast<int>(levels->size()));
}

std::optional<Level> LevelDatabaseReader::ReadLevel(const Json& value, const std::string& path,
                                                    std::size_t index,
                                                    const LevelDatabase& database) {
  if (!json_.Object(value, path)) return std::nullopt;
  Level level;
  level.LevelIndex = static_cast<int>(index);
  bool sized = true;
  if (value.contains("LevelIndex")) {
    // An unreadable value falls back to the place in the list, which was set just above.
    level.LevelIndex = json_.Read<int>(value, path, "LevelIndex").value_or(level.LevelIndex);
  }
  if (value.contains("size")) {
    const std::optional<Vec2Int> size = ReadLevelSize(value, path);
    // Remembers whether a given size was usable. If not, the footprint check is skipped, because
    // measuring against the default size would report cells that may be fine in the intended grid.
    sized = size.has_value();
    level.size = size.value_or(level.size);
  }
  // The list is a member reused for every level; without this, objects of the previous level would
  // seem to occupy cells of this one.
  footprints_.clear();
  // Obstacles come first, so when a car and an obstacle share a cell the error is placed on the
  // car and names the obstacle.
  ReadRecords<ObstacleData>(value, path, "obstacles", database, level);
  ReadRecords<MovableObjectData>(value, path, "movableObjects", database, level);
  if (sized) CheckFootprints(level);
  return level;
}

std::optional<Vec2Int> LevelDatabaseReader::ReadLevelSize(const Json& level,
                                                          const std::string& path) {
  const auto size = json_.Read<Vec2Int>(level, path, "size");
  if (!size || !CheckSize(*size, kMaxLotSide, path + "/size", "a level")) return std::nullopt;
  return size;
}

bool LevelDatabaseReader::CheckSize(Vec2Int size, int limit, const std::string& path,
                                    std::string_view what) {
  const std::string found = ", found " + CellText(size);
  const bool level = what == "a level";
  // The limit is inclusive: with 100, a side of 100 passes and 101 fails, as do zero and negative
  // sides. The text in `what` also selects the wording, so a caller passing anything but "a level"
  // gets the message about cells.
  if (size.x < 1 || size.y < 1) {
    json_.Error(path, std::string(what) +
                          (level ? " needs at least one column and one row"
                                 : " needs at least one cell each way") +
                          found);
    return false;
  }
  if (size.x > limit || size.y > limit) {
    const std::string most = std::to_string(limit);
    json_.Error(path,
                std::string(what) + " is at most " +
                    (level ? most + " columns by " + most + " rows" : most + " cells each way") +
                    found);
    return false;
  }
  return true;
}

template <typename Record>
void LevelDatabaseReader::ReadRecords(const Json& level, const std::string& path,
                                      std::string_view key, const LevelDatabase& database,
                                      Level& into) {
  const Json* records = json_.Array(level, path, key, /*required=*/false);
  if (!records) return;
  // A list over the limit is rejected whole, with one error and none of its records read.
  if (records->size() > MaxRecords<Record>()) {
    json_.Error(JsonAssetReader::Join(path, key),
                "a level holds at most " + std::to_string(MaxRecords<Record>()) + " " +
                    std::string(KindWord<Record>()) + "s, found " +
                    std::to_string(records->size()));
    return;
  }
  for (std::size_t i = 0; i < records->size(); ++i) {
    const std::string at = JsonAssetReader::Join(JsonAssetReader::Join(path, key), i);
    const Json& value = (*records)[i];
    if (!json_.Object(value, at)) continue;
    const auto name = json_.Read<std::string>(value, at, "kind");
    const auto position = json_.Read<Vec2Int>(value, at, "position");
    const auto angle = json_.Read<int>(value, at, "angle");
    const auto* kind = name ? FindKind<Record>(database, *name) : nullptr;
    if (name && !kind) {
      json_.Error(at + "/kind",
                  "unknown " + std::string(KindWord<Record>()) + " kind \"" + *name + "\"");
    }
    if (angle && !IsQuarterTurnAngle(*angle)) {
      json_.Error(at + "/angle", "angle " + std::to_string(*angle) +
                                     " is not one of 0, 90, 180, 270, -90, -180, -270");
    }
    // The errors above do not leave the loop, so one record can report both a bad kind and a bad
    // angle; the angle is therefore tested again here before the record is kept.
    if (!kind || !position || !angle || !IsQuarterTurnAngle(*angle)) continue;
    // The angle is stored as written: -90 is accepted and not turned into 270.
    RecordsOf<Record>(into).push_back(Record{kind, *position, *angle});
    footprints_.push_back({kind->size, *position, *angle, at});
  }
}

void LevelDatabaseReader::CheckFootprints(const Level& level) {
  // Points at paths held in the footprint list, which must not change while this map is in use.
  std::map<std::pair<int, int>, const std::string*> owners;
  for (const Footprint& footprint : footprints_) {
    const CellRect rect = FootprintRect(footprint.size, footprint.cell, footprint.angle);
    // Tested on the rectangle before any cells are listed. An object that sticks out claims no
    // cells, so it causes no overlap errors for others.
    if (!rect.Inside(level.size)) {
      json_.Error(footprint.path, "covers cell " + FirstCellOutside(rect, level.size) +
                                      ", outside the " + SizeText(level.size) + " grid");
      continue;
    }
    // Inside the grid, so the list is no longer than the lot has cells.
    const auto cells =
        FootprintCells(footprint.size, footprint.cell, footprint.angle, level.size.y);
    for (const Vec2Int cell : cells) {
      const auto [owner, fresh] = owners.emplace(std::pair{cell.x, cell.y}, &footprint.path);
      if (!fresh) {
        json_.Error(footprint.path,
                    "covers cell " + CellText(cell) + ", which " + *owner->second + " covers");
        // One shared cell is enough, so an object gets a single overlap error. Cells it claimed
        // before the clash stay its own, and those after it are left unclaimed.
        break;
      }
    }
  }
}

void LevelDatabaseReader::CheckLevelCount(int count) {
  if (count >= kPlayedLevelNumbers) return;
  if (count == 1) {
    // A level number without a level of its own draws another level at random, and
    // with one level there is no other to draw.
    json_.Error("/levels", "a database with fewer than " + std::to_string(kPlayedLevelNumbers) +
                               " levels needs at least two");
    return;
  }
  // Numbers start at 0, so with 8 levels the first number without its own level is 8. This is only
  // a warning: it leaves the error count alone, and the database is still returned.
  Warning("/levels", "the database has " + std::to_string(count) + " levels; level numbers " +
                         std::to_string(count) + " to " + std::to_string(kPlayedLevelNumbers - 1) +
                         " have no level of their own and play a random one");
}

void LevelDatabaseReader::Warning(std::string path, std::string message) {
  warnings_.push_back({json_.file(), std::move(path), std::move(message)});
}

}  // namespace unpark
