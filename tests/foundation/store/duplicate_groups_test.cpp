// Duplicate rows as the item database groups them: names and links that differ only in letter
// case are one group (the database compares text without case), so the duplicate delete keeps
// the lowest ID of such a group and the duplicate test sees it.
#include "foundation/store/item_rows.h"
#include "store_fixture.h"

namespace velmora {

TEST_F(StoreTest, DuplicatesDifferingOnlyInLetterCaseAreOneGroup) {
  const QString file = QStringLiteral("/home/u/save/csv1.csv");
  struct Case {
    const char* name;
    bool byLink;
    QStringList names, links;
    qint64 left;
  } const cases[] = {
      {"by link", true, {u"a"_qs, u"b"_qs, u"c"_qs},
       {u"https://shop.example/dp/B0X1"_qs, u"HTTPS://SHOP.EXAMPLE/dp/B0X1"_qs, u"https://shop.example/dp/B0X2"_qs},
       2},
      {"by name", false, {u"Summer Dress"_qs, u"summer dress"_qs, u"连衣裙"_qs},
       {u"https://shop.example/dp/1"_qs, u"https://shop.example/dp/2"_qs, u"https://shop.example/dp/3"_qs},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    ASSERT_TRUE(DeleteAllRows(*db_, error)) << error.toStdString();
    qint64 first = 0;
    for (int i = 0; i < 3; ++i) {
      const qint64 id = AddListRow(*db_, c.names[i], QStringLiteral("1"), c.links[i], file, error);
      ASSERT_GT(id, 0) << error.toStdString();
      if (i == 0) first = id;
    }
    if (c.byLink) {
      EXPECT_TRUE(HasDuplicateLinks(*db_));
    }
    ASSERT_TRUE(DeleteDuplicateRows(*db_, error, c.byLink)) << error.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby")), c.left);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE ID = ?1"), {first}), 1) << "the lowest ID stays";
  }
}

}  // namespace velmora
