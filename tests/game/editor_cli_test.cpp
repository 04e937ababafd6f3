// The editor's command line: what it refuses, and that a refused start loses no file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

// Runs the real binary once for each bad command line and checks the exit code and the reason
// given. One scratch folder serves all cases, so the file checks after the loop cover every start
// together.
TEST(EditorCliTest, BadSizesFilesAndMixedModesAreRefusedWithTheReasonAndLoseNothing) {
  const fs::path dir =
      fs::temp_directory_path() / ("unpark_editor_cli_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path broken = dir / "broken.json";
  // The text stops inside an array, so it cannot parse as JSON, and it is kept to compare with the
  // file afterwards.
  const std::string broken_text = "{\"size\": [3";
  std::ofstream(broken) << broken_text;
  const std::string fresh = (dir / "new.json").string();
  struct Case {
    std::string arguments;
    std::string says;
  };
  const Case cases[] = {
      {"--editor " + fresh + " --lot 6by6", "--lot takes WxH in cells"},
      {"--lot 6x6", "add --editor"},
      {"--editor " + fresh + " --lot 200x3", "--lot: /size: a lot is 1 to 100 cells"},
      {"--editor " + broken.string(), "invalid JSON"},
      {"--editor " + fresh + " --headless", "--editor runs in a window alone"},
  };
  for (const Case& c : cases) {
    // The null audio driver and offscreen video driver let the binary start without sound hardware
    // or a display. Error output is merged into standard output so that the captured text holds
    // the reason.
    const test_support::RunResult run = test_support::RunShellCommand(
        "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '" UNPARK_BINARY "' " + c.arguments +
        " 2>&1");
    EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
  }
  std::stringstream kept;
  kept << std::ifstream(broken).rdbuf();
  EXPECT_EQ(kept.str(), broken_text);
  // Three of the refused starts named this path, and none may leave a file there.
  EXPECT_FALSE(fs::exists(fresh));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace unpark
