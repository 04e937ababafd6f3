#pragma once

// A shared material: a shader name and its named values. Many renderers may share one
// material; writing it changes them all (use a MaterialPropertyBlock for one object).

#include <memory>
#include <string>

#include "platform/render/material_property_block.h"

namespace unpark {

class Material {
 public:
  explicit Material(std::string name = "", std::string shader = "lit")
      : name_(std::move(name)), shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  const std::string& shader() const { return shader_; }
  MaterialPropertyBlock& values() { return values_; }
  const MaterialPropertyBlock& values() const { return values_; }
  void SetColor(std::string_view property, Color value) { values_.SetColor(property, value); }
  void SetFloat(std::string_view property, float value) { values_.SetFloat(property, value); }

 private:
  std::string name_;
  std::string shader_;
  MaterialPropertyBlock values_;
};

}  // namespace unpark
