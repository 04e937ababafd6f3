#pragma once

// A full-screen test advert of the simulated ad network, drawn over everything the way a
// real network's advert covers the app: a dim backdrop, a card labelled as a test
// advertisement with its format and the seconds it has left, and a close box in the
// top-right corner of the safe area. While it shows, the window's touches are the
// advert's alone: a press that goes down and comes up on the close box closes it (a
// rewarded advert closed early grants nothing); any other press does nothing.

#include "core/types.h"
#include "platform/gl/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

namespace unpark {

class Scene;
class Screen;
class SimulatedAdNetwork;

class AdOverlay {
 public:
  // The colours a screenshot can look for.
  static constexpr Color kBackdrop{0.02f, 0.02f, 0.04f, 0.88f};
  static constexpr Color kLabel{1.0f, 0.78f, 0.1f, 1.0f};
  static constexpr Color kCloseBox{0.96f, 0.96f, 0.96f, 1.0f};

  // On the scene's screen, for the scene's ad network when it is the simulated one;
  // otherwise nothing ever shows.
  explicit AdOverlay(const Scene& scene);

  bool Showing() const;
  // Nothing while no advert shows.
  void Paint(UiDrawList& out) const;
  // Where the close box lies on the screen now.
  UiRect CloseBox() const;

  // The window's touches while an advert shows, in screen pixels. A press that ends on
  // the close box where it began asks for the advert to close (true); the game closes it.
  void PointerDown(Vec2 at);
  bool PointerUp(Vec2 at);

 private:
  SimulatedAdNetwork* network_ = nullptr;
  const Screen* screen_ = nullptr;
  bool pressingClose_ = false;  // went down on the close box
};

}  // namespace unpark
