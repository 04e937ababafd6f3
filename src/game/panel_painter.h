#pragma once

// Draws the interface panels the scene has, as the panel layout describes them, and
// finds the button under a finger. A panel shows while its object is active, faded by
// the canvas groups on it and above it; its buttons take touches only while it is
// fully shown, so a panel fading out cannot be pressed twice.
//
// As a scene system its draw step fills the renderer's overlay, so it must be added
// before the renderer.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/types.h"
#include "game/panel_layout.h"
#include "platform/scene/scene_system.h"

namespace unpark {

class GameObject;
class Scene;
class UiDrawList;

class PanelPainter final : public SceneSystem {
 public:
  using Values = std::function<std::map<std::string, std::string>()>;

  // Paths that name no object are reported in `errors`; their panels are left out.
  PanelPainter(Scene& scene, std::vector<PanelLook> looks, UiDrawList& target, Values values,
               std::vector<AssetProblem>& errors);

  void SetScreenSize(Vec2Int size) { screen_ = size; }
  // The button drawn under `point` (pixels from the bottom-left) that would take a press
  // now, or null.
  GameObject* ButtonAt(Vec2 point) const;
  // The button held down, drawn pressed.
  void SetPressed(const GameObject* button) { pressed_ = button; }

  void Draw(Scene& scene) override;

  // "{level}" and the like replaced by `values`.
  static std::string Fill(const std::string& text,
                          const std::map<std::string, std::string>& values);

 private:
  struct Element {
    PanelElement look;
    GameObject* button = nullptr;
    GameObject* shownWith = nullptr;
  };
  struct Panel {
    GameObject* object = nullptr;
    std::vector<Element> elements;
  };
  static float Alpha(const GameObject& object);
  bool Shown(const Element& element) const;
  // The screen width, or on a screen wider than 9 : 16 the width such a screen of the same
  // height would have: what the layout's sizes are fractions of.
  float Unit() const;
  std::pair<Vec2, Vec2> RectOf(const PanelElement& look) const;

  std::vector<Panel> panels_;
  UiDrawList& target_;
  Values values_;
  Vec2Int screen_{540, 960};
  const GameObject* pressed_ = nullptr;
};

}  // namespace unpark
