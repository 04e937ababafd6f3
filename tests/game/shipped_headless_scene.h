#pragma once

// A headless scene built from the shipped assets, for tests that need the real templates
// and physics. Each build starts from the defaults: the settings live in the scene.

#include <string>

#include "support/headless_scene.h"

namespace unpark {

inline HeadlessSceneBuild BuildShippedHeadlessScene() {
  return HeadlessScene::Build(UNPARK_DEFAULT_ASSETS);
}

// The first problem of a failed build, for an assertion message.
inline std::string FirstProblem(const HeadlessSceneBuild& build) {
  return build.errors.empty() ? "" : build.errors[0].Format();
}

}  // namespace unpark
