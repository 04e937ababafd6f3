#pragma once

// The game's debug log, on spdlog. The fixed lines the game writes ("FINISH", "enter",
// "[GameSettings]: Unknown setting key!") go through here exactly as written, with no
// prefix added to the message itself.
//
// Every line reaches the live captures. The console (standard error) shows warnings and
// errors unless told otherwise, so a player's terminal stays readable; the files added
// with `AddLogFile` get every line with its time and level.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace unpark {

enum class LogLevel { kInfo, kWarning, kError };

struct LogLine {
  LogLevel level = LogLevel::kInfo;
  std::string text;
  friend bool operator==(const LogLine&, const LogLine&) = default;
};

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
// An error-level line that tells of nothing wrong (an SDK reporting its start-up at error
// level, say): the captures and the log files get it at error level, while the console
// shows it as an information line, so only a verbose run prints it.
void LogErrorOffConsole(std::string_view message);

// The debug log's file in the game's data directory.
inline constexpr const char* kLogFileName = "debug.log";

enum class ConsoleLines {
  kNone,
  kWarningsAndErrors,  // the default; each prefixed "warning: " or "error: "
  kAll,                // information lines as written, for a verbose run
};
void SetConsoleLines(ConsoleLines lines);

// Adds a file, started afresh, that receives every line from now on as
// "[2025-01-31 18:04:05.123] [info] FINISH". Returns false when it cannot be opened.
bool AddLogFile(const std::string& path);
void RemoveLogFiles();
}  // namespace Debug

// Collects every line written while it lives, so a test can assert exact lines.
// Captures may nest; each sees the lines written during its own life.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // The number of lines whose text is exactly `text` (at any level).
  int Count(std::string_view text) const;
  int Count(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  // Lines containing `fragment` anywhere.
  bool ContainsFragment(std::string_view fragment) const;
  void Clear();
  // From now on (and among the lines held) keeps only what a search for one of
  // `fragments` can still find: a line that holds a fragment no kept line holds yet. A
  // long run then holds a handful of lines, not every line it wrote. No fragments, no lines.
  void KeepOnlyMatching(std::vector<std::string> fragments);

  void Append(LogLine line);

 private:
  // Under the lock: whether `line` is to be kept, marking the fragments it holds as held.
  bool Wanted(const LogLine& line);

  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  bool filtered_ = false;
  std::vector<std::string> fragments_;
  std::vector<bool> held_;  // per fragment: a kept line holds it
};

}  // namespace unpark
