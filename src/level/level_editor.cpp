/*
 * Edits one level in memory and turns it into level-file JSON. Placing and turning both go through
 * Fits, which asks PieceAt about the cells of the new footprint, and PieceAt in turn asks Covers
 * about one piece at a time. The level changes only after that check has answered kDone, so a
 * refused edit needs no undoing. Pieces are named by their index in the car or obstacle list, and
 * such an index goes stale once a piece is erased. Save writes the text beside the target and then
 * renames it into place.
 */
#include "level/level_editor.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <system_error>

#include "core/grid.h"
#include "level/level_database_reader.h"
#include "level/level_file.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

// In C++ the remainder takes the sign of the dividend, so -90 % 360 is -90; adding 360 and
// reducing again gives 270. Likewise 450 becomes 90 and 360 becomes 0.
int QuarterTurn(int angle) {
  return ((angle % 360) + 360) % 360;
}

// Serves both piece lists: `name_of` fetches the kind's name, which cars and obstacles keep behind
// differently named members.
Json Records(const auto& records, const auto& name_of) {
  // Starts as an explicit array, because a default Json is null and a lot without pieces would be
  // written as null instead of [].
  Json list = Json::array();
  for (const auto& record : records) {
    // The library turns a braced list of string-keyed pairs into an object, while the two bare
    // numbers of the position become an array.
    list.push_back({{"kind", name_of(record)},
                    {"position", {record.position.x, record.position.y}},
                    {"angle", record.angle}});
  }
  return list;
}

}  // namespace

