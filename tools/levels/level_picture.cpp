/*
 * Paints a level into an RGB byte buffer in memory and can save that buffer as a PNG. DrawLevel
 * sizes the Picture first and then hands it to a Canvas, whose shapes all end in Pixel, the one
 * place that writes bytes. Nothing is blended, so the order of the calls decides what stays
 * visible: road, lot, grid lines, obstacles, cars, then the solution. The arrows come from
 * replaying the moves on a copy of the model's start state, so the moves must be in playing order
 * and belong to that same model.
 */
#include "levels/level_picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/grid.h"
#include "level/level.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

// Pixels along one cell. The insets, arrow heads and digit sizes below are plain pixel counts, so
// they do not follow when this changes.
constexpr int kCell = 48;
constexpr int kMargin = 24;  // the road band around the lot

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb kAsphalt{58, 60, 66};
constexpr Rgb kRoad{96, 98, 104};
constexpr Rgb kLine{150, 150, 150};
constexpr Rgb kStill{170, 170, 170};
constexpr Rgb kMoving{236, 140, 40};
constexpr Rgb kNose{250, 250, 250};
constexpr Rgb kArrow{255, 220, 60};
constexpr std::array<Rgb, 4> kKinds{
    {{60, 130, 220}, {170, 90, 200}, {60, 180, 110}, {220, 80, 70}}};

// Digits 0 to 9 on a 3 × 5 grid, one row a nibble of 3 bits.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{{7, 5, 5, 5, 7},
                                                               {2, 6, 2, 2, 7},
                                                               {7, 1, 7, 4, 7},
                                                               {7, 1, 7, 1, 7},
                                                               {5, 5, 7, 1, 1},
                                                               {7, 4, 7, 1, 7},
                                                               {7, 4, 7, 5, 7},
                                                               {7, 1, 1, 1, 1},
                                                               {7, 5, 7, 5, 7},
                                                               {7, 5, 7, 1, 7}}};

// Holds a reference to the picture and not a copy, so the picture must outlive it and have its
// buffer sized before the first call.
class Canvas {
 public:
  explicit Canvas(Picture& picture) : p_(picture) {}

  // Clips to the picture, which lets the shapes run over the edge, as an arrow out of the lot may.
  // The index is widened before it is multiplied, and there are 3 bytes a pixel.
  void Pixel(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * p_.width + x) * 3;
    p_.rgb[i] = c.r;
    p_.rgb[i + 1] = c.g;
    p_.rgb[i + 2] = c.b;
  }
  // The far edges x1 and y1 are left out, so neighbouring rectangles can share an edge value
  // without overlapping; an empty or reversed range draws nothing.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Pixel(x, y, c);
    }
  }
  void Disc(float cx, float cy, float r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Pixel(x, y, c);
      }
    }
  }
  // Stamps discs half a pixel apart, which leaves no gaps and gives round ends. The two points
  // must differ, because each step divides by the length.
  void Line(Vec2 a, Vec2 b, float width, Rgb c) {
    const float length = glm::length(b - a);
    for (float t = 0.0f; t <= length; t += 0.5f)
      Disc(a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length, width / 2.0f, c);
  }
  void Triangle(Vec2 a, Vec2 b, Vec2 c, Rgb colour) {
    const int x0 = static_cast<int>(std::min({a.x, b.x, c.x}));
    const int x1 = static_cast<int>(std::max({a.x, b.x, c.x}));
    const int y0 = static_cast<int>(std::min({a.y, b.y, c.y}));
    const int y1 = static_cast<int>(std::max({a.y, b.y, c.y}));
    // Twice the signed area of p, q, r: its sign tells on which side of the line p to q the point
    // r lies.
    const auto side = [](Vec2 p, Vec2 q, Vec2 r) {
      return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec2 p{x + 0.5f, y + 0.5f};
        const float s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
        // A pixel is inside when its centre is on the same side of all three edges. Both signs are
        // accepted, so the corners may be given in either turning direction.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) Pixel(x, y, colour);
      }
    }
  }
  // Writes a non-negative number with its top left corner at x, y. A digit takes 4 columns, 3
  // drawn and 1 blank, over a dark plate one scale unit larger around: at scale 2, "12" gets a
  // plate from x - 2 to x + 16.
  void Number(int value, int x, int y, int scale, Rgb c) {
    const std::string text = std::to_string(value);
    Rect(x - scale, y - scale, x + static_cast<int>(text.size()) * 4 * scale, y + 6 * scale,
         {20, 20, 20});
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& rows = kDigits[static_cast<std::size_t>(text[i] - '0')];
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // The highest of the three bits is the left column, hence the shift by 2 - col.
          if ((rows[static_cast<std::size_t>(row)] >> (2 - col)) & 1) {
            const int px = x + (static_cast<int>(i) * 4 + col) * scale;
            Rect(px, y + row * scale, px + scale, y + (row + 1) * scale, c);
          }
        }
      }
    }
  }

 private:
  Picture& p_;
};

Vec2 CellCorner(Vec2Int cell) {
  return {static_cast<float>(kMargin + cell.x * kCell),
          static_cast<float>(kMargin + cell.y * kCell)};
}

