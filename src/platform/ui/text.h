#pragma once

// A line of text in its element's rectangle, at a font size in canvas units. A text takes
// no touches unless the scene says so.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/ui/graphic.h"

namespace unpark {

class Text final : public ComponentOf<Text>, public Graphic {
 public:
  static const ComponentFields& Fields();

  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 14;

  GameObject& targetObject() override { return gameObject(); }
};

}  // namespace unpark
