#pragma once

// Turns the interface the scene holds (see UiTree) into draw items, in drawing order:
// every image as a rounded rectangle in its colour, shaped by its sprite's look (an image
// without a sprite is a plain rectangle), cut to its fill amount from the left; every
// text as one centred line of bold letters at its font size. Screen-space canvases come
// out in pixels; world-space canvases at their world corners, with their letters made at
// the size the camera shows them. A sprite no look names is drawn as a rounded rectangle.
// The images on a control held down are drawn darker, pressed; those on a button that
// cannot be pressed now, greyed and faded. A top layer, when set,
// comes last, over the whole interface (the window's advert).

#include <functional>
#include <map>
#include <string>

#include "platform/gl/ui_draw_list.h"
#include "platform/render/sprite_look.h"

namespace unpark {

class Camera;
class GameObject;
class Scene;
struct UiElement;

class UiPainter {
 public:
  using Looks = std::map<std::string, SpriteLook, std::less<>>;
  using TopLayer = std::function<void(UiDrawList&)>;

  void SetLooks(Looks looks) { looks_ = std::move(looks); }
  void SetTopLayer(TopLayer paint) { top_ = std::move(paint); }
  // How wide a line comes out (text, pixel height, bold). With it, a line wider than its
  // box is made smaller until it fits, so no text runs out of its box; without it lines
  // keep their font size.
  using Measure = std::function<float(const std::string&, float, bool)>;
  void SetMeasure(Measure measure) { measure_ = std::move(measure); }
  // `camera` may be null: then world-space canvases are left out. `pressed` (may be null)
  // is the control a finger holds down.
  void Paint(const Scene& scene, const Camera* camera, const GameObject* pressed,
             UiDrawList& out) const;

 private:
  const SpriteLook& LookOf(const std::string& sprite) const;
  void PaintImage(const UiElement& element, const Camera* camera, bool pressed,
                  UiDrawList& out) const;
  void PaintText(const UiElement& element, const Camera* camera, UiDrawList& out) const;

  void AddLine(const UiElement& element, const Camera* camera, std::string text, Vec2 center,
               float height, Color color, UiDrawList& out) const;
  // Shrinks `line.pixelHeight` until the line is no wider than `box` pixels.
  void Fit(UiDrawText& line, float box) const;

  Looks looks_;
  TopLayer top_;
  Measure measure_;
};

}  // namespace unpark
