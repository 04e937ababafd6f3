#pragma once

// The meshes of the scenery props and the level-end coin, by name:
//   traffic_light                    pole and lamp housing (the lamps are their own parts)
//   sign_post                        the post a sign stands on
//   route_sign_face                  a route shield, light in front and dark behind, so a
//                                    flip shows the other face
//   arrow_sign_board, arrow          the arrow sign's board and one arrow pointing +X
//   building_sign_board              a board on two legs that stands on the ground
//   figure_body, figure_leg,         the walking figure: legs and arms hang from their
//   figure_arm                       hip and shoulder, so turning a part swings it
//   balloon                          a balloon on its string, painted
//   coin                             a flat gold disc
// Each mesh lies inside the bounds its renderers give in the scene.

#include <cstddef>

#include "platform/gl/mesh_builder.h"

namespace unpark {

class PropMeshes {
 public:
  // The prop at `prop` of MeshCatalogue::kProps.
  static MeshData Build(std::size_t prop);
};

}  // namespace unpark
