#pragma once

// What the fuzz targets share: a quiet log, the shipped assets, a scratch copy of them that
// an input may overwrite file by file, and a reader of an input's bytes.

#include <unistd.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/log/debug_log.h"

namespace unpark::fuzz {

// UNPARK_ASSETS overrides the source tree's assets.
inline std::filesystem::path ShippedAssets() {
  const char* own = std::getenv("UNPARK_ASSETS");
  return own && *own ? std::filesystem::path(own) : std::filesystem::path(UNPARK_DEFAULT_ASSETS);
}

// The console stays silent: every input makes the game report its problems, and printing
// them would cost more than the run. UNPARK_FUZZ_VERBOSE=1 shows them.
inline void QuietLog() {
  const char* verbose = std::getenv("UNPARK_FUZZ_VERBOSE");
  if (!verbose || std::string_view(verbose) != "1")
    Debug::SetConsoleLines(Debug::ConsoleLines::kNone);
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A copy of the shipped assets in the temporary folder, removed when the process ends.
// `Replace` writes one file's new text; `Restore` puts the shipped text back.
class ScratchAssets {
 public:
  ScratchAssets()
      : dir_(std::filesystem::temp_directory_path() /
             ("unpark_fuzz_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(ShippedAssets(), dir_, std::filesystem::copy_options::recursive);
  }
  ~ScratchAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  void Replace(std::string_view file, std::string_view text) { WriteText(dir_ / file, text); }
  void Restore(std::string_view file) { WriteText(dir_ / file, ReadText(ShippedAssets() / file)); }

 private:
  std::filesystem::path dir_;
};

// Reads an input front to back; past its end every read gives zero.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A whole number in [0, bound), from one or two bytes; 0 when `bound` is not positive.
  int Below(int bound) {
    if (bound <= 0) return 0;
    const int value = bound > 256 ? (Byte() << 8 | Byte()) : Byte();
    return value % bound;
  }
  // A fraction in [0, 1].
  float Unit() { return static_cast<float>(Byte()) / 255.0f; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// An input that names an asset file on its first line, its text after it.
struct NamedText {
  std::string_view name;
  std::string_view text;

  NamedText(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = std::min(input.find('\n'), input.size());
    name = input.substr(0, end);
    text = input.substr(std::min(end + 1, input.size()));
  }
  // Where a name is none of the files, its bytes pick one of `count`.
  std::size_t Pick(std::size_t count) const {
    std::size_t sum = 0;
    for (char c : name) sum += static_cast<unsigned char>(c);
    return sum % count;
  }
};

// Stops the process the way libFuzzer reports a crash, with what was broken.
[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace unpark::fuzz
