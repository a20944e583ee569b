// The item list query of the main window on a real item table: one save file's rows, the
// keyword restriction, requery with locate and the footer recount, and the selected rows
// surviving a requery by a worker.
#include "data/item_grid_query.h"

#include "tests/data/sqlite_test_db.h"

#include "foundation/store/item_rows.h"

namespace velmora {

namespace {

class FakeGridParts : public ItemGridParts {
 public:
  void RecalcFooterSums() override { ++recounts; }
  int SelectedRowCount() const override { return int(selected.size()); }
  Bookmark SelectedRow(int index) const override { return selected.at(size_t(index)); }

  int recounts = 0;
  std::vector<Bookmark> selected;
};

class ItemGridQueryTest : public ::testing::Test {
 protected:
  ItemGridQueryTest() : grid_(db_.Main()) {
    db_.Exec(QStringLiteral(
        "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
        "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
    db_.Exec(QStringLiteral("CREATE TABLE KeyID (ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    // Rows 1-5 belong to the save file "it's", 6 to another one.
    for (int i = 1; i <= 6; ++i) {
      db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("商品%1").arg(i), 10.25 * i,
                i == 3 ? Variant::Null() : Variant(QStringLiteral("https://x/%1").arg(i)),
                i == 6 ? QStringLiteral("other") : QStringLiteral("it's")});
    }
    grid_.SetGridParts(&parts_);
  }

  std::vector<qint64> Ids() {
    std::vector<qint64> ids;
    DataSet& q = grid_.Query();
    const Bookmark keep = q.GetBookmark();
    for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    if (q.BookmarkValid(keep)) q.GotoBookmark(keep);
    return ids;
  }

  const QString saveFile_ = QStringLiteral("/home/seller/导出/it's.csv");
  SqliteTestDb db_;
  FakeGridParts parts_;
  ItemGridQuery grid_;
};

TEST_F(ItemGridQueryTest, BuildShowsOneSaveFileAndLocatesTheRow) {
  EXPECT_EQ(grid_.CurrentGridRowId(), 0);
  grid_.BuildGridQuery(4, saveFile_, QString(), false);
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 3, 4, 5}));
  EXPECT_EQ(grid_.CurrentGridRowId(), 4);
  DataSet& q = grid_.Query();
  QStringList names;
  for (int i = 0; i < q.FieldCount(); ++i) names << q.Fields(i)->FieldName();
  EXPECT_EQ(names, (QStringList{"ID", "商品名称", "商品价格", "商品链接1", "商品链接", "IsDL"}));
  ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 3, 0));
  EXPECT_EQ(q.FieldByName(QStringLiteral("商品链接1"))->AsString(), QString());
  EXPECT_EQ(q.FieldByName(QStringLiteral("商品价格"))->AsString(), QStringLiteral("30.75"));
  EXPECT_EQ(grid_.Source().GetDataSet(), &q);

  // A row id that is not there leaves the grid on its first row.
  grid_.BuildGridQuery(6, saveFile_, QString(), false);
  EXPECT_EQ(grid_.CurrentGridRowId(), 1);
  grid_.CloseGridQuery();
  EXPECT_EQ(grid_.CurrentGridRowId(), 0);
}

