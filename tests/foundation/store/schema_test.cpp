// Creation, opening and upgrade of the item database file: a fresh folder, a second start, an
// older file lacking columns, and paths that cannot be a database.
#include "foundation/store/item_rows.h"
#include "store_fixture.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {

// The eleven tables a started database must hold, in the order that ListAppTables is expected to
// return them.
const QStringList kTables = {"baby", "images", "wapimages", "SetApp", "SetTemId", "SetMulLimit",
                             "ppcat", "ppattr", "ppoption", "DataID", "KeyID"};
// The fixed closing text that both fatal messages below end with.
const QString kClosing = QStringLiteral(
    "\r\n\r\n选择“是”：将退出程序，同时可查看该错误的相关解决方法；\r\n选择“否”：将退出程序。\r\n\r\n"
    "请尝试我们提供的解决方法处理一下，再重新打开软件，如果仍然无法运行，请联系我们协助解决！");

// Joins the stored CREATE statement of every schema object, ordered by name, so that two starts
// can be compared as one text.
QString Schema(SqlConnection& db) {
  QString all;
  SqlStatement st = db.Prepare(QStringLiteral("SELECT sql FROM sqlite_schema ORDER BY name"));
  while (st.Next()) all += st.Text(0) + QLatin1Char('\n');
  return all;
}

}  // namespace

TEST(ItemDatabase, FreshHomeFolderGetsEveryTableAndSecondStartChangesNothing) {
  OverrideSiteCodeForTests(SiteAmazon);
  const QString path = ItemDatabasePath();
  // With the site code set to Amazon, the database is DB9.db directly in the home folder.
  EXPECT_EQ(path, AppHomeDir() + QStringLiteral("/DB9.db"));
  ASSERT_FALSE(QFileInfo::exists(path));

  QString error;
  auto db = StartItemDatabase(path, error);
  ASSERT_TRUE(db) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  // It holds the spare app secrets: owner access only.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  // The file is opened in write-ahead-log journal mode.
  EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

  QList<bool> present;
  ASSERT_TRUE(TablesPresent(*db, kTables, error, present));
  EXPECT_EQ(present, QList<bool>(kTables.size(), true));
  EXPECT_EQ(db->ColumnNames(QStringLiteral("baby")),
            QStringList({"ID", "商品名称", "商品价格", "商品链接", "FileName", "IsDL"}));
  EXPECT_EQ(db->ColumnNames(QStringLiteral("images")),
            QStringList({"ID", "weburl", "localurl", "replaceurl", "IsSuccess", "IsReady", "DeleteWH"}));

  QString addError;
  // A row added before reopening shows that the second start keeps the data as well as the schema.
  ASSERT_GT(AddListRow(*db, QStringLiteral("一"), QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("f.csv"), addError), 0);
  const QString before = Schema(*db);
  db.reset();

  auto again = StartItemDatabase(path, error);
  ASSERT_TRUE(again) << error.toStdString();
  // A second start on an existing up-to-date file leaves every CREATE statement as it was.
  EXPECT_EQ(Schema(*again), before);
  EXPECT_EQ(again->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toInt(), 1);
  ClearSiteCodeOverride();
}

// Only the second column of baby changes with the site code, as the cases list shows; Paipai, Jd
// and Amazon share one word.
TEST(ItemDatabase, ColumnNamesCarryTheSitesItemWord) {
  const struct {
    int site;
    const char* name;
  } cases[] = {{SiteTaobao, "宝贝名称"}, {SitePaipai, "商品名称"}, {SiteAlibaba, "产品名称"}, {SiteJd, "商品名称"},
               {SiteAmazon, "商品名称"}};
  for (const auto& c : cases) {
    OverrideSiteCodeForTests(c.site);
    // Each site gets its own file, so that columns made for one site cannot carry over to the
    // next.
    const QString path = AppHomeDir() + QStringLiteral("/site%1.db").arg(c.site);
    QString error;
    auto db = StartItemDatabase(path, error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->ColumnNames(QStringLiteral("baby")).value(1), QString::fromUtf8(c.name)) << c.site;
  }
  ClearSiteCodeOverride();
}

