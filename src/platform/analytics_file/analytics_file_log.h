#pragma once

// The analytics event log of the data directory, "analytics.jsonl": one JSON object a
// line, appended by a writer thread of its own, so a frame never waits for the disk. Each
// batch is synced to the disk before the next, and closing the log writes what is queued
// first. Both local analytics clients write here.
//
// The file is opened (and its folder made) when the log is made, before play starts; a
// log that cannot open keeps nothing and says so once.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace unpark {

class AnalyticsFileLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  explicit AnalyticsFileLog(std::filesystem::path data_dir);
  // Writes what is queued, then stops the writer.
  ~AnalyticsFileLog();
  AnalyticsFileLog(const AnalyticsFileLog&) = delete;
  AnalyticsFileLog& operator=(const AnalyticsFileLog&) = delete;

  // Queues one line (without its line break); safe from any thread, never waits for I/O.
  void Append(std::string line);
  // The wall time now, UTC to the millisecond ("2025-01-31T18:04:05.123Z"), so lines from
  // several runs sort by their text.
  static std::string WallTime();
  bool opened() const { return fd_ >= 0; }
  // Waits until everything queued so far is on the disk; for tests and shutdown.
  void Flush();

  const std::filesystem::path& file() const { return file_; }

 private:
  void Run();
  int Open() const;
  void Write(const std::deque<std::string>& batch);

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  bool busy_ = false;
  const int fd_;        // -1 when the file could not be opened
  std::thread writer_;  // last, so it starts after everything it reads
};

}  // namespace unpark
