#pragma once

// What the booster buttons show besides their icons: each booster's count on a badge,
// and under the obstacle remover a gauge that fills while the obstacles are away (it is
// up only then). It reads the level controller's counts and gauge every frame, so a
// purchase, a reward or a use shows on the very frame it happens.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class GameObject;
class Image;
class Text;

class BoosterBadges final : public ComponentOf<BoosterBadges> {
 public:
  static const ComponentFields& Fields();

  // Scene data, each may be left out.
  Text* Hurdle_Count_Text = nullptr;
  Text* Hammer_Count_Text = nullptr;
  GameObject* Hurdle_Gauge = nullptr;  // shown while the gauge fills
  Image* Hurdle_Gauge_Fill = nullptr;  // filled as far as the gauge is

  void Update() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
