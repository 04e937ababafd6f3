/*
 * Holds a sorted list of names without repeats, tests names against it and words the refusal of an
 * unknown one. The constructor sets up the order that the binary search in Contains relies on.
 * Unknown builds its message on Nearest, which measures the known names with EditDistance.
 */
#include "platform/scene/name_catalogue.h"

#include <algorithm>
#include <numeric>

namespace unpark {
namespace {

// Levenshtein distance, one row at a time.
std::size_t EditDistance(std::string_view from, std::string_view to) {
  std::vector<std::size_t> row(to.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= from.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t above = row[j];
      // Here row[j] still holds the previous row's value and row[j - 1] already this row's, so
      // diagonal carries the old row[j - 1]; "buton" to "button" ends at 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] != to[j - 1])});
      diagonal = above;
    }
  }
  return row[to.size()];
}

}  // namespace

NameCatalogue::NameCatalogue(std::string noun, std::string source, std::vector<std::string> names)
    : noun_(std::move(noun)), source_(std::move(source)), names_(std::move(names)) {
  std::sort(names_.begin(), names_.end());
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

bool NameCatalogue::Contains(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), name);
}

std::optional<std::string_view> NameCatalogue::Nearest(std::string_view name) const {
  std::optional<std::string_view> nearest;
  std::size_t best = 0;
  for (const std::string& known : names_) {
    const std::size_t distance = EditDistance(name, known);
    // Names come in order, so keeping the earlier one at equal distance settles ties by name.
    if (nearest && distance >= best) continue;
    nearest = known;
    best = distance;
  }
  return nearest;
}

std::string NameCatalogue::Unknown(std::string_view name) const {
  std::string message = "no " + noun_ + " \"" + std::string(name) + "\" " + source_;
  if (const std::optional<std::string_view> nearest = Nearest(name)) {
    message += "; did you mean \"" + std::string(*nearest) + "\"?";
  } else {
    message += ", which has none at all";
  }
  return message;
}

}  // namespace unpark
