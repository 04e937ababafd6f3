/*
 * Checks where a logged line ends up: on stderr, in an added log file and in a LogCapture. The
 * console mode and the log files are set through Debug's static functions, so they would carry
 * over from test to test if the fixture did not reset them. The same three lines, one per level,
 * feed both the console test and the file test.
 */
#include "platform/log/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace unpark {
namespace {

namespace fs = std::filesystem;

class DebugLogTest : public ::testing::Test {
 protected:
  // Log files are released before the path is deleted. The path may hold a file, a folder or
  // nothing, and the error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    Debug::RemoveLogFiles();
    Debug::SetConsoleLines(Debug::ConsoleLines::kWarningsAndErrors);
    std::error_code ignored;
    fs::remove_all(file_, ignored);
  }

  static void WriteOneOfEach() {
    Debug::Log("FINISH");
    Debug::LogWarning("[Prefs]: moved aside");
    Debug::LogError("[GameSettings]: Unknown setting key!");
  }

  // What the console shows of one line of each level.
  static std::string ConsoleOf(Debug::ConsoleLines lines) {
    Debug::SetConsoleLines(lines);
    ::testing::internal::CaptureStderr();
    WriteOneOfEach();
    return ::testing::internal::GetCapturedStderr();
  }

  fs::path file_ =
      fs::temp_directory_path() / ("unpark_debug_log_" + std::to_string(::getpid()) + ".log");
};

TEST_F(DebugLogTest, TheConsoleShowsWarningsAndErrorsUnlessVerbose) {
  const std::string problems =
      "warning: [Prefs]: moved aside\nerror: [GameSettings]: Unknown setting key!\n";
  EXPECT_EQ(ConsoleOf(Debug::ConsoleLines::kWarningsAndErrors), problems);
  EXPECT_EQ(ConsoleOf(Debug::ConsoleLines::kAll), "FINISH\n" + problems);
  EXPECT_EQ(ConsoleOf(Debug::ConsoleLines::kNone), "");
}

TEST_F(DebugLogTest, AFileGetsEveryLineWithItsTimeAndLevelWhileCapturesSeeTheText) {
  // The pattern below has to match the whole text, so this line must be gone by then: adding a log
  // file starts it afresh.
  std::ofstream(file_) << "a line from the previous run\n";
  ASSERT_TRUE(Debug::AddLogFile(file_.string()));
  Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
  LogCapture capture;
  WriteOneOfEach();
  // Detached before the read and before the next line, which the capture must still receive but
  // the file must not.
  Debug::RemoveLogFiles();
  Debug::Log("after the file is gone");

  std::ostringstream text;
  text << std::ifstream(file_).rdbuf();
  const std::string time = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] )";
  EXPECT_TRUE(
      std::regex_match(text.str(), std::regex(time + R"(\[info\] FINISH\n)" + time +
                                              R"(\[warning\] \[Prefs\]: moved aside\n)" + time +
                                              R"(\[error\] \[GameSettings\]: )"
                                              R"(Unknown setting key!\n)")))
      << text.str();
  EXPECT_EQ(capture.Lines(),
            (std::vector<LogLine>{{LogLevel::kInfo, "FINISH"},
                                  {LogLevel::kWarning, "[Prefs]: moved aside"},
                                  {LogLevel::kError, "[GameSettings]: Unknown setting key!"},
                                  {LogLevel::kInfo, "after the file is gone"}}));
}

TEST(LogCaptureTest, KeptToFragmentsItHoldsOneLineForEachWhateverIsWritten) {
  LogCapture capture;
  Debug::Log("Level Started4");
  Debug::Log("noise");
  // Applies to lines already held as well: of the two above, "noise" is dropped.
  capture.KeepOnlyMatching({"FINISH", "Level"});
  EXPECT_EQ(capture.Lines(), (std::vector<LogLine>{{LogLevel::kInfo, "Level Started4"}}));
  // 30,000 lines come in, yet two are held at the end, one per fragment. FINISH occurs only in the
  // error lines, which contain both fragments.
  for (int i = 0; i < 10'000; ++i) {
    Debug::Log("noise " + std::to_string(i));
    Debug::Log("Level Clear" + std::to_string(i));
    Debug::LogError("FINISH and Level " + std::to_string(i));
  }
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_TRUE(capture.ContainsFragment("FINISH"));
  capture.Clear();
  Debug::Log("FINISH again");
  EXPECT_TRUE(capture.ContainsFragment("FINISH")) << "a cleared capture takes lines anew";
  EXPECT_FALSE(capture.ContainsFragment("Level"));
  // An empty list matches nothing rather than everything, and the line held so far goes too.
  capture.KeepOnlyMatching({});
  Debug::Log("FINISH");
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(DebugLogTest, AFileThatCannotBeOpenedIsRefused) {
  fs::create_directories(file_);
  EXPECT_FALSE(Debug::AddLogFile(file_.string())) << "a folder is no log file";
}

}  // namespace
}  // namespace unpark
