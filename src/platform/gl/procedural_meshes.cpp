/*
 * Builds the game's meshes from a name: MeshCatalogue parses it, and the result picks a car part,
 * a themed strip of scenery, a fixed shape or a prop. The shapes are written out as boxes,
 * frustums and flat rectangles through MeshBuilder. Scenery also draws on a Dice seeded with the
 * mesh's name, passed by reference through the theme's helpers, so the sequence of draws is part
 * of the result: adding, removing or moving one changes what comes after it. The tables of sides,
 * themes and shapes are indexed by the catalogue's numbers and must keep its order.
 */
#include "platform/gl/procedural_meshes.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/gl/prop_meshes.h"
#include "platform/render/mesh_catalogue.h"

namespace unpark {
namespace {

constexpr Color kTyre = Own(0.07f, 0.07f, 0.08f);
constexpr Color kWhite = Own(0.94f, 0.94f, 0.9f);
constexpr Color kSignalRed = Own(0.85f, 0.13f, 0.1f);
constexpr Color kSteel = Own(0.35f, 0.36f, 0.4f);
constexpr Color kLampLight = Own(1.0f, 0.93f, 0.65f);

// A small deterministic generator, so the same name always makes the same scenery.
class Dice {
 public:
  // Each character is mixed in before the multiplication, so the order of the letters counts as
  // well. The arithmetic wraps at 64 bits, which is defined for unsigned values.
  explicit Dice(std::string_view seed) {
    for (char c : seed) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  }
  float Uniform(float low, float high) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the top 24 bits, as many as a float holds exactly, so unit runs from 0 to
    // just under 1.
    const float unit = static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    return low + (high - low) * unit;
  }
  // Gives 0 to count - 1, and the min holds that upper limit whatever the rounding does. The count
  // must be at least 1, as 0 would give -1.
  int Pick(int count) {
    return std::min(static_cast<int>(Uniform(0.0f, static_cast<float>(count))), count - 1);
  }

