// The spare key pool and the limit table.
#include "foundation/store/key_pool.h"
#include "foundation/store/mul_limits.h"
#include "store_fixture.h"

namespace velmora {

TEST_F(StoreTest, KeyPoolHandsOutThePairInUseThenTheLowestFreeOne) {
  QString error;
  // Row 3 starts at IsUsed 2 and rows 5 and 7 at 0. The doubled quote in row 5's secret is SQL
  // escaping, so it reads back as the single quote in s5'x.
  db_->Exec(QStringLiteral("INSERT INTO SetApp(ID, Appkey, AppSecret, IsUsed) VALUES "
                           "(3,'k3','s3',2),(5,'k5','s5''x',0),(7,'k7','s7',0)"));
  qint64 row = -1;
  QString key, secret;
  // Row 3 is not at 0, so the lowest free pair is row 5, and the call returns 0 with row 5's key
  // and secret.
  EXPECT_EQ(TakeAppKey(*db_, row, key, error, secret), 0);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(key, QStringLiteral("k5"));
  EXPECT_EQ(secret, QStringLiteral("s5'x"));
  auto other = Connect();
  EXPECT_EQ(TakeAppKey(*other, row, key, error, secret), 0) << "another worker shares the pair in use";
  EXPECT_EQ(row, 5);
  ASSERT_TRUE(MarkAppKeyFailed(*db_, 5, error));
  EXPECT_EQ(TakeAppKey(*db_, row, key, error, secret), 0);
  EXPECT_EQ(row, 7);
  ASSERT_TRUE(MarkAppKeyFailed(*db_, 7, error));
  // With every row failed, the call returns 1, sets the row to 0 and empties the key and secret.
  EXPECT_EQ(TakeAppKey(*db_, row, key, error, secret), 1);
  EXPECT_EQ(row, 0);
  EXPECT_TRUE(key.isEmpty() && secret.isEmpty());

  // Release sets all three rows back to 0, including row 3, which started at 2.
  ASSERT_TRUE(ReleaseAppKeys(*db_, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SetApp WHERE IsUsed=0")), 3);
  EXPECT_EQ(TakeAppKey(*db_, row, key, error, secret), 0);
  EXPECT_EQ(row, 3);
  // Row 3 was in use after the take above; Reset brings the free count back to 3.
  ASSERT_TRUE(ResetAppKeys(*db_, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SetApp WHERE IsUsed=0")), 3);
}

TEST_F(StoreTest, LimitsLoadInIdOrder) {
  QString error;
  // A stale entry shows that the list is cleared before loading, so an empty table gives an empty
  // list.
  QList<TMulLimitInfo> list = {{QStringLiteral("stale"), QString(), 1}};
  ASSERT_TRUE(LoadMulLimits(*db_, list, error));
  EXPECT_TRUE(list.isEmpty());
  db_->Exec(QStringLiteral("INSERT INTO SetMulLimit(ID, CatName, MulName, LimitNum) VALUES "
                           "(9,'女装','颜色',3),(2,'男装','尺码',5)"));
  // The rows come back in ID order, so ID 2 comes first even though it was inserted second.
  ASSERT_TRUE(LoadMulLimits(*db_, list, error));
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].CatName, QStringLiteral("男装"));
  EXPECT_EQ(list[0].LimitNum, 5);
  EXPECT_EQ(list[1].MulName, QStringLiteral("颜色"));
}

}  // namespace velmora
