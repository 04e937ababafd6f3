#pragma once

// What the interface draws over the world in one frame, in order: flat rounded rectangles
// and single lines of text. An item lies either on the screen, in pixels from the
// bottom-left corner, or in the world (a world-space canvas), where the camera projects
// it like any mesh. Whoever lays out the interface fills the list before the draw step;
// the renderer empties it after drawing.

#include <array>
#include <string>
#include <vector>

#include "core/types.h"

namespace unpark {

struct UiDrawRect {
  Vec2 min{0.0f};  // pixels on the screen; for a world item, in its own flat units
  Vec2 max{0.0f};
  Color color = Color::White();
  float cornerRadius = 0.0f;  // in the units of `min` and `max`
  float depth = 0.0f;         // the depth buffer's -1..1, for screen items drawn into the world
  bool world = false;
  // Bottom-left, bottom-right, top-right, top-left, in world units (world items).
  std::array<Vec3, 4> corners{};
};

struct UiDrawText {
  std::string text;  // UTF-8, one line
  Vec2 center{0.0f};
  float pixelHeight = 16.0f;  // the font's size in pixels, as the letters are made
  Color color = Color::White();
  bool bold = false;
  float depth = 0.0f;  // as for a rectangle
  bool world = false;
  // For a world item: its centre and the world step of one of its texture's pixels
  // rightwards and upwards along the letters.
  Vec3 worldCenter{0.0f};
  Vec3 worldRight{0.0f};
  Vec3 worldUp{0.0f};
  // Pixels across the letters as made, fitted to `boxWidth`, the width of the text's own
  // box in the same pixels (0 when no font measured it).
  float width = 0.0f;
  float boxWidth = 0.0f;
};

struct UiItem {
  enum class Kind { kRect, kText } kind = Kind::kRect;
  UiDrawRect rect;
  UiDrawText text;
};

class UiDrawList {
 public:
  void Add(const UiDrawRect& rect) { items_.push_back({UiItem::Kind::kRect, rect, {}}); }
  void Add(UiDrawText text) { items_.push_back({UiItem::Kind::kText, {}, std::move(text)}); }
  const std::vector<UiItem>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<UiItem> items_;
};

}  // namespace unpark
