// The SQLite query dataset: the conformance suite on a real database file, and what is its own:
// column types from declarations, writes through bound statements, rows changed by another
// connection, parameters and failures.
#include "data/sqlite_query_dataset.h"

#include "tests/data/dataset_conformance.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/other_programs_view.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>


#include <atomic>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace velmora {

namespace {

const QString kItemsQuery = QStringLiteral("SELECT ID, Name, Price, Qty, Flag FROM items ORDER BY ID");

class SqliteConformanceFixture {
 public:
  SqliteConformanceFixture() {
    db_.Exec(QStringLiteral(
        "CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(255), "
        "Price DECIMAL(14,2), Qty INTEGER, Flag BIT DEFAULT 0)"));
  }

  std::unique_ptr<DataSet> Make(const std::vector<ConformanceRow>& rows) {
    db_.Exec(QStringLiteral("DELETE FROM items"));
    db_.Exec(QStringLiteral("DELETE FROM sqlite_sequence"));
    for (const ConformanceRow& r : rows) {
      db_.Exec(QStringLiteral("INSERT INTO items (Name, Price, Qty, Flag) VALUES (?, ?, ?, ?)"),
               {r.name, r.price, r.qty, r.flag});
    }
    auto ds = std::make_unique<SqliteQueryDataSet>(db_.Main());
    ds->SetSql(kItemsQuery);
    return ds;
  }

  bool HasStore() const { return true; }

  bool DeleteOutside(qint64 id) {
    SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM items WHERE ID = ?"), {id});
    return true;
  }

  std::optional<ConformanceRow> Stored(qint64 id) {
    SqliteQueryDataSet row(db_.Other());
    row.SetSql(QStringLiteral("SELECT Name, Price, Qty, Flag FROM items WHERE ID = ?"));
    row.SetParameters({id});
    row.Open();
    if (row.IsEmpty()) return std::nullopt;
    return ConformanceRow{row.Fields(0)->Value(), row.Fields(1)->Value(), row.Fields(2)->Value(),
                          row.Fields(3)->Value()};
  }

 private:
  SqliteTestDb db_;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, DataSetConformance, ::testing::Types<SqliteConformanceFixture>);

namespace {

class SqliteQueryDataSetTest : public ::testing::Test {
 protected:
  SqliteQueryDataSetTest() {
    db_.Exec(QStringLiteral(
        "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
        "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0, "
        "Added DATETIME, Photo BLOB, Ratio REAL)"));
    for (int i = 1; i <= 3; ++i) {
      db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, 商品链接, FileName) VALUES (?, ?, ?, 'f')"),
               {QStringLiteral("商品%1").arg(i), 1.5 * i, i == 2 ? Variant::Null() : Variant("http://x/" + QString::number(i))});
    }
  }

  std::unique_ptr<SqliteQueryDataSet> Query(const QString& sql) {
    auto q = std::make_unique<SqliteQueryDataSet>(db_.Main());
    q->SetSql(sql);
    return q;
  }

  SqliteTestDb db_;
};

