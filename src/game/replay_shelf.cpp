/*
 * Keeps a limited number of replay files in one folder, ordered by the number in their names. Save
 * lists the folder through Files, writes the replay under the next number and then removes the
 * oldest files beyond the limit. The folder itself is the only record, so nothing has to be loaded
 * first.
 */
#include "game/replay_shelf.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

namespace unpark {
namespace {

// Must agree with the format string in Save, or saved files would not be found again.
constexpr std::string_view kPrefix = "replay-";
constexpr std::string_view kSuffix = ".json";

// The number in a shelf file's name; -1 for any other file.
long NumberOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix))
    return -1;
  const std::string digits =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  // Nine digits at most keep the value within a 32-bit long, where stol would otherwise throw.
  return digits.size() > 9 ? -1 : std::stol(digits);
}

}  // namespace

// At least one is kept, so Save never removes the file it has just written.
ReplayShelf::ReplayShelf(std::filesystem::path folder, std::size_t kept)
    : folder_(std::move(folder)), kept_(std::max<std::size_t>(kept, 1)) {}

std::vector<std::filesystem::path> ReplayShelf::Files() const {
  std::vector<std::pair<long, std::filesystem::path>> found;
  std::error_code error;
  // A folder that cannot be opened, such as one not yet created, gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const long number = NumberOf(entry.path());
    if (number >= 0 && entry.is_regular_file(error)) found.emplace_back(number, entry.path());
  }
  // Sorted by number because names stop sorting correctly past six digits: "replay-1000000.json"
  // comes before "replay-999999.json" as text.
  std::sort(found.begin(), found.end());
  std::vector<std::filesystem::path> files;
  for (auto& [number, path] : found) files.push_back(std::move(path));
  return files;
}

std::filesystem::path ReplayShelf::Save(const Replay& replay, std::string& error) const {
  std::error_code failed;
  std::filesystem::create_directories(folder_, failed);
  if (failed) {
    error = "cannot create " + folder_.string() + ": " + failed.message();
    return {};
  }
  std::vector<std::filesystem::path> files = Files();
  const long next = files.empty() ? 1 : NumberOf(files.back()) + 1;
  char name[40];
  std::snprintf(name, sizeof name, "replay-%06ld.json", next);
  const std::filesystem::path path = folder_ / name;
  // Written beside its place and moved there whole, so a half-written file never shows.
  const std::filesystem::path partial = folder_ / (std::string(name) + ".part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << replay.ToJson();
    // Flushed so that a failed write of buffered data shows up here, before the rename.
    if (!out.flush()) {
      error = "cannot write " + partial.string();
      std::filesystem::remove(partial, failed);
      return {};
    }
  }
  std::filesystem::rename(partial, path, failed);
  if (failed) {
    error = "cannot write " + path.string() + ": " + failed.message();
    std::filesystem::remove(partial, failed);
    return {};
  }
  files.push_back(path);
  // With five files and a limit of three, this removes indexes 0 and 1. A file that cannot be
  // removed is passed over, and the save still succeeds.
  for (std::size_t i = 0; i + kept_ < files.size(); ++i) std::filesystem::remove(files[i], failed);
  return path;
}

}  // namespace unpark
