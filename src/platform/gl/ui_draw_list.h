#pragma once

// What the interface draws over the world in one frame, in order, in screen pixels from
// the bottom-left corner: flat rounded rectangles and single lines of text. Whoever lays
// out the panels fills it before the draw step; the renderer empties it after drawing.

#include <string>
#include <vector>

#include "core/types.h"

namespace unpark {

struct UiRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Color color = Color::White();
  float cornerRadius = 0.0f;  // pixels
  float depth = 0.0f;         // the depth buffer's -1..1, for items drawn into the world
};

struct UiText {
  std::string text;  // UTF-8, one line
  Vec2 center{0.0f};
  float pixelHeight = 16.0f;  // the font's size in pixels
  Color color = Color::White();
  bool bold = false;
  float depth = 0.0f;  // as for a rectangle
};

struct UiItem {
  enum class Kind { kRect, kText } kind = Kind::kRect;
  UiRect rect;
  UiText text;
};

class UiDrawList {
 public:
  void Add(const UiRect& rect) { items_.push_back({UiItem::Kind::kRect, rect, {}}); }
  void Add(UiText text) { items_.push_back({UiItem::Kind::kText, {}, std::move(text)}); }
  const std::vector<UiItem>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<UiItem> items_;
};

}  // namespace unpark