TEST_F(SqliteQueryDataSetTest, ColumnTypesFollowTheDeclarations) {
  auto q = Query(QStringLiteral(
      "SELECT baby.ID, 商品名称, 商品价格, 商品链接, IsDL, Added, Photo, Ratio, ID * 2 AS Twice, "
      "'x' AS Letter, NULL AS Blank, COALESCE(CAST(商品链接 AS TEXT), '') AS 商品链接1 FROM baby"));
  q->Open();
  const struct {
    const char* name;
    FieldType type;
    bool readOnly;
  } expected[] = {
      {"ID", ftAutoInc, true},         {"商品名称", ftWideString, false}, {"商品价格", ftBCD, false},
      {"商品链接", ftWideMemo, false}, {"IsDL", ftBoolean, false},        {"Added", ftDateTime, false},
      {"Photo", ftBlob, false},        {"Ratio", ftFloat, false},         {"Twice", ftLargeint, true},
      {"Letter", ftWideString, true},  {"Blank", ftWideString, true},   {"商品链接1", ftWideString, true},
  };
  ASSERT_EQ(q->FieldCount(), int(std::size(expected)));
  for (int i = 0; i < q->FieldCount(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(q->Fields(i)->FieldName(), QString::fromUtf8(expected[i].name));
    EXPECT_EQ(q->Fields(i)->DataType(), expected[i].type);
    EXPECT_EQ(q->Fields(i)->ReadOnly(), expected[i].readOnly);
  }
  Field* name = q->FieldByName(QStringLiteral("商品名称"));
  EXPECT_EQ(name->Size(), 255);
  EXPECT_EQ(name->Origin(), QStringLiteral("baby.商品名称"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("商品价格"))->Precision(), 14);
  EXPECT_EQ(q->FieldByName(QStringLiteral("商品价格"))->Value(), Variant(*Currency::FromPlainText(u"1.5")));
  // A memo shows its type, the text column beside it the link.
  Field* memo = q->FieldByName(QStringLiteral("商品链接"));
  EXPECT_EQ(memo->DisplayText(), QStringLiteral("(WIDEMEMO)"));
  EXPECT_EQ(memo->AsString(), QStringLiteral("http://x/1"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("IsDL"))->Value(), Variant(false));
  q->Next();
  EXPECT_EQ(memo->DisplayText(), QStringLiteral("(widememo)"));
  EXPECT_EQ(q->FieldByName(QStringLiteral("商品链接1"))->Value(), Variant(""));
  EXPECT_TRUE(q->CanModify());
}

TEST_F(SqliteQueryDataSetTest, WritesGoThroughBoundStatements) {
  auto q = Query(QStringLiteral("SELECT ID, 商品名称, 商品价格, IsDL, Added FROM baby ORDER BY ID"));
  q->Open();
  const QString awkward = QStringLiteral("it's a \"quoted\" `tick` 名字; DROP TABLE baby --");
  q->Edit();
  q->FieldByName(QStringLiteral("商品名称"))->SetAsString(awkward);
  q->FieldByName(QStringLiteral("IsDL"))->SetAsBoolean(true);
  // A number far outside the calendar is no date: refused when written, shown as it is when
  // the store holds it.
  EXPECT_THROW(q->FieldByName(QStringLiteral("Added"))->SetAsFloat(1e300), DataSetError);
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("UPDATE baby SET Added = 1e300 WHERE ID = 2"));
  {
    auto stray = Query(QStringLiteral("SELECT Added FROM baby WHERE ID = 2"));
    stray->Open();
    EXPECT_EQ(stray->Fields(0)->DisplayText(), QStringLiteral("1E300"));
  }
  q->FieldByName(QStringLiteral("Added"))->SetText(QStringLiteral("2024-12-31 10:30:00"));
  q->Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT 商品名称 FROM baby WHERE ID = 1")), awkward);
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT IsDL FROM baby WHERE ID = 1")), QStringLiteral("-1"));
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Added FROM baby WHERE ID = 1")), QStringLiteral("2024-12-31 10:30:00"));
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT 商品名称 FROM baby WHERE ID = 2")), QStringLiteral("商品2"));

  // An insert comes back with the key and the column defaults.
  q->Append();
  q->FieldByName(QStringLiteral("商品名称"))->SetAsString(awkward);
  q->FieldByName(QStringLiteral("商品价格"))->SetText(QStringLiteral("12.5"));
  q->Post();
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 4);
  EXPECT_EQ(q->FieldByName(QStringLiteral("IsDL"))->Value(), Variant(false));
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT 商品名称 || '|' || 商品价格 FROM baby WHERE ID = 4")),
            awkward + QStringLiteral("|12.5"));

  q->Delete();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT count(*) FROM baby")), QStringLiteral("3"));
}

