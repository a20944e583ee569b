// The cell grid's shape: defaults, counts and sizes with their refusals, the current cell and
// anchor, inserting, deleting and moving rows and columns with their custom sizes, and the saved
// "ColWidths" and "RowHeights".
#include "tests/grid/base/grid/test_grid.h"

#include "grid/base/tools/form_data.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;
using velmora::grid::testing::TestGrid;

namespace {

// Goes up to GetFullColCount, so contra columns are listed after the ordinary ones.
std::vector<int> Widths(const TCustomGridX& g) {
  std::vector<int> w;
  for (int i = 0; i < g.GetFullColCount(); ++i) w.push_back(g.GetColWidths(i));
  return w;
}

// A default grid is 5 x 5 with one fixed row and column; its 320 x 120 size is 5 x 64 by 5 x 24.
TEST(GridModel, NewGridDefaults) {
  TestGrid g;
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.DefaultColWidth(), 64);
  EXPECT_EQ(g.DefaultRowHeight(), 24);
  EXPECT_EQ(g.size(), QSize(320, 120));
  EXPECT_EQ(g.GridOptions(), 31);
  EXPECT_EQ(g.DesignTimeOptions(), 704);
  EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
  EXPECT_EQ(g.Anchor(), (TGridCoord{1, 1}));
  EXPECT_EQ(g.LeftCol(), 1);
  EXPECT_EQ(g.TopRow(), 1);
  // There are no custom size tables until some size is set.
  EXPECT_FALSE(g.ColExtents().HasCustom());
  EXPECT_FALSE(g.RowExtents().HasCustom());
  EXPECT_EQ(g.GetColWidths(3), 64);
  EXPECT_EQ(g.GetRowHeights(3), 24);
  EXPECT_TRUE(g.GetTabStops(2));
  EXPECT_EQ(g.FixedColor(), clBtnFace);
  EXPECT_EQ(g.ScrollBars(), ssBoth);
  EXPECT_EQ(g.DrawStyle(), GridDefaultDrawStyleX());
  // The library's default draw style is shared and records this grid as attached.
  EXPECT_TRUE(GridDefaultDrawStyleX()->IsAttached(&g));
}

// Each action must throw EInvalidGridOperationX with exactly the given message and change nothing:
// counts, fixed counts, contra count, custom widths and the current cell all stay.
TEST(GridModel, RefusalsKeepTheGridAsItWas) {
  struct Case {
    const char* message;
    std::function<void(TCustomGridX&)> act;
  };
  // For example, SetFixedCols(5) on 5 columns fails because fixed must be fewer than all, and
  // ChangeColRowCount(4, -3) would delete 3 columns from index 4 when only one is there.
  const Case cases[] = {
      {"Fixed column count must be less than column count", [](TCustomGridX& g) { g.SetFixedCols(5); }},
      {"Fixed row count must be less than row count", [](TCustomGridX& g) { g.SetFixedRows(7); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.SetFixedCols(-1); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.SetFixedRows(-1); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.SetColWidths(g.GetFullColCount(), 10); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.SetRowHeights(-1, 10); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.SetTabStops(5, false); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.MoveCurrentCell(5, 1, true, false, false); }},
      {"Grid index out of range", [](TCustomGridX& g) { g.MoveCurrentCell(1, -1, true, false, false); }},
      {"FContraColCount can not be negative.", [](TCustomGridX& g) { g.SetContraColCount(-1); }},
      {"FContraRowCount can not be negative.", [](TCustomGridX& g) { g.SetContraRowCount(-2); }},
      {"Too many rows or columns deleted", [](TCustomGridX& g) { g.ChangeColRowCount(4, -3, false); }},
      {"Grid too large for operation", [](TCustomGridX& g) { g.SetColCount(200000000); }},
      {"Grid too large for operation", [](TCustomGridX& g) { g.SetRowCount(200000000); }},
  };
  for (const Case& c : cases) {
    // Column 1 is made 30 wide so there is a custom width whose survival is checked at the end.
    TestGrid g;
    g.SetColWidths(1, 30);
    try {
      c.act(g);
      ADD_FAILURE() << "no refusal: " << c.message;
    } catch (const EInvalidGridOperationX& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    EXPECT_EQ(g.ColCount(), 5) << c.message;
    EXPECT_EQ(g.RowCount(), 5) << c.message;
    // The row extents keep their 5 entries even when a huge SetRowCount is refused.
    EXPECT_EQ(g.RowExtents().Count(), 5) << c.message;
    EXPECT_EQ(g.FixedCols(), 1) << c.message;
    EXPECT_EQ(g.ContraColCount(), 0) << c.message;
    EXPECT_EQ(Widths(g), (std::vector<int>{64, 30, 64, 64, 64})) << c.message;
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1})) << c.message;
  }
  // The extents refuse an axis that would outgrow the limit.
  TGridExtentsX extents(24, 10);
  // Appending kMaxEntries to 10 entries would pass the limit, so the count stays 10.
  try {
    extents.Modify(10, TGridExtentsX::kMaxEntries);
    ADD_FAILURE() << "no refusal";
  } catch (const EInvalidGridOperationX& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Grid too large for operation"));
  }
  EXPECT_EQ(extents.Count(), 10);
}

