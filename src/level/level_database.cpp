/*
 * Keeps levels by value and kinds behind owning pointers, and looks them up by position, address
 * or name. Positions are range-checked before use, while addresses and names are found by scanning
 * from the front. The add methods only append, so a kind's number stays the same as more kinds
 * arrive.
 */
#include "level/level_database.h"

#include <cstddef>
#include <utility>

namespace unpark {
namespace {

bool InRange(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count;
}

template <typename Kind>
int IndexOf(const std::vector<std::unique_ptr<Kind>>& kinds, const Kind* kind) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Addresses are compared, not contents: an equal copy of a kind gives -1, and so does null,
    // since no add stores an empty pointer.
    if (kinds[i].get() == kind) return static_cast<int>(i);
  }
  return -1;
}

template <typename Kind>
const Kind* Named(const std::vector<std::unique_ptr<Kind>>& kinds, std::string_view name) {
  for (const auto& kind : kinds) {
    if (kind->name == name) return kind.get();
  }
  return nullptr;
}

}  // namespace

const Level* LevelDatabase::GetLevel(int index) const {
  return InRange(index, levels_.size()) ? &levels_[static_cast<std::size_t>(index)] : nullptr;
}

const Obstacle* LevelDatabase::GetObstacle(int index) const {
  return InRange(index, obstacles_.size()) ? obstacles_[static_cast<std::size_t>(index)].get()
                                           : nullptr;
}

const MovableObject* LevelDatabase::GetMovableObject(int index) const {
  return InRange(index, movableObjects_.size())
             ? movableObjects_[static_cast<std::size_t>(index)].get()
             : nullptr;
}

int LevelDatabase::ObstacleIndex(const Obstacle* kind) const {
  return IndexOf(obstacles_, kind);
}

int LevelDatabase::MovableObjectIndex(const MovableObject* kind) const {
  return IndexOf(movableObjects_, kind);
}

const Obstacle* LevelDatabase::FindObstacle(std::string_view name) const {
  return Named(obstacles_, name);
}

const MovableObject* LevelDatabase::FindMovableObject(std::string_view name) const {
  return Named(movableObjects_, name);
}

const Obstacle& LevelDatabase::AddObstacle(Obstacle kind) {
  // Growing the list moves only the pointers, so the returned reference survives later adds.
  obstacles_.push_back(std::make_unique<Obstacle>(std::move(kind)));
  return *obstacles_.back();
}

const MovableObject& LevelDatabase::AddMovableObject(MovableObject kind) {
  movableObjects_.push_back(std::make_unique<MovableObject>(std::move(kind)));
  return *movableObjects_.back();
}

void LevelDatabase::AddLevel(Level level) {
  // Growth can move the levels themselves, so a pointer from GetLevel must not be kept across an
  // add.
  levels_.push_back(std::move(level));
}

void LevelDatabase::ReplaceEveryLevel(const Level& level) {
  for (Level& each : levels_) each = level;
}

}  // namespace unpark