// A DECIMAL(14,2) field holds cents, rounded half away from zero as the store rounds prices, so
// the grid, its sums and the rows read back by the store all show the same amount.
TEST_F(SqliteQueryDataSetTest, PricesAreHeldAndWrittenToTheCent) {
  auto q = Query(QStringLiteral("SELECT ID, 商品价格 FROM baby ORDER BY ID"));
  q->Open();
  Field* price = q->FieldByName(QStringLiteral("商品价格"));
  const struct {
    const char* typed;
    const char* held;
  } cases[] = {{"12.345", "12.35"}, {"0.125", "0.13"}, {"-0.005", "-0.01"}, {"7.994", "7.99"}, {"3", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    q->First();
    q->Edit();
    price->SetText(QString::fromUtf8(c.typed));
    EXPECT_EQ(price->Text(), QString::fromUtf8(c.held));
    q->Post();
    EXPECT_EQ(db_.Text(QStringLiteral("SELECT 商品价格 FROM baby WHERE ID = 1")), QString::fromUtf8(c.held));
  }
  q->Edit();
  price->SetAsFloat(0.1 + 0.2);
  EXPECT_EQ(price->Value(), Variant(*Currency::FromPlainText(u"0.3")));
  q->Cancel();
}

TEST_F(SqliteQueryDataSetTest, RowsChangedByAnotherConnection) {
  auto q = Query(QStringLiteral("SELECT ID, 商品名称 FROM baby ORDER BY ID"));
  q->Open();
  q->Last();
  const Bookmark third = q->GetBookmark();

  // Posting to a row that is gone fails and keeps the edit.
  q->Edit();
  q->FieldByName(QStringLiteral("商品名称"))->SetAsString(QStringLiteral("late"));
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM baby WHERE ID = 3"));
  EXPECT_THROW(q->Post(), DataSetError);
  EXPECT_EQ(q->State(), dsEdit);
  q->Cancel();
  // Deleting it is what was asked anyway.
  q->Delete();
  EXPECT_EQ(q->RecordCount(), 2);

  // A new row never takes a deleted row's id, so an old bookmark never names it.
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("INSERT INTO baby (商品名称) VALUES ('new')"));
  q->Requery();
  EXPECT_EQ(q->RecordCount(), 3);
  EXPECT_FALSE(q->BookmarkValid(third));
  q->Last();
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 4);

  // New columns on a requery: new fields and a layout change.
  db_.Exec(QStringLiteral("ALTER TABLE baby ADD COLUMN Extra INTEGER"));
  auto all = Query(QStringLiteral("SELECT * FROM baby"));
  all->Open();
  std::vector<std::string> log;
  conformance::RecordingLink link(log);
  DataSource source(all.get());
  link.SetDataSource(&source);
  db_.Exec(QStringLiteral("ALTER TABLE baby ADD COLUMN Extra2 INTEGER"));
  all->Requery();
  EXPECT_EQ(log.back(), "LayoutChanged");
  EXPECT_NE(all->FindField(QStringLiteral("Extra2")), nullptr);
}

TEST_F(SqliteQueryDataSetTest, ParametersAndKeys) {
  db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, FileName) VALUES ('q', ?)"), {"a'b"});
  auto q = Query(QStringLiteral("SELECT ID, 商品名称 FROM baby WHERE FileName = ?1 ORDER BY ID"));
  q->SetParameters({"a'b"});
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName(QStringLiteral("商品名称"))->AsString(), QStringLiteral("q"));

  // Without the key column: bookmarks last one snapshot and nothing can be written.
  auto noKey = Query(QStringLiteral("SELECT 商品名称 FROM baby ORDER BY ID"));
  noKey->Open();
  const Bookmark first = noKey->GetBookmark();
  EXPECT_FALSE(noKey->CanModify());
  EXPECT_THROW(noKey->Edit(), DataSetError);
  noKey->Requery();
  EXPECT_FALSE(noKey->BookmarkValid(first));

  // Another key column by name.
  auto named = Query(QStringLiteral("SELECT ID AS RowNo, 商品名称 FROM baby ORDER BY ID"));
  named->SetKeyFieldName(QStringLiteral("RowNo"));
  named->Open();
  EXPECT_TRUE(named->CanModify());
  named->Edit();
  named->FieldByName(QStringLiteral("商品名称"))->SetAsString(QStringLiteral("renamed"));
  named->Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT 商品名称 FROM baby WHERE ID = 1")), QStringLiteral("renamed"));
}

