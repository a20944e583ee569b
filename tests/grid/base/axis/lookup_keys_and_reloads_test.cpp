// Column lookups over keys of awkward kinds and lookup tables that change under the grid: a key
// of another kind stored in a typed column, Null and missing keys, hard text, and a reload of
// the lookup table that fails part-way.
#include "axis_fixture.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

QStringList TextsOf(AxisDb& d, TAxisBarX* column) {
  QStringList texts;
  for (d.items.First(); !d.items.Eof(); d.items.Next()) texts << column->GetDisplayText();
  return texts;
}

TEST(LookupKeys, SortingKeysThatCannotBeComparedKeepsEveryPair) {
  const auto pair = [](int a, const Variant& b) { return Variant(std::vector<Variant>{Variant(a), b}); };
  struct Case {
    const char* name;
    std::vector<Variant> keys;
  };
  const Case cases[] = {
      {"text among numbers", {Variant(30), Variant("x"), Variant(10), Variant(20), Variant("y"), Variant(5)}},
      {"text first", {Variant("x"), Variant(3), Variant(1), Variant(2)}},
      {"nulls and text", {Variant::Null(), Variant("™"), Variant(7), Variant("😀"), Variant(1)}},
      {"arrays with a text part", {pair(20, Variant(1)), pair(10, Variant("x")), pair(10, Variant(2)), pair(10, Variant(1))}},
      {"arrays and scalars", {pair(1, Variant(1)), Variant(4), pair(0, Variant(9)), Variant(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLookupListX cache;
    QStringList added;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      added << QStringLiteral("d%1").arg(i);
      cache.Add(c.keys[i], Variant(added.back()));
    }
    ASSERT_NO_THROW(cache.Sort());
    ASSERT_EQ(cache.Count(), int(c.keys.size()));
    // The keys are unique: a key found gives the text added with it, so no pair was lost,
    // doubled or mixed up by the sort. A search that meets a key of another kind raises.
    for (size_t i = 0; i < c.keys.size(); ++i) {
      SCOPED_TRACE(added[int(i)].toStdString());
      bool found = false;
      try {
        cache.FindKeyValueIndex(c.keys[i], found);
      } catch (const GridLibraryError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable."));
        continue;
      }
      if (found) {
        EXPECT_EQ(cache.Value(c.keys[i]), Variant(added[int(i)]));
      }
    }
  }
}

TEST(LookupKeys, AKeyOfAnotherKindInTheLookupTableLeavesTheOtherTextsShown) {
  AxisDb d;
  // SQLite keeps a text that does not read as a number as text, even in an INTEGER column.
  d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (4, 'x', 9, 'Odd')"));
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  ASSERT_TRUE(d.cats.Locate(QStringLiteral("ID"), Variant(4), 0));
  ASSERT_EQ(d.cats.FieldByName(QStringLiteral("Code"))->Value().type(), Variant::Type::String);
  TDBLookupDataX& l = column->LookupParams();
  ASSERT_TRUE(l.GetLookupActive());
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "cached" : "looked up");
    l.SetLookupCache(cached);
    d.items.First();
    // The largest key: whatever order the odd key took, the search never meets it on the way.
    QString text;
    ASSERT_NO_THROW(text = column->GetDisplayText());
    EXPECT_EQ(text, QStringLiteral("Kitchen"));
  }
  l.SetLookupCache(true);
  EXPECT_EQ(l.Cache().Count(), 4);
}

