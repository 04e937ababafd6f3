/*
 * Picks the save folder from three candidate strings and creates it on disk. FromEnvironment
 * gathers the candidates, Resolve chooses among them without touching the disk, and Create makes
 * the chosen folder.
 */
#include "platform/prefs/data_directory.h"

#include <cstdlib>
#include <system_error>

#include "platform/log/debug_log.h"

namespace unpark::DataDirectory {
namespace {

constexpr std::string_view kAppFolder = "unpark";
constexpr std::string_view kPrefsFileName = "prefs.sqlite";

std::string Env(const char* name) {
  // getenv gives null for an unset variable, which std::string cannot be built from; unset and
  // empty both come out empty.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

Sources FromEnvironment(std::string_view override_dir) {
  return Sources{std::string(override_dir), Env("XDG_DATA_HOME"), Env("HOME")};
}

std::filesystem::path Resolve(const Sources& sources) {
  // The override is used as it stands, even when relative, and without the app folder appended.
  if (!sources.override_dir.empty()) return std::filesystem::path(sources.override_dir);
  std::filesystem::path xdg(sources.xdg_data_home);
  if (!xdg.empty() && xdg.is_absolute()) return xdg / kAppFolder;
  if (!sources.home.empty()) {
    return std::filesystem::path(sources.home) / ".local" / "share" / kAppFolder;
  }
  return {};
}

std::filesystem::path PrefsFile(const std::filesystem::path& dir) {
  return dir / kPrefsFileName;
}

bool Create(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // A folder that already exists is not an error, so the error code decides here, not the return
  // value.
  if (!error && std::filesystem::is_directory(dir, error)) return true;
  Debug::LogError("[Prefs]: Could not create the data folder \"" + dir.string() +
                  "\": " + (error ? error.message() : std::string("not a folder")));
  return false;
}

}  // namespace unpark::DataDirectory