// A column without a declared type takes the type of its first value; values of another kind
// further down go into that type where they can and stay as stored where they cannot.
TEST_F(SqliteQueryDataSetTest, UndeclaredColumnsTakeTheirFirstValuesType) {
  db_.Exec(QStringLiteral("CREATE TABLE mixed (ID INTEGER PRIMARY KEY, n, t, b)"));
  const QString rows[] = {
      QStringLiteral("(1, 5, 'a', x'00ff')"),  QStringLiteral("(2, 'seven', 7, '藍')"),
      QStringLiteral("(3, '12', 2.5, NULL)"), QStringLiteral("(4, 2.5, x'3132', 3)"),
      QStringLiteral("(5, NULL, NULL, NULL)"),
  };
  for (const QString& row : rows) db_.Exec(QStringLiteral("INSERT INTO mixed VALUES ") + row);
  auto q = Query(QStringLiteral("SELECT ID, n, t, b FROM mixed ORDER BY ID DESC"));
  q->Open();
  // Read from the bottom up: the first values are the row with ID 4.
  EXPECT_EQ(q->FieldByName(QStringLiteral("n"))->DataType(), ftFloat);
  EXPECT_EQ(q->FieldByName(QStringLiteral("t"))->DataType(), ftBlob);
  EXPECT_EQ(q->FieldByName(QStringLiteral("b"))->DataType(), ftLargeint);
  const std::vector<Variant> expected[] = {
      {Variant::Null(), Variant::Null(), Variant::Null()},
      {Variant(2.5), Variant(QByteArray("12")), Variant(qint64(3))},
      {Variant(12.0), Variant(QByteArray("2.5")), Variant::Null()},
      {Variant("seven"), Variant(QByteArray("7")), Variant("藍")},
      {Variant(5.0), Variant(QByteArray("a")), Variant(QByteArray("\x00\xff", 2))},
  };
  ASSERT_EQ(q->RecordCount(), 5);
  for (int r = 0; r < 5; ++r, q->Next()) {
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(c).toStdString());
      const Variant v = q->Fields(c + 1)->Value();
      EXPECT_EQ(v.type(), expected[r][size_t(c)].type());
      EXPECT_EQ(v, expected[r][size_t(c)]);
    }
  }
  // Keys in descending order are keys all the same.
  q->Last();
  const Bookmark first = q->GetBookmark();
  q->First();
  q->GotoBookmark(first);
  EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
}

// A bookmark finds its row, or none, whatever order the keys were read in, and stays right when
// rows are deleted, an insert is cancelled or another is posted.
TEST_F(SqliteQueryDataSetTest, BookmarksFindTheirRowsInEveryKeyOrder) {
  for (int i = 4; i <= 9; ++i)
    db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (?, ?)"), {i * 10, QStringLiteral("n%1").arg(i % 4)});
  const char* orders[] = {"ID", "ID DESC", "商品名称, ID DESC"};
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    auto q = Query(QStringLiteral("SELECT ID, 商品名称 FROM baby ORDER BY ") + QString::fromUtf8(order));
    q->Open();
    Field* id = q->FieldByName(QStringLiteral("ID"));
    std::map<qint64, Bookmark> marks;
    for (q->First(); !q->Eof(); q->Next()) marks[id->AsLargeInt()] = q->GetBookmark();
    ASSERT_EQ(marks.size(), 9u);
    const auto check = [&](const std::set<qint64>& gone) {
      for (const auto& [key, mark] : marks) {
        SCOPED_TRACE(key);
        ASSERT_EQ(q->BookmarkValid(mark), !gone.count(key));
        if (gone.count(key)) continue;
        q->GotoBookmark(mark);
        EXPECT_EQ(id->AsLargeInt(), key);
      }
      EXPECT_FALSE(q->BookmarkValid(Bookmark(25)));
    };
    check({});
    q->GotoBookmark(marks.at(60));
    q->Delete();
    check({60});
    q->Insert();
    q->Cancel();
    check({60});
    q->Append();
    q->FieldByName(QStringLiteral("商品名称"))->SetAsString(QStringLiteral("added"));
    q->Post();
    const qint64 added = id->AsLargeInt();
    marks[added] = q->GetBookmark();
    q->First();
    check({60});
    q->GotoBookmark(marks.at(added));
    EXPECT_EQ(q->FieldByName(QStringLiteral("商品名称"))->AsString(), QStringLiteral("added"));
    marks.erase(added);
    db_.Exec(QStringLiteral("DELETE FROM baby WHERE ID = ?"), {added});
    db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (60, 'n2')"));
  }
}

