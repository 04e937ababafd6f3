/*
 * Writes JSON lines to a real folder, through the two analytics clients or straight into the log,
 * then reads the files back. Where contents are checked, the log lives in an inner scope or one
 * loop pass, so it is destroyed, and its queue written, before parsing starts. The cases cover
 * concurrent writers, bytes that are not UTF-8, a size limit and a folder that cannot be created.
 */
#include "platform/analytics_file/analytics_file_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics_file/file_design_event_client.h"
#include "platform/analytics_file/file_event_analytics_client.h"
#include "platform/log/debug_log.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

class AnalyticsFileLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs side by side out of each other's folder. The folder is only
    // cleared, not created, so a log given `nested` has to make both levels itself.
    dir_ = fs::temp_directory_path() / ("unpark_analytics_log_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir_ / "nested" / AnalyticsFileLog::kFileName);
    // parse() throws on malformed text, so a torn or interleaved line fails the test here; a
    // missing file just gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path dir_;
};

TEST_F(AnalyticsFileLogTest, LinesFromManyThreadsAllLandWholeAndSurviveClosing) {
  {
    auto log = std::make_shared<AnalyticsFileLog>(dir_ / "nested");
    ASSERT_TRUE(log->opened());
    FileEventAnalyticsClient events(log);
    FileDesignEventClient design(log);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 250; ++i) {
          events.LogEvent("e", {{"thread", std::to_string(t)}, {"i", std::to_string(i)}});
          design.NewDesignEvent("d", static_cast<float>(i));
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }  // closing writes what is queued
  const std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 2000u);
  std::set<std::string> seen;
  for (const nlohmann::json& line : lines) {
    ASSERT_TRUE(line.contains("time"));
    if (line["client"] == "event") {
      // Keys such as "3/249" are unique to one call, so 4 x 250 = 1000 distinct ones show that no
      // event was lost or overwritten by another.
      seen.insert(line["parameters"]["thread"].get<std::string>() + "/" +
                  line["parameters"]["i"].get<std::string>());
    }
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(AnalyticsFileLogTest, DamagedTextIsKeptAsValidJson) {
  {
    auto log = std::make_shared<AnalyticsFileLog>(dir_ / "nested");
    // The byte 0xff never occurs in UTF-8, and the JSON library's default dump throws on it.
    FileEventAnalyticsClient(log).LogEvent("bad \xff name", {{"quote\"", "new\nline"}});
  }
  const std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["parameters"]["quote\""], "new\nline");
}

TEST_F(AnalyticsFileLogTest, AFullFileIsMovedAsideSoTheLogStaysBoundedAndKeepsTheNewestLines) {
  constexpr std::uintmax_t kLimit = 4000;
  const auto line = [](int i) {
    return R"({"n":)" + std::to_string(i) + R"(,"pad":")" + std::string(60, 'x') + R"("})";
  };
  int written = 0;
  // Two runs, so a file left by the first counts towards the limit in the second.
  for (int run = 0; run < 2; ++run) {
    AnalyticsFileLog log(dir_ / "nested", kLimit);
    for (int i = 0; i < 150; ++i) {
      log.Append(line(written++));
      if (i % 7 == 0) log.Flush();
    }
    log.Flush();
    EXPECT_LE(fs::file_size(log.file()), kLimit);
    EXPECT_LE(fs::file_size(log.old_file()), kLimit);
  }
  std::vector<int> numbers;
  // Older file first, so the numbers read as one rising series with no gap where one file ends and
  // the next begins.
  for (const char* name : {"analytics.jsonl.1", "analytics.jsonl"}) {
    std::ifstream in(dir_ / "nested" / name);
    for (std::string text; std::getline(in, text);) {
      numbers.push_back(nlohmann::json::parse(text)["n"].get<int>());
    }
  }
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.back(), written - 1);
  for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
  // A batch (at most seven lines here) goes whole into one file or the other.
  EXPECT_GE(numbers.size() + 7, kLimit / (line(0).size() + 1)) << "a whole file's worth is kept";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "nested"), fs::directory_iterator()), 2);
}

TEST_F(AnalyticsFileLogTest, AFolderThatCannotBeWrittenMakesTheClientUnavailable) {
  fs::create_directories(dir_);
  // A regular file at this path makes creating the folder fail, whatever the user's permissions.
  std::ofstream(dir_ / "nested") << "a file where the folder should be";
  LogCapture log;
  auto file_log = std::make_shared<AnalyticsFileLog>(dir_ / "nested");
  EXPECT_FALSE(file_log->opened());
  EXPECT_TRUE(log.ContainsFragment("cannot be opened"));
  FileEventAnalyticsClient client(file_log);
  // Starts at the value the client must not report, so a callback that has not run by the check
  // below fails the test too.
  DependencyStatus answer = DependencyStatus::Available;
  client.CheckAndFixDependenciesAsync([&](DependencyStatus status) { answer = status; });
  EXPECT_NE(answer, DependencyStatus::Available);
  client.LogEvent("lost", {});
  file_log->Flush();
}

}  // namespace
}  // namespace unpark
