#pragma once

// Process-wide drawing settings, held as a scene service: how many display refreshes
// each frame waits for, and whether the render pipeline draws shadows.

namespace unpark {

class Scene;

class RenderSettings {
 public:
  virtual ~RenderSettings() = default;

  // The scene's settings, added on first use.
  static RenderSettings& Of(Scene& scene);

  // 0 presents frames as fast as they come; n waits for n display refreshes.
  int vSyncCount() const { return v_sync_count_; }
  // Counts outside 0..4 are clamped into it.
  void SetVSyncCount(int count);

  bool shadowsEnabled() const { return shadows_enabled_; }
  void SetShadowsEnabled(bool enabled) { shadows_enabled_ = enabled; }

 private:
  int v_sync_count_ = 0;
  bool shadows_enabled_ = true;
};

}  // namespace unpark