TEST_F(SqliteQueryDataSetTest, FailuresLeaveTheDatasetClosed) {
  const struct {
    const char* sql;
    const char* message;
  } cases[] = {
      {"SELECT nope FROM baby", "no such column"},
      {"SELECT ID FROM baby; DELETE FROM baby", "only one statement"},
      {"SELECT b1.ID FROM baby b1, baby b2", "repeated"},
      {"SELECT NULL AS ID", "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto q = Query(QString::fromUtf8(c.sql));
    try {
      q->Open();
      ADD_FAILURE() << "opened";
    } catch (const DataSetError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
    }
    EXPECT_FALSE(q->Active());
  }
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT count(*) FROM baby")), QStringLiteral("3"));
  SqliteQueryDataSet none(nullptr);
  EXPECT_THROW(none.Open(), DataSetError);
}

}  // namespace

namespace {

// What a data-aware edit asks of its field: the characters each type takes, the range of
// numeric fields (nothing kept for the others) and the edit mask.
TEST_F(SqliteQueryDataSetTest, FieldsAnswerTypedCharactersRangesAndMasks) {
  auto q = Query(QStringLiteral("SELECT ID, 商品名称, 商品价格, IsDL, Added, Ratio FROM baby"));
  q->Open();
  const struct {
    const char* field;
    const char* accepted;
    const char* refused;
  } cases[] = {
      {"ID", "0123456789+-", ".eEa, "},
      {"商品价格", "0123456789+-.eE", "a,$ "},
      {"Ratio", "0123456789+-.eE", "x,"},
      {"商品名称", "aZ9.,- 商", ""},
      {"IsDL", "tF1", ""},
      {"Added", "2-:/ ", ""},
  };
  for (const auto& c : cases) {
    const Field* field = q->FieldByName(QString::fromUtf8(c.field));
    for (const QChar ch : QString::fromUtf8(c.accepted)) EXPECT_TRUE(field->IsValidChar(ch)) << c.field << " " << int(ch.unicode());
    for (const QChar ch : QString::fromUtf8(c.refused)) EXPECT_FALSE(field->IsValidChar(ch)) << c.field << " " << int(ch.unicode());
  }

  Field* price = q->FieldByName(QStringLiteral("商品价格"));
  price->SetMinValue(-2.5);
  price->SetMaxValue(99.75);
  EXPECT_EQ(price->MinValue(), -2.5);
  EXPECT_EQ(price->MaxValue(), 99.75);
  Field* name = q->FieldByName(QStringLiteral("商品名称"));
  name->SetMaxValue(10);
  EXPECT_EQ(name->MaxValue(), 0);

  EXPECT_TRUE(name->EditMask().isEmpty());
  name->SetEditMask(QStringLiteral("000;0;_"));
  EXPECT_EQ(name->EditMask(), QStringLiteral("000;0;_"));
}


// A result read in two halves at once is the result of one read, wherever the halves part:
// fields typed by a first value that only the upper half holds, values of another storage
// class in either half, text with the hard characters, one half empty.
TEST_F(SqliteQueryDataSetTest, ASplitReadGivesTheRecordsOfOneRead) {
  db_.Exec(QStringLiteral("CREATE TABLE mixed (ID INTEGER PRIMARY KEY, Name varchar(255), n, t)"));
  for (int id = 1; id <= 40; ++id) {
    // n: nothing below 25, then integers and one text; t: text below, a number above.
    const Variant n = id < 25 ? Variant::Null() : id == 33 ? Variant("seven") : Variant(qint64(id));
    const Variant t = id < 21 ? Variant(QStringLiteral("誠品\\{}™🎁\r\n%1").arg(id)) : Variant(id / 4.0);
    db_.Exec(QStringLiteral("INSERT INTO mixed VALUES (?, ?, ?, ?)"), {qint64(id * 3), QStringLiteral("商品%1").arg(id), n, t});
  }
  // The smallest and the largest key there can be.
  for (const qint64 id : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
    db_.Exec(QStringLiteral("INSERT INTO mixed VALUES (?, 'edge', 1, 'x')"), {id});
  const QString sql = QStringLiteral("SELECT ID, Name, n, t FROM mixed WHERE ID <> ?1 ORDER BY ID");
  const QString rangeSql = QStringLiteral("SELECT ID, Name, n, t FROM mixed WHERE ID <> ?1 AND ID BETWEEN ?2 AND ?3 ORDER BY ID");
  auto whole = Query(sql);
  whole->SetParameters({qint64(30)});
  const ReadOutcome expected = OpenAndRead(*whole);
  ASSERT_EQ(expected.rows.size(), 41u);
  ASSERT_EQ(expected.fields[2].second, ftLargeint);

  for (const qint64 split : {std::numeric_limits<qint64>::min(), qint64(-5), qint64(0), qint64(3), qint64(30), qint64(61), qint64(62),
                             qint64(75), qint64(120), qint64(121), qint64(1000), std::numeric_limits<qint64>::max()}) {
    SCOPED_TRACE(split);
    auto q = Query(sql);
    q->SetParameters({qint64(30)});
    q->SetSplitRead(rangeSql, split);
    EXPECT_EQ(OpenAndRead(*q), expected);
    // Read again the same way, and keys still find their rows.
    q->Requery();
    EXPECT_EQ(OpenAndRead(*q), expected);
    q->Last();
    const Bookmark last = q->GetBookmark();
    q->First();
    q->GotoBookmark(last);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), std::numeric_limits<qint64>::max());
  }
}