TEST(GridModel, CountsAndFixedCounts) {
  TestGrid g;
  // A count of 0 or less becomes 1, and the fixed count drops to 0 because it must stay below the
  // count; the current cell ends up at (0,0).
  g.SetColCount(0);
  EXPECT_EQ(g.ColCount(), 1);
  EXPECT_EQ(g.FixedCols(), 0);
  g.SetRowCount(-4);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ(g.Current(), (TGridCoord{0, 0}));

  TestGrid h;
  h.SetColCount(8);
  h.SetRowCount(8);
  // After the fixed count changes, the current cell, anchor, left column and top row are all reset
  // to the first non-fixed cell, (2,1), even though the row was 5.
  h.MoveCurrentCell(4, 5, true, false, false);
  h.SetLeftCol(3);
  h.SetFixedCols(2);
  EXPECT_EQ(h.Current(), (TGridCoord{2, 1}));
  EXPECT_EQ(h.Anchor(), (TGridCoord{2, 1}));
  EXPECT_EQ(h.LeftCol(), 2);
  EXPECT_EQ(h.TopRow(), 1);
  // A shrinking grid pulls the current cell in.
  h.MoveCurrentCell(7, 7, true, false, false);
  // The current cell (7,7) is pulled to the last column and last row left, (3,2).
  h.SetColCount(4);
  h.SetRowCount(3);
  EXPECT_EQ(h.Current(), (TGridCoord{3, 2}));
  EXPECT_EQ(h.Anchor(), (TGridCoord{3, 2}));
}

TEST(GridModel, SizesAndTheirDefaults) {
  TestGrid g;
  // Indexes past the full count read as the default width.
  EXPECT_EQ(g.GetColWidths(40), 64);  // past the full count
  // Setting one height fills the custom table for all 5 rows.
  g.SetRowHeights(2, 40);
  ASSERT_TRUE(g.RowExtents().HasCustom());
  EXPECT_EQ(g.RowExtents().CustomCount(), 5);
  // The default height drops custom heights even when it does not change.
  g.SetDefaultRowHeight(24);
  EXPECT_FALSE(g.RowExtents().HasCustom());
  EXPECT_EQ(g.GetRowHeights(2), 24);
  g.SetRowHeights(2, 40);
  // The new default covers every row, the fixed row 0 and the formerly custom row 2 included.
  g.SetDefaultRowHeight(30);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g.GetRowHeights(r), 30) << r;
  // Tab stops: absent means all, the first set makes them all.
  g.SetTabStops(3, false);
  EXPECT_FALSE(g.GetTabStops(3));
  EXPECT_TRUE(g.GetTabStops(2));
}

TEST(GridModel, InsertAndDeleteKeepCustomSizesOfLaterCells) {
  TestGrid g;
  g.SetColCount(6);
  for (int i = 0; i < 6; ++i) g.SetColWidths(i, 10 + i);
  // Inserting 2 at index 2 puts two default columns before 12: {10,11,64,64,12,13,14,15}. Deleting
  // 3 from index 1 then removes 11 and both defaults.
  g.ChangeColRowCount(2, 2, false);
  EXPECT_EQ(Widths(g), (std::vector<int>{10, 11, 64, 64, 12, 13, 14, 15}));
  g.ChangeColRowCount(1, -3, false);
  EXPECT_EQ(Widths(g), (std::vector<int>{10, 12, 13, 14, 15}));
  // Growing at the end appends defaults.
  g.SetColCount(7);
  EXPECT_EQ(Widths(g), (std::vector<int>{10, 12, 13, 14, 15, 64, 64}));
  // Shrinking trims from the end, dropping the two appended defaults.
  g.SetColCount(5);
  EXPECT_EQ(Widths(g), (std::vector<int>{10, 12, 13, 14, 15}));
}

