/*
 * Lists the fields scene data can set on a text, in one table built on first use.
 */
#include "platform/ui/text.h"

namespace unpark {

const ComponentFields& Text::Fields() {
  // Colour and raycastTarget are declared in Graphic, hence the lambdas.
  static const ComponentFields fields{
      field::Text("text", &Text::text),
      field::Int("fontSize", &Text::fontSize)
          .Must([](int size) { return size > 0; }, "a font size is above 0"),
      field::Colour<Text>("color", [](Text& target, const Color& c) { target.color = c; }),
      field::Flag<Text>("raycastTarget",
                        [](Text& target, const bool& on) { target.raycastTarget = on; }),
  };
  return fields;
}

}  // namespace unpark
