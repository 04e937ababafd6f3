#pragma once

// The screen the interface is laid out on, a scene service: its size in pixels and its
// safe area (the part no notch or rounded corner covers), both with the origin at the
// bottom-left corner. A window backend keeps it up to date; headless it is whatever was
// set, 1080 × 1920 with no unsafe part unless told otherwise.

#include "core/types.h"
#include "platform/ui/ui_rect.h"

namespace unpark {

class Scene;

class Screen {
 public:
  static constexpr Vec2 kDefaultSize{1080.0f, 1920.0f};

  // The screen of `scene`, or null when it has none.
  static Screen* Of(const Scene& scene);
  // Adds a screen to `scene` (once; a second call returns the first).
  static Screen& AddTo(Scene& scene);

  Vec2 size() const { return size_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  const UiRect& safeArea() const { return safeArea_; }

  // A new size makes the whole screen safe again; set the safe area after it.
  void SetSize(Vec2 size);
  // Kept within the screen.
  void SetSafeArea(UiRect area);

 private:
  Vec2 size_ = kDefaultSize;
  UiRect safeArea_{{0.0f, 0.0f}, kDefaultSize};
};

}  // namespace unpark
