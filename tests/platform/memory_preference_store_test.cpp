/*
 * Checks that the in-memory store keeps one typed value per key, gives back the caller's fallback
 * on a mismatch, and counts its flushes.
 */
#include "platform/memory/memory_preference_store.h"

#include <gtest/gtest.h>

namespace unpark {
namespace {

TEST(MemoryPreferenceStoreTest, EachKeyReadsOnlyAsTheTypeLastWritten) {
  MemoryPreferenceStore store;
  store.SetInt("key", 3);
  EXPECT_TRUE(store.HasKey("key"));
  EXPECT_EQ(store.GetInt("key", -1), 3);
  // The stored 3 is not converted to 3.0; another type reads as if the key were missing.
  EXPECT_EQ(store.GetFloat("key", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("key", "fallback"), "fallback");

  store.SetString("key", "");
  EXPECT_EQ(store.GetInt("key", -1), -1);
  EXPECT_EQ(store.GetString("key", "fallback"), "");

  store.SetFloat("key", 0.25f);
  EXPECT_EQ(store.GetFloat("key"), 0.25f);

  store.DeleteKey("key");
  // Deleting a key that was never written must do no harm.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("key"));
  EXPECT_EQ(store.GetFloat("key", 2.5f), 2.5f);
  EXPECT_TRUE(store.All().empty());
}

TEST(MemoryPreferenceStoreTest, CountsFlushesButNotFrameCommits) {
  MemoryPreferenceStore store;
  store.CommitFrame();
  EXPECT_EQ(store.FlushCount(), 0);
  store.Flush();
  EXPECT_EQ(store.FlushCount(), 1);
}

}  // namespace
}  // namespace unpark
