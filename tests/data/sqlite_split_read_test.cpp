// A result read in two halves at once against the same statement read once: odd and edge keys,
// failures in either half, the state the connection's own open read holds, and commits by
// another connection that move rows across the halves.
#include "data/sqlite_query_dataset.h"
#include "data/item_grid_query.h"

#include "foundation/store/item_rows.h"
#include "tests/data/sqlite_test_db.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <thread>

namespace velmora {

namespace {

class SplitReadTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteQueryDataSet> Query(const QString& sql, const QString& rangeSql = QString(), qint64 split = 0) {
    auto q = std::make_unique<SqliteQueryDataSet>(db_.Main());
    q->SetSql(sql);
    if (!rangeSql.isEmpty()) q->SetSplitRead(rangeSql, split);
    return q;
  }
  SqliteTestDb db_;
};

// Whatever the keys hold, the halves give what the one statement gives: the same records, or
// the same error with the dataset closed.
TEST_F(SplitReadTest, KeysAtTheEdgesAndKeysThatAreNoKeysReadAsOneRead) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  const struct {
    const char* name;
    const char* keyDecl;  // the key column's declaration
    const char* extra;    // rows added to keys 1..40
    const char* value;    // the second column's expression
  } cases[] = {
      {"the largest key", "INTEGER PRIMARY KEY", "INSERT INTO k VALUES (9223372036854775807, 'top')", "v"},
      {"the smallest key", "INTEGER PRIMARY KEY", "INSERT INTO k VALUES (-9223372036854775808, 'bottom')", "v"},
      {"a NULL key", "", "INSERT INTO k VALUES (NULL, 'none')", "v"},
      {"a text key", "", "INSERT INTO k VALUES ('25', 'text')", "v"},
      {"a fractional key", "", "INSERT INTO k VALUES (25.5, 'half')", "v"},
      {"a key repeated in the lower half", "", "INSERT INTO k VALUES (5, 'again')", "v"},
      {"a key repeated in the upper half", "", "INSERT INTO k VALUES (35, 'again')", "v"},
      {"a value that fails in the upper half", "INTEGER PRIMARY KEY", "",
       "CASE WHEN ID = 35 THEN abs(-9223372036854775807 - 1) ELSE v END"},
      {"a value that fails in the lower half", "INTEGER PRIMARY KEY", "",
       "CASE WHEN ID = 5 THEN abs(-9223372036854775807 - 1) ELSE v END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Exec(QStringLiteral("DROP TABLE IF EXISTS k"));
    db_.Exec(QStringLiteral("CREATE TABLE k (ID %1, v varchar(20))").arg(QLatin1String(c.keyDecl)));
    for (int id = 1; id <= 40; ++id) db_.Exec(QStringLiteral("INSERT INTO k VALUES (?1, ?2)"), {qint64(id), QStringLiteral("行%1").arg(id)});
    if (*c.extra) db_.Exec(QString::fromLatin1(c.extra));
    const QString columns = QStringLiteral("SELECT ID, %1 AS v FROM k").arg(QLatin1String(c.value));
    // A key order the SQL gives for every value SQLite can hold in the column.
    const QString sql = columns + QStringLiteral(" ORDER BY ID");
    const QString rangeSql = columns + QStringLiteral(" WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID");
    auto whole = Query(sql);
    const ReadOutcome expected = OpenAndRead(*whole);
    for (const qint64 split : {qint64(20), qint64(1), qint64(41), kMin, kMax}) {
      SCOPED_TRACE(split);
      auto q = Query(sql, rangeSql, split);
      EXPECT_EQ(OpenAndRead(*q), expected);
    }
  }
}

// A statement of the dataset's connection still stepping holds that connection's read open on
// the state it began in: one read sees that state, and so must both halves.
TEST_F(SplitReadTest, BothHalvesReadTheStateTheConnectionsOpenReadHolds) {
  db_.Exec(QStringLiteral("CREATE TABLE pair (ID INTEGER PRIMARY KEY, Units INTEGER)"));
  db_.Exec(QStringLiteral("INSERT INTO pair VALUES (1, 100), (2, 0), (1000, 0)"));
  const QString sql = QStringLiteral("SELECT ID, Units FROM pair ORDER BY ID");
  const QString rangeSql = QStringLiteral("SELECT ID, Units FROM pair WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID");
  SqlStatement pending = db_.Main()->Prepare(QStringLiteral("SELECT ID FROM pair ORDER BY ID"));
  ASSERT_TRUE(pending.Next());
  // Another connection moves units from the lower half to the upper half.
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("UPDATE pair SET Units = CASE ID WHEN 1 THEN 40 WHEN 1000 THEN 60 ELSE 0 END"));
  auto whole = Query(sql);
  const ReadOutcome expected = OpenAndRead(*whole);
  ASSERT_EQ(expected.rows.size(), 3u);
  auto q = Query(sql, rangeSql, 500);
  const ReadOutcome split = OpenAndRead(*q);
  ASSERT_EQ(split.rows.size(), 3u);
  EXPECT_EQ(split.rows[0][1].TryToInt64().value_or(-1) + split.rows[2][1].TryToInt64().value_or(-1), 100)
      << "lower " << split.rows[0][1].TryToInt64().value_or(-1) << ", upper " << split.rows[2][1].TryToInt64().value_or(-1);
  EXPECT_EQ(split, expected);
}

