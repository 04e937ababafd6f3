#pragma once

// A headless scene built from the shipped assets, for tests that need the real templates
// and physics: the settings start from their defaults and the sound log is empty.

#include <string>

#include "audio/game_audio_controller.h"
#include "flow/game_settings_prefs.h"
#include "support/headless_scene.h"

namespace unpark {

inline HeadlessSceneBuild BuildShippedHeadlessScene() {
  GameSettingsPrefs::Unbind();
  GameAudioController::ClearCalls();
  return HeadlessScene::Build(UNPARK_DEFAULT_ASSETS);
}

// The first problem of a failed build, for an assertion message.
inline std::string FirstProblem(const HeadlessSceneBuild& build) {
  return build.errors.empty() ? "" : build.errors[0].Format();
}

}  // namespace unpark
