// Column lookups over real SQLite tables: two key fields matched as arrays, the cache and the
// direct lookup agreeing, the lookup dataset left where it was, edits to it seen at once, and
// the errors of circular and bound settings.
#include "axis_fixture.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora::grid {
namespace {

struct LookupBench {
  LookupBench() { column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID")); }
  QStringList Texts() {
    QStringList texts;
    for (d.items.First(); !d.items.Eof(); d.items.Next()) texts << column->GetDisplayText();
    return texts;
  }
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = nullptr;
};

TEST(ColumnLookup, CacheAndDirectLookupGiveTheSameTexts) {
  LookupBench b;
  TDBLookupDataX& l = b.column->LookupParams();
  ASSERT_TRUE(l.GetLookupDefined());
  ASSERT_TRUE(l.GetLookupActive());
  EXPECT_EQ(b.column->GetValueDisplayKind(), vkLookupX);
  const QStringList expected{"Kitchen", "Tea", "Cups"};
  EXPECT_EQ(b.Texts(), expected);
  EXPECT_EQ(l.Cache().Count(), 3);
  EXPECT_EQ(l.CacheBuildCount(), 1);
  l.SetLookupCache(false);
  EXPECT_EQ(b.Texts(), expected);
  EXPECT_EQ(l.CacheBuildCount(), 1);
}

TEST(ColumnLookup, ReadingLeavesTheLookupDatasetWhereItWas) {
  LookupBench b;
  b.d.cats.Last();
  b.d.cats.Prior();
  ASSERT_EQ(b.d.cats.RecNo(), 2);
  EXPECT_EQ(b.Texts(), (QStringList{"Kitchen", "Tea", "Cups"}));
  EXPECT_EQ(b.d.cats.RecNo(), 2);
  EXPECT_EQ(b.d.cats.FieldByName(QStringLiteral("Title"))->AsString(), QStringLiteral("Tea"));
}

TEST(ColumnLookup, ChangesToTheLookupDatasetAreSeenAtTheNextRead) {
  LookupBench b;
  ASSERT_EQ(b.Texts().at(1), QStringLiteral("Tea"));
  const int builds = b.column->LookupParams().CacheBuildCount();
  // Scrolling the lookup dataset is no change.
  b.d.cats.First();
  b.d.cats.Next();
  EXPECT_EQ(b.Texts().at(1), QStringLiteral("Tea"));
  EXPECT_EQ(b.column->LookupParams().CacheBuildCount(), builds);

  ASSERT_TRUE(b.d.cats.Locate(QStringLiteral("Code;Sub"), Variant(std::vector<Variant>{Variant(10), Variant(1)}), 0));
  b.d.cats.Edit();
  b.d.cats.FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("绿茶"));
  // While the record is being edited the cache is not walked (that would post it).
  EXPECT_EQ(b.Texts().at(1), QStringLiteral("Tea"));
  EXPECT_EQ(b.d.cats.State(), dsEdit);
  b.d.cats.Post();
  EXPECT_EQ(b.Texts().at(1), QStringLiteral("绿茶"));

