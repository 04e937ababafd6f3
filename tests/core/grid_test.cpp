/*
 * Checks how a footprint of whole cells is turned, placed in the world and read back as a
 * rectangle or a list of cells. The placement table runs each case through PlaceOnGrid and
 * FootprintCells, so the world position and the covered cells are held to the same anchor and
 * angle. Separate tests cover extreme coordinates, the accepted angles, and the Euler and yaw
 * conversions that the placements rely on.
 */
#include "core/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "core/euler.h"

namespace unpark {
namespace {

// Rows count away from the far edge, so cell row y spans z from height - y - 1 to height - y. The
// position is the centre of the covered cells: (0,0) and (0,1) in a level six high span z 4 to 6
// and x 0 to 1, which gives (0.5, 0, 5).
struct PlacementCase {
  Vec2Int size;
  Vec2Int cell;
  int angle;
  int height;
  Vec3 offset;
  Vec3 position;
  float yaw;  // as read back from the rotation
  std::vector<Vec2Int> cells;
};

// Orders by x and then y, so two lists compare equal whatever order their cells were produced in.
std::vector<Vec2Int> Sorted(std::vector<Vec2Int> cells) {
  std::sort(cells.begin(), cells.end(),
            [](Vec2Int a, Vec2Int b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return cells;
}

TEST(GridTest, PlacementLandsFootprintsOnWholeCellsAtEveryQuarterTurn) {
  const PlacementCase cases[] = {
      // The three worked examples: a two-cell car in a level six rows high.
      {{1, 2}, {0, 0}, 0, 6, {0.5f, 0, -1}, {0.5f, 0, 5}, 0, {{0, 0}, {0, 1}}},
      {{1, 2}, {0, 1}, 180, 6, {-0.5f, 0, 1}, {0.5f, 0, 5}, 180, {{0, 0}, {0, 1}}},
      {{1, 2}, {1, 0}, 90, 6, {-1, 0, -0.5f}, {1, 0, 5.5f}, 90, {{0, 0}, {1, 0}}},
      // All seven turns from one anchor: the anchor is always the car's front cell.
      {{1, 2}, {2, 2}, 0, 6, {0.5f, 0, -1}, {2.5f, 0, 3}, 0, {{2, 2}, {2, 3}}},
      {{1, 2}, {2, 2}, 90, 6, {-1, 0, -0.5f}, {2, 0, 3.5f}, 90, {{1, 2}, {2, 2}}},
      {{1, 2}, {2, 2}, 180, 6, {-0.5f, 0, 1}, {2.5f, 0, 4}, 180, {{2, 1}, {2, 2}}},
      {{1, 2}, {2, 2}, 270, 6, {1, 0, 0.5f}, {3, 0, 3.5f}, 270, {{2, 2}, {3, 2}}},
      {{1, 2}, {2, 2}, -90, 6, {1, 0, 0.5f}, {3, 0, 3.5f}, 270, {{2, 2}, {3, 2}}},
      {{1, 2}, {2, 2}, -180, 6, {-0.5f, 0, 1}, {2.5f, 0, 4}, 180, {{2, 1}, {2, 2}}},
      {{1, 2}, {2, 2}, -270, 6, {-1, 0, -0.5f}, {2, 0, 3.5f}, 90, {{1, 2}, {2, 2}}},
      // A wide obstacle, straight and turned.
      {{2, 1}, {1, 3}, 0, 6, {1, 0, -0.5f}, {2, 0, 2.5f}, 0, {{1, 3}, {2, 3}}},
      {{2, 1}, {1, 3}, 90, 6, {-0.5f, 0, -1}, {1.5f, 0, 2}, 90, {{1, 3}, {1, 4}}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size.x << "x" << c.size.y << " at (" << c.cell.x
                                    << ", " << c.cell.y << ") angle " << c.angle);
    const GridPlacement placed = PlaceOnGrid(c.size, c.cell, c.angle, c.height);
    // The placement keeps the angle as it was given, such as -90, while the yaw read back from the
    // rotation below is 270.
    EXPECT_EQ(placed.eulerAngles, Vec3(0, static_cast<float>(c.angle), 0));
    EXPECT_EQ(placed.offset, c.offset);
    EXPECT_EQ(placed.position, c.position);
    EXPECT_EQ(EulerFromQuaternion(QuaternionFromEuler(placed.eulerAngles)).y, c.yaw);
    EXPECT_EQ(Sorted(FootprintCells(c.size, c.cell, c.angle, c.height)), Sorted(c.cells));
  }
}

TEST(GridTest, FootprintsFarOutsideAnyLotAreExactAndNeverOverflow) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    // The rectangle's bounds are inclusive and wider than int: a two-cell car at row kMax ends at
    // kMax + 1, which an int cannot hold.
    Vec2Int size, cell;
    int angle;
    CellRect rect;
  } const cases[] = {
      {{1, 2}, {0, kMax}, 0, {0, kMax, 0, std::int64_t{kMax} + 1}},
      {{1, 2}, {kMax, kMax}, 90, {kMax - 1, kMax, kMax, kMax}},
      {{1, 2}, {kMin, kMin}, 180, {kMin, std::int64_t{kMin} - 1, kMin, kMin}},
      // Past 2^23 a float cannot tell neighbouring cells apart; the rectangle still can.
      {{1, 2}, {8388608, 1}, 0, {8388608, 1, 8388608, 2}},
      {{kMax, kMax},
       {kMin, kMin},
       270,
       {kMin, std::int64_t{kMin} - kMax + 1, std::int64_t{kMin} + kMax - 1, kMin}},
  };
  for (const Case& c : cases) {
    const CellRect rect = FootprintRect(c.size, c.cell, c.angle);
    EXPECT_EQ(std::tie(rect.minX, rect.minY, rect.maxX, rect.maxY),
              std::tie(c.rect.minX, c.rect.minY, c.rect.maxX, c.rect.maxY));
    EXPECT_FALSE(rect.Inside({100, 100}));
    // Placing such a car must not overflow either, whatever the level's height.
    EXPECT_TRUE(std::isfinite(PlaceOnGrid(c.size, c.cell, c.angle, kMax).position.z));
  }
  // Rows 4 and 5 fit a level six high. One row further the car covers rows 5 and 6, and 6 is
  // already outside.
  EXPECT_TRUE(FootprintRect({1, 2}, {0, 4}, 0).Inside({4, 6}));
  EXPECT_FALSE(FootprintRect({1, 2}, {0, 5}, 0).Inside({4, 6}));
}

TEST(GridTest, OnlyTheSevenQuarterTurnsArePlaceable) {
  for (int angle : {0, 90, 180, 270, -90, -180, -270}) EXPECT_TRUE(IsQuarterTurnAngle(angle));
  // Whole turns and more are refused rather than wrapped: 450 points the same way as 90 but is not
  // accepted.
  for (int angle : {1, 45, -45, 360, -360, 450, 540}) EXPECT_FALSE(IsQuarterTurnAngle(angle));
}

TEST(EulerTest, QuarterTurnsReadBackAsExactWholeDegrees) {
  // Angles come back in the range from 0 up to but not including 360, so -90 reads as 270 and 450
  // as 90.
  const std::pair<Vec3, Vec3> cases[] = {
      {{0, 90, 0}, {0, 90, 0}},       {{0, 180, 0}, {0, 180, 0}},  {{0, 270, 0}, {0, 270, 0}},
      {{0, -90, 0}, {0, 270, 0}},     {{0, -180, 0}, {0, 180, 0}}, {{0, -270, 0}, {0, 90, 0}},
      {{0, 360, 0}, {0, 0, 0}},       {{0, 450, 0}, {0, 90, 0}},   {{0, 90, 90}, {0, 90, 90}},
      {{270, 180, 0}, {270, 180, 0}},
  };
  for (const auto& [euler, expected] : cases) {
    EXPECT_EQ(EulerFromQuaternion(QuaternionFromEuler(euler)), expected)
        << euler.x << ", " << euler.y << ", " << euler.z;
  }
}

TEST(EulerTest, YawTurnsHorizontalVectorsByTheHeadingFormula) {
  // (a, 0, b) turned by θ is (a·cos θ + b·sin θ, 0, −a·sin θ + b·cos θ).
  const Vec3 v{2.0f, 0.0f, -3.0f};
  for (float degrees : {30.0f, 135.0f, 200.0f, -75.0f}) {
    const float t = glm::radians(degrees);
    const Vec3 turned = Rotate(YawRotation(degrees), v);
    EXPECT_NEAR(turned.x, v.x * std::cos(t) + v.z * std::sin(t), 1e-5f) << degrees;
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f) << degrees;
    EXPECT_NEAR(turned.z, -v.x * std::sin(t) + v.z * std::cos(t), 1e-5f) << degrees;
  }
  // At 90 degrees the formula leaves (b, 0, -a), which turns forward into right. Quarter turns are
  // compared without the tolerance used above.
  EXPECT_EQ(Rotate(YawRotation(90), axis::kForward), axis::kRight);
  EXPECT_EQ(Rotate(YawRotation(270), axis::kForward), axis::kLeft);
  EXPECT_EQ(Rotate(YawRotation(180), v), Vec3(-2, 0, 3));
}

}  // namespace
}  // namespace unpark
