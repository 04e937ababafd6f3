#pragma once

// The game's meshes, made by code from their names: every name of MeshCatalogue
// (platform/render/mesh_catalogue.h) and no other.
//   car_<N>_body, car_<N>_windows   body with cabin roof, wheels and lamps (painted with the
//                                    car's colour); the glass
//   kerb, kerb_corner, road, parking_tile, gate_boom          the playing field
//   barrier, barrier_post, barrier_arm, cone                   the obstacles
//   <theme>_<side>                   the surroundings of a theme (city, park, harbour)
//                                    on one side of the lot (top, right, bottom, left)
//   box                              a unit cube
//   the props' meshes and the coin    see prop_meshes.h
// Each mesh lies where its renderer's bounds say, so culling and the picture agree.

#include <optional>
#include <string_view>

#include "platform/gl/mesh_builder.h"

namespace unpark {

class ProceduralMeshes {
 public:
  // The mesh called `name`, or none for a name the game does not make.
  static std::optional<MeshData> Build(std::string_view name);
  // A plainer mesh for `name` seen so far off that its small parts cover a few pixels each
  // (a car's body with block wheels), or none where the mesh has no plainer form.
  static std::optional<MeshData> BuildDistant(std::string_view name);
  // The distant form is drawn where a world unit covers fewer pixels than this: a wheel is
  // then under 3.5 pixels in radius.
  static constexpr float kDistantPixelsPerUnit = 20.0f;
};

}  // namespace unpark