// The halves come from one state of the database while another connection commits all along:
// each commit moves one unit from a row of the lower half to one of the upper half, so every
// state holds the same sum.
TEST_F(SqliteQueryDataSetTest, ASplitReadSeesOneStateWhileAnotherConnectionCommits) {
  db_.Exec(QStringLiteral("CREATE TABLE pair (ID INTEGER PRIMARY KEY, Units INTEGER)"));
  db_.Exec(QStringLiteral("INSERT INTO pair VALUES (1, 1000000), (1000, 0)"));
  std::atomic<bool> stop{false};
  std::atomic<int> commits{0};
  std::thread writer([&] {
    SqlConnection db(db_.Path());
    while (!stop) {
      SqlTransaction transaction(db);
      db.Exec(QStringLiteral("UPDATE pair SET Units = Units - 1 WHERE ID = 1"));
      db.Exec(QStringLiteral("UPDATE pair SET Units = Units + 1 WHERE ID = 1000"));
      transaction.Commit();
      ++commits;
    }
  });
  auto q = Query(QStringLiteral("SELECT ID, Units FROM pair ORDER BY ID"));
  q->SetSplitRead(QStringLiteral("SELECT ID, Units FROM pair WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID"), 500);
  int opens = 0;
  // Enough reads to fall between commits many times, and commits to fall between their halves.
  while (opens < 200 || commits < 2000) {
    q->Close();
    q->Open();
    ++opens;
    ASSERT_EQ(q->RecordCount(), 2);
    q->First();
    const qint64 low = q->FieldByName(QStringLiteral("Units"))->AsLargeInt();
    q->Next();
    const qint64 high = q->FieldByName(QStringLiteral("Units"))->AsLargeInt();
    ASSERT_EQ(low + high, 1000000) << "read " << opens << ": " << low << " + " << high;
    if (opens > 20000) break;
  }
  stop = true;
  writer.join();
}

