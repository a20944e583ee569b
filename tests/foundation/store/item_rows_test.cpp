// Item rows: inserts with awkward names and prices, the keyword filter over 12,000 rows, the
// claim, counts and re-labelling, deletes of the selection and of duplicates, rows as text.
#include "foundation/store/item_rows.h"
#include "foundation/store/price_column.h"
#include "store_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <limits>

namespace velmora {

namespace {

const QString kFile = QStringLiteral("/home/u/save/csv03101200.csv");
// A name and a save file as a user may have them: apostrophe, double quotes, backquote, Chinese.
const QString kAwkwardName = QStringLiteral("It's a \"big\" `deal` 女装'");
const QString kAwkwardFile = QStringLiteral("/home/u/O'Brien \"x\" `y`.csv");

}  // namespace

TEST(PriceColumn, PriceTextsBecomeWholeCents) {
  const struct {
    const char* text;
    PriceParse parse;
    qint64 cents;
    const char* shown;
  } cases[] = {
      {"12.5", PriceParse::Ok, 1250, "12.5"},    {"12.50", PriceParse::Ok, 1250, "12.5"},
      {"12", PriceParse::Ok, 1200, "12"},        {"0.125", PriceParse::Ok, 13, "0.13"},
      {"0.005", PriceParse::Ok, 1, "0.01"},      {"0.00499", PriceParse::Ok, 1, "0.01"},  // four decimals first
      {"0.0049", PriceParse::Ok, 0, "0"},        {"-1.005", PriceParse::Ok, -101, "-1.01"},
      {" 7 ", PriceParse::Ok, 700, "7"},         {"+3.1", PriceParse::Ok, 310, "3.1"},
      {".5", PriceParse::Ok, 50, "0.5"},         {"5.", PriceParse::Ok, 500, "5"},
      {"1e2", PriceParse::Ok, 10000, "100"},     {"25E-1", PriceParse::Ok, 250, "2.5"},
      {"0.000000000000000000000000001", PriceParse::Ok, 0, "0"},
      {"999999999999.99", PriceParse::Ok, 99999999999999, "999999999999.99"},
      {"1000000000000", PriceParse::OutOfRange, 0, ""}, {"1e300", PriceParse::OutOfRange, 0, ""},
      {"待定", PriceParse::NotANumber, 0, ""},    {"", PriceParse::NotANumber, 0, ""},
      {"1,5", PriceParse::NotANumber, 0, ""},    {"12.5元", PriceParse::NotANumber, 0, ""},
      {"1e", PriceParse::NotANumber, 0, ""},     {"-", PriceParse::NotANumber, 0, ""},
  };
  for (const auto& c : cases) {
    qint64 cents = -7;
    EXPECT_EQ(ParsePriceText(QString::fromUtf8(c.text), cents), c.parse) << c.text;
    if (c.parse != PriceParse::Ok) continue;
    EXPECT_EQ(cents, c.cents) << c.text;
    EXPECT_EQ(PriceCentsText(cents), QString::fromUtf8(c.shown)) << c.text;
    EXPECT_EQ(PriceCentsFromColumn(PriceColumnValue(cents)), cents) << c.text;
  }
}

TEST_F(StoreTest, NamesLinksAndFileNamesAreStoredAsGiven) {
  QString error;
  const QString link = QStringLiteral("http://x/item?id=1&t='a'\"b\"`c`");
  const qint64 id = AddListRow(*db_, kAwkwardName, QStringLiteral("12.5"), link, kAwkwardFile, error);
  ASSERT_GT(id, 0) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE 商品名称 = ?1 AND 商品链接 = ?2 AND FileName = ?3"),
                  {kAwkwardName, link, QStringLiteral("O'Brien \"x\" `y`")}),
            1);
  // Every operation keyed by that save file works.
  qint64 pending = 0;
  ASSERT_TRUE(CountPendingItems(*db_, kAwkwardFile, QString(), pending));
  EXPECT_EQ(pending, 1);
  SqlText grid = GridQuerySql(kAwkwardFile, QString());
  EXPECT_EQ(db_->QueryValue(grid.sql, grid.args).toLongLong(), id);
  qint64 rowId = 0;
  QString claimedLink, name;
  EXPECT_EQ(ClaimNextItem(*db_, kAwkwardFile, QString(), rowId, claimedLink, name, error), 0);
  EXPECT_EQ(rowId, id);
  EXPECT_EQ(claimedLink, link);
  EXPECT_EQ(name, kAwkwardName);
  ASSERT_TRUE(AssignRowsToFile(*db_, kAwkwardFile, true, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT IsDL FROM baby WHERE ID=?1"), {id}), 0);

  // A statement-breaking keyword is only ever a value.
  ASSERT_TRUE(ApplyKeywordFilter(*db_, QStringLiteral("'); DROP TABLE baby; --"), error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby")), 1);
}

TEST_F(StoreTest, PricesAreStoredToTheCentAndSumExactly) {
  QString error;
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"待定", "0"}, {"12.5", "12.5"}, {"0.125", "0.13"}, {"19.99", "19.99"}};
  for (const auto& c : cases) {
    const qint64 id = AddListRow(*db_, QStringLiteral("n"), QString::fromUtf8(c.text), QStringLiteral("l"), kFile, error);
    ASSERT_GT(id, 0) << error.toStdString();
    QString text;
    ASSERT_TRUE(RowsAsText(*db_, 2, RowScope::Row(id), text, error));
    EXPECT_EQ(text, QStringLiteral("n | %1 | l\r\n").arg(QString::fromUtf8(c.shown))) << c.text;
  }
  EXPECT_EQ(AddListRow(*db_, QStringLiteral("n"), QStringLiteral("1e13"), QStringLiteral("l"), kFile, error), 0);
  EXPECT_TRUE(error.startsWith(QStringLiteral("添加商品列表失败: "))) << error.toStdString();

  // 10,000 prices of 0.10 and 2,000 of 19.99 sum to exactly 40980.00.
  SqlTransaction batch(*db_);
  for (int i = 0; i < 12000; ++i)
    ASSERT_GT(AddListRow(*db_, QStringLiteral("p"), i < 10000 ? QStringLiteral("0.1") : QStringLiteral("19.99"),
                         QStringLiteral("l"), QStringLiteral("sum.csv"), error),
              0);
  batch.Commit();
  const double sum = db_->QueryValue(QStringLiteral("SELECT SUM(商品价格) FROM baby WHERE FileName='sum'")).toDouble();
  EXPECT_EQ(PriceCentsFromColumn(sum), 4098000);
}

// A price another program stored past what a price text holds reads back at the largest amount
// with its own sign, never wrapped to the other one.
TEST_F(StoreTest, StoredPricesPastTheRangeKeepTheirSign) {
  const QString largest = QStringLiteral("922337203685477.58");
  const struct {
    double stored;
    QString shown;
  } cases[] = {
      {1e17, largest},
      {9.3e16, largest},
      {1e300, largest},
      {std::numeric_limits<double>::infinity(), largest},
      {-1e17, u'-' + largest},
      {-1e300, u'-' + largest},
      {-std::numeric_limits<double>::infinity(), u'-' + largest},
      {5e12, QStringLiteral("5000000000000")},
      {-123456789.125, QStringLiteral("-123456789.13")},
  };
  QString error;
  for (const auto& c : cases) {
    const qint64 id = AddListRow(*db_, QStringLiteral("n"), QStringLiteral("1"), QStringLiteral("l"), kFile, error);
    ASSERT_GT(id, 0) << error.toStdString();
    db_->Exec(QStringLiteral("UPDATE baby SET 商品价格 = ?1 WHERE ID = ?2"), {c.stored, id});
    QString text;
    ASSERT_TRUE(RowsAsText(*db_, 2, RowScope::Row(id), text, error)) << error.toStdString();
    EXPECT_EQ(text.toStdString(), QStringLiteral("n | %1 | l\r\n").arg(c.shown).toStdString()) << c.stored;
  }
}

TEST_F(StoreTest, AddListRowsInsertsOneRowPerLinkWithoutPrice) {
  QString error;
  EXPECT_EQ(AddListRows(*db_, QStringLiteral("待定"), kFile, {}, error), 0);
  const qint64 last = AddListRows(*db_, QStringLiteral("待定"), kFile,
                                  {QStringLiteral("http://a/1"), QStringLiteral("http://a/'2'")}, error);
  EXPECT_EQ(last, 2) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE 商品价格 IS NULL AND 商品名称='待定' AND "
                                 "FileName='csv03101200' AND IsDL=0")),
            2);
  EXPECT_EQ(AddListRows(*db_, QStringLiteral("x"), kFile, {}, error), 2) << "no links: the largest ID";
}