TEST_F(ItemGridQueryTest, KeywordTextRestrictsToTheKeywordTable) {
  QStringList refills;
  grid_.SetKeywordFilter([this, &refills](const QString& text, QString&) {
    refills << text;
    db_.Exec(QStringLiteral("DELETE FROM KeyID"));
    db_.Exec(QStringLiteral("INSERT INTO KeyID (ID) VALUES (2), (5), (6)"));
    return true;
  });
  grid_.BuildGridQuery(0, saveFile_, QStringLiteral("商品 A，B"), true);
  EXPECT_EQ(refills, QStringList{QStringLiteral("商品 A，B")});
  EXPECT_EQ(Ids(), (std::vector<qint64>{2, 5}));
  // Without refilling the table stays as it is.
  db_.Exec(QStringLiteral("DELETE FROM KeyID WHERE ID = 5"));
  grid_.BuildGridQuery(0, saveFile_, QStringLiteral("x"), false);
  EXPECT_EQ(refills.size(), 1);
  EXPECT_EQ(Ids(), (std::vector<qint64>{2}));
  grid_.BuildGridQuery(0, saveFile_, QString(), true);
  EXPECT_EQ(Ids().size(), 5u);

  // A refused refill: the database's message, and no rows of the keyword table as it was.
  grid_.SetKeywordFilter([](const QString&, QString& error) {
    error = QStringLiteral("关键词表已锁定");
    return false;
  });
  try {
    grid_.BuildGridQuery(0, saveFile_, QStringLiteral("y"), true);
    ADD_FAILURE() << "no error";
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("关键词表已锁定"));
  }
  EXPECT_FALSE(grid_.Query().Active());
}

// A list large enough to be read in two halves at once shows the rows one read shows: the
// file's rows, the keyword rows, every row, and after a requery the rows another connection
// changed in either half.
TEST_F(ItemGridQueryTest, ALargeListShowsTheRowsOfOneRead) {
  {
    SqlTransaction transaction(*db_.Main());
    for (int i = 0; i < 30000; ++i) {
      db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, FileName) VALUES (?, ?, ?)"),
               {QStringLiteral("誠品™🎁 %1").arg(i), i % 7 == 0 ? Variant::Null() : Variant(i / 100.0),
                i % 3 == 0 ? QStringLiteral("other") : QStringLiteral("it's")});
    }
    db_.Exec(QStringLiteral("INSERT INTO KeyID (ID) SELECT ID FROM baby WHERE ID % 5 = 0"));
    transaction.Commit();
  }
  const auto idsOf = [this](const QString& where) {
    std::vector<qint64> ids;
    SqlStatement st = db_.Main()->Prepare(QStringLiteral("SELECT ID FROM baby ") + where + QStringLiteral(" ORDER BY ID"));
    while (st.Next()) ids.push_back(st.Int64(0));
    return ids;
  };
  const auto priceSum = [this] {
    double sum = 0;
    DataSet& q = grid_.Query();
    for (q.First(); !q.Eof(); q.Next()) sum += q.FieldByName(QStringLiteral("商品价格"))->AsFloat();
    return sum;
  };
  const QString file = QStringLiteral("WHERE FileName = 'it''s'");

  grid_.BuildGridQuery(20001, saveFile_, QString(), false);
  EXPECT_EQ(Ids(), idsOf(file));
  EXPECT_EQ(grid_.CurrentGridRowId(), 20001);
  EXPECT_DOUBLE_EQ(priceSum(), db_.Main()->QueryValue(QStringLiteral("SELECT SUM(商品价格) FROM baby ") + file).toDouble());

  grid_.SetKeywordFilter([](const QString&, QString&) { return true; });
  grid_.BuildGridQuery(0, saveFile_, QStringLiteral("誠品"), true);
  EXPECT_EQ(Ids(), idsOf(file + QStringLiteral(" AND ID IN (SELECT ID FROM KeyID)")));

  grid_.BuildGridQueryOfEveryRow(saveFile_);
  EXPECT_EQ(Ids(), idsOf(QString()));
  // The requery reads the file's rows again, with what another connection did in both halves.
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM baby WHERE ID IN (8, 29000)"));
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("UPDATE baby SET 商品价格 = 1000 WHERE ID IN (10, 25001)"));
  grid_.RequeryGrid(0, false);
  EXPECT_EQ(Ids(), idsOf(file));
  EXPECT_DOUBLE_EQ(priceSum(), db_.Main()->QueryValue(QStringLiteral("SELECT SUM(商品价格) FROM baby ") + file).toDouble());
}

