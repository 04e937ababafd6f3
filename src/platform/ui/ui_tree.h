#pragma once

// The interface as a drawer (or a hit test) sees it: every element of every enabled
// canvas that is active in the scene, in drawing order (later on top). Screen-space
// canvases go by `sortingOrder`, then scene order; within a canvas the tree goes depth
// first, a parent before its children. World-space canvases come first: they lie in the
// world, under every screen-space one.
//
// This is all a drawer needs to read: the tree (each element's object, its canvas and
// its depth below the canvas), each element's rectangle, its colour with the alpha of its
// canvas groups already multiplied in, and its sprite, fill, text and font size. For a
// world-space canvas, `worldCorners` place the rectangle in the world.

#include <array>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/ui/ui_rect.h"

namespace unpark {

class Canvas;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;

struct UiElement {
  const GameObject* object = nullptr;
  const Canvas* canvas = nullptr;
  const RectTransform* rect = nullptr;
  int depth = 0;  // 0 for the canvas's own object
  bool worldSpace = false;
  // In screen pixels (bottom-left origin) for a screen-space canvas; in canvas units for a
  // world-space one.
  UiRect screenRect;
  // Bottom-left, bottom-right, top-right, top-left, in world units (world-space only).
  std::array<Vec3, 4> worldCorners{};
  // The image and text on the element's object, if any.
  const Image* image = nullptr;
  const Text* text = nullptr;
  // The colour to draw the image (or else the text) in, with the canvas groups' alpha.
  Color color = Color::White();
  // Whether the element stops touches (a raycast target, not below a group that lets
  // touches through).
  bool blocksTouches = false;
};

class UiTree {
 public:
  static std::vector<UiElement> Collect(const Scene& scene);
  // The last element in drawing order on a screen-space canvas that takes a touch at
  // `screen` (pixels); null when the touch reaches the world.
  static const GameObject* HitTest(const Scene& scene, Vec2 screen);
};

}  // namespace unpark
