/*
 * Appends event lines to a file through a queue. `Append` adds a line under the mutex and wakes
 * the writer thread, which takes the whole queue in one swap and writes it with the lock released.
 * The descriptor, size and failure flag need no lock because, once the thread runs, it alone uses
 * them until the destructor has joined it. Where there are no worker threads, `Append` writes in
 * the caller instead.
 */
#include "platform/analytics_file/analytics_file_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/log/debug_log.h"
#include "platform/threading/worker_threads.h"

namespace unpark {

// Seeking to the end counts what earlier runs left in the file toward the size limit.
AnalyticsFileLog::AnalyticsFileLog(std::filesystem::path data_dir, std::uintmax_t rotate_bytes)
    : file_(std::move(data_dir) / kFileName),
      rotate_bytes_(rotate_bytes),
      fd_(Open()),
      opened_(fd_ >= 0),
      size_(opened_ ? static_cast<std::uintmax_t>(::lseek(fd_, 0, SEEK_END)) : 0) {
  if (kHasWorkerThreads) writer_ = std::thread([this] { Run(); });
}

AnalyticsFileLog::~AnalyticsFileLog() {
  {
    // Setting the flag under the mutex keeps the writer from missing the wake-up between testing
    // its condition and going to sleep.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // The join comes before the close because the writer may still be draining the queue through
  // this descriptor.
  if (writer_.joinable()) writer_.join();
  if (fd_ >= 0) ::close(fd_);
}

void AnalyticsFileLog::Append(std::string line) {
  {
    const std::lock_guard lock(mutex_);
    if (!opened_) return;
    queue_.push_back(std::move(line));
  }
  if (!writer_.joinable()) {
    // Without a writer thread the line goes to the file now.
    std::deque<std::string> batch;
    batch.swap(queue_);
    Write(batch);
    return;
  }
  wake_.notify_one();
}

std::string AnalyticsFileLog::WallTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

void AnalyticsFileLog::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the writer empties it before writing, and `busy_` covers that
  // gap.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void AnalyticsFileLog::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, with nothing left to write
    std::deque<std::string> batch;
    batch.swap(queue_);
    busy_ = true;
    lock.unlock();
    Write(batch);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

int AnalyticsFileLog::Open() const {
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Debug::LogError("The analytics log " + file_.string() + " cannot be opened: " +
                    std::strerror(errno) + "; analytics events are not kept.");
  }
  return fd;
}

void AnalyticsFileLog::Write(const std::deque<std::string>& batch) {
  std::string text;
  for (const std::string& line : batch) {
    text += line;
    text += '\n';
  }
  // The batch moves as a whole. With a limit of 1000, a size of 900 and a batch of 200 rotate
  // first, while 800 and 200 still fit. An empty file takes a batch of any size.
  if (size_ > 0 && size_ + text.size() > rotate_bytes_) Rotate();
  if (fd_ < 0) return;
  for (std::size_t done = 0; done < text.size();) {
    // A write may take only part of the text: if 120 of 300 bytes go out, the next pass sends the
    // 180 from offset 120.
    const ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // Said once for a run of failures, such as a full disk, not once a batch.
      if (!failing_) {
        Debug::LogError("The analytics log " + file_.string() +
                        " could not be written: " + std::strerror(errno));
      }
      failing_ = true;
      return;
    }
    done += static_cast<std::size_t>(wrote);
    size_ += static_cast<std::size_t>(wrote);
  }
  failing_ = false;
  ::fdatasync(fd_);
}

void AnalyticsFileLog::Rotate() {
  ::close(fd_);
  std::error_code error;
  std::filesystem::rename(file_, old_file(), error);
  if (error) {
    Debug::LogError("The analytics log " + file_.string() + " could not be moved to " +
                    old_file().string() + ": " + error.message());
  }
  // This creates a new file under the freed name, or reopens the old one for appending if the move
  // failed.
  fd_ = Open();
  // A file that could not be moved grows by another limit's worth before the next try.
  size_ = 0;
}

}  // namespace unpark
