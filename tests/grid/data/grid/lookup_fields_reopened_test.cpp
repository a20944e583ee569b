// A lookup column whose datasets are closed, reopened or changed while their controls are
// disabled: paints and reads in between touch no freed field, and afterwards the column shows the
// titles of the datasets as they are now.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/data/grid/column.h"

#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// items (ID, Qty) beside kinds (Code, Title); column 1 shows the title of the item's Qty.
struct LookupGridFixture {
  GridDb d{4};
  SqliteQueryDataSet kinds{d.db.Main()};
  RecordingGrid grid;
  TColumnX* kind = nullptr;

  LookupGridFixture() {
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, '水果'), (2, '饮料'), (3, '茶具'), (4, '点心')"));
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    kind = AddIdAndKindColumns(grid, kinds);
    ShowGrid(grid, d.source, 400, 220);
  }
  ~LookupGridFixture() {
    d.items.Close();
    kinds.Close();
  }
  // What a paint and the cell's text read now.
  QString PaintAndRead() {
    grid.viewport()->grab();
    return kind->GetDisplayText();
  }
};

// Either dataset closed while its controls are disabled and painted in between (a long task that
// lets the window repaint): nothing freed is read, and after it opens again the title is back.
TEST(LookupFieldsReopened, PaintWhileADatasetIsClosedUnheardReadsNothingFreed) {
  for (const bool closeList : {true, false}) {
    SCOPED_TRACE(closeList ? "lookup dataset" : "grid dataset");
    LookupGridFixture f;
    ASSERT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
    DataSet& closed = closeList ? static_cast<DataSet&>(f.kinds) : f.d.items;
    {
      ScopedDisableControls disabled(closed);
      closed.Close();
      f.PaintAndRead();
      (void)f.kind->LookupParams().GetLookupDisplayValue();
      closed.Open();
      f.PaintAndRead();
    }
    QApplication::processEvents();
    EXPECT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
  }
}

// The lookup dataset reopened unheard on new records: an item whose key only the new records
// know shows its title (the titles are read again with the records).
TEST(LookupFieldsReopened, ReopenedLookupDatasetShowsItsNewRecordsTitles) {
  LookupGridFixture f;
  ASSERT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
  f.d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (9, '新品')"));
  f.d.db.Exec(QStringLiteral("UPDATE kinds SET Title = '鲜果' WHERE Code = 1"));
  {
    ScopedDisableControls disabled(f.kinds);
    f.kinds.Close();
    f.kinds.Open();
  }
  QApplication::processEvents();
  EXPECT_EQ(f.PaintAndRead(), QStringLiteral("鲜果"));
}

// The lookup dataset reopened unheard on a query without the display field shows no title and
// reads nothing freed; opened again on the right query (heard), the titles come back.
TEST(LookupFieldsReopened, LookupDatasetLosingItsDisplayFieldShowsNothingThenRecovers) {
  LookupGridFixture f;
  ASSERT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
  {
    ScopedDisableControls disabled(f.kinds);
    f.kinds.Close();
    f.kinds.SetSql(QStringLiteral("SELECT Code FROM kinds ORDER BY Code"));
    f.kinds.Open();
    EXPECT_TRUE(f.PaintAndRead().isEmpty());
  }
  QApplication::processEvents();
  f.PaintAndRead();
  f.kinds.Close();
  f.kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
  f.kinds.Open();
  QApplication::processEvents();
  EXPECT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Both datasets reopened unheard on queries whose fields come in another order: the lookup binds
// its key, lookup key and display fields again by name, so the titles stay right.
TEST(LookupFieldsReopened, FieldsInAnotherOrderAreBoundAgainByName) {
  LookupGridFixture f;
  ASSERT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
  {
    ScopedDisableControls listDisabled(f.kinds);
    ScopedDisableControls itemsDisabled(f.d.items);
    f.kinds.Close();
    f.kinds.SetSql(QStringLiteral("SELECT Title, Code FROM kinds ORDER BY Code DESC"));
    f.kinds.Open();
    f.d.items.Close();
    f.d.items.SetSql(QStringLiteral("SELECT Qty, Price, Name, ID FROM items ORDER BY ID"));
    f.d.items.Open();
    f.PaintAndRead();
  }
  QApplication::processEvents();
  EXPECT_EQ(f.PaintAndRead(), QStringLiteral("水果"));
  f.d.items.Next();
  QApplication::processEvents();
  EXPECT_EQ(f.PaintAndRead(), QStringLiteral("饮料"));
  TDBLookupDataX& lookup = f.kind->LookupParams();
  EXPECT_EQ(lookup.GetLookupDisplayField(), f.kinds.FieldByName(QStringLiteral("Title")));
  ASSERT_EQ(lookup.GetLookupKeyFields().size(), 1u);
  EXPECT_EQ(lookup.GetLookupKeyFields().front(), f.kinds.FieldByName(QStringLiteral("Code")));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The lookup dataset freed by its owner while the grid shows its titles, open or closed unheard
// before: the lookup ends, the cell shows its key, and painting, starting an edit of the cell and
// stepping its value touch nothing freed.
TEST(LookupFieldsReopened, AFreedLookupDatasetLeavesTheColumnWithoutTitles) {
  for (const bool closedUnheard : {false, true}) {
    SCOPED_TRACE(closedUnheard ? "closed unheard first" : "open");
    GridDb d(4);
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, '水果'), (2, '饮料')"));
    auto kinds = std::make_unique<SqliteQueryDataSet>(d.db.Main());
    kinds->SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds->Open();
    d.items.Open();
    RecordingGrid grid;
    TColumnX* kind = AddIdAndKindColumns(grid, *kinds);
    TDBLookupDataX& lookup = kind->LookupParams();
    ShowGrid(grid, d.source, 400, 220);
    grid.setFocus();
    ASSERT_EQ(kind->GetDisplayText(), QStringLiteral("水果"));
    if (closedUnheard) {
      ScopedDisableControls disabled(*kinds);
      kinds->Close();
    }
    kinds.reset();
    QApplication::processEvents();
    grid.viewport()->grab();
    // No title: the column shows its key field's own text.
    EXPECT_EQ(kind->GetDisplayText(), QStringLiteral("1"));
    EXPECT_FALSE(lookup.GetLookupActive());
    EXPECT_EQ(lookup.GetLookupDataSet(), nullptr);
    StepTheFirstKind(grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    d.items.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
