#pragma once

// A picture filling its element's rectangle: a sprite by name (empty: a plain rectangle of
// its colour), tinted by its colour, and filled to `fillAmount` (0 shows nothing, 1 all of
// it) for the drawer.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/ui/graphic.h"

namespace unpark {

class Image final : public ComponentOf<Image>, public Graphic {
 public:
  static const ComponentFields& Fields();

  std::string sprite;
  float fillAmount = 1.0f;

  GameObject& targetObject() override { return gameObject(); }
  void SetFillAmount(float amount);
};

}  // namespace unpark