// Pixel centre of the cells a car covers.
Vec2 Centre(const std::vector<Vec2Int>& cells) {
  // The list must not be empty, since the sum is divided by its size.
  Vec2 sum{0.0f};
  for (const Vec2Int cell : cells) sum += CellCorner(cell) + Vec2{kCell / 2.0f};
  return sum / static_cast<float>(cells.size());
}

// On the picture, +z (screen up) is toward the top: pixel y goes down.
Vec2 PixelDirection(Vec2Int world) {
  return {static_cast<float>(world.x), static_cast<float>(-world.y)};
}

// Draws the body as the box around the car's cells, 5 pixels in from each side so that cars in
// touching cells stay apart. A car on cells (1,2) and (2,2) spans 72 to 168 across before the
// inset and 77 to 163 after it.
void DrawCar(Canvas& canvas, const LotModel& model, int car, std::uint8_t place, Rgb colour) {
  const std::vector<Vec2Int> cells = model.CellsAt(car, place);
  Vec2Int low = cells.front(), high = cells.front();
  for (const Vec2Int cell : cells) low = glm::min(low, cell), high = glm::max(high, cell);
  const Vec2 a = CellCorner(low) + Vec2{5.0f};
  // One past the last cell in both axes gives that cell's far corner.
  const Vec2 b = CellCorner(high + 1) - Vec2{5.0f};
  canvas.Rect(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
              static_cast<int>(b.y), colour);
  const LotCar& c = model.Cars()[static_cast<std::size_t>(car)];
  const Vec2 nose = PixelDirection(model.WorldDirection({car, c.forwardSign}));
  const Vec2 centre = (a + b) / 2.0f;
  const Vec2 half = (b - a) / 2.0f;
  // The nose lies along one axis, so the half size on that axis is the distance to the front edge;
  // 0.9 of it keeps the tip inside the body.
  const Vec2 tip = centre + nose * (std::abs(nose.x) > 0 ? half.x : half.y) * 0.9f;
  const Vec2 across{-nose.y, nose.x};
  const Vec2 base = tip - nose * 14.0f;
  canvas.Triangle(tip, base + across * 10.0f, base - across * 10.0f, kNose);
}

}  // namespace

bool Picture::WritePng(const std::filesystem::path& file, std::string& error) const {
  if (stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

Picture DrawLevel(const Level& level, const LotModel& model, const ObstacleTemplates& templates,
                  const std::vector<LotMove>& solution) {
  Picture picture;
  // A lot 6 cells wide gives 6 * 48 + 2 * 24 = 336 pixels.
  picture.width = model.Width() * kCell + 2 * kMargin;
  picture.height = model.Height() * kCell + 2 * kMargin;
  picture.rgb.assign(static_cast<std::size_t>(picture.width * picture.height * 3), 0);
  Canvas canvas(picture);
  canvas.Rect(0, 0, picture.width, picture.height, kRoad);
  canvas.Rect(kMargin, kMargin, picture.width - kMargin, picture.height - kMargin, kAsphalt);
  // Runs up to and including the width, so that the lot's closing edge gets a line too.
  for (int x = 0; x <= model.Width(); ++x)
    canvas.Rect(kMargin + x * kCell, kMargin, kMargin + x * kCell + 1, picture.height - kMargin,
                kLine);
  for (int y = 0; y <= model.Height(); ++y)
    canvas.Rect(kMargin, kMargin + y * kCell, picture.width - kMargin, kMargin + y * kCell + 1,
                kLine);
  for (const ObstacleData& data : level.obstacles) {
    const bool moving = templates.IsMoving(*data.obstacle);
    for (const Vec2Int cell :
         FootprintCells(data.obstacle->size, data.position, data.angle, model.Height())) {
      const Vec2 corner = CellCorner(cell);
      canvas.Disc(corner.x + kCell / 2.0f, corner.y + kCell / 2.0f, kCell * 0.35f,
                  moving ? kMoving : kStill);
    }
  }
  const auto kind_colour = [&](int car) {
    const LotCar& c = model.Cars()[static_cast<std::size_t>(car)];
    // The colour follows the length alone and repeats after four: lengths 1 and 5 look the same.
    return kKinds[static_cast<std::size_t>(c.Length() - 1) % kKinds.size()];
  };
  for (int car = 0; car < model.CarCount(); ++car)
    DrawCar(canvas, model, car, model.Start()[static_cast<std::size_t>(car)], kind_colour(car));

  LotState state = model.Start();
  for (std::size_t i = 0; i < solution.size(); ++i) {
    const LotMove move = solution[i];
    const Vec2 from = Centre(model.CellsAt(move.car, state[static_cast<std::size_t>(move.car)]));
    const Vec2 direction = PixelDirection(model.WorldDirection(move));
    // With the head's 10 pixels the arrow is about one cell long, however far the swipe takes the
    // car.
    const Vec2 to = from + direction * (kCell * 0.8f);
    canvas.Line(from, to, 4.0f, kArrow);
    const Vec2 across{-direction.y, direction.x};
    canvas.Triangle(to + direction * 10.0f, to + across * 8.0f, to - across * 8.0f, kArrow);
    canvas.Number(static_cast<int>(i) + 1, static_cast<int>(from.x) - 6,
                  static_cast<int>(from.y) - 6, 2, kArrow);
    // Applied only after drawing, so that each arrow starts where the car stands before its own
    // swipe.
    model.Apply(state, move);
  }
  return picture;
}

}  // namespace unpark
