#pragma once

// Runs the built game executable headless on a script, in a data directory of its own, the
// way a developer or CI would, and reads back what the run left there.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace unpark::test_support {

class GameProcess {
 public:
  GameProcess() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("unpark_process_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(data());
  }
  ~GameProcess() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  std::filesystem::path data() const { return dir_ / "data"; }
  std::filesystem::path dir() const { return dir_; }

  // The exit status of the game run on `script`, with `more` arguments.
  int Run(const std::string& script, const std::string& more = "") const {
    const std::filesystem::path file = dir_ / "script.txt";
    std::ofstream(file, std::ios::trunc) << script;
    const std::string command = "ALSOFT_DRIVERS=null '" + std::string(UNPARK_BINARY) +
                                "' --headless --data-dir '" + data().string() + "' --script '" +
                                file.string() + "' " + more + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The whole text of a file the run left in the data directory.
  std::string Read(const std::string& name) const {
    std::ostringstream text;
    text << std::ifstream(data() / name).rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace unpark::test_support
