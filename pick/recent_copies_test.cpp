// The recently copied pictures kept across runs.
#include <QFile>

#include <gtest/gtest.h>

#include "pick/pick_test_support.h"
#include "pick/recent_copies.h"

namespace pick {
namespace {

TEST(RecentCopies, CopiesSurviveARestartTheNewestKeptAndTheOldestDroppedPastTheLimit) {
  testing::ScratchFolder folder("recent");
  const QString path = folder.Q("state/tavric/pick-recent");
  {
    RecentCopies recent(path, 3);
    recent.Load();  // no file yet
    EXPECT_TRUE(recent.Stamps().isEmpty());
    ASSERT_TRUE(recent.Add("开心.gif", 100));
    ASSERT_TRUE(recent.Add("b.png", 200));
    ASSERT_TRUE(recent.Add("开心.gif", 300));  // copied again: the later time counts
    ASSERT_TRUE(recent.Add("c.jpg", 250));
    ASSERT_TRUE(recent.Add("d.jpg", 400));  // the fourth picture drops the oldest, b.png
  }
  RecentCopies again(path, 3);
  again.Load();
  EXPECT_EQ(again.Stamps().size(), 3);
  EXPECT_EQ(again.StampOf("开心.gif"), 300);
  EXPECT_EQ(again.StampOf("c.jpg"), 250);
  EXPECT_EQ(again.StampOf("d.jpg"), 400);
  EXPECT_EQ(again.StampOf("b.png"), 0);
}

TEST(RecentCopies, LinesThatCannotBeReadAreSkipped) {
  testing::ScratchFolder folder("recent-bad");
  testing::WriteBytes(folder.Path() / "recent",
                      "12\tgood.png\n"
                      "no tab here\n"
                      "x1\tbad-stamp.png\n"
                      "-5\tnegative.png\n"
                      "7\t\n"
                      "\n"
                      "30\tlater.png");  // the last line without its line end
  RecentCopies recent(folder.Q("recent"));
  recent.Load();
  EXPECT_EQ(recent.Stamps().size(), 2);
  EXPECT_EQ(recent.StampOf("good.png"), 12);
  EXPECT_EQ(recent.StampOf("later.png"), 30);
}

}  // namespace
}  // namespace pick