TEST(GridModel, ContraCellsKeepTheirSizesThroughCountChanges) {
  TestGrid g;
  // Contra columns come after the 5 ordinary ones, as indexes 5 and 6.
  g.SetContraColCount(2);
  EXPECT_EQ(g.GetFullColCount(), 7);
  g.SetColWidths(2, 20);
  g.SetColWidths(5, 40);
  g.SetColWidths(6, 50);
  // The contra widths 40 and 50 move to indexes 8 and 9 when the ordinary count grows, and to 3
  // and 4 when it shrinks to 3.
  g.SetColCount(8);
  EXPECT_EQ(Widths(g), (std::vector<int>{64, 64, 20, 64, 64, 64, 64, 64, 40, 50}));
  g.SetColCount(3);
  EXPECT_EQ(Widths(g), (std::vector<int>{64, 64, 20, 40, 50}));
  // Cutting the contra count to 1 keeps the 40 and drops the last contra column.
  g.SetContraColCount(1);
  EXPECT_EQ(Widths(g), (std::vector<int>{64, 64, 20, 40}));
  g.SetContraRowCount(1);
  g.SetRowHeights(5, 33);
  // The contra row's height 33 moves to index 9, and row 5 becomes an ordinary default row.
  g.SetRowCount(9);
  EXPECT_EQ(g.GetRowHeights(9), 33);
  EXPECT_EQ(g.GetRowHeights(5), 24);
}

// The current column is tracked through moves, deletions and insertions, on an 8-column grid
// starting in row 1.
TEST(GridModel, CurrentCellFollowsStructuralChanges) {
  struct Case {
    const char* what;
    int current;
    std::function<void(TCustomGridX&)> act;
    int want;
  };
  const Case cases[] = {
      {"moved column becomes its target", 2, [](TCustomGridX& g) { g.MoveColumn(2, 5); }, 5},
      {"column between shifts towards the source", 4, [](TCustomGridX& g) { g.MoveColumn(2, 5); }, 3},
      {"column before stays", 1, [](TCustomGridX& g) { g.MoveColumn(2, 5); }, 1},
      {"backward move shifts the other way", 3, [](TCustomGridX& g) { g.MoveColumn(5, 2); }, 4},
      {"inside a removed span goes to its start", 2, [](TCustomGridX& g) { g.ChangeColRowCount(1, -3, false); }, 1},
      {"after a removed span moves back", 5, [](TCustomGridX& g) { g.ChangeColRowCount(1, -3, false); }, 2},
      {"after an insertion moves on", 3, [](TCustomGridX& g) { g.ChangeColRowCount(2, 2, false); }, 5},
      {"deleted current column goes with it to the end", 3, [](TCustomGridX& g) { g.DeleteColumn(3); }, 6},
      {"deleted column before", 5, [](TCustomGridX& g) { g.DeleteColumn(2); }, 4},
  };
  for (const Case& c : cases) {
    TestGrid g;
    g.SetColCount(8);
    g.MoveCurrentCell(c.current, 1, true, false, false);
    c.act(g);
    EXPECT_EQ(g.Col(), c.want) << c.what;
    // Whatever the change, the current column stays below the column count.
    EXPECT_LT(g.Col(), g.ColCount()) << c.what;
  }
  // A moved column takes its width and tab stop along.
  TestGrid g;
  g.SetColCount(8);
  g.SetColWidths(2, 22);
  g.SetTabStops(2, false);
  g.MoveColumn(2, 5);
  EXPECT_EQ(g.GetColWidths(5), 22);
  EXPECT_FALSE(g.GetTabStops(5));
  // The column shifted into index 2 had the default width, so 64 is left there.
  EXPECT_EQ(g.GetColWidths(2), 64);
  // Deleting a row keeps the current row number and its height goes.
  g.SetRowCount(6);
  g.SetRowHeights(3, 50);
  g.MoveCurrentCell(1, 4, true, false, false);
  // Deleting row 3 below the current row 4 leaves the row number at 4, and the 50 height goes with
  // row 3.
  g.DeleteRow(3);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Row(), 4);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g.GetRowHeights(r), 24) << r;
  // Deleting the current row 4 when it is the last row pulls the current row to 3, the new last
  // row.
  g.DeleteRow(4);
  EXPECT_EQ(g.Row(), 3);
}