TEST(KeywordFilter, LinesAndWords) {
  EXPECT_EQ(KeywordLines(QString()), QStringList());
  EXPECT_EQ(KeywordLines(QStringLiteral("a b，c")), QStringList({"a b", "c"}));
  EXPECT_EQ(KeywordLines(QStringLiteral("a;b；c,d")), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(KeywordLines(QStringLiteral(",")), QStringList({""}));

  const QStringList aAndBOrC = KeywordLines(QStringLiteral("Red shoe，Boot"));
  const struct {
    const char* name;
    QStringList lines;
    bool match;
  } cases[] = {
      {"red SHOE 女鞋", aAndBOrC, true},        // both words of the first line, case aside
      {"leather boots", aAndBOrC, true},        // the word of the second line
      {"red hat", aAndBOrC, false},             // only one word of the first line
      {"anything", {}, true},                   // no lines
      {"anything", KeywordLines(QStringLiteral(",")), false},  // only empty lines
      {"连衣裙 夏季", KeywordLines(QStringLiteral("夏季　连衣")), true},  // full-width blank
      {"ÄPFEL", KeywordLines(QStringLiteral("äpfel")), false},  // only A-Z fold
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameMatchesKeywordLines(QString::fromUtf8(c.name), c.lines), c.match) << c.name;
}

TEST_F(StoreTest, KeywordFilterOverTwelveThousandRows) {
  QString error;
  {
    SqlTransaction batch(*db_);
    for (int i = 0; i < 12000; ++i)
      ASSERT_GT(AddListRow(*db_, QStringLiteral("Fresh %1 juice %2").arg(i % 2 ? "APPLE" : "apple").arg(i),
                           QStringLiteral("1.5"), QStringLiteral("http://a/%1").arg(i), kFile, error),
                0);
    for (int i = 0; i < 300; ++i) {
      ASSERT_GT(AddListRow(*db_, QStringLiteral("Pear %1").arg(i), QStringLiteral("2"), QStringLiteral("p"), kFile, error), 0);
      ASSERT_GT(AddListRow(*db_, QStringLiteral("apple elsewhere"), QStringLiteral("2"), QStringLiteral("q"),
                           QStringLiteral("other.csv"), error),
                0);
    }
    batch.Commit();
  }
  ASSERT_TRUE(ApplyKeywordFilter(*db_, QStringLiteral("apple juice"), error)) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KeyID")), 12000);

  qint64 pending = 0;
  ASSERT_TRUE(CountPendingItems(*db_, kFile, QStringLiteral("apple juice"), pending));
  EXPECT_EQ(pending, 12000);
  pending = 99999;
  ASSERT_TRUE(CountPendingItems(*db_, kFile, QString(), pending));
  EXPECT_EQ(pending, 99999) << "the count only ever grows";
  pending = 0;
  ASSERT_TRUE(CountPendingItems(*db_, kFile, QString(), pending));
  EXPECT_EQ(pending, 12300);

  // The grid shows the matches of this file in ID order.
  const SqlText grid = GridQuerySql(kFile, QStringLiteral("apple juice"));
  SqlStatement rows = db_->Prepare(grid.sql);
  rows.BindAll(grid.args);
  qint64 shown = 0, previous = 0;
  bool ordered = true;
  while (rows.Next()) {
    ++shown;
    ordered = ordered && rows.Int64(0) > previous;
    previous = rows.Int64(0);
  }
  EXPECT_EQ(shown, 12000);
  EXPECT_TRUE(ordered);

  // A claim with the keyword takes matching rows only.
  qint64 rowId = 0;
  QString link, name;
  ASSERT_TRUE(DeleteItemRow(*db_, 1));
  EXPECT_EQ(ClaimNextItem(*db_, kFile, QStringLiteral("apple juice"), rowId, link, name, error), 0);
  EXPECT_EQ(rowId, 2);
  EXPECT_EQ(name, QStringLiteral("Fresh APPLE juice 1"));

  // "," matches nothing: an empty grid and nothing to claim.
  ASSERT_TRUE(ApplyKeywordFilter(*db_, QStringLiteral(","), error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM KeyID")), 0);
  const SqlText empty = GridQuerySql(kFile, QStringLiteral(","));
  EXPECT_FALSE(db_->QueryValue(empty.sql, empty.args).isValid());
  EXPECT_EQ(ClaimNextItem(*db_, kFile, QStringLiteral(","), rowId, link, name, error), 1);
  EXPECT_EQ(rowId, 0);
  EXPECT_TRUE(link.isEmpty());
}

TEST_F(StoreTest, ClaimsTakeRowsInOrderUntilNoneIsLeft) {
  QString error;
  for (int i = 1; i <= 3; ++i)
    AddListRow(*db_, QStringLiteral("n%1").arg(i), QStringLiteral("1"), QStringLiteral("http://a/%1").arg(i), kFile, error);
  AddListRow(*db_, QStringLiteral("other"), QStringLiteral("1"), QStringLiteral("http://b"), QStringLiteral("b.csv"), error);

  qint64 rowId = 0;
  QString link, name;
  QList<qint64> taken;
  while (ClaimNextItem(*db_, kFile, QString(), rowId, link, name, error) == 0) taken << rowId;
  EXPECT_EQ(taken, QList<qint64>({1, 2, 3}));
  EXPECT_EQ(rowId, 0);
  EXPECT_TRUE(link.isEmpty());
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=-1")), 3);

  // Claimed rows still count as rows of the file; the end of the run makes them pending again.
  qint64 pending = 0;
  ASSERT_TRUE(CountPendingItems(*db_, kFile, QString(), pending));
  EXPECT_EQ(pending, 3);
  ASSERT_TRUE(ResetClaimedRows(*db_, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0")), 4);

  // A new save file takes every row; without the reset flag claims stay.
  EXPECT_EQ(ClaimNextItem(*db_, kFile, QString(), rowId, link, name, error), 0);
  ASSERT_TRUE(AssignRowsToFile(*db_, QStringLiteral("C:\\data\\新文件.csv"), false, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='新文件'")), 4);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=-1")), 1);
  ASSERT_TRUE(AssignRowsToFile(*db_, QStringLiteral("/x/新文件.csv"), true, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0")), 4);
}

// Re-labelling leaves every row as a blanket rewrite would, whatever the row held before: the
// same name or another (one differing only in case, a NULL, a number), pending, claimed or an
// odd stored state; with the reset each ends pending, without it each keeps its state. The
// states come all together and each alone beside rows already labelled, so a single odd row in
// a table that is otherwise done is re-labelled too. The start's move on a connection of its
// own ends alike, and says whether it reset a claim.
TEST_F(StoreTest, RelabellingEndsAlikeWhateverTheRowsHeld) {
  const QString file = QStringLiteral("/x/New新文件.csv"), name = QStringLiteral("New新文件");
  const QVariantList done = {name, 0};
  const std::vector<QVariantList> states = {
      done,
      {name, -1},
      {QStringLiteral("New新文件 "), 0},
      {QStringLiteral("new新文件"), -1},
      {QVariant(), 0},
      {name, QStringLiteral("x")},
      {name, 1},
      {name, 0.5},
      {QStringLiteral("other"), 0},
      {QStringLiteral("A"), 0},
      {QStringLiteral("个"), 0},
      {QByteArray("New"), 0},
  };
  std::vector<std::vector<QVariantList>> tables = {states};
  for (const QVariantList& state : states) tables.push_back({done, state, done});
  // Many file names, the claim on the one that sorts last.
  std::vector<QVariantList> manyNames = {done};
  for (int i = 0; i < 80; ++i) manyNames.push_back({QStringLiteral("旧%1").arg(i, 2, 10, QLatin1Char('0')), 0});
  manyNames.push_back({QStringLiteral("旧99"), -1});
  tables.push_back(manyNames);
  // The file-name index stays as the schema made it, and agrees with the rows.
  const QString indexSql = db_->QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'baby_file_state'")).toString();
  ASSERT_FALSE(indexSql.isEmpty());
  enum class Way { Reset, Keep, ResetBeside };
  for (const Way way : {Way::Reset, Way::Keep, Way::ResetBeside}) {
    const bool reset = way != Way::Keep;
    for (const std::vector<QVariantList>& table : tables) {
      SCOPED_TRACE(testing::Message() << "way " << int(way) << ", rows " << table.size() << ", middle "
                                      << table[1].value(0).toString().toStdString() << " / "
                                      << table[1].value(1).toString().toStdString());
      db_->Exec(QStringLiteral("DELETE FROM baby"));
      for (const QVariantList& state : table)
        db_->Exec(QStringLiteral("INSERT INTO baby(商品名称, FileName, IsDL) VALUES('n', ?1, ?2)"), state);
      db_->Exec(QStringLiteral("CREATE TEMP TABLE before AS SELECT ID, IsDL FROM baby"));
      QString error;
      if (way == Way::ResetBeside) {
        const bool claimed = Count(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby WHERE IsDL IS NOT 0)")) != 0;
        BackgroundRelabel move(path_, file);
        EXPECT_TRUE(move.IsFor(QStringLiteral("C:\\其他\\New新文件.csv")));
        // Known before the move ends: a start without a claim to reset paints first.
        EXPECT_EQ(move.MayResetClaims(), claimed);
        move.Wait();
        ASSERT_TRUE(move.Done());
        EXPECT_EQ(move.ClaimsReset(), claimed);
      } else {
        ASSERT_TRUE(AssignRowsToFile(*db_, file, reset, error)) << error.toStdString();
      }
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName = ?1 AND typeof(FileName) = 'text'"), {name}),
                qint64(table.size()));
      if (reset) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL = 0 AND typeof(IsDL) = 'integer'")),
                  qint64(table.size()));
      } else {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby JOIN temp.before b USING(ID) WHERE baby.IsDL IS b.IsDL")),
                  qint64(table.size()));
      }
      EXPECT_EQ(db_->QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'baby_file_state'")).toString(), indexSql);
      EXPECT_EQ(db_->QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
      db_->Exec(QStringLiteral("DROP TABLE temp.before"));
    }
  }
}

// The start's move says it reset a claim whatever the claimed row's file name is stored as: a
// list that read the row claimed before the move then reads it again.
TEST_F(StoreTest, ABackgroundRelabelSeesAClaimUnderAnyStoredName) {
  const QVariantList names = {QByteArray("old"), QByteArray("New新文件"), 12, 1.5, QStringLiteral("")};
  for (const QVariant& stored : names) {
    SCOPED_TRACE(stored.toString().toStdString());
    db_->Exec(QStringLiteral("DELETE FROM baby"));
    db_->Exec(QStringLiteral("INSERT INTO baby(商品名称, FileName, IsDL) VALUES('n', 'New新文件', 0)"));
    db_->Exec(QStringLiteral("INSERT INTO baby(商品名称, FileName, IsDL) VALUES('n', ?1, -1)"), {stored});
    BackgroundRelabel move(path_, QStringLiteral("/x/New新文件.csv"));
    move.Wait();
    ASSERT_TRUE(move.Done());
    EXPECT_TRUE(move.ClaimsReset());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName='New新文件'")), 2);
  }
}

// A move that cannot be made leaves every row as it was and says so, for the caller to make it
// itself and report why: a refusing trigger, a database file that is not there (and is not made).
TEST_F(StoreTest, ABackgroundRelabelThatFailsChangesNothing) {
  QString error;
  for (const QString& name : {QStringLiteral("癨瞺鏱™"), QStringLiteral("🎁\r\n款式")})
    ASSERT_GT(AddListRow(*db_, name, QStringLiteral("1"), QStringLiteral("http://a/") + name, kFile, error), 0);
  db_->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=2"));
  db_->Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  {
    BackgroundRelabel move(path_, kAwkwardFile);
    move.Wait();
    EXPECT_FALSE(move.Done());
    EXPECT_FALSE(move.ClaimsReset());
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='csv03101200' AND IsDL = (ID=2) * -1")), 2);
  // The caller's own attempt then learns why.
  EXPECT_FALSE(AssignRowsToFile(*db_, kAwkwardFile, true, error));
  EXPECT_TRUE(error.contains(QStringLiteral("不许改名"))) << error.toStdString();

  const QString missing = folder_ + QStringLiteral("/gone/DB9.db");
  BackgroundRelabel none(missing, kAwkwardFile);
  EXPECT_TRUE(none.MayResetClaims());
  none.Wait();
  EXPECT_FALSE(none.Done());
  EXPECT_FALSE(QFileInfo::exists(missing));
}

// The start's move tells once that it has moved rows, when another connection sees them moved
// and Wait has ended; a move that finds every row in place, or fails, tells nothing.
TEST_F(StoreTest, ABackgroundRelabelTellsWhenItHasMovedRows) {
  QString error;
  for (int i = 1; i <= 3; ++i)
    ASSERT_GT(AddListRow(*db_, QStringLiteral("n%1").arg(i), QStringLiteral("1"), QStringLiteral("http://a/%1").arg(i), kFile, error), 0);
  const QString file = QStringLiteral("/x/New新文件.csv");
  const struct {
    const char* name;
    const char* before;  // run on the table first
    int tells;
  } cases[] = {
      {"rows of another file", "UPDATE baby SET IsDL=0", 1},
      {"a claimed row of the file", "UPDATE baby SET FileName='New新文件', IsDL=(ID=2)*-1", 1},
      {"every row in place", "UPDATE baby SET FileName='New新文件', IsDL=0", 0},
      {"a move refused", "CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, 'no'); END", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db_->Exec(QStringLiteral("UPDATE baby SET FileName='old'"));
    db_->Exec(QString::fromUtf8(c.before));
    std::atomic<int> tells{0};
    std::atomic<qint64> movedSeen{-1};
    {
      BackgroundRelabel move(path_, file, [&] {
        SqlConnection other(path_);
        movedSeen = other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='New新文件' AND IsDL=0")).toLongLong();
        ++tells;
      });
      move.Wait();
    }
    EXPECT_EQ(tells, c.tells);
    if (c.tells) {
      EXPECT_EQ(movedSeen, 3);
    }
    db_->Exec(QStringLiteral("DROP TRIGGER IF EXISTS refused"));
  }
}

TEST_F(StoreTest, DeleteSelectedActsOnTheSelectedIdsAfterARequery) {
  QString error;
  for (int i = 1; i <= 10; ++i)
    AddListRow(*db_, QStringLiteral("n%1").arg(i), QStringLiteral("%1").arg(i), QStringLiteral("http://a/%1").arg(i), kFile, error);
  // The user selects rows 3, 7 and 9; meanwhile a worker writes rows 1 and 2 and a list run adds
  // rows, so the grid's positions no longer match what was selected.
  const QList<qint64> selected = {7, 3, 9, 0};
  auto worker = Connect();
  ASSERT_TRUE(DeleteItemRow(*worker, 1));
  ASSERT_TRUE(DeleteItemRow(*worker, 2));
  AddListRow(*worker, QStringLiteral("late"), QStringLiteral("1"), QStringLiteral("http://late"), kFile, error);

  RowScope scope = RowScope::Row(1);
  ASSERT_TRUE(MarkSelectedRows(*db_, selected, scope, error));
  QString text;
  ASSERT_TRUE(RowsAsText(*db_, 0, scope, text, error));
  EXPECT_EQ(text, QStringLiteral("n3\r\nn7\r\nn9\r\n"));
  ASSERT_TRUE(RowsAsText(*db_, 1, scope, text, error));
  EXPECT_EQ(text, QStringLiteral("http://a/3\r\nhttp://a/7\r\nhttp://a/9\r\n"));
  ASSERT_TRUE(RowsAsText(*db_, 5, scope, text, error));
  EXPECT_EQ(text, QStringLiteral("n3 | 3 | http://a/3\r\nn7 | 7 | http://a/7\r\nn9 | 9 | http://a/9\r\n"));

  ASSERT_TRUE(DeleteRowsWhere(*db_, scope, error));
  QSet<qint64> left;
  SqlStatement rows = db_->Prepare(QStringLiteral("SELECT ID FROM baby"));
  while (rows.Next()) left.insert(rows.Int64(0));
  EXPECT_EQ(left, QSet<qint64>({4, 5, 6, 8, 10, 11}));

  // An empty selection deletes nothing.
  ASSERT_TRUE(MarkSelectedRows(*db_, {}, scope, error));
  ASSERT_TRUE(DeleteRowsWhere(*db_, scope, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby")), 6);
  // One row by its ID (the double-clicked row's link).
  ASSERT_TRUE(RowsAsText(*db_, 1, RowScope::Row(11), text, error));
  EXPECT_EQ(text, QStringLiteral("http://late\r\n"));
}

// A column the table lost (a database from another site's edition, a hand-made change) is an
// error with the database's message: SQLite would otherwise read a double-quoted name it cannot
// find as text, and every row would read as the column's own name.
TEST_F(StoreTest, AMissingColumnFailsInsteadOfReadingItsName) {
  QString error;
  ASSERT_GT(AddListRow(*db_, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("http://a/1"), kFile, error), 0);
  db_->Exec(QStringLiteral("ALTER TABLE baby RENAME COLUMN %1 TO gone").arg(SqlIdentifier(ItemNameColumn())));
  QString text = QStringLiteral("stale");
  EXPECT_FALSE(RowsAsText(*db_, 0, RowScope::Row(1), text, error));
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  EXPECT_TRUE(error.contains(ItemNameColumn())) << error.toStdString();
  qint64 rowId = 0;
  QString link, name;
  EXPECT_EQ(ClaimNextItem(*db_, kFile, QString(), rowId, link, name, error), 2);
  EXPECT_TRUE(name.isEmpty()) << name.toStdString();
}

TEST_F(StoreTest, DuplicateRemovalKeepsTheLowestIdOfEachGroup) {
  QString error;
  const struct {
    const char* name;
    const char* link;
    const char* file;
  } rows[] = {
      {"A", "http://x/1", "f1.csv"},  // 1
      {"B", "http://x/1", "f2.csv"},  // 2 same link as 1, other file
      {"A", "http://x/2", "f1.csv"},  // 3 same name as 1
      {"C", "http://x/3", "f1.csv"},  // 4
      {"c", "http://X/3", "f1.csv"},  // 5 differs from 4 in case only: the same group
      {"D", "http://x/2", "f1.csv"},  // 6 same link as 3
  };
  for (const auto& r : rows)
    ASSERT_GT(AddListRow(*db_, QString::fromUtf8(r.name), QStringLiteral("1"), QString::fromUtf8(r.link),
                         QString::fromUtf8(r.file), error),
              0);
  const auto ids = [&] {
    QList<qint64> list;
    SqlStatement st = db_->Prepare(QStringLiteral("SELECT ID FROM baby ORDER BY ID"));
    while (st.Next()) list << st.Int64(0);
    return list;
  };
  EXPECT_TRUE(HasDuplicateLinks(*db_));
  ASSERT_TRUE(DeleteDuplicateRows(*db_, error, true)) << error.toStdString();
  EXPECT_EQ(ids(), QList<qint64>({1, 3, 4}));
  EXPECT_FALSE(HasDuplicateLinks(*db_));
  ASSERT_TRUE(DeleteDuplicateRows(*db_, error, false)) << error.toStdString();
  EXPECT_EQ(ids(), QList<qint64>({1, 4}));
}

TEST_F(StoreTest, ExportWritesTheGridRowsAsASpreadsheetFile) {
  QString error;
  AddListRow(*db_, QStringLiteral("连衣裙, \"夏\""), QStringLiteral("59.9"), QStringLiteral("http://a/1"), kFile, error);
  AddListRow(*db_, QStringLiteral("other file"), QStringLiteral("1"), QStringLiteral("http://b"), QStringLiteral("b.csv"), error);
  AddListRows(*db_, QStringLiteral("待定"), kFile, {QStringLiteral("http://a/2")}, error);
  const QString out = folder_ + QStringLiteral("/list.csv");
  ASSERT_TRUE(ExportToExcel(*db_, ExcelExportQuery(kFile, QString()), {}, out, error)) << error.toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark, so spreadsheet programs read UTF-8";
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
            QStringLiteral("商品名称,商品价格,商品链接\r\n\"连衣裙, \"\"夏\"\"\",59.9,http://a/1\r\n待定,,http://a/2\r\n"));

  const SqlText grid = GridQuerySql(kFile, QString());
  SqlStatement st = db_->Prepare(grid.sql);
  st.BindAll(grid.args);
  ASSERT_EQ(st.ColumnCount(), 6);
  EXPECT_EQ(st.ColumnName(3), QStringLiteral("商品链接1"));
  EXPECT_EQ(st.ColumnDeclType(2), QStringLiteral("DECIMAL(14,2)"));
}

// The start's move makes the file-name index anew inside its transaction: a read of another
// connection begun before it reads the old rows through the old index to its end, and once the
// move is committed every reader finds the moved rows through the index made anew. A move whose
// new index cannot be made (a unique index the moved rows break) leaves rows and index as they
// were.
TEST_F(StoreTest, TheFileNameIndexMadeAnewServesReadersBeforeAndAfterTheMove) {
  const QString indexSql =
      db_->QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'baby_file_state'")).toString();
  ASSERT_FALSE(indexSql.isEmpty());
  for (const bool unique : {false, true}) {
    SCOPED_TRACE(unique ? "a unique index" : "the index the program makes");
    db_->Exec(QStringLiteral("DELETE FROM baby"));
    if (unique) {
      db_->Exec(QStringLiteral("DROP INDEX baby_file_state"));
      db_->Exec(QStringLiteral("CREATE UNIQUE INDEX baby_file_state ON baby(FileName, IsDL, 商品名称)"));
    }
    db_->Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                             "INSERT INTO baby(商品名称, FileName, IsDL) SELECT 'n' || (i / 2), "
                             "'old' || (i % 3), -(i % 2) FROM n"));
    const QString before = db_->QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'baby_file_state'")).toString();
    const QString byIndex = QStringLiteral("SELECT COUNT(*) FROM baby INDEXED BY baby_file_state WHERE FileName = ?1");
    SqlConnection reader(path_);
    reader.Exec(QStringLiteral("BEGIN"));
    const qint64 old0 = reader.QueryValue(byIndex, {QStringLiteral("old0")}).toLongLong();
    ASSERT_EQ(old0, 1000);
    {
      BackgroundRelabel move(path_, QStringLiteral("/x/new.csv"));
      move.Wait();
      EXPECT_EQ(move.Done(), !unique);
      // The read begun before the move still reads the old rows through the old index.
      EXPECT_EQ(reader.QueryValue(byIndex, {QStringLiteral("old0")}).toLongLong(), old0);
      EXPECT_EQ(reader.QueryValue(byIndex, {QStringLiteral("new")}).toLongLong(), 0);
    }
    reader.Exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(reader.QueryValue(byIndex, {QStringLiteral("new")}).toLongLong(), unique ? 0 : 3000);
    EXPECT_EQ(reader.QueryValue(byIndex, {QStringLiteral("old1")}).toLongLong(), unique ? 1000 : 0);
    EXPECT_EQ(reader.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'baby_file_state'")).toString(), before);
    EXPECT_EQ(reader.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // A writer of another connection files through the index made anew.
    reader.Exec(QStringLiteral("INSERT INTO baby(商品名称, FileName, IsDL) VALUES('c', 'new', 0)"));
    EXPECT_EQ(Count(byIndex, {QStringLiteral("new")}), unique ? 1 : 3001);
  }
  db_->Exec(QStringLiteral("DROP INDEX baby_file_state"));
  db_->Exec(indexSql);
}

}  // namespace velmora
