#pragma once

// The analytics event log of the data directory, "analytics.jsonl": one JSON object a
// line, appended by a writer thread of its own, so a frame never waits for the disk. Each
// batch is synced to the disk before the next, and closing the log writes what is queued
// first. Both local analytics clients write here.
//
// The file is opened (and its folder made) when the log is made, before play starts; a
// log that cannot open keeps nothing and says so once.
//
// The log stays bounded: once the file would pass its size limit (1 MB) it is renamed to
// "analytics.jsonl.1", replacing the older one, and a fresh file is started. Lines are never
// split between the two.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace unpark {

class AnalyticsFileLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

  explicit AnalyticsFileLog(std::filesystem::path data_dir,
                            std::uintmax_t rotate_bytes = kRotateBytes);
  // Writes what is queued, then stops the writer.
  ~AnalyticsFileLog();
  AnalyticsFileLog(const AnalyticsFileLog&) = delete;
  AnalyticsFileLog& operator=(const AnalyticsFileLog&) = delete;

  // Queues one line (without its line break); safe from any thread, never waits for I/O.
  void Append(std::string line);
  // The wall time now, UTC to the millisecond ("2025-01-31T18:04:05.123Z"), so lines from
  // several runs sort by their text.
  static std::string WallTime();
  bool opened() const { return opened_; }
  // Waits until everything queued so far is on the disk; for tests and shutdown.
  void Flush();

  const std::filesystem::path& file() const { return file_; }
  // The older lines, moved aside when the file reached its limit.
  std::filesystem::path old_file() const { return file_.string() + ".1"; }

 private:
  void Run();
  int Open() const;
  void Write(const std::deque<std::string>& batch);
  // Moves the full file aside and starts a new one.
  void Rotate();

  const std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool stopping_ = false;
  bool busy_ = false;
  const std::uintmax_t rotate_bytes_;
  int fd_;  // -1 when the file could not be opened; the writer thread's once it runs
  const bool opened_;
  std::uintmax_t size_ = 0;  // the file's size, kept by the writer thread
  bool failing_ = false;     // the last write failed; the writer thread's
  std::thread writer_;       // last, so it starts after everything it reads
};

}  // namespace unpark