// What the sorted cache finds is what a lookup on the table finds, for Null and missing keys,
// numbers held as text and text that is hard to order.
TEST(LookupKeys, CacheAndTableAgreeOnNullMissingAndHardTextKeys) {
  AxisDb d;
  d.db.Exec(QStringLiteral("CREATE TABLE names (ID INTEGER PRIMARY KEY, K VARCHAR(20), Title VARCHAR(20))"));
  const char* const names[][2] = {{"绿茶", "green"}, {"™", "mark"}, {"😀", "smile"}, {"Tea", "upper"},
                                  {"tea", "lower"},  {"ＡＢ", "wide"}, {"", "empty"},   {"￥", "yen"}};
  int id = 1;
  for (const auto& n : names)
    d.db.Exec(QStringLiteral("INSERT INTO names VALUES (?,?,?)"), {Variant(id++), Variant(n[0]), Variant(n[1])});
  d.db.Exec(QStringLiteral("INSERT INTO names VALUES (?,NULL,'null')"), {Variant(id++)});
  d.db.Exec(QStringLiteral("UPDATE items SET State = NULL WHERE ID = 1"));
  d.db.Exec(QStringLiteral("UPDATE items SET State = '😀' WHERE ID = 2"));
  d.db.Exec(QStringLiteral("UPDATE items SET State = 'TEA' WHERE ID = 3"));
  for (int i = 0; i < 8; ++i)
    d.db.Exec(QStringLiteral("INSERT INTO items (ID, Name, State) VALUES (?, 'n', ?)"), {Variant(10 + i), Variant(names[i][0])});

  SqliteQueryDataSet list(d.db.Main());
  list.SetSql(QStringLiteral("SELECT ID, K, Title FROM names ORDER BY ID"));
  list.Open();
  d.items.SetSql(QStringLiteral("SELECT ID, State FROM items ORDER BY ID"));
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("State"));
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("State"));
  l.SetLookupDataSet(&list);
  l.SetLookupKeyFieldNames(QStringLiteral("K"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(l.GetLookupActive());

  const QStringList expected{"null", "smile", "", "green", "mark", "smile", "upper", "lower", "wide", "empty", "yen"};
  EXPECT_EQ(TextsOf(d, column), expected);
  l.SetLookupCache(false);
  EXPECT_EQ(TextsOf(d, column), expected);
}

TEST(LookupKeys, TheLookupTableClosedFilteredAndReopenedUnderTheGrid) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  TDBLookupDataX& l = column->LookupParams();
  const QStringList all{"Kitchen", "Tea", "Cups"};
  ASSERT_EQ(TextsOf(d, column), all);

  d.cats.Close();
  EXPECT_FALSE(l.GetLookupActive());
  // Without its lookup the column shows its own field.
  EXPECT_EQ(TextsOf(d, column), (QStringList{"20", "10", "10"}));
  d.cats.Open();
  EXPECT_TRUE(l.GetLookupActive());
  EXPECT_EQ(TextsOf(d, column), all);

  d.cats.SetFilter(QStringLiteral("Code = 10"));
  d.cats.SetFiltered(true);
  EXPECT_EQ(TextsOf(d, column), (QStringList{"", "Tea", "Cups"}));
  d.cats.SetFiltered(false);
  EXPECT_EQ(TextsOf(d, column), all);

  // Another table of the same shape taken under the grid.
  SqliteQueryDataSet other(d.db.Main());
  d.db.Exec(QStringLiteral("CREATE TABLE cats2 (ID INTEGER PRIMARY KEY, Code INTEGER, Sub INTEGER, Title VARCHAR(30))"));
  d.db.Exec(QStringLiteral("INSERT INTO cats2 VALUES (1, 10, 2, '杯子™')"));
  other.SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats2"));
  other.Open();
  l.SetLookupDataSet(&other);
  EXPECT_EQ(TextsOf(d, column), (QStringList{"", "", "杯子™"}));
}

