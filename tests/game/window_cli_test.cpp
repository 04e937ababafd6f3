// The executable's window options, run the way a developer or CI would.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/gl/png_file.h"
#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

using test_support::RunResult;

// Runs the built executable as a separate process, so the tests see just what a shell would: the
// exit code and the printed text. Each test gets its own temporary folder with a data directory
// and a small script.
class WindowCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random part separates the tests of one process, which share a process id.
    dir_ = fs::temp_directory_path() / ("unpark_window_cli_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "data");
    // The last command prints the state as JSON, which is how a test can tell from the output that
    // play was pressed.
    std::ofstream(dir_ / "play.txt") << "press play\nwait 1\nstate\n";
  }
  void TearDown() override {
    // With an error code the removal reports failure quietly instead of throwing, so leftover
    // files cannot fail a test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Merges the error stream into the captured output, where the tests search for messages.
  static RunResult Shell(const std::string& command) {
    return test_support::RunShellCommand(command + " 2>&1");
  }

  // `binary` with a data folder of its own; `environment` goes before it, e.g.
  // "SDL_VIDEODRIVER=dummy".
  RunResult Run(const std::string& arguments, const std::string& environment = "",
                const fs::path& binary = UNPARK_BINARY) const {
    // Variables written before the command apply to that process alone. The null driver lets
    // OpenAL Soft run without a sound device. The arguments are pasted in unquoted, so callers
    // must quote any path they pass.
    return Shell("ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 " + environment + " '" + binary.string() +
                 "' --data-dir '" + (dir_ / "data").string() + "' " + arguments);
  }

  fs::path dir_;
};

TEST_F(WindowCliTest, AScreenshotHasTheAskedSizeAndAPicture) {
  const fs::path shot = dir_ / "shot.png";
  const RunResult run = Run("--screenshot '" + shot.string() + "' --size 300x500 --script '" +
                                (dir_ / "play.txt").string() + "'",
                            "SDL_VIDEODRIVER=offscreen");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Pixels image = PngFile::Read(shot);
  ASSERT_EQ(image.size, Vec2Int(300, 500)) << run.output;
  // Not a cleared screen: the middle (the lot) and the top (the HUD) differ.
  const Color middle = image.At(150, 250), top = image.At(150, 480);
  // Rows are counted from the bottom, so 480 of 500 is 20 rows below the top edge.
  EXPECT_NE(middle, top);
  EXPECT_NE(run.output.find("\"startStage\":false"), std::string::npos) << "the script ran";
}

TEST_F(WindowCliTest, BadWindowArgumentsAreRefused) {
  // Each text misses WxH in its own way: no height, a zero width, a third number, no numbers, a
  // negative width.
  for (const char* size : {"540", "0x960", "540x960x2", "wide", "-5x10"}) {
    const RunResult run = Run(std::string("--screenshot x.png --size ") + size);
    EXPECT_EQ(run.exitCode, 2) << size << ": " << run.output;
    EXPECT_NE(run.output.find("WxH"), std::string::npos) << size;
  }
  const RunResult headless = Run("--headless --screenshot x.png");
  EXPECT_EQ(headless.exitCode, 2) << headless.output;
  EXPECT_NE(headless.output.find("--headless"), std::string::npos) << headless.output;
  const RunResult unwritable =
      Run("--screenshot '" + (dir_ / "no" / "such" / "x.png").string() + "'",
          "SDL_VIDEODRIVER=offscreen");
  // The arguments are well formed here and the failure comes while running, so the code is 1 and
  // not the 2 of a refused command line.
  EXPECT_EQ(unwritable.exitCode, 1) << unwritable.output;
  EXPECT_NE(unwritable.output.find("cannot write"), std::string::npos) << unwritable.output;
}

TEST_F(WindowCliTest, WithoutADisplayItSaysSoAndPlaysHeadless) {
  // SDL's dummy driver plays the part of a machine without a display.
  const RunResult run =
      Run("--script '" + (dir_ / "play.txt").string() + "'", "SDL_VIDEODRIVER=dummy");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("playing the headless demo instead"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"startStage\":false"), std::string::npos)
      << "the script ran headless";
  // A screenshot needs a window, so there it is an error, not a fallback.
  const RunResult shot =
      Run("--screenshot '" + (dir_ / "x.png").string() + "'", "SDL_VIDEODRIVER=dummy");
  EXPECT_EQ(shot.exitCode, 1) << shot.output;
}

// Without a window manager nothing grants a full-screen request, and the window keeps its
// size; the game must go on framing that size, not the one it asked for.
TEST_F(WindowCliTest, AFullScreenSwitchNobodyGrantsKeepsTheFrameOnTheWindow) {
  if (Shell("command -v Xvfb && command -v xdotool").exitCode != 0)
    GTEST_SKIP() << "needs Xvfb and xdotool";
  const std::string display = ":" + std::to_string(200 + ::getpid() % 500);
  const RunResult server =
      Shell("Xvfb " + display + " -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & echo $!");
  const std::string server_pid = server.output.substr(0, server.output.find('\n'));
  std::ofstream(dir_ / "wait.txt") << "wait 1\nstate\nwait 4\nstate\n";
  const std::string key = "(DISPLAY=" + display +
                          " xdotool search --sync --name Unpark windowfocus --sync key F11 "
                          ">/dev/null 2>&1 &) && sleep 1 && ";
  // SDL's X11 driver leaves a block of libdbus behind at exit, which a sanitized build
  // would report; this run is about the frame, the offscreen runs watch for leaks.
  const RunResult run = Shell(
      key + "ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + display +
      " SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null '" + std::string(UNPARK_BINARY) + "' --data-dir '" +
      (dir_ / "data").string() + "' --script '" + (dir_ / "wait.txt").string() + "'");
  Shell("kill " + server_pid);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::size_t last = run.output.rfind("STATE ");
  ASSERT_NE(last, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"screen\":[540,960]", last), std::string::npos) << run.output;
}

TEST_F(WindowCliTest, AnInstalledCopyReadsTheAssetsInstalledBesideIt) {
  const fs::path installed = dir_ / "prefix";
  fs::create_directories(installed / "bin");
  fs::copy_file(UNPARK_BINARY, installed / "bin" / "unpark");
  fs::create_directories(installed / "share" / "unpark");
  fs::copy(UNPARK_DEFAULT_ASSETS, installed / "share" / "unpark" / "assets",
           fs::copy_options::recursive);
  // The scene file is the mark of an assets folder; the source tree's copy must not be used.
  std::ofstream(installed / "share" / "unpark" / "assets" / "ui" / "sprites.json") << "{ broken";
  // Sprite looks are damaged only in the installed copy, so an error naming that file shows which
  // assets were read; the source tree's copy would have loaded.
  const RunResult broken = Run("--screenshot '" + (dir_ / "x.png").string() + "'",
                               "SDL_VIDEODRIVER=offscreen", installed / "bin" / "unpark");
  EXPECT_EQ(broken.exitCode, 2) << broken.output;
  EXPECT_NE(broken.output.find("ui/sprites.json"), std::string::npos)
      << "the installed assets were read";
}

TEST_F(WindowCliTest, AMissingFontIsAnAssetErrorNamingTheFile) {
  const fs::path assets = dir_ / "assets";
  fs::copy(UNPARK_DEFAULT_ASSETS, assets, fs::copy_options::recursive);
  fs::remove(assets / "fonts" / "DejaVuSans-Bold.ttf");
  const RunResult run =
      Run("--assets '" + assets.string() + "' --screenshot '" + (dir_ / "x.png").string() + "'",
          "SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("fonts/DejaVuSans-Bold.ttf"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace unpark
