/*
 * Checks how the data folder is picked from an override, an XDG folder and a home folder, and how
 * it is created on disk. Resolve works on the strings it is given, so its cases need no real
 * folders; Create is tried under a temporary folder.
 */
#include "platform/prefs/data_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/log/debug_log.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

struct ResolveCase {
  DataDirectory::Sources sources;
  fs::path expected;
};

TEST(DataDirectoryTest, ResolvesOverrideThenXdgThenHome) {
  // An override is taken unchanged, even a relative one. The XDG folder counts only if it is
  // absolute, and with no source left the result is an empty path.
  const ResolveCase cases[] = {
      {{"/games/saves", "/xdg", "/home/ann"}, "/games/saves"},
      {{"relative/saves", "/xdg", "/home/ann"}, "relative/saves"},
      {{"", "/xdg", "/home/ann"}, "/xdg/unpark"},
      {{"", "relative/xdg", "/home/ann"}, "/home/ann/.local/share/unpark"},
      {{"", "", "/home/ann"}, "/home/ann/.local/share/unpark"},
      {{"", "", ""}, ""},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(DataDirectory::Resolve(c.sources), c.expected) << c.expected;
  }
  EXPECT_EQ(DataDirectory::PrefsFile("/xdg/unpark"), fs::path("/xdg/unpark/prefs.sqlite"));
}

TEST(DataDirectoryTest, CreatesMissingFoldersAndReportsOnesItCannot) {
  const fs::path root = fs::temp_directory_path() / ("unpark-data-dir-" + std::to_string(getpid()));
  fs::remove_all(root);
  EXPECT_TRUE(DataDirectory::Create(root / "a" / "b"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  // An existing folder must count as success, although the standard create_directories returns
  // false when it had nothing to create.
  EXPECT_TRUE(DataDirectory::Create(root / "a" / "b"));

  // A file used as a parent folder makes creation fail for any user, where missing permissions
  // would not stop root.
  std::ofstream(root / "file") << "x";
  LogCapture capture;
  EXPECT_FALSE(DataDirectory::Create(root / "file" / "sub"));
  // This has to stop the test on failure, since the next line reads the first entry.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::kError);
  EXPECT_TRUE(capture.ContainsFragment((root / "file" / "sub").string()));
  fs::remove_all(root);
}

}  // namespace
}  // namespace unpark