// Rows deleted in one half and inserted in the other by commits all along: every open has one
// state's count, and each key once.
TEST_F(SplitReadTest, RowsMovingAcrossTheHalvesAreReadOnce) {
  db_.Exec(QStringLiteral("CREATE TABLE moving (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  {
    SqlTransaction transaction(*db_.Main());
    for (int id = 1; id <= 2000; ++id)
      if (id != 1990) db_.Exec(QStringLiteral("INSERT INTO moving VALUES (?1, 'x')"), {qint64(id)});
    transaction.Commit();
  }
  std::atomic<bool> stop{false};
  std::atomic<int> commits{0};
  std::thread writer([&] {
    SqlConnection db(db_.Path());
    bool down = true;
    while (!stop) {
      SqlTransaction transaction(db);
      db.Exec(down ? QStringLiteral("DELETE FROM moving WHERE ID = 10") : QStringLiteral("DELETE FROM moving WHERE ID = 1990"));
      db.Exec(down ? QStringLiteral("INSERT INTO moving VALUES (1990, 'y')") : QStringLiteral("INSERT INTO moving VALUES (10, 'y')"));
      transaction.Commit();
      down = !down;
      ++commits;
    }
  });
  auto q = Query(QStringLiteral("SELECT ID, Name FROM moving ORDER BY ID"),
                 QStringLiteral("SELECT ID, Name FROM moving WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID"), 1000);
  int opens = 0;
  while ((opens < 200 || commits < 1000) && opens < 5000) {
    q->Close();
    q->Open();
    ++opens;
    ASSERT_EQ(q->RecordCount(), 1999) << "open " << opens;
  }
  stop = true;
  writer.join();
}

// The item list over a table whose last row has the largest ID there can be: the list, read in
// halves or taken from a read-ahead, shows every row of the file.
TEST_F(SplitReadTest, TheItemListShowsTheRowWithTheLargestId) {
  db_.Exec(QStringLiteral(
      "CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, 商品名称 varchar(255), "
      "商品价格 DECIMAL(14,2), 商品链接 text, FileName varchar(255), IsDL BIT DEFAULT 0)"));
  db_.Exec(QStringLiteral("CREATE TABLE KeyID (ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
  {
    SqlTransaction transaction(*db_.Main());
    for (int i = 0; i < 25000; ++i)
      db_.Exec(QStringLiteral("INSERT INTO baby (商品名称, 商品价格, FileName) VALUES (?, ?, 'f')"), {QStringLiteral("商品%1").arg(i), 1.5});
    db_.Exec(QStringLiteral("INSERT INTO baby (ID, 商品名称, 商品价格, FileName) VALUES (9223372036854775807, 'last', 2, 'f')"));
    transaction.Commit();
  }
  const qint64 rows = db_.Main()->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong();
  ASSERT_EQ(rows, 25001);
  ItemGridQuery grid(db_.Main());
  const auto lastId = [&grid] {
    grid.Query().Last();
    return grid.CurrentGridRowId();
  };
  grid.BuildGridQuery(0, QStringLiteral("/tmp/f.csv"), QString(), false);
  EXPECT_EQ(grid.Query().RecordCount(), rows);
  EXPECT_EQ(lastId(), std::numeric_limits<qint64>::max());

  grid.BuildGridQueryOfEveryRow(QStringLiteral("/tmp/f.csv"), ItemGridQuery::ReadAheadOfEveryRow(db_.Path()));
  EXPECT_EQ(grid.Query().RecordCount(), rows);
  EXPECT_EQ(lastId(), std::numeric_limits<qint64>::max());
  grid.RequeryGrid(0, false);
  EXPECT_EQ(grid.Query().RecordCount(), rows);
}

// A result without a key column has bookmarks that last until the next requery, whether its
// first rows were read by the open or taken from a read-ahead: one taken before the requery
// no longer names a record after it.
TEST_F(SplitReadTest, BookmarksOfRowsWithoutKeysEndAtTheRequeryAlsoWhenReadAhead) {
  db_.Exec(QStringLiteral("CREATE TABLE names (Name varchar(20))"));
  const QString sql = QStringLiteral("SELECT Name FROM names ORDER BY Name");
  for (const bool readAhead : {false, true}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "read by the open");
    db_.Exec(QStringLiteral("DELETE FROM names"));
    db_.Exec(QStringLiteral("INSERT INTO names VALUES ('a'), ('b'), ('c')"));
    auto q = Query(sql);
    if (readAhead) q->SetReadAhead(std::make_unique<SqliteReadAhead>(db_.Path(), sql, std::vector<Variant>{}, nullptr));
    q->Open();
    ASSERT_EQ(q->RecordCount(), 3);
    q->First();
    q->Next();
    const Bookmark b = q->GetBookmark();
    ASSERT_EQ(q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("b"));
    // Another connection deletes the first row: the second record is another row now.
    SqliteTestDb::Exec(db_.Other(), QStringLiteral("DELETE FROM names WHERE Name = 'a'"));
    q->Requery();
    EXPECT_FALSE(q->BookmarkValid(b)) << "now on " << (q->GotoBookmark(b), q->FieldByName(QStringLiteral("Name"))->AsString().toStdString());
  }
}

// Rows read ahead with parameters of another kind than the open's are not the open's rows,
// even where the two values compare equal: SQLite binds text, integer and real apart.
TEST_F(SplitReadTest, RowsReadAheadWithOtherKindsOfParametersAreNotTaken) {
  db_.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  db_.Exec(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
  const QString sql = QStringLiteral("SELECT ID, typeof(?1) AS Kind, ?1 || '' AS Shown FROM t ORDER BY ID");
  const struct {
    const char* name;
    Variant ahead;
    Variant open;
  } cases[] = {
      {"text against integer", Variant(QStringLiteral("1")), Variant(qint64(1))},
      {"real against integer", Variant(1.0), Variant(qint64(1))},
      {"integer against text", Variant(qint64(7)), Variant(QStringLiteral("7"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = Query(sql);
    plain->SetParameters({c.open});
    const ReadOutcome expected = OpenAndRead(*plain);
    auto q = Query(sql);
    q->SetParameters({c.open});
    q->SetReadAhead(std::make_unique<SqliteReadAhead>(db_.Path(), sql, std::vector<Variant>{c.ahead}, nullptr));
    const ReadOutcome taken = OpenAndRead(*q);
    ASSERT_EQ(taken.rows.size(), 2u);
    EXPECT_EQ(taken.rows[0][1].ToString().toStdString(), expected.rows[0][1].ToString().toStdString());
    EXPECT_EQ(taken.rows[0][2].ToString().toStdString(), expected.rows[0][2].ToString().toStdString());
  }
}

// An open only reads: on a file in the rollback journal, as a connection set it, a split read
// leaves the file in that journal and gives the records of one read.
TEST_F(SplitReadTest, ASplitReadLeavesAFileInTheRollbackJournalAsItIs) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("rollback.db"));
  SqlConnection db(path, SqlConnection::OpenMode::CreateIfMissing);
  ASSERT_EQ(db.QueryValue(QStringLiteral("PRAGMA journal_mode=DELETE")).toString(), QStringLiteral("delete"));
  db.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  for (int id = 1; id <= 40; ++id) db.Exec(QStringLiteral("INSERT INTO t VALUES (?1, 'x')"), {qint64(id)});
  const auto journal = [&path] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.read(100).at(18)) : -1;
  };
  ASSERT_EQ(journal(), 1);
  const QString sql = QStringLiteral("SELECT ID, Name FROM t ORDER BY ID");
  SqliteQueryDataSet whole(&db);
  whole.SetSql(sql);
  const ReadOutcome expected = OpenAndRead(whole);
  SqliteQueryDataSet q(&db);
  q.SetSql(sql);
  q.SetSplitRead(QStringLiteral("SELECT ID, Name FROM t WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID"), 20);
  EXPECT_EQ(OpenAndRead(q), expected);
  EXPECT_EQ(journal(), 1) << "journal mode byte after the split read";
  EXPECT_EQ(db.QueryValue(QStringLiteral("PRAGMA journal_mode")).toString().toStdString(), "delete");
}

// A read-ahead let go of while its setup still queries (the item list's setup swallows a failed
// query, as an interrupted one is) is stopped: its read does not go on through every row.
TEST_F(SplitReadTest, AReadAheadLetGoOfDuringItsSetupDoesNotReadOn) {
  constexpr int kRows = 50000;
  db_.Exec(QStringLiteral("CREATE TABLE big (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  db_.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                          "INSERT INTO big SELECT i, 'x' FROM n"),
           {qint64(kRows)});
  std::promise<void> querying;
  std::atomic<int> rowsRead{0};
  const auto function = [](SqlConnection& db, const char* name, std::function<void()>* body) {
    sqlite3_create_function_v2(
        db.Handle(), name, 0, SQLITE_UTF8, body,
        [](sqlite3_context* context, int, sqlite3_value**) {
          (*static_cast<std::function<void()>*>(sqlite3_user_data(context)))();
          sqlite3_result_int(context, 1);
        },
        nullptr, nullptr, nullptr);
  };
  std::function<void()> counted = [&rowsRead] { ++rowsRead; };
  bool signalled = false;
  std::function<void()> signal = [&] {
    if (!std::exchange(signalled, true)) querying.set_value();
  };
  auto readAhead = std::make_unique<SqliteReadAhead>(
      db_.Path(), QStringLiteral("SELECT ID, Counted() AS c FROM big ORDER BY ID"), std::vector<Variant>{},
      [&](SqlConnection& db, SqliteQueryDataSet&) {
        function(db, "Counted", &counted);
        function(db, "Signal", &signal);
        // A query that runs until it is interrupted; its failure is swallowed.
        try {
          db.QueryValue(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT Signal() UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
        } catch (const SqlError&) {
        }
      });
  querying.get_future().wait();
  readAhead.reset();
  EXPECT_LT(rowsRead.load(), kRows);
}

// Parameters in every form SQLite names them reach both halves, and a statement changed by any
// way in leaves no range statement of the old one behind.
TEST_F(SplitReadTest, ParametersAndChangedStatementsReadAsOneRead) {
  db_.Exec(QStringLiteral("CREATE TABLE a (ID INTEGER PRIMARY KEY, v varchar(20))"));
  db_.Exec(QStringLiteral("CREATE TABLE b (ID INTEGER PRIMARY KEY, v varchar(20))"));
  for (int id = 1; id <= 40; ++id) {
    db_.Exec(QStringLiteral("INSERT INTO a VALUES (?1, ?2)"), {qint64(id), QStringLiteral("a%1").arg(id % 4)});
    db_.Exec(QStringLiteral("INSERT INTO b VALUES (?1, ?2)"), {qint64(id * 2), QStringLiteral("b%1").arg(id % 3)});
  }
  const auto plain = [this](const QString& sql, std::vector<Variant> parameters) {
    auto q = Query(sql);
    q->SetParameters(std::move(parameters));
    return OpenAndRead(*q);
  };
  const struct {
    const char* name;
    const char* sql;
    const char* rangeSql;
  } forms[] = {
      {"numbered", "SELECT ID, v FROM a WHERE v <> ?1 ORDER BY ID", "SELECT ID, v FROM a WHERE v <> ?1 AND ID BETWEEN ?2 AND ?3 ORDER BY ID"},
      {"plain", "SELECT ID, v FROM a WHERE v <> ? ORDER BY ID", "SELECT ID, v FROM a WHERE v <> ? AND ID BETWEEN ? AND ? ORDER BY ID"},
      {"named", "SELECT ID, v FROM a WHERE v <> :skip ORDER BY ID",
       "SELECT ID, v FROM a WHERE v <> :skip AND ID BETWEEN :low AND :high ORDER BY ID"},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    const QString sql = QString::fromLatin1(f.sql);
    auto q = Query(sql, QString::fromLatin1(f.rangeSql), 20);
    q->SetParameters({QStringLiteral("a1")});
    EXPECT_EQ(OpenAndRead(*q), plain(sql, {QStringLiteral("a1")}));
    // New values, the same statements.
    q->SetParameters({QStringLiteral("a2")});
    q->Requery();
    q->Close();
    EXPECT_EQ(OpenAndRead(*q), plain(sql, {QStringLiteral("a2")}));
    q->Close();
  }
  const QString other = QStringLiteral("SELECT ID, v FROM b WHERE v <> ?1 ORDER BY ID");
  const QString rangeA = QStringLiteral("SELECT ID, v FROM a WHERE v <> ?1 AND ID BETWEEN ?2 AND ?3 ORDER BY ID");
  const ReadOutcome expected = plain(other, {QStringLiteral("b1")});
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    auto q = Query(QStringLiteral("SELECT ID, v FROM a WHERE v <> ?1 ORDER BY ID"), rangeA, 20);
    q->SetParameters({QStringLiteral("b1")});
    q->Open();
    if (way == 0) {
      q->SetSqlForRequery(other, {QStringLiteral("b1")});
      q->Requery();
      const ReadOutcome o{expected.fields, [&] {
                        std::vector<std::vector<Variant>> rows;
                        for (q->First(); !q->Eof(); q->Next()) rows.push_back({q->Fields(0)->Value(), q->Fields(1)->Value()});
                        return rows;
                      }(), QString(), true};
      EXPECT_EQ(o, expected);
      continue;
    }
    if (way == 1) q->SetSql(other);
    if (way == 2) {
      ASSERT_TRUE(q->SetStatementText(QStringLiteral("sql"), other));
    }
    EXPECT_EQ(OpenAndRead(*q), expected);
  }
}

// A write lock held by another connection with rows written in both halves, not yet committed:
// the split read gives the committed state, as one read does, and after the commit the new one.
TEST_F(SplitReadTest, RowsWrittenUnderAWriteLockHeldElsewhereShowOnceCommitted) {
  db_.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
  for (int id = 1; id <= 40; ++id) db_.Exec(QStringLiteral("INSERT INTO t VALUES (?1, 'x')"), {qint64(id)});
  const QString sql = QStringLiteral("SELECT ID, Name FROM t ORDER BY ID");
  const QString rangeSql = QStringLiteral("SELECT ID, Name FROM t WHERE ID BETWEEN ?1 AND ?2 ORDER BY ID");
  const auto plain = [&] {
    auto q = Query(sql);
    return OpenAndRead(*q);
  };
  auto q = Query(sql, rangeSql, 20);
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("BEGIN IMMEDIATE"));
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("INSERT INTO t VALUES (0, 'low'), (100, 'high')"));
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("UPDATE t SET Name = 'y' WHERE ID IN (5, 35)"));
  const ReadOutcome before = plain();
  ASSERT_EQ(before.rows.size(), 40u);
  EXPECT_EQ(OpenAndRead(*q), before);
  q->Close();
  SqliteTestDb::Exec(db_.Other(), QStringLiteral("COMMIT"));
  const ReadOutcome after = plain();
  ASSERT_EQ(after.rows.size(), 42u);
  EXPECT_EQ(OpenAndRead(*q), after);
}