// A reload of the lookup table that loses the display column raises to the one who reloaded,
// and the lookup is then no longer taken for usable; it is again once the column is back.
TEST(LookupKeys, AReloadThatLosesTheDisplayColumnLeavesTheLookupInactive) {
  AxisDb d;
  TestGrid grid;
  d.cats.SetSql(QStringLiteral("SELECT * FROM cats"));
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  TDBLookupDataX& l = column->LookupParams();
  ASSERT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "Tea", "Cups"}));

  d.db.Exec(QStringLiteral("ALTER TABLE cats RENAME COLUMN Title TO Caption"));
  EXPECT_THROW(d.cats.Requery(), DataSetError);
  EXPECT_FALSE(l.GetLookupActive());
  EXPECT_EQ(l.GetLookupDisplayField(), nullptr);
  EXPECT_TRUE(l.GetLookupDisplayValue().IsNull());

  d.db.Exec(QStringLiteral("ALTER TABLE cats RENAME COLUMN Caption TO Title"));
  d.cats.Requery();
  EXPECT_TRUE(l.GetLookupActive());
  EXPECT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "Tea", "Cups"}));
}

// The grid's own table losing a key column on a reload: the same for the key fields.
TEST(LookupKeys, AReloadOfTheGridTableThatLosesAKeyColumnLeavesTheLookupInactive) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT * FROM items"));
  TDBLookupDataX& l = column->LookupParams();
  ASSERT_TRUE(l.GetLookupActive());

  d.db.Exec(QStringLiteral("ALTER TABLE items RENAME COLUMN Sub TO SubCode"));
  EXPECT_THROW(d.items.Requery(), DataSetError);
  EXPECT_FALSE(l.GetLookupActive());
  EXPECT_TRUE(l.GetLookupDisplayValue().IsNull());

  d.db.Exec(QStringLiteral("ALTER TABLE items RENAME COLUMN SubCode TO Sub"));
  d.items.Requery();
  EXPECT_TRUE(l.GetLookupActive());
  d.items.First();
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Kitchen"));
}

// Three key fields, some of them Null: the cache and a lookup on the table find the same
// records, a Null part matching a Null part only.
TEST(LookupKeys, ThreeKeyFieldsWithNullParts) {
  AxisDb d;
  d.db.Exec(QStringLiteral("CREATE TABLE kinds (ID INTEGER PRIMARY KEY, Code INTEGER, Sub INTEGER, K VARCHAR(10), Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, 10, NULL, 'Y', 'no sub'), (2, 10, 1, 'Y', 'one'), "
                           "(3, 20, 1, NULL, 'no state'), (4, 10, 2, 'yes', '二™')"));
  d.db.Exec(QStringLiteral("INSERT INTO items (ID, Name, CatID, Sub, State) VALUES (4, 'a', 10, NULL, 'Y'), "
                           "(5, 'b', 20, 1, NULL), (6, 'c', 10, NULL, NULL)"));
  SqliteQueryDataSet list(d.db.Main());
  list.SetSql(QStringLiteral("SELECT ID, Code, Sub, K, Title FROM kinds ORDER BY ID DESC"));
  list.Open();
  d.items.SetSql(QStringLiteral("SELECT ID, CatID, Sub, State FROM items ORDER BY ID"));
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("CatID"));
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID;Sub;State"));
  l.SetLookupDataSet(&list);
  l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub;K"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(l.GetLookupActive());
  // Items: (20,1,Y) (10,1,0) (10,2,yes) (10,Null,Y) (20,1,Null) (10,Null,Null).
  const QStringList expected{"", "", "二™", "no sub", "no state", ""};
  EXPECT_EQ(TextsOf(d, column), expected);
  l.SetLookupCache(false);
  EXPECT_EQ(TextsOf(d, column), expected);
}

TEST(LookupKeys, RecordsAddedAndDeletedInTheLookupTableShowAtOnce) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  d.cats.SetKeyFieldName(QStringLiteral("ID"));
  d.cats.Open();
  ASSERT_TRUE(column->LookupParams().GetLookupActive());
  ASSERT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "Tea", "Cups"}));
  ASSERT_TRUE(d.cats.Locate(QStringLiteral("Title"), Variant("Tea"), 0));
  d.cats.Delete();
  EXPECT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "", "Cups"}));
  d.cats.Append();
  d.cats.FieldByName(QStringLiteral("Code"))->SetAsInteger(10);
  d.cats.FieldByName(QStringLiteral("Sub"))->SetAsInteger(1);
  d.cats.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("茶 😀"));
  d.cats.Post();
  EXPECT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "茶 😀", "Cups"}));
}

