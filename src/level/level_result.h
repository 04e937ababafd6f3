#pragma once

// What a won level yields: which level it was and what it pays. It is made once, when the
// last car has left, and read from there on by whoever needs it.

namespace unpark {

struct LevelResult {
  int levelNumber = 0;    // the level number won, before the sequence moved on
  int databaseIndex = 0;  // the database index it was played from
  int reward = 0;         // the coins one credit of this win pays

  friend bool operator==(const LevelResult&, const LevelResult&) = default;
};

}  // namespace unpark
