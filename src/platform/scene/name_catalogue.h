#pragma once

// The names one kind of scene data may use (the meshes the game makes, the sprites
// `ui/sprites.json` describes, the clips of the sounds folder), with the message for a
// name that is none of them: what was asked for, where the names are declared, and the
// known name nearest to it, so a misspelt name reads as the fix it needs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unpark {

class NameCatalogue {
 public:
  NameCatalogue() = default;
  // `noun` names one entry ("sprite"), `source` where the names are declared, as it
  // follows a name ("in ui/sprites.json").
  NameCatalogue(std::string noun, std::string source, std::vector<std::string> names);

  bool Contains(std::string_view name) const;
  // The known name the fewest one-letter edits (insert, delete, replace) away, the first
  // in name order on a tie; none when the catalogue is empty.
  std::optional<std::string_view> Nearest(std::string_view name) const;
  // Why `name` is refused: `no sprite "buton" in ui/sprites.json; did you mean "button"?`
  std::string Unknown(std::string_view name) const;

  // In name order, each once.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string noun_;
  std::string source_;
  std::vector<std::string> names_;
};

}  // namespace unpark