// Inside a transaction of the dataset's connection the read sees what that transaction wrote,
// in both halves; a second connection would not.
TEST_F(SqliteQueryDataSetTest, ASplitReadInsideATransactionSeesItsWrites) {
  SqlTransaction transaction(*db_.Main());
  db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (0, 'low'), (900, 'high')"));
  auto q = Query(QStringLiteral("SELECT ID, 商品名称 FROM baby ORDER BY ID"));
  q->SetSplitRead(QStringLiteral("SELECT ID, 商品名称 FROM baby WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID"), 3);
  q->Open();
  ASSERT_EQ(q->RecordCount(), 5);
  q->Last();
  EXPECT_EQ(q->FieldByName(QStringLiteral("商品名称"))->AsString(), QStringLiteral("high"));
  q->Close();
  transaction.Commit();
}


// Who read a row: "Reader()" answers 1 on a read-ahead's connection and 0 on the dataset's own,
// so a test sees whether the open took the rows read ahead or read them itself. On the
// read-ahead's connection it also runs the test's hook at its first row.
void AddReaderFunction(SqlConnection& db, int answer, std::function<void()>* hook = nullptr) {
  struct Reader {
    int answer;
    std::function<void()>* hook;
  };
  sqlite3_create_function_v2(
      db.Handle(), "Reader", 0, SQLITE_UTF8, new Reader{answer, hook},
      [](sqlite3_context* context, int, sqlite3_value**) {
        auto* reader = static_cast<Reader*>(sqlite3_user_data(context));
        if (reader->hook && *reader->hook) std::exchange(*reader->hook, nullptr)();
        sqlite3_result_int(context, reader->answer);
      },
      nullptr, nullptr, [](void* p) { delete static_cast<Reader*>(p); });
}

