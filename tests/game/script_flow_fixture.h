#pragma once

// The shipped game scene over progress kept in memory, played by script lines through the
// script runner, as a player's script would.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "game/game_scene.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark {

class ScriptFlowTest : public ::testing::Test {
 protected:
  // Builds the scene over `prefs_`, with whatever progress the test saved there first.
  void BuildGame() {
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs_);
    ASSERT_TRUE(build_.ok());
    runner_ = std::make_unique<ScriptRunner>(game(), runnerLog_, out_);
  }

  GameScene& game() { return *build_.scene; }

  void Run(const std::string& text) {
    const auto parsed = ParseScript(text);
    ASSERT_TRUE(parsed.ok()) << parsed.errors.front().Format();
    const ScriptOutcome outcome = runner_->Run(parsed.commands);
    ASSERT_EQ(outcome.status, ScriptStatus::kFinished)
        << "line " << outcome.line << ": " << outcome.message;
  }

  MemoryPreferenceStore prefs_;
  GameSceneBuild build_;
  LogCapture log_;  // every line, for the test's own checks
  // The runner's own, which keeps only what the script's expects can still find.
  LogCapture runnerLog_;
  std::ostringstream out_;
  std::unique_ptr<ScriptRunner> runner_;
};

}  // namespace unpark
