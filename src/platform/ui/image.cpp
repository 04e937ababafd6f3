/*
 * Keeps an image's fill within 0 to 1 and lists the fields that scene data can set.
 */
#include "platform/ui/image.h"

#include <algorithm>

namespace unpark {

void Image::SetFillAmount(float amount) {
  // An easing that overshoots to 1.2 is stored as 1.
  fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// ---- Scene data ----

const ComponentFields& Image::Fields() {
  // Lambdas set the colour and raycastTarget because Graphic declares them, not Image.
  static const ComponentFields fields{
      field::Text("sprite", &Image::sprite).NameIn(NameList::Sprite),
      field::Colour<Image>("color", [](Image& image, const Color& c) { image.color = c; }),
      field::Number("fillAmount", &Image::SetFillAmount)
          .Must([](float amount) { return amount >= 0.0f && amount <= 1.0f; },
                "a fill amount is 0 to 1"),
      field::Flag<Image>("raycastTarget",
                         [](Image& image, const bool& on) { image.raycastTarget = on; }),
  };
  return fields;
}

}  // namespace unpark
