#pragma once

// The start panel over the field: shown after the camera's start-up zoom and faded out
// when play begins. For now it only sizes nothing and records what the field asks of it;
// the title, the pulsing tap-to-play text and the canvas sizing come with the panels.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class CanvasGroup;
struct Level;

class EnvironmentStartPanel final : public ComponentOf<EnvironmentStartPanel> {
 public:
  static const ComponentFields& Fields();
  // Scene data: the panel canvas's alpha group.
  CanvasGroup* startCanvasGroup = nullptr;

  // Prepares the panel for `level`, fully opaque.
  void Init(const Level& level);
  // Takes over another instance's panel state (the alpha of its canvas group).
  void Init(const EnvironmentStartPanel& other);
  void ShowStartPanel();

  void RemapReferences(const CloneMap& map) override;

  // What the field has asked so far, for the panel's callers to check.
  int InitCount() const { return init_count_; }
  Vec2Int LastInitSize() const { return last_init_size_; }
  int ShowCount() const { return show_count_; }
  int CopyCount() const { return copy_count_; }

 private:
  int init_count_ = 0;
  Vec2Int last_init_size_{0, 0};
  int show_count_ = 0;
  int copy_count_ = 0;
};

}  // namespace unpark
