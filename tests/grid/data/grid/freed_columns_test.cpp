// Columns go away under a selection that holds them: the dataset reopens, the grid gets another
// data source, a layout rebuild drops a hidden field's column, a designed column is deleted. The
// selection must forget them before the next focus change, title press or search reads them
// (under AddressSanitizer a read of a freed column fails the program).
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/base/axis/lookup_data.h"

#include <QLineEdit>

#include <functional>

namespace velmora::grid {
namespace {

class FreedColumnsTest : public ::testing::Test {
 protected:
  FreedColumnsTest() {
    d.items.Open();
    other.items.Open();
    ShowGrid(grid, d.source, 600, 240);
    grid.SetOptions(grid.Options() | dgMultiSelect);
    grid.setFocus();
    QApplication::processEvents();
  }
  QWidget* View() { return grid.viewport(); }
  // The lowest pixels of a title: a press there selects the column.
  QPoint SelectBand(int dataCol) {
    const QRect r = grid.CellRect(dataCol + grid.IndicatorOffset(), 0);
    return QPoint(r.center().x(), r.bottom() - 2);
  }
  // Every column the selection names is one of the grid's own.
  ::testing::AssertionResult SelectionHoldsLiveColumns() {
    const TDBGridXSelectionCols& cols = grid.Selection().Columns();
    for (int i = 0; i < cols.Count(); ++i)
      if (grid.Columns().IndexOf(cols.GetColumn(i)) < 0)
        return ::testing::AssertionFailure() << "selected column " << i << " is no longer the grid's";
    for (TColumnX* c : {cols.AnchorColumn(), cols.ShiftColumn()})
      if (c && grid.Columns().IndexOf(c) < 0) return ::testing::AssertionFailure() << "a stale anchor or shift column";
    if (grid.Selection().SelectionType() == gstColumns && cols.Count() == 0)
      return ::testing::AssertionFailure() << "a columns selection without columns";
    return ::testing::AssertionSuccess();
  }

public:
  GridDb d{6};
  GridDb other{3};
  RecordingGrid grid;
};

TEST_F(FreedColumnsTest, SelectionForgetsColumnsThatWentAway) {
  struct Case {
    const char* name;
    bool designed;  // the grid's columns are designed ones instead of made from the fields
    std::function<void(FreedColumnsTest&)> removeColumns;
    // The selection kind afterwards: reopening and another source clear it, a removed column
    // leaves the others selected.
    TDBGridXSelectionType after;
    int columnsAfter;
  };
  const Case cases[] = {
      {"reopened dataset", false, [](FreedColumnsTest& t) { t.d.items.Close(), t.d.items.Open(); }, gstNon, 4},
      {"another data source", false, [](FreedColumnsTest& t) { t.grid.SetDataSource(&t.other.source); }, gstNon, 4},
      {"hidden field, layout rebuilt", false,
       [](FreedColumnsTest& t) {
         t.d.F("Price")->SetVisible(false);
         t.d.F("ID")->SetIndex(1);
       },
       gstColumns, 3},
      {"designed column deleted", true, [](FreedColumnsTest& t) { t.grid.Columns().Delete(2); }, gstColumns, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.items.Open();
    d.F("Price")->SetVisible(true);
    grid.SetDataSource(&d.source);
    grid.Columns().Clear();
    if (c.designed)
      for (const char* name : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(name);
    QApplication::processEvents();
    ASSERT_EQ(grid.Columns().Count(), 4);

    // Name, then Price and Qty with Shift: the range the user sees.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, SelectBand(1));
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, SelectBand(3));
    ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
    ASSERT_EQ(grid.Selection().Columns().Count(), 3);

    c.removeColumns(*this);
    QApplication::processEvents();
    ASSERT_EQ(grid.Columns().Count(), c.columnsAfter);
    EXPECT_TRUE(SelectionHoldsLiveColumns());
    EXPECT_EQ(grid.Selection().SelectionType(), c.after);

    // What reads the selection next: a focus change repaints it, a Shift press extends it, a
    // press selects anew.
    QLineEdit elsewhere(grid.window());
    elsewhere.show();
    elsewhere.setFocus();
    QApplication::processEvents();
    grid.setFocus();
    QApplication::processEvents();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, SelectBand(0));
    EXPECT_TRUE(SelectionHoldsLiveColumns());
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, SelectBand(0));
    EXPECT_TRUE(SelectionHoldsLiveColumns());
    EXPECT_EQ(grid.Selection().Columns().Count(), 1);
    grid.Selection().Clear();
  }
}

// Rows selected before the dataset closed name records of a dataset that is no longer open: the
// link going inactive empties them and leaves no selection.
TEST_F(FreedColumnsTest, LinkGoingInactiveClearsEveryKind) {
  grid.Selection().SelectAll();
  d.items.Close();
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  d.items.Open();
  grid.Selection().Rect().Select(1, Bookmark(2), false);
  grid.Selection().Rect().Select(2, Bookmark(4), true);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  grid.SetDataSource(&other.source);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  EXPECT_FALSE(grid.Selection().Rect().Anchor().IsSet());
}

// A lookup column holds fields of two datasets: the grid's key fields and the lookup dataset's key
// and display fields. Either dataset closed and opened while its controls are disabled makes
// its fields anew without a word to the column; painting, starting an edit and stepping the value
// read the new ones (under AddressSanitizer a read of a freed field fails the program).
TEST(FreedLookupFields, ADatasetReopenedUnheardIsReadThroughItsNewFields) {
  for (const bool reopenList : {true, false}) {
    SCOPED_TRACE(reopenList ? "lookup dataset" : "grid dataset");
    GridDb d(4);
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER PRIMARY KEY, Title VARCHAR(40))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1, '水果™'), (2, '饮料 🍵'), (3, '茶具'), (4, '点心')"));
    SqliteQueryDataSet kinds{d.db.Main()};
    kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
    kinds.Open();
    d.items.Open();
    RecordingGrid grid;
    TColumnX* kind = AddIdAndKindColumns(grid, kinds);
    TDBLookupDataX& lookup = kind->LookupParams();
    ShowGrid(grid, d.source, 400, 220);
    grid.setFocus();
    ASSERT_TRUE(lookup.GetLookupActive());
    ASSERT_EQ(kind->GetDisplayText(), QStringLiteral("水果™"));

    {
      DataSet& reopened = reopenList ? static_cast<DataSet&>(kinds) : d.items;
      ScopedDisableControls disabled(reopened);
      reopened.Close();
      reopened.Open();
    }
    QApplication::processEvents();
    grid.viewport()->grab();
    EXPECT_EQ(kind->GetDisplayText(), QStringLiteral("水果™"));
    ASSERT_NE(lookup.GetLookupDisplayField(), nullptr);
    EXPECT_EQ(lookup.GetLookupDisplayField(), kinds.FieldByName(QStringLiteral("Title")));
    ASSERT_EQ(lookup.GetKeyFields().size(), 1u);
    EXPECT_EQ(lookup.GetKeyFields().front(), d.items.FieldByName(QStringLiteral("Qty")));

    // The user goes to the lookup cell, opens its editor and steps to the next value.
    StepTheFirstKind(grid);
    // Another title of the lookup list: the step walked the reopened list.
    const QString stepped = kind->GetDisplayText();
    EXPECT_NE(stepped, QStringLiteral("水果™"));
    EXPECT_TRUE((QStringList{QStringLiteral("饮料 🍵"), QStringLiteral("茶具"), QStringLiteral("点心")}.contains(stepped)))
        << stepped.toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    d.items.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
