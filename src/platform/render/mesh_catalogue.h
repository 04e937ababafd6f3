#pragma once

// Every mesh the game makes, by the name a MeshRenderer's "mesh" gives. The drawing
// backend makes each of them by code from this list (platform/gl/procedural_meshes.h);
// the scene's loader refuses any other name, headless too, so a misspelt mesh is an asset
// error rather than a box on the screen.
//   car_<N>_body, car_<N>_windows   a car N cells long (1 to kLongestCar): its body, painted
//                                    with the car's colour, and its glass
//   <theme>_<side>                   the surroundings of a theme on one side of the lot
//   the shapes and the props          one mesh each, named in kShapes and kProps

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/scene/name_catalogue.h"

namespace unpark {

class MeshCatalogue {
 public:
  static constexpr int kLongestCar = 9;
  static constexpr std::array<std::string_view, 2> kCarParts = {"body", "windows"};
  static constexpr std::array<std::string_view, 3> kThemes = {"city", "park", "harbour"};
  static constexpr std::array<std::string_view, 4> kSides = {"top", "right", "bottom", "left"};
  // The playing field and the obstacles; "box" is a unit cube, drawn to fill its bounds.
  static constexpr std::array<std::string_view, 10> kShapes = {
      "kerb",    "kerb_corner",  "road",        "parking_tile", "gate_boom",
      "barrier", "barrier_post", "barrier_arm", "cone",         "box"};
  // The scenery props and the level-end coin.
  static constexpr std::array<std::string_view, 11> kProps = {
      "traffic_light",    "sign_post",  "route_sign_face",
      "arrow_sign_board", "arrow",      "building_sign_board",
      "figure_body",      "figure_leg", "figure_arm",
      "balloon",          "coin"};

  struct CarMesh {
    int cells = 0;
    std::size_t part = 0;  // in kCarParts
  };
  struct SurroundingsMesh {
    std::size_t theme = 0;  // in kThemes
    std::size_t side = 0;   // in kSides
  };
  // What a name of the catalogue is; none for a name of another kind.
  static std::optional<CarMesh> Car(std::string_view name);
  static std::optional<SurroundingsMesh> Surroundings(std::string_view name);
  static std::optional<std::size_t> Shape(std::string_view name);
  static std::optional<std::size_t> Prop(std::string_view name);

  // Every name above.
  static const NameCatalogue& Names();
};

}  // namespace unpark
