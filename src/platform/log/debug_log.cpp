/*
 * Sends the game's log lines through spdlog to the live captures, the console and the added files.
 * One shared LogState holds these sinks and the loggers made from them; a change to the files or
 * the console setting takes effect only through Rebuild, which makes the loggers anew. A
 * LogCapture registers itself with the capture sink when made and leaves it when destroyed, and in
 * between the sink hands it lines through Append. Locks are taken from the sink inwards to the
 * capture, so code under a capture's lock must not log.
 */
#include "platform/log/debug_log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace unpark {
namespace {

// Levels above err, such as critical, count as errors, and those below warn as information.
LogLevel FromSpdlog(spdlog::level::level_enum level) {
  if (level >= spdlog::level::err) return LogLevel::kError;
  if (level == spdlog::level::warn) return LogLevel::kWarning;
  return LogLevel::kInfo;
}

// Hands every line to the live captures.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // The sink keeps a bare pointer and does not own the capture, which must call Remove before it
  // dies.
  void Add(LogCapture* capture) {
    std::lock_guard lock(captures_mutex_);
    captures_.push_back(capture);
  }
  void Remove(LogCapture* capture) {
    std::lock_guard lock(captures_mutex_);
    std::erase(captures_, capture);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    LogLine line{FromSpdlog(msg.level), std::string(msg.payload.begin(), msg.payload.end())};
    // Add and Remove do not pass through the base sink's own lock, so the list needs this one.
    // Holding it for the whole loop makes Remove wait until no capture is being written to.
    std::lock_guard lock(captures_mutex_);
    for (LogCapture* capture : captures_) capture->Append(line);
  }
  void flush_() override {}

 private:
  std::mutex captures_mutex_;
  std::vector<LogCapture*> captures_;
};

// Standard error, in the shape of the runner's own messages: "error: ...", "warning: ...",
// and information lines as written.
class ConsoleSink final : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const char* prefix = "";
    if (msg.level >= spdlog::level::err)
      prefix = "error: ";
    else if (msg.level == spdlog::level::warn)
      prefix = "warning: ";
    // The payload is not null-terminated, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(msg.payload.size()),
                 msg.payload.data());
  }
  void flush_() override { std::fflush(stderr); }
};

struct LogState {
  std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
  std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
  std::vector<spdlog::sink_ptr> files;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::logger> off_console;  // every sink but the console
  std::shared_ptr<spdlog::logger> console_only;
  Debug::ConsoleLines console_lines = Debug::ConsoleLines::kWarningsAndErrors;

  LogState() { Rebuild(); }
  void Rebuild() {
    std::vector<spdlog::sink_ptr> sinks{capture};
    if (console_lines != Debug::ConsoleLines::kNone) {
      // The level is set on the sink, not the logger, so the captures and files still get the
      // information lines.
      console->set_level(console_lines == Debug::ConsoleLines::kAll ? spdlog::level::trace
                                                                    : spdlog::level::warn);
      sinks.push_back(console);
    }
    sinks.insert(sinks.end(), files.begin(), files.end());
    logger = MakeLogger("unpark", sinks);
    // The first logger has its own copy of the list, so this changes only the second. With kNone
    // there is nothing to erase.
    std::erase(sinks, spdlog::sink_ptr(console));
    off_console = MakeLogger("unpark_off_console", sinks);
    console_only = MakeLogger("unpark_console", {console});
  }
  static std::shared_ptr<spdlog::logger> MakeLogger(const char* name,
                                                    const std::vector<spdlog::sink_ptr>& sinks) {
    // Made directly and not registered with spdlog, so each Rebuild can use the same names again.
    auto made = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    made->set_level(spdlog::level::trace);
    // Flushes after every line, so a file is up to date when the call returns.
    made->flush_on(spdlog::level::trace);
    return made;
  }
};

// Built on first use. A capture's constructor calls this, so the state outlives even a static
// capture.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

namespace Debug {
void Log(std::string_view message) {
  // The message is an argument, not the format, so braces in it come out as written.
  State().logger->info("{}", message);
}
void LogWarning(std::string_view message) {
  State().logger->warn("{}", message);
}
void LogError(std::string_view message) {
  State().logger->error("{}", message);
}

void LogErrorOffConsole(std::string_view message) {
  State().off_console->error("{}", message);
  // The check matters after a change from kAll to kNone: console_only still holds the console,
  // whose level stays at trace.
  if (State().console_lines == ConsoleLines::kAll) State().console_only->info("{}", message);
}

void SetConsoleLines(ConsoleLines lines) {
  State().console_lines = lines;
  State().Rebuild();
}

bool AddLogFile(const std::string& path) {
  try {
    // Opening throws on failure, before the list is touched, so the loggers then stay as they
    // were.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
    sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    State().files.push_back(sink);
    State().Rebuild();
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void RemoveLogFiles() {
  State().files.clear();
  // The old loggers share ownership of the file sinks, so the files close only once these loggers
  // are replaced.
  State().Rebuild();
}
}  // namespace Debug

LogCapture::LogCapture() {
  State().capture->Add(this);
}
LogCapture::~LogCapture() {
  State().capture->Remove(this);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text == text && l.level == level;
  }));
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  // The filter itself stays; its fragments can each be found afresh.
  held_.assign(fragments_.size(), false);
}

void LogCapture::KeepOnlyMatching(std::vector<std::string> fragments) {
  std::lock_guard lock(mutex_);
  filtered_ = true;
  fragments_ = std::move(fragments);
  // The marks must be reset before the loop, as Wanted reads and sets them while the held lines
  // are sifted, oldest first.
  held_.assign(fragments_.size(), false);
  std::vector<LogLine> lines;
  for (LogLine& line : lines_) {
    if (Wanted(line)) lines.push_back(std::move(line));
  }
  lines_ = std::move(lines);
}

// With the fragments "FIN" and "enter", the first "FINISH" is kept, a second is dropped, and
// "enter" is kept. Count therefore no longer tells how often a line was written.
bool LogCapture::Wanted(const LogLine& line) {
  if (!filtered_) return true;
  bool wanted = false;
  for (std::size_t i = 0; i < fragments_.size(); ++i) {
    // The loop runs on after a match, since one line may hold several fragments and must mark them
    // all.
    if (!held_[i] && line.text.find(fragments_[i]) != std::string::npos) {
      held_[i] = true;
      wanted = true;
    }
  }
  return wanted;
}

void LogCapture::Append(LogLine line) {
  std::lock_guard lock(mutex_);
  if (Wanted(line)) lines_.push_back(std::move(line));
}

}  // namespace unpark