TEST_F(ItemGridQueryTest, RequeryKeepsOrLocatesTheRowAndRecountsTheFooter) {
  grid_.BuildGridQuery(3, saveFile_, QString(), false);
  // A worker deletes one row and lists another.
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM baby WHERE ID = 1"));
  SqliteTestDb::Exec(db_.Other(),
                     QStringLiteral("INSERT INTO baby (商品名称, FileName) VALUES ('新', 'it''s')"));
  grid_.RequeryGrid(7, false);
  EXPECT_EQ(grid_.CurrentGridRowId(), 3);
  EXPECT_EQ(Ids(), (std::vector<qint64>{2, 3, 4, 5, 7}));
  EXPECT_EQ(parts_.recounts, 1);
  grid_.RequeryGrid(7, true);
  EXPECT_EQ(grid_.CurrentGridRowId(), 7);
  EXPECT_EQ(parts_.recounts, 2);

  // A closed grid query opens again.
  grid_.CloseGridQuery();
  grid_.RequeryGrid(4, true);
  EXPECT_TRUE(grid_.Query().Active());
  EXPECT_EQ(grid_.CurrentGridRowId(), 4);
}

TEST_F(ItemGridQueryTest, SelectedRowsSurviveAWorkersRequery) {
  grid_.BuildGridQuery(1, saveFile_, QString(), false);
  DataSet& q = grid_.Query();
  for (qint64 id : {4, 2, 5}) {
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), id, 0));
    parts_.selected.push_back(q.GetBookmark());
  }
  q.Locate(QStringLiteral("ID"), 3, 0);
  // Meanwhile a worker writes item 5 (its row goes) and lists a new one, and refreshes.
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM baby WHERE ID = 5"));
  SqliteTestDb::Exec(db_.Other(),
                     QStringLiteral("INSERT INTO baby (商品名称, FileName) VALUES ('新', 'it''s')"));
  grid_.RequeryGrid(0, false);
  EXPECT_EQ(grid_.SelectedRowIds(), (std::vector<qint64>{4, 2}));
  EXPECT_EQ(grid_.CurrentGridRowId(), 3);
}

// Every row of the table as text, ordered by ID.
QStringList Table(SqlConnection* db) {
  QStringList rows;
  SqlStatement st = db->Prepare(QStringLiteral("SELECT ID, 商品名称, 商品价格, 商品链接, FileName, IsDL FROM baby ORDER BY ID"));
  while (st.Next()) {
    QStringList row;
    for (int c = 0; c < st.ColumnCount(); ++c) row << (st.IsNull(c) ? QStringLiteral("<null>") : st.Text(c));
    rows << row.join(u'|');
  }
  return rows;
}

// The records the dataset holds as text, with its fields' names and types.
QStringList Records(DataSet& q) {
  QStringList rows;
  QStringList fields;
  for (int i = 0; i < q.FieldCount(); ++i)
    fields << q.Fields(i)->FieldName() + u':' + QString::number(int(q.Fields(i)->DataType()));
  rows << fields.join(u'|');
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList row;
    for (int i = 0; i < q.FieldCount(); ++i) row << (q.Fields(i)->IsNull() ? QStringLiteral("<null>") : q.Fields(i)->AsString());
    rows << row.join(u'|');
  }
  q.First();
  return rows;
}

// Empty when the lists are alike, else their sizes and first rows that differ.
std::string Difference(const QStringList& got, const QStringList& want) {
  for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
    if (got.value(i) != want.value(i))
      return QStringLiteral("%1 rows, %2 wanted; row %3: %4 | wanted %5")
          .arg(got.size()).arg(want.size()).arg(i).arg(got.value(i), want.value(i)).toStdString();
  return {};
}

