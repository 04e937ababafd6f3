#pragma once

// Physics layers are numbers 0..31; a layer mask has bit n set for layer n.

#include <cstdint>
#include <initializer_list>

namespace unpark {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

constexpr LayerMask MaskOf(int layer) {
  return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : LayerMask{0};
}

constexpr LayerMask MaskOf(std::initializer_list<int> layers) {
  LayerMask mask = 0;
  for (int layer : layers) mask |= MaskOf(layer);
  return mask;
}

}  // namespace unpark
