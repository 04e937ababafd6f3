#include "environment/win_panel.h"

#include "level/level.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"

namespace unpark {

void EnvironmentWinPanel::Show(const Level& level) {
  ++show_count_;
  shown_ = true;
  last_show_size_ = level.Size();
  if (winCanvasGroup) scene().tweens().Fade(*winCanvasGroup, 1.0f, 0.5f).SetEase(Ease::Linear);
}

void EnvironmentWinPanel::HideWinCanvas() {
  ++hide_count_;
  shown_ = false;
  if (winCanvasGroup) scene().tweens().Fade(*winCanvasGroup, 0.0f, 0.5f).SetEase(Ease::Linear);
}

void EnvironmentWinPanel::Init(const EnvironmentWinPanel& other) {
  ++copy_count_;
  if (winCanvasGroup && other.winCanvasGroup) {
    winCanvasGroup->SetAlpha(other.winCanvasGroup->alpha());
  }
}

void EnvironmentWinPanel::RemapReferences(const CloneMap& map) {
  map.Remap(winCanvasGroup);
}

// ---- Scene data ----

const ComponentFields& EnvironmentWinPanel::Fields() {
  static const ComponentFields fields{
      field::Reference("winCanvasGroup", &EnvironmentWinPanel::winCanvasGroup),
  };
  return fields;
}

}  // namespace unpark
