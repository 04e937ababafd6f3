#include "platform/render/material_property_block.h"

namespace unpark {

std::optional<Color> MaterialPropertyBlock::GetColor(std::string_view name) const {
  const auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

std::optional<float> MaterialPropertyBlock::GetFloat(std::string_view name) const {
  const auto it = floats_.find(name);
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}

void MaterialPropertyBlock::Clear() {
  colors_.clear();
  floats_.clear();
}

}  // namespace unpark