 private:
  std::uint64_t state_ = 1469598103934665603ull;
};

// ---- Cars ----

float CabinLength(float length) {
  // The lower limit matters for the shortest cars: one cell gives a length of 0.8, which would
  // leave a cabin of only 0.2.
  return std::max(length - 0.6f, 0.5f);
}

// A car's wheels, each seen from afar: where a wheel covers only a few pixels, a block
// of the tyre's width as tall and long as the round one fills the same pixels to the eye,
// in a third of the corners.
enum class Wheels { kRound, kBlocks };

// The two kinds of wheel change nothing else in the body. A block's side of 0.29 comes from the
// octagon's area, 2.83 × 0.17² = 0.082, whose square root is about 0.29.
MeshData CarBody(int cells, Wheels wheels) {
  const float length = static_cast<float>(cells) - 0.2f;
  const float half = length * 0.5f;
  MeshBuilder mesh;
  // The body ends at 0.54 and the roof starts at 0.84. That gap of 0.3 is the height of
  // CarWindows, so the three must change together.
  mesh.Box({0, 0.35f, 0}, {0.8f, 0.38f, length}, Painted())
      .Box({0, 0.87f, -0.1f}, {0.7f, 0.06f, CabinLength(length) + 0.04f}, Painted())
      .Box({0, 0.22f, half}, {0.82f, 0.1f, 0.06f}, kSteel)
      .Box({0, 0.22f, -half}, {0.82f, 0.1f, 0.06f}, kSteel);
  for (float x : {-0.26f, 0.26f}) {
    mesh.Box({x, 0.44f, half + 0.01f}, {0.16f, 0.08f, 0.04f}, kLampLight)
        .Box({x, 0.44f, -half - 0.01f}, {0.16f, 0.08f, 0.04f}, kSignalRed);
  }
  // Two cells give a length of 1.8, half of 0.9 and axles at ±0.52. The wheel's centre height
  // equals its radius, so it just touches the ground.
  const float axle = half - 0.38f;
  // Eight sides read as round at a wheel's size on screen; the wheels are most of a car's
  // vertices, and a full lot draws thirty cars.
  for (float x : {-0.38f, 0.38f}) {
    for (float z : {-axle, axle}) {
      if (wheels == Wheels::kRound) {
        mesh.CylinderX({x, 0.17f, z}, 0.17f, 0.14f, kTyre, 8);
      } else {
        // An octagon's area, as a square.
        mesh.Box({x, 0.17f, z}, {0.14f, 0.29f, 0.29f}, kTyre);
      }
    }
  }
  return mesh.Take();
}

// Centred on its own origin, unlike the body, which stands on y = 0. It shares CabinLength with
// the roof, which stays 0.04 longer.
MeshData CarWindows(int cells) {
  const float length = static_cast<float>(cells) - 0.2f;
  return MeshBuilder().Box({0, 0, 0}, {0.72f, 0.3f, CabinLength(length)}, Painted()).Take();
}

// ---- The field ----

MeshData Kerb() {
  return MeshBuilder().Box({0, 0.13f, 0}, {1.0f, 0.26f, 0.5f}, Painted()).Take();
}

MeshData KerbCorner() {
  // The two boxes meet at z = 0.25 without overlapping, forming an L.
  return MeshBuilder()
      .Box({0.15f, 0.13f, 0.5f}, {1.8f, 0.26f, 0.5f}, Painted())
      .Box({-0.5f, 0.13f, -0.4f}, {0.5f, 0.26f, 1.3f}, Painted())
      .Take();
}

// Long enough to run along the side of the largest lot the game takes (100 cells) and on
// across the road that meets it at the far corner.
constexpr float kRoadLength = 110.0f;

MeshData Road() {
  MeshBuilder mesh;
  mesh.Ground({0, 0}, {kRoadLength, 4.5f}, 0.0f, Painted());
  // Dashes of 0.8 with gaps of 0.8; the test drops one that would run past the road's end. The
  // markings lie 0.004 above the surface so that the two do not flicker through each other.
  for (float x = 0.3f; x + 0.8f < kRoadLength; x += 1.6f) {
    mesh.Ground({x, 2.19f}, {x + 0.8f, 2.31f}, 0.004f, kWhite);
  }
  mesh.Ground({0, 4.1f}, {kRoadLength, 4.2f}, 0.004f, kWhite);
  return mesh.Take();
}

MeshData ParkingTile() {
  return MeshBuilder().Ground({0, 0}, {1, 1}, 0.0f, Painted()).Take();
}

// Red and white blocks along x, the way barriers are painted.
void StripedBar(MeshBuilder& mesh, float from, float to, int blocks, float y, Vec2 section,
                Color painted, Color other) {
  const float step = (to - from) / static_cast<float>(blocks);
  for (int i = 0; i < blocks; ++i) {
    const float x = from + step * (static_cast<float>(i) + 0.5f);
    // In `section`, x is the height and y the depth. An odd number of blocks ends in the colour it
    // began with, an even number in the other.
    mesh.Box({x, y, 0}, {step, section.x, section.y}, i % 2 == 0 ? painted : other);
  }
}

MeshData GateBoom() {
  MeshBuilder mesh;
  StripedBar(mesh, -1.45f, 1.45f, 7, 0.6f, {0.12f, 0.12f}, Painted(), kWhite);
  return mesh.Take();
}

MeshData Barrier() {
  MeshBuilder mesh;
  for (float x : {-0.78f, 0.78f}) {
    mesh.Box({x, 0.3f, 0}, {0.1f, 0.6f, 0.1f}, kSteel)
        .Box({x, 0.03f, 0}, {0.14f, 0.06f, 0.6f}, kSteel);
  }
  StripedBar(mesh, -0.9f, 0.9f, 6, 0.56f, {0.24f, 0.1f}, Painted(), kSignalRed);
  return mesh.Take();
}

MeshData BarrierPost() {
  return MeshBuilder()
      .Box({0, 0.04f, 0}, {0.6f, 0.08f, 0.6f}, kSteel)
      .Box({0, 0.4f, 0}, {0.18f, 0.72f, 0.18f}, Painted())
      .Box({0, 0.78f, 0}, {0.22f, 0.06f, 0.22f}, Own(0.95f, 0.75f, 0.1f))
      .Take();
}

MeshData BarrierArm() {
  MeshBuilder mesh;
  StripedBar(mesh, -0.45f, 0.45f, 3, 0.4f, {0.12f, 0.12f}, Painted(), kSignalRed);
  return mesh.Take();
}

MeshData Cone() {
  // The white band has to stay just outside the cone: at y = 0.34 the cone's radius is 0.3 - 0.26
  // × 0.28 / 0.72 = 0.199 against the band's 0.205. A new cone size needs new band radii.
  return MeshBuilder()
      .Box({0, 0.03f, 0}, {0.7f, 0.06f, 0.7f}, Color{0.25f, 0.25f, 0.25f, 0.6f})
      .Frustum({0, 0.06f, 0}, 0.3f, 0.04f, 0.72f, Painted())
      .Frustum({0, 0.34f, 0}, 0.205f, 0.17f, 0.1f, kWhite)
      .Take();
}

// ---- Surroundings ----

enum class Theme { kCity, kPark, kHarbour };

// Exactly one part of `inward` is non-zero; EdgeBand and the along_x tests rely on it.
struct Side {
  Vec2 min;  // the footprint in the renderer's frame, as its bounds give it
  Vec2 max;
  Vec2 inward;  // the direction towards the lot
};

// In the order of MeshCatalogue::kSides.
constexpr Side kSides[] = {{{-20, 0}, {20, 10}, {0, -1}},
                           {{0, -30}, {10, 10}, {-1, 0}},
                           {{-30, -10}, {10, 0}, {0, 1}},
                           {{-10, -10}, {0, 30}, {1, 0}}};
// Catches a different count only: two entries swapped still compile and put scenery on the wrong
// side.
static_assert(std::size(kSides) == MeshCatalogue::kSides.size());

// A band `depth` deep along the side's edge nearest the lot.
std::pair<Vec2, Vec2> EdgeBand(const Side& side, float from, float depth) {
  // The axis across the side is cut to the band, the other keeps its full extent. With from 0.3
  // and depth 0.9, a near edge at z = 0 gives 0.3 to 1.2 when the lot is towards -z, and -1.2 to
  // -0.3 when it is towards +z. A depth of 0 gives a line.
  Vec2 low = side.min, high = side.max;
  for (int axis = 0; axis < 2; ++axis) {
    if (side.inward[axis] < 0) {
      low[axis] = side.min[axis] + from;
      high[axis] = low[axis] + depth;
    } else if (side.inward[axis] > 0) {
      high[axis] = side.max[axis] - from;
      low[axis] = high[axis] - depth;
    }
  }
  return {low, high};
}

void Lamp(MeshBuilder& mesh, Vec2 at) {
  mesh.Box({at.x, 0.7f, at.y}, {0.08f, 1.4f, 0.08f}, kSteel)
      .Box({at.x, 1.42f, at.y}, {0.22f, 0.1f, 0.22f}, kLampLight);
}

// Lamps every few units along the edge band nearest the lot.
void LampRow(MeshBuilder& mesh, const Side& side, float from) {
  const auto [low, high] = EdgeBand(side, from, 0.0f);
  const bool along_x = side.inward.x == 0.0f;
  const float start = along_x ? low.x : low.y, end = along_x ? high.x : high.y;
  for (float t = start + 1.5f; t < end; t += 4.0f)
    Lamp(mesh, along_x ? Vec2{t, low.y} : Vec2{low.x, t});
}

void Building(MeshBuilder& mesh, Dice& dice, Vec2 center, Vec2 size) {
  static constexpr std::array<Color, 4> kWalls = {
      Color{0.85f, 0.55f, 0.45f, 0.45f}, Color{0.9f, 0.85f, 0.7f, 0.45f},
      Color{0.55f, 0.65f, 0.8f, 0.45f}, Color{0.95f, 0.95f, 0.95f, 0.35f}};
  const float height = dice.Uniform(0.8f, 1.9f);
  mesh.Box({center.x, height * 0.5f, center.y}, {size.x, height, size.y},
           kWalls[static_cast<std::size_t>(dice.Pick(4))]);
  mesh.Box({center.x, height + 0.04f, center.y}, {size.x - 0.2f, 0.08f, size.y - 0.2f},
           Own(0.3f, 0.3f, 0.33f));
  // Window bands on every storey, a little proud of the walls.
  for (float y = 0.55f; y + 0.3f < height; y += 0.6f) {
    mesh.Box({center.x, y, center.y}, {size.x + 0.02f, 0.18f, size.y + 0.02f},
             Own(0.2f, 0.3f, 0.42f));
  }
}

void City(MeshBuilder& mesh, Dice& dice, const Side& side) {
  // Ground and pavement lie at different heights, so neither flickers through the other.
  mesh.Ground(side.min - 0.1f, side.max + 0.1f, -0.02f, Painted());
  const auto [walk_low, walk_high] = EdgeBand(side, 0.0f, 1.2f);
  mesh.Ground(walk_low, walk_high, -0.01f, Own(0.72f, 0.72f, 0.7f));
  LampRow(mesh, side, 0.6f);
  // Plots are 3 apart and buildings at most 2.6 wide, so 0.4 or more stays free between
  // neighbours.
  for (float x = side.min.x + 1.5f; x < side.max.x - 1.0f; x += 3.0f) {
    for (float z = side.min.y + 1.5f; z < side.max.y - 1.0f; z += 3.0f) {
      const Vec2 at{x, z};
      // Keeps buildings off the pavement: the nearest plot let through lies 2.5 from the edge, and
      // half of 2.6 brings its wall to 1.2, where the pavement ends.
      const auto [near_low, near_high] = EdgeBand(side, 0.0f, 1.8f);
      if (glm::all(glm::greaterThanEqual(at, near_low)) &&
          glm::all(glm::lessThanEqual(at, near_high)))
        continue;
      if (dice.Uniform(0, 1) < 0.15f) continue;
      Building(mesh, dice, at, {dice.Uniform(1.6f, 2.6f), dice.Uniform(1.6f, 2.6f)});
    }
  }
}

void Tree(MeshBuilder& mesh, Dice& dice, Vec2 at) {
  const float height = dice.Uniform(0.9f, 1.5f);
  mesh.Box({at.x, 0.25f, at.y}, {0.14f, 0.5f, 0.14f}, Own(0.45f, 0.3f, 0.18f));
  // Braces evaluate their draws from left to right; in a call's parentheses the order would be up
  // to the compiler, and so would the colours.
  const Color leaves{dice.Uniform(0.12f, 0.25f), dice.Uniform(0.4f, 0.6f),
                     dice.Uniform(0.12f, 0.2f), 0.3f};
  mesh.Frustum({at.x, 0.4f, at.y}, dice.Uniform(0.45f, 0.65f), 0.0f, height, leaves, 7);
}

void Park(MeshBuilder& mesh, Dice& dice, const Side& side) {
  mesh.Ground(side.min - 0.1f, side.max + 0.1f, -0.02f, Painted());
  const auto [path_low, path_high] = EdgeBand(side, 0.3f, 0.9f);
  mesh.Ground(path_low, path_high, -0.01f, Own(0.82f, 0.74f, 0.55f));
  LampRow(mesh, side, 1.4f);
  for (float x = side.min.x + 1.0f; x < side.max.x; x += 1.7f) {
    for (float z = side.min.y + 1.0f; z < side.max.y; z += 1.7f) {
      const auto [near_low, near_high] = EdgeBand(side, 0.0f, 2.2f);
      // The margin of 0.7 exceeds the widest crown's radius of 0.65, so trees stay inside the
      // footprint. The shift is drawn before the tests, so skipped places use up draws too.
      const Vec2 at = glm::clamp(Vec2{x + dice.Uniform(-0.5f, 0.5f), z + dice.Uniform(-0.5f, 0.5f)},
                                 side.min + 0.7f, side.max - 0.7f);
      if (glm::all(glm::greaterThanEqual(at, near_low)) &&
          glm::all(glm::lessThanEqual(at, near_high)))
        continue;
      if (dice.Uniform(0, 1) < 0.35f) continue;
      Tree(mesh, dice, at);
    }
  }
  // Moves from the middle away from the lot: a centre of (0, 5) with inward (0, -1) becomes (0,
  // 7).
  const Vec2 pond = (side.min + side.max) * 0.5f + side.inward * -2.0f;
  mesh.Ground(pond - Vec2(1.6f, 1.1f), pond + Vec2(1.6f, 1.1f), -0.005f, Own(0.25f, 0.5f, 0.75f));
}

void Boat(MeshBuilder& mesh, Dice& dice, Vec2 at, bool along_x) {
  const float length = dice.Uniform(1.4f, 2.4f);
  const Vec3 hull = along_x ? Vec3(length, 0.3f, 0.6f) : Vec3(0.6f, 0.3f, length);
  const Vec3 cabin = along_x ? Vec3(length * 0.4f, 0.3f, 0.45f) : Vec3(0.45f, 0.3f, length * 0.4f);
  // The hull reaches from -0.05, under the water at -0.03, up to 0.25, where the cabin starts.
  mesh.Box({at.x, 0.1f, at.y}, hull, dice.Uniform(0, 1) < 0.5f ? kWhite : kSignalRed)
      .Box({at.x, 0.4f, at.y}, cabin, Own(0.9f, 0.9f, 0.85f));
}

void Harbour(MeshBuilder& mesh, Dice& dice, const Side& side) {
  mesh.Ground(side.min - 0.1f, side.max + 0.1f, -0.03f, Painted());
  const auto [quay_low, quay_high] = EdgeBand(side, 0.0f, 2.5f);
  mesh.Box({(quay_low.x + quay_high.x) * 0.5f, -0.02f, (quay_low.y + quay_high.y) * 0.5f},
           {quay_high.x - quay_low.x, 0.04f, quay_high.y - quay_low.y}, Own(0.62f, 0.6f, 0.56f));
  LampRow(mesh, side, 0.5f);
  const bool along_x = side.inward.x == 0.0f;
  const auto [water_low, water_high] = EdgeBand(side, 4.0f, 0.0f);
  const float start = along_x ? side.min.x : side.min.y, end = along_x ? side.max.x : side.max.y;
  // Steps of at least 3 keep boats of up to 2.4 apart.
  for (float t = start + 2.0f; t < end - 1.0f; t += dice.Uniform(3.0f, 5.0f)) {
    // Crates on the quay, boats moored beyond it.
    const Vec2 crate = along_x ? Vec2{t, (quay_low.y + quay_high.y) * 0.5f}
                               : Vec2{(quay_low.x + quay_high.x) * 0.5f, t};
    static constexpr std::array<Color, 3> kCrates = {
        Own(0.2f, 0.45f, 0.75f), Own(0.85f, 0.5f, 0.15f), Own(0.25f, 0.6f, 0.35f)};
    mesh.Box({crate.x, 0.3f, crate.y}, {0.9f, 0.6f, 0.6f},
             kCrates[static_cast<std::size_t>(dice.Pick(3))]);
    const Vec2 boat = along_x ? Vec2{t + 1.5f, water_low.y} : Vec2{water_low.x, t + 1.5f};
    Boat(mesh, dice, boat, along_x);
  }
}

using Scenery = void (*)(MeshBuilder&, Dice&, const Side&);
// In the order of MeshCatalogue::kThemes.
constexpr Scenery kThemes[] = {City, Park, Harbour};
static_assert(std::size(kThemes) == MeshCatalogue::kThemes.size());

MeshData Surroundings(std::string_view name, MeshCatalogue::SurroundingsMesh where) {
  // Seeded with the whole name, so two names of one theme get layouts of their own.
  Dice dice(name);
  MeshBuilder mesh;
  kThemes[where.theme](mesh, dice, kSides[where.side]);
  return mesh.Take();
}

MeshData Box() {
  return MeshBuilder().Box({0, 0, 0}, {1, 1, 1}, Painted()).Take();
}

using Maker = MeshData (*)();
// In the order of MeshCatalogue::kShapes.
constexpr Maker kShapes[] = {Kerb,    KerbCorner,  Road,       ParkingTile, GateBoom,
                             Barrier, BarrierPost, BarrierArm, Cone,        Box};
static_assert(std::size(kShapes) == MeshCatalogue::kShapes.size());
}  // namespace

// The first kind that knows the name wins; an unknown name gives none. Nothing is kept, so each
// call builds the mesh anew.
std::optional<MeshData> ProceduralMeshes::Build(std::string_view name) {
  if (const auto car = MeshCatalogue::Car(name))
    return car->part == 0 ? CarBody(car->cells, Wheels::kRound) : CarWindows(car->cells);
  if (const auto where = MeshCatalogue::Surroundings(name)) return Surroundings(name, *where);
  if (const auto shape = MeshCatalogue::Shape(name)) return kShapes[*shape]();
  if (const auto prop = MeshCatalogue::Prop(name)) return PropMeshes::Build(*prop);
  return std::nullopt;
}

// Only car bodies have a distant form. None here does not mean that the name is unknown: windows
// and scenery get it too.
std::optional<MeshData> ProceduralMeshes::BuildDistant(std::string_view name) {
  if (const auto car = MeshCatalogue::Car(name); car && car->part == 0)
    return CarBody(car->cells, Wheels::kBlocks);
  return std::nullopt;
}

}  // namespace unpark
