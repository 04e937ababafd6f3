#pragma once

// Commits the preference store at the end of every frame, so whatever a frame wrote is in
// storage before the next frame begins.

#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_system.h"

namespace unpark {

class PreferenceCommitSystem final : public SceneSystem {
 public:
  explicit PreferenceCommitSystem(PreferenceStore& store) : store_(store) {}
  void EndOfFrame(Scene&) override { store_.CommitFrame(); }

 private:
  PreferenceStore& store_;
};

}  // namespace unpark