// What the statement means on the dataset's connection (a function of that connection in place
// of the built-in one, a LIKE made case-sensitive there, a temporary table that hides the
// file's) is what both halves mean, and what rows read ahead on a connection of their own must
// mean to be taken.
TEST_F(SplitReadTest, BothHalvesAndRowsReadAheadMeanWhatTheStatementMeansOnTheDatasetsConnection) {
  const struct {
    const char* name;
    const char* columns;
    std::function<void(SqlConnection&)> set;
  } cases[] = {
      {"a function of the connection", "SELECT ID, upper(Name) AS Shown FROM t",
       [](SqlConnection& db) {
         sqlite3_create_function_v2(
             db.Handle(), "upper", 1, SQLITE_UTF8, nullptr,
             [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_text(context, "mine", -1, SQLITE_STATIC); },
             nullptr, nullptr, nullptr);
       }},
      {"a case-sensitive LIKE", "SELECT ID, Name FROM t WHERE Name LIKE 'abc'",
       [](SqlConnection& db) { db.Exec(QStringLiteral("PRAGMA case_sensitive_like=ON")); }},
      {"a temporary table of the same name", "SELECT ID, Name FROM t",
       [](SqlConnection& db) {
         db.Exec(QStringLiteral("CREATE TEMP TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
         db.Exec(QStringLiteral("INSERT INTO temp.t SELECT ID, 'temp' FROM main.t WHERE ID % 3 = 0"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of its own: the setting stays with its connection.
    SqliteTestDb db;
    SqliteTestDb::Exec(db.Main(), QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name varchar(20))"));
    for (int id = 1; id <= 40; ++id)
      SqliteTestDb::Exec(db.Main(), QStringLiteral("INSERT INTO t VALUES (?1, ?2)"), {qint64(id), id % 2 ? QStringLiteral("abc") : QStringLiteral("ABC")});
    c.set(*db.Main());
    const QString columns = QString::fromLatin1(c.columns);
    const QString sql = columns + QStringLiteral(" ORDER BY ID");
    const QString where = columns.contains(QLatin1String("WHERE")) ? QStringLiteral(" AND") : QStringLiteral(" WHERE");
    SqliteQueryDataSet whole(db.Main());
    whole.SetSql(sql);
    const ReadOutcome expected = OpenAndRead(whole);
    ASSERT_FALSE(expected.rows.empty());
    for (const bool readAhead : {false, true}) {
      SCOPED_TRACE(readAhead ? "read ahead" : "split");
      SqliteQueryDataSet q(db.Main());
      q.SetSql(sql);
      if (readAhead) {
        q.SetReadAhead(std::make_unique<SqliteReadAhead>(db.Path(), sql, std::vector<Variant>{}, nullptr));
      } else {
        q.SetSplitRead(columns + where + QStringLiteral(" ID BETWEEN ?1 AND ?2 ORDER BY ID"), 20);
      }
      const ReadOutcome read = OpenAndRead(q);
      EXPECT_EQ(read, expected);
      ASSERT_FALSE(read.rows.empty());
      EXPECT_EQ(read.rows.front()[1].ToString().toStdString(), expected.rows.front()[1].ToString().toStdString());
      EXPECT_EQ(read.rows.back()[1].ToString().toStdString(), expected.rows.back()[1].ToString().toStdString());
    }
  }
}
// A key declared INTEGER and part of the primary key is not always the row id: in a key of two
// columns, in a DESC key, in a table without row ids, or from the far side of a LEFT JOIN it can
// hold NULL or text. The halves then give what the one statement gives, or its error.
TEST_F(SplitReadTest, KeysDeclaredIntegerPrimaryKeyThatAreNoRowIdsReadAsOneRead) {
  const struct {
    const char* name;
    const char* schema;  // table k, and more where the statement reads them
    const char* fill;    // keys 1..40 with values
    const char* extra;   // an odd row
    const char* columns;
    const char* key;
  } cases[] = {
      {"a NULL in a key of two columns", "CREATE TABLE k (ID INTEGER, g INTEGER, v varchar(20), PRIMARY KEY (ID, g))",
       "INSERT INTO k VALUES (?1, 0, ?2)", "INSERT INTO k VALUES (NULL, 1, 'none')", "SELECT ID, v FROM k", "ID"},
      {"text in a key of two columns", "CREATE TABLE k (ID INTEGER, g INTEGER, v varchar(20), PRIMARY KEY (ID, g))",
       "INSERT INTO k VALUES (?1, 0, ?2)", "INSERT INTO k VALUES ('abc', 1, 'text')", "SELECT ID, v FROM k", "ID"},
      {"NULL in a DESC key", "CREATE TABLE k (ID INTEGER PRIMARY KEY DESC, v varchar(20))",
       "INSERT INTO k VALUES (?1, ?2)", "INSERT INTO k VALUES (NULL, 'none')", "SELECT ID, v FROM k", "ID"},
      {"text in a DESC key", "CREATE TABLE k (ID INTEGER PRIMARY KEY DESC, v varchar(20))",
       "INSERT INTO k VALUES (?1, ?2)", "INSERT INTO k VALUES ('abc', 'text')", "SELECT ID, v FROM k", "ID"},
      {"text in a table without row ids", "CREATE TABLE k (ID INTEGER PRIMARY KEY, v varchar(20)) WITHOUT ROWID",
       "INSERT INTO k VALUES (?1, ?2)", "INSERT INTO k VALUES ('abc', 'text')", "SELECT ID, v FROM k", "ID"},
      {"no row on the far side of a LEFT JOIN",
       "CREATE TABLE a (n INTEGER PRIMARY KEY, v varchar(20)); CREATE TABLE k (ID INTEGER PRIMARY KEY, n INTEGER)",
       "INSERT INTO a VALUES (?1, ?2); INSERT INTO k SELECT ?1, ?1 WHERE ?2 IS NOT NULL", "INSERT INTO a VALUES (100, 'alone')",
       "SELECT k.ID, a.v FROM a LEFT JOIN k ON k.n = a.n", "k.ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SqliteTestDb db;
    for (const QString& sql : QString::fromLatin1(c.schema).split(u';')) SqliteTestDb::Exec(db.Main(), sql);
    for (int id = 1; id <= 40; ++id)
      for (const QString& sql : QString::fromLatin1(c.fill).split(u';'))
        SqliteTestDb::Exec(db.Main(), sql, {qint64(id), QStringLiteral("v%1").arg(id)});
    SqliteTestDb::Exec(db.Main(), QString::fromLatin1(c.extra));
    const QString columns = QString::fromLatin1(c.columns), key = QString::fromLatin1(c.key);
    const QString sql = columns + QStringLiteral(" ORDER BY ") + key;
    const QString rangeSql = columns + QStringLiteral(" WHERE %1 BETWEEN ?1 AND ?2 ORDER BY %1").arg(key);
    SqliteQueryDataSet whole(db.Main());
    whole.SetSql(sql);
    const ReadOutcome expected = OpenAndRead(whole);
    for (const qint64 split : {qint64(20), qint64(1), std::numeric_limits<qint64>::max()}) {
      SCOPED_TRACE(split);
      SqliteQueryDataSet q(db.Main());
      q.SetSql(sql);
      q.SetSplitRead(rangeSql, split);
      EXPECT_EQ(OpenAndRead(q), expected);
    }
  }
}

// A statement in another order than its keys' gives that order read in halves too, or is read
// whole: the halves' keys tell the order apart after the read.
TEST_F(SplitReadTest, AStatementInAnotherOrderThanItsKeysKeepsItsOrder) {
  db_.Exec(QStringLiteral("CREATE TABLE k (ID INTEGER PRIMARY KEY, v varchar(20))"));
  for (int id = 1; id <= 40; ++id) db_.Exec(QStringLiteral("INSERT INTO k VALUES (?1, ?2)"), {qint64(id), QStringLiteral("v%1").arg(41 - id, 2, 10, QLatin1Char('0'))});
  for (const char* order : {"ORDER BY v", "ORDER BY ID DESC"}) {
    SCOPED_TRACE(order);
    const QString sql = QStringLiteral("SELECT ID, v FROM k ") + QLatin1String(order);
    auto whole = Query(sql);
    const ReadOutcome expected = OpenAndRead(*whole);
    ASSERT_EQ(expected.rows.size(), 40u);
    auto q = Query(sql, QStringLiteral("SELECT ID, v FROM k WHERE ID BETWEEN ?1 AND ?2 ") + QLatin1String(order), 20);
    const ReadOutcome read = OpenAndRead(*q);
    EXPECT_EQ(read, expected);
    ASSERT_FALSE(read.rows.empty());
    EXPECT_EQ(read.rows.front()[0].DebugText().toStdString(), expected.rows.front()[0].DebugText().toStdString());
  }
}
}  // namespace

}  // namespace velmora
