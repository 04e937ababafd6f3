#pragma once

// The panel a button opens, on the button's own object: the scene's "openPanel" action
// shows it.

#include "platform/scene/clone_map.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class GameObject;

class PanelTarget final : public ComponentOf<PanelTarget> {
 public:
  static const ComponentFields& Fields() {
    static const ComponentFields fields{
        field::Reference("panel", &PanelTarget::panel).Required(),
    };
    return fields;
  }

  GameObject* panel = nullptr;

  void RemapReferences(const CloneMap& map) override { map.Remap(panel); }
};

}  // namespace unpark
