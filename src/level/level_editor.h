#pragma once

// A level being built by hand: a lot of a chosen size on which cars and obstacles of the
// database's kinds are placed, turned and taken off one at a time. Every edit keeps the lot
// one the game can load: a piece that would leave the lot or share a cell with another is
// refused and the lot stays as it was. Saved, the lot is one level file (level_file.h),
// and a level file opens again for editing.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "level/asset_problem.h"
#include "level/level.h"
#include "level/level_database.h"

namespace unpark {

// What an edit did; anything but kDone leaves the lot untouched.
enum class EditResult {
  kDone,
  kNoSuchKind,
  kNotAQuarterTurn,
  kOffLot,
  kOverlap,
  kNothingThere,
  kTooMany
};

// A short text for the result, for the editor's status line.
const char* EditResultText(EditResult result);

class LevelEditor {
 public:
  // An empty lot of `size`, its pieces of the kinds of `kinds`, which must outlive it; none
  // with the reason in `errors` when the size is not one the game takes.
  static std::optional<LevelEditor> Empty(const LevelDatabase& kinds, Vec2Int size,
                                          std::vector<AssetProblem>& errors);
  // The level of a level file, read and checked as the game reads it.
  static std::optional<LevelEditor> Open(const std::filesystem::path& file,
                                         const LevelDatabase& kinds,
                                         std::vector<AssetProblem>& errors);
  // A level already read, such as one of the database's own.
  LevelEditor(const LevelDatabase& kinds, Level level) : kinds_(&kinds), level_(std::move(level)) {}

  const Level& GetLevel() const { return level_; }
  const LevelDatabase& Kinds() const { return *kinds_; }
  Vec2Int Size() const { return level_.size; }

  // Puts a piece of the named kind with its anchor on `cell`, turned by `angle` (a quarter
  // turn; any multiple of 90 is taken and kept between 0 and 270).
  EditResult PlaceCar(const std::string& kind, Vec2Int cell, int angle);
  EditResult PlaceObstacle(const std::string& kind, Vec2Int cell, int angle);
  // Turns the piece covering `cell` a quarter turn about its anchor.
  EditResult Turn(Vec2Int cell);
  // Takes off the piece covering `cell`.
  EditResult Delete(Vec2Int cell);

  // The piece covering `cell`: its index in the level's car list or obstacle list.
  struct Piece {
    bool car = false;
    int index = -1;
  };
  std::optional<Piece> PieceAt(Vec2Int cell) const;

  // The level file's text.
  std::string FileText() const { return TextOf(level_, 1); }
  // A level file's text for `level`, whose records all have kinds, with `indent` as JSON's
  // dump takes it (−1 for one line).
  static std::string TextOf(const Level& level, int indent);
  // Writes the level file; the file already there is replaced only once the new one is
  // written whole. False with the reason in `error`.
  bool Save(const std::filesystem::path& file, std::string& error) const;

 private:
  // Whether a piece of `size` at `cell` turned by `angle` lies on the lot and on free
  // cells, the piece `skip` aside.
  EditResult Fits(Vec2Int size, Vec2Int cell, int angle, std::optional<Piece> skip) const;
  bool Covers(Piece piece, Vec2Int cell) const;
  // Adds a record of `kind` to `records` when it fits and the list holds fewer than `limit`.
  template <class Record, class Kind>
  EditResult Place(std::vector<Record>& records, const Kind* kind, Vec2Int cell, int angle,
                   std::size_t limit);

  const LevelDatabase* kinds_;
  Level level_;
};

}  // namespace unpark