// A hook of the lookup table raising half-way through the walk that fills the cache: the error
// reaches the reader, the table is back on its record with its controls enabled, and no half
// cache is taken for whole.
TEST(LookupKeys, AnErrorHalfWayThroughFillingTheCache) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  TDBLookupDataX& l = column->LookupParams();
  d.cats.Last();
  bool failing = true;
  int scrolls = 0;
  Subscription hook = d.cats.AfterScroll.Subscribe([&](DataSet& ds) {
    if (failing && ++scrolls == 2 && ds.RecNo() == 2) throw DataSetError(QStringLiteral("refused"));
  });
  d.items.First();
  EXPECT_THROW(column->GetDisplayText(), DataSetError);
  EXPECT_EQ(d.cats.RecNo(), 3);
  EXPECT_FALSE(d.cats.ControlsDisabled());
  EXPECT_EQ(l.Cache().Count(), 0);
  failing = false;
  EXPECT_EQ(TextsOf(d, column), (QStringList{"Kitchen", "Tea", "Cups"}));
  EXPECT_EQ(d.cats.RecNo(), 3);
}

// A long lookup table whose keys repeat, Null among them, in no order: for each key the cache
// gives the text of the first record with it, as a lookup on the table does.
TEST(LookupKeys, ALongTableOfRepeatedKeysGivesTheFirstRecordsText) {
  AxisDb d;
  d.db.Exec(QStringLiteral("CREATE TABLE codes (ID INTEGER PRIMARY KEY, K INTEGER, Title VARCHAR(20))"));
  const int rows = 3000;
  const int kinds = 101;
  // Key (i * 7919) mod 101 of record i, Null where that is 3 mod 17.
  d.db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO codes SELECT i, CASE WHEN (i * 7919) % %2 % 17 = 3 THEN NULL "
                           "ELSE (i * 7919) % %2 END, 'r' || i FROM n")
                .arg(rows)
                .arg(kinds));
  // Every key, Null and one not in the table.
  for (int k = -1; k <= kinds; ++k)
    d.db.Exec(QStringLiteral("INSERT INTO items (ID, Name, CatID) VALUES (?, 'n', ?)"),
              {Variant(100 + k), k < 0 ? Variant::Null() : Variant(k)});
  SqliteQueryDataSet list(d.db.Main());
  list.SetSql(QStringLiteral("SELECT ID, K, Title FROM codes ORDER BY Title"));
  list.Open();
  d.items.SetSql(QStringLiteral("SELECT ID, CatID FROM items WHERE ID >= 99 ORDER BY ID"));
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("CatID"));
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID"));
  l.SetLookupDataSet(&list);
  l.SetLookupKeyFieldNames(QStringLiteral("K"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  l.SetLookupCache(true);
  d.items.Open();
  ASSERT_TRUE(l.GetLookupActive());

  // The first record of each key in the table's own order (by title, as text).
  QMap<int, QString> first;
  QString firstOfNull;
  for (list.First(); !list.Eof(); list.Next()) {
    const Variant k = list.FieldByName(QStringLiteral("K"))->Value();
    const QString title = list.FieldByName(QStringLiteral("Title"))->AsString();
    if (k.IsNull()) {
      if (firstOfNull.isEmpty()) firstOfNull = title;
    } else if (!first.contains(int(*k.TryToInt64()))) {
      first.insert(int(*k.TryToInt64()), title);
    }
  }
  QStringList expected{firstOfNull};
  for (int k = 0; k <= kinds; ++k) expected << first.value(k);
  ASSERT_TRUE(expected.contains(QString()));
  EXPECT_EQ(TextsOf(d, column), expected);
  EXPECT_EQ(l.Cache().Count(), rows);
  l.SetLookupCache(false);
  EXPECT_EQ(TextsOf(d, column), expected);
}

}  // namespace
}  // namespace velmora::grid
