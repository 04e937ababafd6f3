#pragma once

// One thing wrong with an asset file, found while loading it.

#include <string>

namespace unpark {

struct AssetProblem {
  std::string file;     // relative to the assets directory, e.g. "data/level_database.json"
  std::string path;     // JSON pointer to the value, e.g. "/levels/3/movableObjects/0/angle";
                        // empty when the problem is the file as a whole
  std::string message;  // what is wrong, for the person who edits the file

  // "file: path: message", or "file: message" when there is no path.
  std::string Format() const;

  friend bool operator==(const AssetProblem&, const AssetProblem&) = default;
};

}  // namespace unpark
