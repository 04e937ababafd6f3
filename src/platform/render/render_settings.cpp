/*
 * Finds or creates a scene's single settings object and keeps its refresh count in range, so 9 is
 * stored as 4.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <memory>

#include "platform/scene/scene.h"

namespace unpark {

RenderSettings& RenderSettings::Of(Scene& scene) {
  if (auto* settings = scene.FindService<RenderSettings>()) return *settings;
  return scene.AddService(std::make_unique<RenderSettings>());
}

void RenderSettings::SetVSyncCount(int count) {
  v_sync_count_ = std::clamp(count, 0, 4);
}

}  // namespace unpark
