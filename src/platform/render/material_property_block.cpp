/*
 * Stores named colours and floats in two sorted maps, where a name that is not set reads as
 * nullopt, distinct from a stored zero. CopyFrom makes both maps equal to the other block's.
 */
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

namespace {

// Both maps are sorted by name, so equal key sets match pair by pair. A mismatch may leave some
// values already written, so on false the caller must replace the whole map.
template <class Map>
bool AssignInPlace(Map& into, const Map& from) {
  if (into.size() != from.size()) return false;
  auto it = into.begin();
  for (const auto& [name, value] : from) {
    if (it->first != name) return false;
    it->second = value;
    ++it;
  }
  return true;
}

}  // namespace

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other) {
  if (!AssignInPlace(colors_, other.colors_)) colors_ = other.colors_;
  if (!AssignInPlace(floats_, other.floats_)) floats_ = other.floats_;
}

void MaterialPropertyBlock::Clear() {
  colors_.clear();
  floats_.clear();
}

}  // namespace unpark
