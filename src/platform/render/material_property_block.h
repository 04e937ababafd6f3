#pragma once

// Named shader values ("_SwappableColor", "_Albedo", "_GrayscaleIntensity", ...) that
// override a shared material for one object only.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace unpark {

class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  std::optional<Color> GetColor(std::string_view name) const;
  std::optional<float> GetFloat(std::string_view name) const;
  bool empty() const { return colors_.empty() && floats_.empty(); }
  void Clear();

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace unpark
