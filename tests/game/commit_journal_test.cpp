#include "game/commit_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/prefs/preference_map.h"

namespace unpark {
namespace {

constexpr const char* kCoins = "settings_total_coins_count_id";

class CommitJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("commit-journal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove(path_);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // A run that saves 10 coins and flushes, then hands over 20 and 30 before it is killed.
  void KilledRun() {
    PreferenceMap store;
    CommitJournal journal(store, path_);
    ASSERT_TRUE(journal.VerifyLoadedState().ok);
    journal.SetString(kCoins, "10");
    journal.CommitFrame();
    journal.Flush();
    journal.SetString(kCoins, "20");
    journal.CommitFrame();
    journal.CommitFrame();  // a frame that writes nothing is no new state
    journal.SetString(kCoins, "20");
    journal.CommitFrame();  // nor one that writes what was there
    journal.SetString(kCoins, "30");
    journal.CommitFrame();
  }

  std::filesystem::path path_;
};

TEST_F(CommitJournalTest, AStartAcceptsOnlyTheLastFlushedStateOrOneHandedOverSince) {
  const struct {
    const char* saved;  // what the next start finds stored; null: nothing
    bool accepted;
  } cases[] = {
      {"10", true},      // the flushed frame
      {"20", true},      // handed over after it
      {"30", true},      // the last one handed over
      {nullptr, false},  // older than the flush: a flushed frame was lost
      {"25", false},     // never committed at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "nothing");
    std::filesystem::remove(path_);
    KilledRun();
    PreferenceMap store;
    if (c.saved) store.SetString(kCoins, c.saved);
    CommitJournal journal(store, path_);
    EXPECT_EQ(journal.VerifyLoadedState().ok, c.accepted);
  }
}

TEST_F(CommitJournalTest, EachStartIsTheNextOnesFlushedState) {
  KilledRun();
  {
    PreferenceMap store;
    store.SetString(kCoins, "20");
    CommitJournal journal(store, path_);
    ASSERT_TRUE(journal.VerifyLoadedState().ok);
  }
  // The state found at that start is on disk: nothing older may come back after it.
  PreferenceMap older;
  older.SetString(kCoins, "10");
  CommitJournal journal(older, path_);
  EXPECT_FALSE(journal.VerifyLoadedState().ok);
}

}  // namespace
}  // namespace unpark