TEST_F(StoreTest, OlderFileGainsMissingColumnsAndKeepsItsRows) {
  // Drops the fixture's connection and removes its file, so that StartItemDatabase finds only the
  // hand-built old tables below.
  db_.reset();
  QFile::remove(path_);
  {
    SqlConnection old(path_, SqlConnection::OpenMode::CreateIfMissing);
    old.Exec(QStringLiteral("CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
                            "商品链接 text, FileName varchar(255), IsDL BIT NOT NULL DEFAULT 0)"));
    old.Exec(QStringLiteral("INSERT INTO baby(商品名称, 商品链接, FileName) VALUES('旧的', 'http://a/1', 'csv1')"));
    for (const char* table : {"images", "wapimages"}) {
      old.Exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, weburl text, localurl text, "
                              "replaceurl text, IsSuccess BIT)").arg(QLatin1String(table)));
      old.Exec(QStringLiteral("INSERT INTO %1(weburl, localurl, IsSuccess) VALUES('http://i/1', '图.jpg', -1)")
                   .arg(QLatin1String(table)));
    }
    // An old table with a differently cased name counts as present.
    old.Exec(QStringLiteral("CREATE TABLE Setapp (ID INTEGER PRIMARY KEY AUTOINCREMENT, Appkey varchar(255), "
                            "AppSecret varchar(255), IsUsed Int Default 0)"));
  }
  QString error;
  db_ = StartItemDatabase(path_, error);
  ASSERT_TRUE(db_) << error.toStdString();

  EXPECT_TRUE(db_->ColumnNames(QStringLiteral("baby")).contains(QStringLiteral("商品价格")));
  // The old row keeps its values, and the added price column is NULL for it.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE 商品名称='旧的' AND 商品价格 IS NULL")), 1);
  for (const char* table : {"images", "wapimages"}) {
    const QStringList columns = db_->ColumnNames(QLatin1String(table));
    EXPECT_TRUE(columns.contains(QStringLiteral("IsReady"))) << table;
    EXPECT_TRUE(columns.contains(QStringLiteral("DeleteWH"))) << table;
    // The added IsReady and DeleteWH columns read 0 on rows written before they existed.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE localurl='图.jpg' AND IsReady=0 AND DeleteWH=0")
                        .arg(QLatin1String(table))),
              1)
        << table;
  }
  // The equality on name is case-sensitive, so a count of 0 means no SetApp table was made beside
  // the old Setapp.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name='SetApp'")), 0);
  QList<bool> present;
  ASSERT_TRUE(TablesPresent(*db_, kTables, error, present));
  EXPECT_EQ(present, QList<bool>(kTables.size(), true));
}

