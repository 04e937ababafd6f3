#pragma once

// Where the replays of won levels are kept: a folder of the data directory holding the
// newest few, one file each ("replay-000042.json", numbered in the order they were won).
// Saving one more drops the oldest beyond the limit.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "game/replay.h"

namespace unpark {

class ReplayShelf {
 public:
  static constexpr const char* kFolderName = "replays";

  ReplayShelf(std::filesystem::path folder, std::size_t kept);

  // The file written, or an empty path with `error` saying why none was.
  std::filesystem::path Save(const Replay& replay, std::string& error) const;
  // The kept replays, oldest first.
  std::vector<std::filesystem::path> Files() const;

 private:
  std::filesystem::path folder_;
  std::size_t kept_;
};

}  // namespace unpark