  // A row added behind the dataset's back shows after a requery.
  b.d.db.Exec(QStringLiteral("UPDATE items SET CatID = 30, Sub = 1 WHERE ID = 3"));
  b.d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (4, 30, 1, 'Pans')"));
  b.d.cats.Requery();
  b.d.items.Requery();
  EXPECT_EQ(b.Texts(), (QStringList{"Kitchen", "绿茶", "Pans"}));
}

TEST(ColumnLookup, SpecialRowStandsForItsValueAndMissingKeys) {
  LookupBench b;
  b.d.db.Exec(QStringLiteral("UPDATE items SET CatID = 99 WHERE ID = 3"));
  b.d.items.Requery();
  TSpecRowX& special = b.column->DropDownSpecRow();
  special.SetCellsText(QStringLiteral("（全部）"));
  special.SetValue(Variant(std::vector<Variant>{Variant(20), Variant(1)}));
  special.SetShowIfNotInKeyList(false);
  EXPECT_EQ(b.Texts(), (QStringList{"Kitchen", "Tea", ""}));
  special.SetVisible(true);
  EXPECT_EQ(b.Texts(), (QStringList{"（全部）", "Tea", ""}));
  special.SetShowIfNotInKeyList(true);
  EXPECT_EQ(b.Texts(), (QStringList{"（全部）", "Tea", "（全部）"}));
}

TEST(ColumnLookup, CircularAndUnusableSettings) {
  LookupBench b;
  TDBLookupDataX& l = b.column->LookupParams();
  // The grid's own dataset as its lookup dataset.
  try {
    l.SetLookupDataSet(&b.d.items);
    FAIL() << "no error";
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Circular datalinks are not allowed"));
  }
  l.SetLookupDataSet(&b.d.cats);
  l.SetKeyFieldNames(QString());
  EXPECT_FALSE(l.GetLookupActive());
  EXPECT_FALSE(l.GetLookupDefined());
  EXPECT_TRUE(l.GetLookupDisplayValue().IsNull());
  EXPECT_EQ(l.DataLinkX().GetDataSource(), nullptr);
  // An unknown key field name is the dataset's error.
  EXPECT_THROW(l.SetKeyFieldNames(QStringLiteral("CatID;Nope")), DataSetError);
}

// A lookup dataset freed by its owner, open or closed: the column forgets it, so rebinding the
// grid's dataset and freeing the grid never reach the freed one.
TEST(ColumnLookup, AFreedLookupDatasetIsDropped) {
  for (const bool openWhenFreed : {true, false}) {
    SCOPED_TRACE(openWhenFreed ? "open" : "closed");
    AxisDb d;
    auto grid = std::make_unique<TestGrid>();
    auto cats = std::make_unique<SqliteQueryDataSet>(d.db.Main());
    cats->SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats ORDER BY ID"));
    cats->Open();
    d.items.SetSql(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
    TAxisBarX* column = grid->Columns().Add();
    column->SetFieldName(QStringLiteral("CatID"));
    TDBLookupDataX& l = column->LookupParams();
    l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
    l.SetLookupDataSet(cats.get());
    l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
    l.SetLookupDisplayFieldName(QStringLiteral("Title"));
    grid->SetDataSource(&d.source);
    d.items.Open();
    ASSERT_EQ(column->GetDisplayText(), QStringLiteral("Kitchen"));

    if (!openWhenFreed) cats->Close();
    cats.reset();
    EXPECT_EQ(l.GetLookupDataSet(), nullptr);
    EXPECT_FALSE(l.GetLookupActive());

    grid->SetDataSource(nullptr);
    grid->SetDataSource(&d.source);
    EXPECT_EQ(l.GetLookupDataSet(), nullptr);
    EXPECT_TRUE(l.GetLookupDisplayValue().IsNull());
    grid.reset();
  }
}

TEST(ColumnLookup, CacheKeysCompareAsArraysAndRefuseUncomparableOnes) {
  TLookupListX cache;
  const auto key = [](int a, int b) { return Variant(std::vector<Variant>{Variant(a), Variant(b)}); };
  cache.Add(key(10, 2), Variant("Cups"));
  cache.Add(key(10, 1), Variant("Tea"));
  cache.Add(key(10, 1), Variant("Tea again"));
  cache.Add(key(2, 9), Variant("Pans"));
  cache.Sort();
  bool found = false;
  EXPECT_EQ(cache.FindKeyValueIndex(key(10, 1), found), 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(cache.Value(key(10, 1)), Variant("Tea"));
  EXPECT_EQ(cache.Value(key(10, 2)), Variant("Cups"));
  EXPECT_TRUE(cache.Value(key(10, 3)).IsNull());
  try {
    cache.Value(Variant("text"));
    FAIL() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TMTIndexX.FindKeyValueIndex: values is not comparable."));
  }
}

// A list field name the lookup dataset lacks raises to the one who set it; the lookup stays
// defined but not usable, the cells show the column's own field, and the right name brings the
// titles back.
TEST(ColumnLookup, AnUnknownListFieldNameIsRefusedUntilNamedRight) {
  const struct {
    const char* what;
    std::function<void(TDBLookupDataX&, const QString&)> set;
    QString wrong, right;
  } cases[] = {
      {"display field", [](TDBLookupDataX& l, const QString& n) { l.SetLookupDisplayFieldName(n); }, "Nope", "Title"},
      {"lookup key fields", [](TDBLookupDataX& l, const QString& n) { l.SetLookupKeyFieldNames(n); }, "Code;Nope",
       "Code;Sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LookupBench b;
    TDBLookupDataX& l = b.column->LookupParams();
    try {
      c.set(l, c.wrong);
      ADD_FAILURE() << "no error";
    } catch (const DataSetError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Field 'Nope' not found"));
    }
    EXPECT_TRUE(l.GetLookupDefined());
    EXPECT_FALSE(l.GetLookupActive());
    EXPECT_TRUE(l.GetLookupDisplayValue().IsNull());
    EXPECT_EQ(b.Texts(), (QStringList{"20", "10", "10"}));
    c.set(l, c.right);
    EXPECT_TRUE(l.GetLookupActive());
    EXPECT_EQ(b.Texts(), (QStringList{"Kitchen", "Tea", "Cups"}));
  }
}

// Key field names the grid's dataset lacks, set while it is closed: opening it raises to the one
// who opened it, and the dataset is open all the same.
TEST(ColumnLookup, OpeningTheGridDatasetWithAnUnknownKeyNameRaisesToTheOpener) {
  AxisDb d;
  TestGrid grid;
  d.items.SetSql(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  d.cats.Open();
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("CatID"));
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID;Nope"));
  l.SetLookupDataSet(&d.cats);
  l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  EXPECT_THROW(d.items.Open(), DataSetError);
  EXPECT_TRUE(d.items.Active());
  EXPECT_TRUE(l.GetLookupDefined());
  EXPECT_FALSE(l.GetLookupActive());
  l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
  EXPECT_TRUE(l.GetLookupActive());
  d.items.First();
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Kitchen"));
}

// The grid taking the lookup dataset's own source is a circle: refused to the one who bound it,
// and binding the grid back makes the lookup usable again.
TEST(ColumnLookup, TheGridBoundToTheLookupDatasetIsACircle) {
  LookupBench b;
  TDBLookupDataX& l = b.column->LookupParams();
  try {
    b.grid.SetDataSource(&b.d.catSource);
    ADD_FAILURE() << "no error";
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Circular datalinks are not allowed"));
  }
  EXPECT_FALSE(l.GetLookupActive());
  b.grid.SetDataSource(&b.d.source);
  EXPECT_TRUE(l.GetLookupActive());
  EXPECT_EQ(b.Texts(), (QStringList{"Kitchen", "Tea", "Cups"}));
}

}  // namespace
}  // namespace velmora::grid