// The rows read ahead are taken only while they are what the open would read: nothing committed
// since the read began, by another connection or by the dataset's own; no transaction of the
// dataset's own open; the same statement and parameters. Whoever read, the rows are the
// table's as it is at the open.
TEST_F(SqliteQueryDataSetTest, RowsReadAheadAreTakenOnlyWhileTheyAreTheTables) {
  AddReaderFunction(*db_.Main(), 0);
  const QString sql = QStringLiteral("SELECT ID, 商品名称, Reader() AS Who FROM baby WHERE ID > ?1 ORDER BY ID");
  enum class Change { None, OtherCommits, OwnCommits, OwnTransaction, OwnOpenRead, OtherParameters, OtherStatement };
  const struct {
    const char* name;
    Change change;
    int who;
    int rows;
  } cases[] = {
      {"nothing changed", Change::None, 1, 3},
      {"another connection commits during the read", Change::OtherCommits, 0, 4},
      {"the dataset's connection commits", Change::OwnCommits, 0, 2},
      {"the dataset's connection is in a transaction", Change::OwnTransaction, 0, 4},
      {"the dataset's connection reads an older state", Change::OwnOpenRead, 0, 3},
      {"other parameters", Change::OtherParameters, 0, 2},
      {"another statement", Change::OtherStatement, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Exec(QStringLiteral("DELETE FROM baby WHERE ID > 3"));
    // A statement of the dataset's connection left stepping holds the state before a commit.
    std::optional<SqlStatement> older;
    if (c.change == Change::OwnOpenRead) {
      older.emplace(db_.Main()->Prepare(QStringLiteral("SELECT ID FROM baby")));
      ASSERT_TRUE(older->Next());
      SqliteTestDb::Exec(db_.Other(), QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (70, 'new')"));
    }
    std::promise<void> reading;
    std::function<void()> hook = [&] {
      if (c.change == Change::OtherCommits) {
        SqlConnection other(db_.Path());
        other.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (50, '誠品™')"));
      }
      reading.set_value();
    };
    auto readAhead = std::make_unique<SqliteReadAhead>(
        db_.Path(), sql, std::vector<Variant>{qint64(0)},
        [&hook](SqlConnection& db, SqliteQueryDataSet&) { AddReaderFunction(db, 1, &hook); });
    reading.get_future().wait();
    std::unique_ptr<SqlTransaction> transaction;
    if (c.change == Change::OwnCommits) db_.Exec(QStringLiteral("DELETE FROM baby WHERE ID = 1"));
    if (c.change == Change::OwnTransaction) {
      transaction = std::make_unique<SqlTransaction>(*db_.Main());
      db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (60, 'x')"));
    }
    auto q = Query(c.change == Change::OtherStatement ? QStringLiteral("SELECT ID, 商品名称, Reader() AS Who FROM baby WHERE ID > ?1 ORDER BY ID DESC") : sql);
    q->SetParameters({qint64(c.change == Change::OtherParameters ? 1 : 0)});
    q->SetReadAhead(std::move(readAhead));
    q->Open();
    EXPECT_EQ(q->RecordCount(), c.rows);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Who"))->AsInteger(), c.who);
    // Taken or not, a read-ahead serves one open only.
    q->Requery();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Who"))->AsInteger(), 0);
    q->Close();
    older.reset();
    if (transaction) transaction->Commit();
    db_.Exec(QStringLiteral("DELETE FROM baby WHERE ID > 3 OR ID = 1"));
    db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称) VALUES (1, '商品1')"));
  }
}

// A file not in WAL mode is not read ahead, and so is left in its journal mode; a read-ahead let
// go of unused, or of a file that is no database, ends without a word.
TEST_F(SqliteQueryDataSetTest, ReadingAheadLeavesOtherFilesAlone) {
  QTemporaryDir dir;
  const QString rollback = dir.filePath(QStringLiteral("rollback.db"));
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(rollback.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_exec(raw, "CREATE TABLE t (ID INTEGER PRIMARY KEY); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  const auto journal = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.read(100).at(18)) : -1;
  };
  ASSERT_EQ(journal(rollback), 1);
  bool setupRan = false;
  { SqliteReadAhead readAhead(rollback, QStringLiteral("SELECT ID FROM t"), {}, [&](SqlConnection&, SqliteQueryDataSet&) { setupRan = true; }); }
  EXPECT_FALSE(setupRan);
  EXPECT_EQ(journal(rollback), 1);

  const QString text = dir.filePath(QStringLiteral("text.db"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  { SqliteReadAhead readAhead(text, QStringLiteral("SELECT 1"), {}, nullptr); }
  { SqliteReadAhead unused(db_.Path(), QStringLiteral("SELECT ID FROM baby"), {}, nullptr); }
  EXPECT_EQ(QFileInfo(text).size(), 4096);
}

// A read-ahead begun while another connection of the program holds the file keeps that hold: no
// other program can take the file for itself (SQLite's exclusive lock, which its last close takes
// to delete the log) until that connection closes. Asked through a descriptor opened before any
// connection and closed after the last, as closing one in between would let go of their locks.
TEST_F(SqliteQueryDataSetTest, ReadingAheadKeepsTheProgramsHoldOnTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("held.db"));
  {
    SqlConnection make(path, SqlConnection::OpenMode::CreateIfMissing);
    make.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY)"));
    make.Exec(QStringLiteral("INSERT INTO t VALUES (1)"));
  }
  const OtherProgramsView probe(path);
  ASSERT_TRUE(probe.Opened());
  const auto othersMayTakeTheFile = [&probe] { return probe.MayTakeTheDatabase(); };
  {
    SqlConnection held(path);
    EXPECT_EQ(held.QueryValue(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), 1);
    EXPECT_FALSE(othersMayTakeTheFile());
    auto q = std::make_unique<SqliteQueryDataSet>(&held);
    q->SetSql(QStringLiteral("SELECT ID FROM t"));
    q->SetReadAhead(std::make_unique<SqliteReadAhead>(path, q->Sql(), std::vector<Variant>{}, nullptr));
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    { SqliteReadAhead unused(path, QStringLiteral("SELECT ID FROM t"), {}, nullptr); }
    EXPECT_FALSE(othersMayTakeTheFile());
  }
  EXPECT_TRUE(othersMayTakeTheFile());
}

}  // namespace

}  // namespace velmora
