#include "environment/start_panel.h"

#include "level/level.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"

namespace unpark {

void EnvironmentStartPanel::Init(const Level& level) {
  ++init_count_;
  last_init_size_ = level.Size();
  if (startCanvasGroup) startCanvasGroup->SetAlpha(1.0f);
}

void EnvironmentStartPanel::Init(const EnvironmentStartPanel& other) {
  ++copy_count_;
  if (startCanvasGroup && other.startCanvasGroup) {
    startCanvasGroup->SetAlpha(other.startCanvasGroup->alpha());
  }
}

void EnvironmentStartPanel::ShowStartPanel() {
  ++show_count_;
}

void EnvironmentStartPanel::RemapReferences(const CloneMap& map) {
  map.Remap(startCanvasGroup);
}

// ---- Scene data ----

const ComponentFields& EnvironmentStartPanel::Fields() {
  static const ComponentFields fields{
      field::Reference("startCanvasGroup", &EnvironmentStartPanel::startCanvasGroup),
  };
  return fields;
}

}  // namespace unpark
