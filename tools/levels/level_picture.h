#pragma once

// A top-down picture of a level: the grid with row 0 at the top, the cars coloured by kind
// with a wedge at the nose, still obstacles in grey and moving ones in orange, and, when a
// solution is given, each swipe as a numbered arrow from where the car stands at that time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/lot_model.h"

namespace unpark {

class ObstacleTemplates;
struct Level;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // row by row from the top

  // False with a reason when the file cannot be written.
  bool WritePng(const std::filesystem::path& file, std::string& error) const;
};

Picture DrawLevel(const Level& level, const LotModel& model, const ObstacleTemplates& templates,
                  const std::vector<LotMove>& solution = {});

}  // namespace unpark