TEST_F(StoreTest, PathsThatCannotBeADatabaseGiveTheFatalTexts) {
  QString error;
  // A folder where the file should be: it exists, so the open fails.
  const QString folderPath = folder_ + QStringLiteral("/DB9.db.folder");
  ASSERT_TRUE(QDir().mkpath(folderPath));
  EXPECT_FALSE(StartItemDatabase(folderPath, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("打开数据库失败，错误信息：\r\n"))) << error.toStdString();
  EXPECT_TRUE(error.endsWith(kClosing)) << error.toStdString();
  // The message is longer than its fixed head and closing together, so it carries some error text
  // between them.
  EXPECT_GT(error.size(), QStringLiteral("打开数据库失败，错误信息：\r\n").size() + kClosing.size());

  // A file that is not a database.
  const QString junk = folder_ + QStringLiteral("/junk.db");
  {
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  // OpenDatabase alone also reports a file of 4096 'x' bytes with the open-failure head.
  EXPECT_FALSE(OpenDatabase(junk, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("打开数据库失败，错误信息：\r\n"))) << error.toStdString();

  // A home folder that cannot be made, since a file stands where it, or a folder on its way,
  // should be: the text names the folder.
  ASSERT_TRUE(QFile(junk).copy(folder_ + QStringLiteral("/a-file")));
  // The first home is an existing file; the second needs a folder under a file. Either way the
  // folder cannot be made.
  for (const QString& home : {QStringLiteral("/junk.db"), QStringLiteral("/a-file/家 乗俓")}) {
    SCOPED_TRACE(home.toStdString());
    EXPECT_FALSE(CreateDatabase(folder_ + home + QStringLiteral("/DB9.db"), error));
    // The text names the whole home folder that was asked for, not the part of its path that
    // failed.
    EXPECT_EQ(error, QStringLiteral("创建数据库失败，错误信息：\r\n无法创建文件夹：") + folder_ + home + kClosing);
  }
  // CreateDatabase refuses the fixture's file, which already exists.
  EXPECT_FALSE(CreateDatabase(path_, error)) << "an existing file is never created over";
}

TEST_F(StoreTest, AMissingHomeFolderIsMadeWithTheFoldersOnItsWay) {
  // Both a single new folder and a chain of new folders with non-ASCII names are made before the
  // file is created.
  for (const QString& home : {QStringLiteral("/新"), QStringLiteral("/亄倇 亇倉/乗俓/™")}) {
    SCOPED_TRACE(home.toStdString());
    const QString path = folder_ + home + QStringLiteral("/DB9.db");
    QString error;
    auto db = StartItemDatabase(path, error);
    ASSERT_TRUE(db) << error.toStdString();
    QList<bool> present;
    ASSERT_TRUE(TablesPresent(*db, kTables, error, present));
    EXPECT_EQ(present, QList<bool>(kTables.size(), true));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  }
}

// Lookups match table names whatever their case.
TEST_F(StoreTest, TableLookUpsIgnoreCase) {
  QString error;
  EXPECT_TRUE(TableExists(*db_, QStringLiteral("Baby"), error));
  EXPECT_TRUE(TableExists(*db_, QStringLiteral("KEYID"), error));
  // BabyDataID joins two real table names but is not one itself, so it is reported as absent.
  EXPECT_FALSE(TableExists(*db_, QStringLiteral("BabyDataID"), error));
  // A missing table is a plain false, not an error.
  EXPECT_TRUE(error.isEmpty());
  QStringList names;
  ASSERT_TRUE(ListAppTables(names, error));
  EXPECT_EQ(names, kTables);
}

// IDs come from the table's AUTOINCREMENT counter, so deleted IDs are not reused.
TEST_F(StoreTest, RowIdsAreNeverHandedOutTwiceAndRowsStartPending) {
  QString error;
  const QString file = QStringLiteral("/save/csv0101.csv");
  QList<qint64> ids;
  for (int i = 0; i < 3; ++i) ids << AddListRow(*db_, QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("l"), file, error);
  EXPECT_EQ(ids, QList<qint64>({1, 2, 3}));
  ASSERT_TRUE(DeleteItemRow(*db_, 3));
  // Row 3 was deleted, yet the next ID is 4.
  EXPECT_EQ(AddListRow(*db_, QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("l"), file, error), 4);
  ASSERT_TRUE(DeleteAllRows(*db_, error));
  // Even after every row is deleted, the counter continues at 5.
  EXPECT_EQ(AddListRow(*db_, QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("l"), file, error), 5);
  // A new row starts with IsDL 0.
  EXPECT_EQ(Count(QStringLiteral("SELECT IsDL FROM baby WHERE ID=5")), 0);
  // Only the base name of /save/csv0101.csv is stored: csv0101, without folder or extension.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='csv0101'")), 1);
}

}  // namespace velmora
