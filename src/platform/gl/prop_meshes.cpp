/*
 * Builds the scenery props and the coin out of coloured boxes and frustums, with one function to a
 * prop. PropMeshes::Build picks the function by its place in the kProps table; that function fills
 * a fresh MeshBuilder and hands over the finished data, so nothing is kept between calls. A box is
 * given by its centre and full size, a frustum by the centre of its base, its two radii and its
 * height. Thin details stand out from the surface behind them, so that both do not lie in one
 * plane.
 */
#include "platform/gl/prop_meshes.h"

#include <iterator>

#include "platform/render/mesh_catalogue.h"

namespace unpark {
namespace {

constexpr Color kMetal = Own(0.32f, 0.34f, 0.37f);
constexpr Color kHousing = Own(0.12f, 0.12f, 0.13f);
constexpr Color kSignWhite = Own(0.94f, 0.94f, 0.9f);
constexpr Color kInk = Own(0.1f, 0.1f, 0.12f);
constexpr Color kSignBlue = Own(0.15f, 0.3f, 0.65f);
constexpr Color kArrowYellow = Own(0.98f, 0.8f, 0.15f);
constexpr Color kBoardGreen = Own(0.1f, 0.45f, 0.3f);
constexpr Color kSkin = Own(0.95f, 0.78f, 0.62f);
constexpr Color kShirt = Own(0.88f, 0.28f, 0.2f);
constexpr Color kTrousers = Own(0.2f, 0.3f, 0.6f);
constexpr Color kHair = Own(0.3f, 0.2f, 0.12f);
constexpr Color kGold = Own(1.0f, 0.78f, 0.2f);
constexpr Color kGoldRim = Own(0.85f, 0.6f, 0.1f);

MeshData TrafficLight() {
  MeshBuilder mesh;
  // The parts meet end to end: the pole spans 0.85 ± 0.8, so 0.05 to 1.65, and the housing at 2.3
  // ± 0.65 starts there.
  mesh.Box({0, 0.05f, 0}, {0.4f, 0.1f, 0.4f}, kMetal)
      .Box({0, 0.85f, 0}, {0.14f, 1.6f, 0.14f}, kMetal)
      .Box({0, 2.3f, 0}, {0.5f, 1.3f, 0.4f}, kHousing);
  // Visors over the three lamps, which face the road.
  for (float y : {2.7f, 2.3f, 1.9f})
    mesh.Box({0, y + 0.17f, -0.29f}, {0.36f, 0.04f, 0.16f}, kHousing);
  return mesh.Take();
}

MeshData SignPost() {
  return MeshBuilder().Box({0, 0.8f, 0}, {0.1f, 1.6f, 0.1f}, kMetal).Take();
}

MeshData RouteSignFace() {
  MeshBuilder mesh;
  mesh.Box({0, 0, -0.02f}, {0.9f, 0.9f, 0.04f}, kSignWhite)
      .Box({0, 0, 0.02f}, {0.9f, 0.9f, 0.04f}, kSignBlue)
      .Box({0, 0.36f, -0.045f}, {0.9f, 0.18f, 0.01f}, kInk);
  // Two big digits on the front, two light ones on the back.
  for (float x : {-0.17f, 0.17f}) {
    // The front is -Z: the white half ends at z -0.04 and the ink fills -0.05 to -0.04. The back
    // mirrors this on the blue half.
    mesh.Box({x, -0.08f, -0.045f}, {0.2f, 0.4f, 0.01f}, kInk)
        .Box({x, -0.08f, 0.045f}, {0.2f, 0.4f, 0.01f}, kSignWhite);
  }
  return mesh.Take();
}

MeshData ArrowSignBoard() {
  return MeshBuilder()
      .Box({0, 0, 0}, {1.2f, 1.0f, 0.08f}, kBoardGreen)
      .Box({0, 0, -0.045f}, {1.1f, 0.9f, 0.01f}, Own(0.12f, 0.55f, 0.36f))
      .Take();
}

// The head's boxes overlap a little along X, the first ending at 0.17 and the second starting at
// 0.165, so moving one alone can open a gap.
MeshData Arrow() {
  // A stepped head keeps it to boxes; it reads as an arrow from the camera's height.
  return MeshBuilder()
      .Box({-0.1f, 0, 0}, {0.4f, 0.1f, 0.05f}, kArrowYellow)
      .Box({0.13f, 0, 0}, {0.08f, 0.3f, 0.05f}, kArrowYellow)
      .Box({0.2f, 0, 0}, {0.07f, 0.2f, 0.05f}, kArrowYellow)
      .Box({0.26f, 0, 0}, {0.06f, 0.1f, 0.05f}, kArrowYellow)
      .Take();
}

MeshData BuildingSignBoard() {
  MeshBuilder mesh;
  for (float x : {-0.8f, 0.8f}) mesh.Box({x, 0.2f, 0}, {0.08f, 0.4f, 0.08f}, kMetal);
  mesh.Box({0, 0.7f, 0}, {2.0f, 0.6f, 0.1f}, Painted())
      .Box({0, 0.7f, -0.055f}, {1.8f, 0.44f, 0.01f}, kSignWhite);
  // Six blocks, at -0.65, -0.39 and so on to 0.65. The limit lies well short of the next step,
  // 0.91, so float rounding cannot change their number.
  for (float x = -0.65f; x < 0.7f; x += 0.26f)
    mesh.Box({x, 0.7f, -0.062f}, {0.16f, 0.26f, 0.005f}, kShirt);
  return mesh.Take();
}

MeshData FigureBody() {
  return MeshBuilder()
      .Box({0, 0.22f, 0}, {0.34f, 0.44f, 0.2f}, kShirt)
      .Box({0, 0.58f, 0}, {0.24f, 0.24f, 0.24f}, kSkin)
      .Box({0, 0.72f, 0.02f}, {0.26f, 0.06f, 0.26f}, kHair)
      .Take();
}

// The hip is at y 0 and everything lies below it.
MeshData FigureLeg() {
  return MeshBuilder()
      .Box({0, -0.24f, 0}, {0.13f, 0.48f, 0.14f}, kTrousers)
      .Box({0, -0.52f, 0.03f}, {0.14f, 0.07f, 0.2f}, kInk)
      .Take();
}

MeshData FigureArm() {
  return MeshBuilder()
      .Box({0, -0.17f, 0}, {0.1f, 0.34f, 0.11f}, kShirt)
      .Box({0, -0.39f, 0}, {0.09f, 0.1f, 0.09f}, kSkin)
      .Take();
}

// Each ring starts where the last one ends, at the same radius: -0.12 + 0.16 gives 0.04, the next
// base.
MeshData Balloon() {
  // Stacked rings make the round of it; the string hangs below.
  return MeshBuilder()
      .Frustum({0, -0.12f, 0}, 0.05f, 0.26f, 0.16f, Painted(), 10)
      .Frustum({0, 0.04f, 0}, 0.26f, 0.3f, 0.12f, Painted(), 10)
      .Frustum({0, 0.16f, 0}, 0.3f, 0.2f, 0.16f, Painted(), 10)
      .Frustum({0, 0.32f, 0}, 0.2f, 0.0f, 0.08f, Painted(), 10)
      .Box({0, -0.29f, 0}, {0.015f, 0.34f, 0.015f}, Own(0.9f, 0.9f, 0.9f))
      .Take();
}

MeshData Coin() {
  return MeshBuilder()
      .Frustum({0, -0.04f, 0}, 0.2f, 0.2f, 0.08f, kGoldRim, 14)
      .Frustum({0, 0.04f, 0}, 0.14f, 0.14f, 0.005f, kGold, 14)
      .Frustum({0, -0.045f, 0}, 0.14f, 0.14f, 0.005f, kGold, 14)
      .Take();
}

using Maker = MeshData (*)();
// In the order of MeshCatalogue::kProps.
constexpr Maker kProps[] = {TrafficLight, SignPost,          RouteSignFace, ArrowSignBoard,
                            Arrow,        BuildingSignBoard, FigureBody,    FigureLeg,
                            FigureArm,    Balloon,           Coin};
// This compares only the counts; a swapped pair still compiles and gives props each other's mesh.
static_assert(std::size(kProps) == MeshCatalogue::kProps.size());

}  // namespace

// `prop` must be below the size of kProps, as it indexes the table directly.
MeshData PropMeshes::Build(std::size_t prop) {
  return kProps[prop]();
}

}  // namespace unpark
