/*
 * Paints cars by colouring a graph in which footprints that share an edge are neighbours. Choose
 * builds the neighbour lists, then Search paints by backtracking, always taking the most
 * constrained car next. If no full colouring is found, the paint is cleared and LeastClashing
 * fills it greedily. A paint of -1 means "not painted yet", and both passes rely on it. The level
 * key only shifts the order in which a car tries colours, so equal input gives equal paint.
 */
#include "level/car_paint.h"

#include <algorithm>
#include <numeric>

namespace unpark {
namespace {

// A bounded search: lots are small, and planar contacts need four colours at most, so the
// budget is never near; past it, each car takes the colour its neighbours use least.
constexpr int kSearchSteps = 200'000;

std::uint32_t Mix(std::uint32_t h, std::int64_t v) {
  h ^= static_cast<std::uint32_t>(v) + 0x9e3779b9u + (h << 6) + (h >> 2);
  return h;
}

struct Painter {
  // Refers to the lists built in Choose, which must outlive the painter.
  const std::vector<std::vector<int>>& neighbours;
  int colours;
  std::uint32_t key;
  std::vector<int> paint;
  int steps = 0;

  bool Free(int car, int colour) const {
    // Unpainted neighbours hold -1, which equals no colour, so they never block one.
    for (int n : neighbours[car])
      if (paint[n] == colour) return false;
    return true;
  }

  // The colour a car tries first, and then the rest in turn: the key turns the wheel.
  int Preferred(int car, int k) const {
    // With 4 colours and a mixed key of 10, k = 0 to 3 gives 2, 3, 0, 1.
    return static_cast<int>((Mix(key, car) + static_cast<std::uint32_t>(k)) %
                            static_cast<std::uint32_t>(colours));
  }

  // The unpainted car with the most differently painted neighbours, then the most
  // neighbours, then the first.
  int NextCar() const {
    int best = -1, best_saturation = -1, best_degree = -1;
    for (int car = 0; car < static_cast<int>(paint.size()); ++car) {
      if (paint[car] >= 0) continue;
      std::vector<bool> seen(colours, false);
      int saturation = 0;
      // Counts distinct colours: neighbours painted 1, 1 and 2 give a saturation of 2.
      for (int n : neighbours[car])
        if (paint[n] >= 0 && !seen[paint[n]]) seen[paint[n]] = true, ++saturation;
      const int degree = static_cast<int>(neighbours[car].size());
      if (saturation > best_saturation || (saturation == best_saturation && degree > best_degree)) {
        best = car, best_saturation = saturation, best_degree = degree;
      }
    }
    return best;
  }

  bool Search() {
    const int car = NextCar();
    if (car < 0) return true;
    for (int k = 0; k < colours; ++k) {
      // Counts colour trials over the whole recursion, not per car.
      if (++steps > kSearchSteps) return false;
      const int colour = Preferred(car, k);
      if (!Free(car, colour)) continue;
      paint[car] = colour;
      if (Search()) return true;
      // Undone before the next trial, since NextCar skips painted cars and Free would see a stale
      // colour.
      paint[car] = -1;
      if (steps > kSearchSteps) return false;
    }
    return false;
  }

  void LeastClashing() {
    for (int car = 0; car < static_cast<int>(paint.size()); ++car) {
      if (paint[car] >= 0) continue;
      int best = Preferred(car, 0), fewest = -1;
      for (int k = 0; k < colours; ++k) {
        const int colour = Preferred(car, k);
        const int clashes =
            static_cast<int>(std::count_if(neighbours[car].begin(), neighbours[car].end(),
                                           [&](int n) { return paint[n] == colour; }));
        // The strict comparison keeps the earliest preferred colour on a tie: clashes of 2, 1, 1
        // choose the second.
        if (fewest < 0 || clashes < fewest) best = colour, fewest = clashes;
      }
      paint[car] = best;
    }
  }
};

}  // namespace

bool CarPaint::Touch(const CellRect& a, const CellRect& b) {
  const bool rows_overlap = a.minY <= b.maxY && b.minY <= a.maxY;
  const bool columns_overlap = a.minX <= b.maxX && b.minX <= a.maxX;
  // Bounds are inclusive: columns 0 to 1 and 2 to 3 meet because 1 + 1 == 2, and the rows must
  // overlap too, which rules out corners.
  const bool side_by_side = (a.maxX + 1 == b.minX || b.maxX + 1 == a.minX) && rows_overlap;
  const bool one_above = (a.maxY + 1 == b.minY || b.maxY + 1 == a.minY) && columns_overlap;
  return side_by_side || one_above;
}

std::uint32_t CarPaint::KeyOf(const std::vector<CellRect>& footprints) {
  std::uint32_t key = 0x2545f491u;
  // The order of the footprints enters the key, and an empty list gives the starting value.
  for (const CellRect& r : footprints) {
    for (const std::int64_t v : {r.minX, r.minY, r.maxX, r.maxY}) key = Mix(key, v);
  }
  return key;
}

std::vector<int> CarPaint::Choose(const std::vector<CellRect>& footprints, int colours,
                                  std::uint32_t level_key) {
  const int count = static_cast<int>(footprints.size());
  // Also keeps Preferred from dividing by zero.
  if (colours < 2) return std::vector<int>(count, 0);
  std::vector<std::vector<int>> neighbours(count);
  for (int a = 0; a < count; ++a)
    for (int b = a + 1; b < count; ++b)
      if (Touch(footprints[a], footprints[b])) {
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
      }
  Painter painter{neighbours, colours, level_key, std::vector<int>(count, -1)};
  // Fails when the steps run out or no colouring exists, as with three mutually touching cars and
  // two colours.
  if (!painter.Search()) {
    std::fill(painter.paint.begin(), painter.paint.end(), -1);
    painter.LeastClashing();
  }
  return painter.paint;
}

}  // namespace unpark
