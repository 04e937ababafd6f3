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
  // Writing a value that is already set allocates nothing, so per-frame writes are free.
  void SetColor(std::string_view name, Color value) { Put(colors_, name, value); }
  void SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
  std::optional<Color> GetColor(std::string_view name) const;
  std::optional<float> GetFloat(std::string_view name) const;
  bool empty() const { return colors_.empty() && floats_.empty(); }
  // Takes every value of `other`. When both hold the same names the values are written in
  // place, which allocates nothing: a renderer can take a car's values every frame.
  void CopyFrom(const MaterialPropertyBlock& other);
  void Clear();

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  template <class Map, class Value>
  static void Put(Map& map, std::string_view name, Value value) {
    if (const auto it = map.find(name); it != map.end()) {
      it->second = value;
    } else {
      map.emplace(std::string(name), value);
    }
  }

  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace unpark
