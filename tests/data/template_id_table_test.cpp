// The template-id editor's table on a real item database: every row in ID order, written back
// through the ID, and a reopen shows what another connection added.
#include "data/template_id_table.h"

#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

namespace velmora {

namespace {

TEST(TemplateIdTable, OpensEveryRowInIdOrderAndWritesBack) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE SetTemId (ID INTEGER PRIMARY KEY AUTOINCREMENT, ShopName varchar(255), "
                         "ByID varchar(255), BbyID varchar(255))"));
  db.Exec(QStringLiteral("INSERT INTO SetTemId (ID, ShopName, ByID, BbyID) VALUES (5, '店铺''B', '11', '12')"));
  db.Exec(QStringLiteral("INSERT INTO SetTemId (ID, ShopName, ByID, BbyID) VALUES (2, '店铺A', '21', '22')"));

  SqliteQueryDataSet query(db.Main());
  OpenTemplateIdTable(query);
  ASSERT_TRUE(query.Active());
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.FieldByName(QStringLiteral("ShopName"))->AsString(), QStringLiteral("店铺A"));
  EXPECT_TRUE(query.CanModify());

  query.Last();
  query.Edit();
  query.FieldByName(QStringLiteral("BbyID"))->SetAsString(QStringLiteral("99"));
  query.Post();
  EXPECT_EQ(db.Text(QStringLiteral("SELECT BbyID FROM SetTemId WHERE ID = 5")), QStringLiteral("99"));

  SqliteTestDb::Exec(db.Other(), QStringLiteral("INSERT INTO SetTemId (ShopName) VALUES ('新店')"));
  OpenTemplateIdTable(query);
  EXPECT_EQ(query.RecordCount(), 3);
  query.Last();
  EXPECT_EQ(query.FieldByName(QStringLiteral("ShopName"))->AsString(), QStringLiteral("新店"));
}

}  // namespace

}  // namespace velmora
