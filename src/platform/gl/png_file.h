#pragma once

// Writes a frame read back from the screen as a PNG file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/types.h"

namespace unpark {

// RGBA pixels, four bytes each, top row first.
struct Pixels {
  Vec2Int size{0, 0};
  std::vector<std::uint8_t> rgba;

  // The pixel at (x, y) counted from the bottom-left corner, as the game's screen points are.
  Color At(int x, int y) const;
};

class PngFile {
 public:
  // False with a reason when the file cannot be written.
  static bool Write(const std::filesystem::path& path, const Pixels& pixels, std::string& error);
  // For tests and tools: the image at `path`, or an empty one.
  static Pixels Read(const std::filesystem::path& path);
};

}  // namespace unpark
