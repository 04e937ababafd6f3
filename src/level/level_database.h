#pragma once

// Every level, obstacle kind and car kind of the game. A level's database index is its
// position in the level list; a kind's index is its number in the pool names.
//
// The database owns the kinds, and placement records point at them, so a kind keeps its
// address for the database's life (moving the database keeps it too). It is built once
// when the assets load and only read after that.

#include <memory>
#include <string_view>
#include <vector>

#include "level/level.h"
#include "level/movable_object.h"
#include "level/obstacle.h"

namespace unpark {

class LevelDatabase {
 public:
  LevelDatabase() = default;
  LevelDatabase(const LevelDatabase&) = delete;
  LevelDatabase& operator=(const LevelDatabase&) = delete;
  LevelDatabase(LevelDatabase&&) = default;
  LevelDatabase& operator=(LevelDatabase&&) = default;

  int LevelsCount() const { return static_cast<int>(levels_.size()); }
  int ObstaclesCount() const { return static_cast<int>(obstacles_.size()); }
  int MovableObjectsCount() const { return static_cast<int>(movableObjects_.size()); }

  // The element at `index`, or null when index < 0 or index ≥ count. No wrap, no clamp.
  const Level* GetLevel(int index) const;
  const Obstacle* GetObstacle(int index) const;
  const MovableObject* GetMovableObject(int index) const;

  // A kind's number, or −1 when the kind is not this database's.
  int ObstacleIndex(const Obstacle* kind) const;
  int MovableObjectIndex(const MovableObject* kind) const;

  // The kind with this name, or null.
  const Obstacle* FindObstacle(std::string_view name) const;
  const MovableObject* FindMovableObject(std::string_view name) const;

  // Building. Records added to a level must point at kinds of this database.
  const Obstacle& AddObstacle(Obstacle kind);
  const MovableObject& AddMovableObject(MovableObject kind);
  void AddLevel(Level level);
  // Every level becomes a copy of `level` (whose records point at this database's kinds),
  // the list keeping its length, so every level number of the sequence plays that level.
  void ReplaceEveryLevel(const Level& level);

 private:
  std::vector<Level> levels_;
  std::vector<std::unique_ptr<Obstacle>> obstacles_;
  std::vector<std::unique_ptr<MovableObject>> movableObjects_;
};

}  // namespace unpark
