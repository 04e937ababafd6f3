#pragma once

// Where the player's saved data lives: the folder given on the command line, else
// $XDG_DATA_HOME/unpark, else $HOME/.local/share/unpark.

#include <filesystem>
#include <string>
#include <string_view>

namespace unpark {

namespace DataDirectory {

// The places the folder can come from, as found at start-up. Empty means not given.
struct Sources {
  std::string override_dir;   // the --data-dir option
  std::string xdg_data_home;  // $XDG_DATA_HOME
  std::string home;           // $HOME
};

// Reads $XDG_DATA_HOME and $HOME from the environment.
Sources FromEnvironment(std::string_view override_dir = {});

// The folder to use. An $XDG_DATA_HOME that is not an absolute path is ignored, as
// the XDG rules ask. Empty when no source names a folder.
std::filesystem::path Resolve(const Sources& sources);

// The preference store file inside `dir`.
std::filesystem::path PrefsFile(const std::filesystem::path& dir);

// Creates `dir` and its parents when missing. On failure logs an error line naming the
// folder and returns false.
bool Create(const std::filesystem::path& dir);

}  // namespace DataDirectory

}  // namespace unpark
