#pragma once

// The lot's grid and how cars and obstacles are put on it.
//
// A level W columns wide and H rows high covers world x from 0 to W and z from 0 to H on
// the ground y = 0, one world unit per cell. Cell (x, y) covers world x from x to x + 1
// and z from H − y − 1 to H − y: row 0 is the top row, at the largest z.
//
// An object's footprint is (w, l) cells: w across it, l along its forward axis. It is
// placed from an anchor cell and a yaw that is a quarter turn; the anchor is the cell at
// the object's front end (for one cell wide objects).

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace unpark {

struct GridPlacement {
  Vec3 eulerAngles;  // (0, angle, 0)
  Vec3 offset;       // from the anchor to the object's centre, in world axes
  Vec3 position;     // the object's centre in the world
};

// Places a footprint of `size` at `cell` turned by `angle` degrees in a level `level_height`
// rows high:
//   1. Euler angles (0, angle, 0);
//   2. offset = R·(w, 0, −l) / 2 with R that rotation;
//   3. position = (x + offset.x, offset.y, (H − y) + offset.z);
//   4. plus (1, 0, 0) for 90 or −270, (1, 0, −1) for 180 or −180, (0, 0, −1) for 270 or −90.
// Other angles get no step 4, so only quarter turns land on whole cells.
GridPlacement PlaceOnGrid(Vec2Int size, Vec2Int cell, int angle, int level_height);

// True for exactly 0, 90, 180, 270, −90, −180 and −270: the turns the placement handles.
bool IsQuarterTurnAngle(int angle);

// The columns and rows a placed footprint covers, both ends included. Worked out in 64-bit
// integers from the anchor, so no cell and no size can overflow it or lose cells to float
// rounding, however far outside any lot it lands.
struct CellRect {
  std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;

  std::int64_t Width() const { return maxX - minX + 1; }
  std::int64_t Height() const { return maxY - minY + 1; }
  // True when every covered cell lies in a grid of `size` columns by rows.
  bool Inside(Vec2Int size) const {
    return minX >= 0 && minY >= 0 && maxX < size.x && maxY < size.y;
  }
};

// The rectangle of a footprint of `size` (at least 1 by 1) at `cell`, turned by a quarter
// turn `angle`; the same cells as the world rectangle that `PlaceOnGrid` gives. Rows count
// from the top, so the level's height drops out.
CellRect FootprintRect(Vec2Int size, Vec2Int cell, int angle);

// The cells (column, row) of `FootprintRect`, row by row from the top. Cells may lie
// outside the level; a caller that does not know the footprint lies on its level checks
// `FootprintRect` first, since a hostile size would make this list as large as it says.
// Meaningful for quarter turns only.
std::vector<Vec2Int> FootprintCells(Vec2Int size, Vec2Int cell, int angle, int level_height);

}  // namespace unpark