TEST(GridModel, RowSelectSpansTheWholeRow) {
  TestGrid g;
  g.SetColCount(6);
  g.MoveCurrentCell(3, 2, true, false, false);
  // Row select drops goAlwaysShowEditor, moves the current cell to column 1 and stretches the
  // anchor to the last column, 5.
  g.SetOptions(g.GridOptions() | goRowSelect | goAlwaysShowEditor);
  EXPECT_FALSE(g.HasOption(goAlwaysShowEditor));
  EXPECT_TRUE(g.HasOption(goRowSelect));
  EXPECT_EQ(g.Current(), (TGridCoord{1, 2}));
  EXPECT_EQ(g.Anchor(), (TGridCoord{5, 2}));
  // The false third argument keeps the anchor row, so the selection spans rows 2..3; true below
  // gives a single row.
  g.MoveCurrentCell(4, 3, false, false, false);
  EXPECT_EQ(g.Current(), (TGridCoord{1, 3}));
  EXPECT_EQ(g.GetSelection(), MakeGridRectX(1, 2, 5, 3));  // range select kept the anchor row
  g.MoveCurrentCell(4, 4, true, false, false);
  EXPECT_EQ(g.GetSelection(), MakeGridRectX(1, 4, 5, 4));
  // Growing the column count stretches the anchor to the new last column, 7.
  g.SetColCount(8);
  EXPECT_EQ(g.Anchor().X, 7);
}

TEST(GridModel, AnchorAndRefusedCells) {
  struct Refusing : TestGrid {
    bool SelectCell(int col, int) override { return col != 3; }
  } g;
  g.MoveCurrentCell(2, 2, true, false, false);
  g.MoveCurrentCell(3, 3, true, false, false);
  EXPECT_EQ(g.Current(), (TGridCoord{2, 2}));
  // Only the accepted move to (2,2) adds an entry; the refused move to (3,3) adds none.
  EXPECT_EQ(g.moves.size(), 1u);
  EXPECT_EQ(g.moves[0], (TGridCoord{1, 1}));
  // Range select without editing moves only the anchor.
  g.MoveAnchor(GridCoordX(4, 4), false);
  EXPECT_EQ(g.Current(), (TGridCoord{2, 2}));
  EXPECT_EQ(g.GetSelection(), MakeGridRectX(2, 2, 4, 4));
  // With editing the anchor is the current cell.
  g.SetOptions(g.GridOptions() | goEditing);
  g.MoveAnchor(GridCoordX(4, 1), false);
  EXPECT_EQ(g.Current(), (TGridCoord{4, 1}));
  EXPECT_EQ(g.Anchor(), (TGridCoord{4, 1}));
}

TEST(GridModel, SavedExtents) {
  TestGrid g;
  FormData none;
  // A grid with only default sizes writes nothing.
  g.DefineProperties(none);
  EXPECT_TRUE(none.IsEmpty());
  g.SetColWidths(2, 90);
  FormData saved;
  g.DefineProperties(saved);
  // One custom width saves every column width, and the unchanged row heights are not saved.
  EXPECT_EQ(saved.Value("ColWidths").toArray(), (QJsonArray{64, 64, 90, 64, 64}));
  EXPECT_FALSE(saved.Contains("RowHeights"));
  // Stored against an inherited form only where it differs.
  TestGrid ancestor;
  ancestor.SetColWidths(2, 90);
  FormData inherited;
  // An ancestor with the same width makes nothing to save; after it changes to 91, the same
  // FormData gets "ColWidths".
  g.DefineProperties(inherited, &ancestor);
  EXPECT_TRUE(inherited.IsEmpty());
  ancestor.SetColWidths(2, 91);
  g.DefineProperties(inherited, &ancestor);
  EXPECT_TRUE(inherited.Contains("ColWidths"));
  // Read back through the setters.
  TestGrid copy;
  // A round trip through text and ReadProperties restores the widths.
  copy.ReadProperties(FormData::FromText(saved.ToText()));
  EXPECT_EQ(Widths(copy), (std::vector<int>{64, 64, 90, 64, 64}));
  // The data grid's way: nothing saved.
  g.SetSaveCellExtents(false);
  FormData off;
  g.DefineProperties(off);
  EXPECT_TRUE(off.IsEmpty());
}