// The start's move of every row to the save file on a connection of its own, with the list read
// beside it: the list shows the rows the one update gives (read again when a row was claimed),
// another connection reads the table whole before or after the move, never half moved, and the
// table ends as the update leaves it; later requeries read the file's rows.
class ReadBesideTheMoveTest : public ItemGridQueryTest {
 protected:
  void Check(bool claims) {
    // A mixed table: rows of two files, a row of none, the new file's own rows, names with GBK's
    // awkward second bytes, ™, emoji and a line break; enough rows of an old file that the move
    // takes a while. With claims: claims of the old files and of the new one, and an unset state.
    const QString base = QStringLiteral("it's 新");
    const QString save = QStringLiteral("/home/seller/导出/it's 新.csv");
    db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName, IsDL) VALUES "
                            "('癨瞺鏱™ 🎁', 1, 'https://x/7', NULL, 0), ('行一\r\n行二', 2, 8, ?1, 0), "
                            "('已是新的', 3, 'https://x/9', ?1, 0), ('未定', NULL, NULL, 'old', 0)"),
             {base});
    db_.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                            "INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName, IsDL) "
                            "SELECT '行 ' || i, i / 4.0, 'https://x/p' || i, 'old', 0 FROM n"));
    if (claims) {
      db_.Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID IN (2, 6, 8) OR ID % 997 = 0"));
      db_.Exec(QStringLiteral("UPDATE baby SET IsDL=NULL WHERE ID = 10"));
    }
    const QStringList before = Table(db_.Main());
    // What the one update gives, undone again.
    QStringList expectedTable, expectedList;
    {
      SqlTransaction undo(*db_.Main());
      db_.Exec(QStringLiteral("UPDATE baby SET IsDL=0, FileName=?1"), {base});
      expectedTable = Table(db_.Main());
      grid_.BuildGridQuery(0, save, QString(), false);
      expectedList = Records(grid_.Query());
      grid_.CloseGridQuery();
    }
    ASSERT_EQ(Difference(Table(db_.Main()), before), "");

    BackgroundRelabel move(db_.Path(), save);
    ASSERT_TRUE(move.IsFor(save));
    grid_.BuildGridQueryOfEveryRow(save);
    const QStringList seen = Table(db_.Other());
    EXPECT_TRUE(seen == before || seen == expectedTable);
    move.Wait();
    ASSERT_TRUE(move.Done());
    EXPECT_EQ(move.ClaimsReset(), claims);
    if (move.ClaimsReset()) grid_.RequeryGrid(0, false);
    EXPECT_EQ(Difference(Records(grid_.Query()), expectedList), "");
    EXPECT_EQ(grid_.CurrentGridRowId(), 1);
    EXPECT_EQ(Difference(Table(db_.Main()), expectedTable), "");

    // A row of another file that comes later stays out of the list's next read.
    db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, FileName) VALUES ('别的', 'other')"));
    grid_.RequeryGrid(0, false);
    EXPECT_EQ(Difference(Records(grid_.Query()), expectedList), "");
    EXPECT_EQ(grid_.ExcelExportQuery().parameters.size(), 1u);
  }
};

TEST_F(ReadBesideTheMoveTest, TheListShowsTheMovedRows) { Check(false); }
TEST_F(ReadBesideTheMoveTest, TheListShowsClaimedRowsPendingOnceMoved) { Check(true); }

TEST_F(ItemGridQueryTest, ExcelExportQuerySelectsNamePriceAndLink) {
  grid_.BuildGridQuery(0, saveFile_, QString(), false);
  const ItemGridQuery::Statement statement = grid_.ExcelExportQuery();
  SqliteQueryDataSet q(db_.Main());
  q.SetSql(statement.sql);
  q.SetParameters(statement.parameters);
  q.Open();
  ASSERT_EQ(q.FieldCount(), 3);
  EXPECT_EQ(q.Fields(0)->FieldName(), QStringLiteral("商品名称"));
  EXPECT_EQ(q.Fields(2)->FieldName(), QStringLiteral("商品链接"));
  EXPECT_EQ(q.RecordCount(), 5);
}

