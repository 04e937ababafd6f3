#pragma once

// What images and texts share: a colour whose alpha a fade tween drives, and whether the
// element takes touches (a raycast target stops a touch from reaching the field below,
// even without a button on it).

#include "core/types.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class Graphic : public AlphaTarget {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  float alpha() const override { return color.a; }
  void SetAlpha(float alpha) override;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  Graphic& operator=(const Graphic&) = default;
};

}  // namespace unpark