TEST(GridModel, SharedDrawingStyleNotifiesItsGrids) {
  // One style shared by two grids; a change to it must reach both.
  auto style = std::make_unique<TGridDrawStyleX>();
  TestGrid a, b;
  a.SetDrawStyle(style.get());
  b.SetDrawStyle(style.get());
  EXPECT_FALSE(GridDefaultDrawStyleX()->IsAttached(&a));
  const int before = a.styleChanges;
  style->SetSelectionStyle(gsdsClassicX);
  // A real change notifies each grid exactly once; setting the same value again notifies none.
  EXPECT_EQ(a.styleChanges, before + 1);
  EXPECT_EQ(b.styleChanges, before + 1);
  style->SetSelectionStyle(gsdsClassicX);
  EXPECT_EQ(a.styleChanges, before + 1);
  // A style that goes leaves its grids without one; nil takes the library default again.
  style.reset();
  EXPECT_EQ(a.DrawStyle(), nullptr);
  a.SetDrawStyle(nullptr);
  EXPECT_EQ(a.DrawStyle(), GridDefaultDrawStyleX());
  EXPECT_TRUE(GridDefaultDrawStyleX()->IsAttached(&a));
}

TEST(GridModel, CellDrawRectCoversTheLinesTheCellDoesNotDraw) {
  // A descendant that draws every line itself, whatever the options say.
  struct OwnLines : TestGrid {
    bool allLines = false;
    void GetCellLineParams(int col, int row, bool& full, TColor& color, bool& drawn,
                           int side) override {
      // The base call runs first, so only the drawn flag is overridden and the other line settings
      // stay the grid's own.
      TestGrid::GetCellLineParams(col, row, full, color, drawn, side);
      if (allLines) drawn = true;
    }
  };
  struct Case {
    const char* what;
    TGridOptionsX options;
    bool allLines;
    int col;
    QRect want;
  };
  // A hidden grid 300 wide: column 4 (x 260) is cut at 300.
  const Case cases[] = {
      {"lines drawn by the grid", kDefaultGridOptions, false, 2, QRect(130, 50, 64, 24)},
      {"partly shown cell takes the line space", kDefaultGridOptions, false, 4, QRect(260, 50, 41, 24)},
      {"own lines inside the cell", goRangeSelect, true, 2, QRect(128, 48, 63, 23)},
      {"no lines at all", goRangeSelect, false, 2, QRect(128, 48, 64, 24)},
  };
  for (const Case& c : cases) {
    OwnLines g;
    g.SetColCount(8);
    g.resize(300, 130);
    g.SetOptions(c.options);
    g.allLines = c.allLines;
    EXPECT_EQ(g.CalcCellDrawRect(c.col, 2), c.want) << c.what;
  }
  TestGrid g;
  g.SetContraColCount(1);
  g.resize(400, 130);
  // 400 - 65 - 1 = 334; the contra cell starts after its boundary line, one pixel on.
  EXPECT_EQ(g.CalcCellDrawRect(5, 2), QRect(336, 50, 64, 24));
}

TEST(GridModel, FactoriesOfADescendantMakeItsObjects) {
  struct Lines : TGridLineColorsX {
    using TGridLineColorsX::TGridLineColorsX;
    TColor GetActualDarkColor() const override { return clRed; }
  };
  struct Descendant : TestGrid {
    // The grid builds its line colors through this factory, so the override decides the object's
    // type.
    std::unique_ptr<TGridLineColorsX> CreateGridLineColors() override {
      return std::make_unique<Lines>(this);
    }
  } g;
  EXPECT_NE(dynamic_cast<Lines*>(&g.GridLineColors()), nullptr);
  // Reading an entry gives the override's red, so the descendant's object is the one the grid
  // uses.
  EXPECT_EQ(g.GridLineColors().Entry(5), clRed);
}

TEST(GridModel, ActiveControlIsTheWindowsFocusWidgetEvenWhileInactive) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new TestGrid;
  auto* edit = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(edit);
  // The grid takes focus inside a shown window before another window becomes active.
  window.show();
  grid->setFocus();
  QWidget other;
  other.show();
  other.activateWindow();
  // True while the grid is the window's focus widget even though its window is not active; false
  // once the edit takes that role.
  EXPECT_TRUE(grid->IsActiveControl());
  edit->setFocus();
  EXPECT_FALSE(grid->IsActiveControl());
}

}  // namespace