// A file whose item table declares its key INTEGER PRIMARY KEY DESC (no row id: a row can hold
// no ID) lists as one read of the grid statement lists it, also when the list is large enough
// to be read in halves: the read's error with the list closed, never the rows without the
// unkeyed one.
TEST(ItemGridQueryKeyTest, ALargeListWithARowWithoutIdReadsAsOneRead) {
  SqliteTestDb db;
  db.Exec(QStringLiteral(
      "CREATE TABLE baby (ID INTEGER PRIMARY KEY DESC, 商品名称 varchar(255), "
      "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
  db.Exec(QStringLiteral("CREATE TABLE KeyID (ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
  db.Exec(QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
      "INSERT INTO baby (ID, 商品名称, 商品价格, 商品链接, FileName) SELECT i, '商品' || i, i, 'https://x/' || i, 'list' FROM n"));
  db.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称, 商品价格, 商品链接, FileName) VALUES (NULL, '无号', 1, 'https://x/none', 'list')"));
  const QString saveFile = QStringLiteral("/home/seller/list.csv");
  const SqlText text = GridQuerySql(saveFile, QString());
  SqliteQueryDataSet one(db.Main());
  one.SetSql(text.sql);
  std::vector<Variant> parameters;
  for (const QVariant& arg : text.args) parameters.emplace_back(arg.toString());
  one.SetParameters(parameters);
  const ReadOutcome expected = OpenAndRead(one);
  ASSERT_FALSE(expected.active);

  ItemGridQuery grid(db.Main());
  QString error;
  try {
    grid.BuildGridQuery(0, saveFile, QString(), false);
  } catch (const DataSetError& e) {
    error = e.Message();
  }
  EXPECT_EQ(error.toStdString(), expected.error.toStdString());
  EXPECT_FALSE(grid.Query().Active()) << grid.Query().RecordCount() << " rows listed";
}

// Rows read ahead for a window whose connection is opened only after the read began, while
// another connection writes in both halves of a large list: the list's first read shows the
// store's rows as they are at that read.
TEST(ItemGridQueryKeyTest, RowsReadAheadForAConnectionOpenedLaterAreTheStoresRows) {
  for (int writes = 0; writes < 4; ++writes) {
    SCOPED_TRACE(writes);
    SqliteTestDb db;
    db.Exec(QStringLiteral(
        "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
        "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
    db.Exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) SELECT '商品' || i, i, 'https://x/' || i, 'list' FROM n"));
    const QString save = QStringLiteral("/home/seller/list.csv");
    std::unique_ptr<SqliteReadAhead> readAhead = ItemGridQuery::ReadAheadOfEveryRow(db.Path());
    // Each pass writes more of: a row deleted low, a name changed high, a row filed, a row claimed.
    const char* changes[] = {"DELETE FROM baby WHERE ID = 10", "UPDATE baby SET 商品名称 = '改' WHERE ID = 29990",
                             "INSERT INTO baby (商品名称, FileName) VALUES ('新', 'list')", "UPDATE baby SET IsDL = -1 WHERE ID = 25000"};
    for (int i = 0; i < writes; ++i) SqliteTestDb::Exec(db.Other(), QString::fromUtf8(changes[i]));
    SqlConnection window(db.Path());
    ItemGridQuery grid(&window);
    grid.BuildGridQueryOfEveryRow(save, std::move(readAhead));
    QStringList stored, shown;
    {
      SqlStatement st = db.Other()->Prepare(QStringLiteral("SELECT ID, 商品名称, IsDL FROM baby ORDER BY ID"));
      while (st.Next()) stored << QStringLiteral("%1 %2 %3").arg(st.Int64(0)).arg(st.Text(1)).arg(st.Int64(2));
    }
    DataSet& q = grid.Query();
    for (q.First(); !q.Eof(); q.Next())
      shown << QStringLiteral("%1 %2 %3")
                   .arg(q.FieldByName(QStringLiteral("ID"))->AsLargeInt())
                   .arg(q.FieldByName(QStringLiteral("商品名称"))->AsString())
                   .arg(q.FieldByName(QStringLiteral("IsDL"))->AsLargeInt());
    EXPECT_EQ(shown.size(), stored.size());
    EXPECT_TRUE(shown == stored);
  }
}

}  // namespace

}  // namespace velmora
