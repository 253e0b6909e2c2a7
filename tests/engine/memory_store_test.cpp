// The memory store's own promises beyond the shared ones (tests/sqlite/store_test.cpp runs those
// against both stores): what its committed accessors see, and commits made to fail.
#include "engine/memory_store.h"

#include <gtest/gtest.h>

#include <optional>

namespace engine {
namespace {

// Setters only stage a value, and Commit moves what is staged into the committed values, which
// these tests read separately to tell the two apart.
TEST(MemoryStoreTest, CommittedAccessorsSeeOnlyCommittedValues) {
  MemoryStore store;
  store.SetInt("coins", 10);
  store.SetString("name", "Doc");
  EXPECT_EQ(store.CommittedInt("coins"), std::nullopt);
  EXPECT_EQ(store.CommittedString("name"), std::nullopt);
  EXPECT_EQ(store.StagedCount(), 2);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.CommittedInt("coins"), 10);
  EXPECT_EQ(store.CommittedString("name"), "Doc");
  // A key holds one type: asked for through the other type's accessor, it reads as nullopt, not as
  // a converted value.
  EXPECT_EQ(store.CommittedString("coins"), std::nullopt);
  EXPECT_EQ(store.CommittedInt("name"), std::nullopt);
  EXPECT_EQ(store.StagedCount(), 0);
  EXPECT_EQ(store.CommitCount(), 1);
  store.SetInt("coins", 11);
  // GetInt prefers the staged 11, while the committed 10 stands until the next Commit.
  EXPECT_EQ(store.CommittedInt("coins"), 10);
  EXPECT_EQ(store.GetInt("coins"), 11);
}

TEST(MemoryStoreTest, FailingCommitsKeepValuesStaged) {
  MemoryStore store;
  store.SetInt("coins", 10);
  // Committing 10 first gives the failed commit an older value that it must leave in place.
  ASSERT_TRUE(store.Commit());
  store.FailCommits(true);
  store.SetInt("coins", 20);
  store.SetString("name", "Doc");
  EXPECT_FALSE(store.Commit());
  EXPECT_EQ(store.FailedCommitCount(), 1);
  EXPECT_EQ(store.CommitCount(), 1);
  EXPECT_EQ(store.CommittedInt("coins"), 10);
  EXPECT_EQ(store.CommittedString("name"), std::nullopt);
  EXPECT_EQ(store.GetInt("coins"), 20);
  EXPECT_EQ(store.StagedCount(), 2);

  store.FailCommits(false);
  // Staged after the failure, this joins the two values still waiting, so one successful Commit
  // writes all three and CommitCount goes from 1 to 2.
  store.SetInt("spins", 3);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(store.CommittedInt("coins"), 20);
  EXPECT_EQ(store.CommittedString("name"), "Doc");
  EXPECT_EQ(store.CommittedInt("spins"), 3);
  EXPECT_EQ(store.CommitCount(), 2);
}

TEST(MemoryStoreTest, NothingStagedSucceedsEvenWhileCommitsFail) {
  MemoryStore store;
  store.FailCommits(true);
  EXPECT_TRUE(store.Commit());
  // With nothing to write, the commit isn't counted as a failure either.
  EXPECT_EQ(store.FailedCommitCount(), 0);
}

}  // namespace
}  // namespace engine
