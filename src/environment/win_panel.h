#pragma once

// The win panel laid over the field when a level is won. For now it records what the
// field and the level flow ask of it; the headline, coin counter and buttons come with
// the panels.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class CanvasGroup;
struct Level;

class EnvironmentWinPanel final : public ComponentOf<EnvironmentWinPanel> {
 public:
  static const ComponentFields& Fields();
  // Scene data: the panel canvas's alpha group.
  CanvasGroup* winCanvasGroup = nullptr;

  void Show(const Level& level);
  void HideWinCanvas();
  // Takes over another instance's panel state (the alpha of its canvas group).
  void Init(const EnvironmentWinPanel& other);

  void RemapReferences(const CloneMap& map) override;

  // Whether the panel is up over the field.
  bool IsShown() const { return shown_; }
  int ShowCount() const { return show_count_; }
  Vec2Int LastShowSize() const { return last_show_size_; }
  int HideCount() const { return hide_count_; }
  int CopyCount() const { return copy_count_; }

 private:
  bool shown_ = false;
  int show_count_ = 0;
  Vec2Int last_show_size_{0, 0};
  int hide_count_ = 0;
  int copy_count_ = 0;
};

}  // namespace unpark
