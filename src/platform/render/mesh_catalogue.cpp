/*
 * Translates mesh names into positions in the header's name lists, and builds the full list of
 * valid names from those same lists. Shapes and props are looked up whole, while car and
 * surroundings names are cut into pieces that are each looked up. A name that fits no pattern
 * gives an empty result, so a caller can try one kind after another.
 */
#include "platform/render/mesh_catalogue.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace unpark {
namespace {

// The result is a position in the array, so reordering a list changes the numbers callers receive.
template <std::size_t N>
std::optional<std::size_t> IndexIn(const std::array<std::string_view, N>& names,
                                   std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

// Must keep to the spelling that Car() parses, or Names() would list cars that Car() refuses.
std::string CarName(int cells, std::string_view part) {
  return "car_" + std::to_string(cells) + "_" + std::string(part);
}

}  // namespace

std::optional<MeshCatalogue::CarMesh> MeshCatalogue::Car(std::string_view name) {
  constexpr std::string_view kPrefix = "car_";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  int cells = 0;
  // An int parse takes a minus sign, which the range check then refuses; no digits or an overflow
  // sets the error.
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), cells);
  const std::string_view digits = name.substr(0, static_cast<std::size_t>(end - name.data()));
  // One spelling per car: "car_2_body", never "car_02_body".
  if (error != std::errc() || digits.starts_with('0') || cells < 1 || cells > kLongestCar)
    return std::nullopt;
  // For "car_3_windows" the digits are "3" and the rest is "_windows", giving cells 3 and part 1.
  std::string_view rest = name.substr(digits.size());
  if (!rest.starts_with('_')) return std::nullopt;
  const std::optional<std::size_t> part = IndexIn(kCarParts, rest.substr(1));
  if (!part) return std::nullopt;
  return CarMesh{cells, *part};
}

std::optional<MeshCatalogue::SurroundingsMesh> MeshCatalogue::Surroundings(std::string_view name) {
  // Cuts at the first underscore, so a theme name can't contain one. "park_left" gives theme 1 and
  // side 3.
  const std::size_t split = name.find('_');
  if (split == std::string_view::npos) return std::nullopt;
  const std::optional<std::size_t> theme = IndexIn(kThemes, name.substr(0, split));
  const std::optional<std::size_t> side = IndexIn(kSides, name.substr(split + 1));
  if (!theme || !side) return std::nullopt;
  return SurroundingsMesh{*theme, *side};
}

std::optional<std::size_t> MeshCatalogue::Shape(std::string_view name) {
  return IndexIn(kShapes, name);
}

std::optional<std::size_t> MeshCatalogue::Prop(std::string_view name) {
  return IndexIn(kProps, name);
}

const NameCatalogue& MeshCatalogue::Names() {
  // Built once, on the first call, then shared by reference.
  static const NameCatalogue names = [] {
    std::vector<std::string> all(kShapes.begin(), kShapes.end());
    all.insert(all.end(), kProps.begin(), kProps.end());
    for (int cells = 1; cells <= kLongestCar; ++cells) {
      for (std::string_view part : kCarParts) all.push_back(CarName(cells, part));
    }
    for (std::string_view theme : kThemes) {
      for (std::string_view side : kSides)
        all.push_back(std::string(theme) + "_" + std::string(side));
    }
    return NameCatalogue("mesh", "among the meshes the game makes", std::move(all));
  }();
  return names;
}

}  // namespace unpark
