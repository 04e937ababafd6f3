#pragma once

// Draws a mesh with a shared material plus the object's own shader values. Its
// on-screen visibility is worked out from the main camera's view frustum against the
// renderer's bounds (a local box, scaled and moved with the object).

#include <memory>
#include <string>

#include "core/types.h"
#include "platform/render/material.h"
#include "platform/render/material_property_block.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class MeshRenderer final : public ComponentOf<MeshRenderer> {
 public:
  static const ComponentFields& Fields();
  // The mesh by name ("box", "car_body", ...), resolved by the drawing backend.
  std::string mesh = "box";
  std::shared_ptr<Material> sharedMaterial;
  Vec3 boundsCenter{0.0f};
  Vec3 boundsSize{1.0f};

  // Copies the object's own values into `block` (cleared first).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block.CopyFrom(block_); }
  // Replaces the object's own values; other renderers are never touched.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_.CopyFrom(block); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // A value as drawn: the object's own value, else the shared material's.
  std::optional<Color> EffectiveColor(std::string_view property) const;
  std::optional<float> EffectiveFloat(std::string_view property) const;

  // True when the world bounds of an enabled renderer on an active object intersect the
  // main camera's frustum.
  bool isVisible() const;

  // World-space bounds.
  Vec3 worldCenter() const;
  Vec3 worldHalfExtents() const;

 protected:
  // Kept in the scene's list of its kind, which drawing walks every frame.
  void OnAttach() override;

 private:
  MaterialPropertyBlock block_;
};

}  // namespace unpark