const char* EditResultText(EditResult result) {
  switch (result) {
    case EditResult::kDone:
      return "done";
    case EditResult::kNoSuchKind:
      return "no such kind";
    case EditResult::kNotAQuarterTurn:
      return "angles are quarter turns";
    case EditResult::kOffLot:
      return "would leave the lot";
    case EditResult::kOverlap:
      return "would share a cell with another piece";
    case EditResult::kNothingThere:
      return "nothing on that cell";
    case EditResult::kTooMany:
      return "the lot holds no more of those";
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new result lacks its text.
  return "?";
}

std::optional<LevelEditor> LevelEditor::Empty(const LevelDatabase& kinds, Vec2Int size,
                                              std::vector<AssetProblem>& errors) {
  constexpr int kMax = LevelDatabaseReader::kMaxLotSide;
  // Each side is checked by itself, so 1 x 1 is the smallest lot. The file name in the problem
  // stays empty because no file is involved yet.
  if (size.x < 1 || size.y < 1 || size.x > kMax || size.y > kMax) {
    errors.push_back({"", "/size",
                      "a lot is 1 to " + std::to_string(kMax) + " cells each way, not " +
                          std::to_string(size.x) + " x " + std::to_string(size.y)});
    return std::nullopt;
  }
  Level level;
  level.size = size;
  return LevelEditor(kinds, std::move(level));
}

std::optional<LevelEditor> LevelEditor::Open(const std::filesystem::path& file,
                                             const LevelDatabase& kinds,
                                             std::vector<AssetProblem>& errors) {
  std::optional<Level> level = LevelFile::Read(file, kinds, errors);
  // Read has already put the reasons in `errors`, so nothing is added here.
  if (!level) return std::nullopt;
  return LevelEditor(kinds, std::move(*level));
}

// `piece.index` must be valid for the list that `piece.car` selects; it is not checked here.
bool LevelEditor::Covers(Piece piece, Vec2Int cell) const {
  const auto covers = [cell](Vec2Int size, Vec2Int anchor, int angle) {
    const CellRect rect = FootprintRect(size, anchor, angle);
    // Both ends of the rectangle belong to the footprint: with minX 1 and maxX 2, the columns 1
    // and 2 are covered.
    return cell.x >= rect.minX && cell.x <= rect.maxX && cell.y >= rect.minY && cell.y <= rect.maxY;
  };
  const auto index = static_cast<std::size_t>(piece.index);
  if (piece.car) {
    const MovableObjectData& car = level_.movableObjects[index];
    return covers(car.movableObject->size, car.position, car.angle);
  }
  const ObstacleData& obstacle = level_.obstacles[index];
  return covers(obstacle.obstacle->size, obstacle.position, obstacle.angle);
}

// Cars are searched before obstacles and the first hit wins. Which list comes first matters only
// if a level handed to the constructor already has two pieces on one cell.
std::optional<LevelEditor::Piece> LevelEditor::PieceAt(Vec2Int cell) const {
  for (int i = 0; i < level_.MovableObjectsCount(); ++i) {
    if (Covers({true, i}, cell)) return Piece{true, i};
  }
  for (int i = 0; i < level_.ObstaclesCount(); ++i) {
    if (Covers({false, i}, cell)) return Piece{false, i};
  }
  return std::nullopt;
}

EditResult LevelEditor::Fits(Vec2Int size, Vec2Int cell, int angle,
                             std::optional<Piece> skip) const {
  const CellRect rect = FootprintRect(size, cell, angle);
  // Checked before any cell, so a piece that would both leave the lot and hit another one is
  // reported as kOffLot.
  if (!rect.Inside(level_.size)) return EditResult::kOffLot;
  for (const Vec2Int covered : FootprintCells(size, cell, angle, level_.size.y)) {
    const std::optional<Piece> there = PieceAt(covered);
    // A piece is recognised by list and index together, since car 0 and obstacle 0 are different
    // pieces.
    if (there && !(skip && there->car == skip->car && there->index == skip->index))
      return EditResult::kOverlap;
  }
  return EditResult::kDone;
}

EditResult LevelEditor::PlaceCar(const std::string& kind, Vec2Int cell, int angle) {
  // An unknown name is left to Place, which answers a null kind with kNoSuchKind.
  return Place(level_.movableObjects, kinds_->FindMovableObject(kind), cell, angle,
               LevelDatabaseReader::kMaxCarsPerLevel);
}

EditResult LevelEditor::PlaceObstacle(const std::string& kind, Vec2Int cell, int angle) {
  return Place(level_.obstacles, kinds_->FindObstacle(kind), cell, angle,
               LevelDatabaseReader::kMaxObstaclesPerLevel);
}

// The checks run in a fixed order and the first failure is the one reported. The kind comes first
// because its size is read further down. The template can live in this source file because only
// the two methods above use it.
template <class Record, class Kind>
EditResult LevelEditor::Place(std::vector<Record>& records, const Kind* kind, Vec2Int cell,
                              int angle, std::size_t limit) {
  if (!kind) return EditResult::kNoSuchKind;
  // Tested on the angle as given: -90 and 450 pass, 45 and -45 do not.
  if (angle % 90 != 0) return EditResult::kNotAQuarterTurn;
  if (records.size() >= limit) return EditResult::kTooMany;
  // Normalised before the check, so the angle that was tested is also the one stored.
  angle = QuarterTurn(angle);
  const EditResult fits = Fits(kind->size, cell, angle, std::nullopt);
  if (fits == EditResult::kDone) records.push_back({kind, cell, angle});
  return fits;
}

// Finds the piece by any cell it covers, but turns it about its own anchor, so afterwards `cell`
// may no longer be covered by it.
EditResult LevelEditor::Turn(Vec2Int cell) {
  const std::optional<Piece> piece = PieceAt(cell);
  if (!piece) return EditResult::kNothingThere;
  const auto index = static_cast<std::size_t>(piece->index);
  const auto turn = [&](auto& record, Vec2Int size) {
    // After 270 comes 0: 270 + 90 is 360, which is reduced to 0.
    const int angle = QuarterTurn(record.angle + 90);
    // The piece still lies on the lot in its old position, so it is passed as the one to skip;
    // otherwise it would collide with itself.
    const EditResult fits = Fits(size, record.position, angle, piece);
    if (fits == EditResult::kDone) record.angle = angle;
    return fits;
  };
  if (piece->car) {
    MovableObjectData& car = level_.movableObjects[index];
    return turn(car, car.movableObject->size);
  }
  ObstacleData& obstacle = level_.obstacles[index];
  return turn(obstacle, obstacle.obstacle->size);
}

// Erasing moves later pieces of the same list down by one, so a Piece obtained earlier must be
// looked up again.
EditResult LevelEditor::Delete(Vec2Int cell) {
  const std::optional<Piece> piece = PieceAt(cell);
  if (!piece) return EditResult::kNothingThere;
  if (piece->car)
    level_.movableObjects.erase(level_.movableObjects.begin() + piece->index);
  else
    level_.obstacles.erase(level_.obstacles.begin() + piece->index);
  return EditResult::kDone;
}

// Each record's kind is dereferenced for its name, so a null kind must not get this far. The
// library's default object sorts its keys, so the order of the assignments does not affect the
// text.
std::string LevelEditor::TextOf(const Level& level, int indent) {
  Json out{{"LevelIndex", level.LevelIndex}, {"size", {level.size.x, level.size.y}}};
  out["obstacles"] =
      Records(level.obstacles, [](const ObstacleData& data) { return data.obstacle->name; });
  out["movableObjects"] = Records(
      level.movableObjects, [](const MovableObjectData& data) { return data.movableObject->name; });
  // Only the indented form ends with a newline; the one-line form is the bare JSON.
  return indent < 0 ? out.dump() : out.dump(indent) + "\n";
}

bool LevelEditor::Save(const std::filesystem::path& file, std::string& error) const {
  std::filesystem::path partial = file;
  // Appends to the name itself, so lot.json gives lot.json.partial in the same folder, and the
  // rename need not cross file systems.
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << FileText();
    // Closing flushes the buffer, so an error that shows only then, such as a full disk, is seen
    // by the check below. A failed open ends up there too.
    out.close();
    if (!out) {
      error = file.string() + ": could not be written";
      std::error_code ignored;
      // The error-code form does not throw, and its outcome is dropped because the failed write is
      // what the caller needs to hear about.
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code failed;
  // Renaming replaces an existing target. If it fails, the old file stays and the partial one is
  // removed.
  std::filesystem::rename(partial, file, failed);
  if (failed) {
    error = file.string() + ": could not be written: " + failed.message();
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return false;
  }
  return true;
}

}  // namespace unpark
