// Rows and columns inserted, removed and counted down while the grid is in use: the in-place
// editor keeps to the cell it was loaded from (or lets its text go with a removed cell), a cell
// refusing the move does not keep the editor on a cell that is gone, the window shows the shifted
// columns in either direction, and contra counts too large for the grid are turned down quietly.
#include "tests/grid/base/grid/input_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace velmora::grid;
using velmora::grid::testing::ScreenPixelsOffAFullPaint;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TextGrid;

namespace {

// A text grid whose cells in column `refusedCol` cannot be made current.
class RefusingGrid : public TextGrid {
 public:
  // Only a column equal to refusedCol is refused; any other column is accepted, so with the
  // starting value of -1 no column index matches and every cell can be made current until a test
  // sets the field.
  bool SelectCell(int col, int) override { return col != refusedCol; }
  // Set by a test after its setup, so that only cell changes made by the grid during the shape
  // change meet the refusal.
  int refusedCol = -1;
};

// ShownGrid's window around a grid that can refuse cells.
struct RefusingShownGrid {
  // The window is the grid's parent through the layout, so the grid and the line edit are deleted
  // with it; the window must be declared before the grid pointer uses it.
  QWidget window;
  // A raw pointer that this struct does not delete: once the constructor's layout takes the grid,
  // the window owns it.
  RefusingGrid* grid = new RefusingGrid;
  // Builds the same window ShownGrid builds, a grid and a line edit under it, but with a
  // RefusingGrid in it, so the refusing cell hook can be tested with a shown editor.
  explicit RefusingShownGrid(TGridOptionsX options) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(new QLineEdit);
    grid->SetOptions(options);
    // A fixed size keeps the layout from resizing the grid, so the columns in view and the cell
    // rectangles do not depend on the window's size.
    grid->setFixedSize(560, 200);
    // EXPECT rather than ASSERT: googletest's fatal assertions cannot be used in a constructor, so
    // a grid that fails to show is reported and the test goes on.
    EXPECT_TRUE(velmora::ShowActive(grid));
  }
  // Sends the key to whichever widget holds focus at the moment, the grid or its in-place editor,
  // as a user's key press would go.
  void Key(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }
  // Null until the grid has created an editor; EditorShown checks for that before asking whether
  // it is visible.
  TInplaceEdit* Editor() const { return grid->InplaceEditor(); }
  bool EditorShown() const { return Editor() && Editor()->isVisible(); }
};

// Types into an open editor, changes the grid's shape, then checks every text handed to a cell
// afterwards: the edited text may go only to the edited cell, at its new coordinates.
TEST(GridShapeChanges, TheEditorKeepsToItsCellThroughInsertsAndRemovals) {
  struct Case {
    const char* what;
    std::function<void(TCustomGridX&)> act;
    // For example, a column inserted at 1 moves the edited cell from (3,2) to (4,2); a removal
    // covering column 3 makes the cell gone, written as X -1.
    TGridCoord edited;  // where the edited cell is afterwards; X -1 when it is gone
    // A column that SelectCell refuses after the change; the last two cases set it to 2, the
    // column that is last once SetColCount(3) or the removal leaves three columns.
    int refusedCol = -1;
  };
  const Case cases[] = {
      {"column inserted before", [](TCustomGridX& g) { g.ChangeColRowCount(1, 1, false); }, {4, 2}},
      {"column removed before", [](TCustomGridX& g) { g.ChangeColRowCount(1, -1, false); }, {2, 2}},
      {"row inserted before", [](TCustomGridX& g) { g.ChangeColRowCount(1, 2, true); }, {3, 4}},
      {"edited column inside a removed span", [](TCustomGridX& g) { g.ChangeColRowCount(2, -3, false); }, {-1, 2}},
      {"edited column counted away", [](TCustomGridX& g) { g.SetColCount(3); }, {-1, 2}},
      {"edited column counted away beside contra columns",
       [](TCustomGridX& g) { g.SetContraColCount(2); g.SetColCount(3); }, {-1, 2}},
      {"rows counted up beside contra rows", [](TCustomGridX& g) { g.SetContraRowCount(1); g.SetRowCount(9); }, {3, 2}},
      {"edited row counted away beside contra rows",
       [](TCustomGridX& g) { g.SetContraRowCount(2); g.SetRowCount(2); }, {-1, 2}},
      {"edited row counted away", [](TCustomGridX& g) { g.SetRowCount(2); }, {-1, 2}},
      {"edited column deleted", [](TCustomGridX& g) { g.DeleteColumn(3); }, {-1, 2}},
      {"fixed columns raised past it", [](TCustomGridX& g) { g.SetFixedCols(4); }, {3, 2}},
      {"edited column counted away, the new current cell refused", [](TCustomGridX& g) { g.SetColCount(3); }, {-1, 2}, 2},
      {"edited column removed, the new current cell refused", [](TCustomGridX& g) { g.ChangeColRowCount(2, -3, false); }, {-1, 2}, 2},
  };
  // Each case runs once with the editor opened by F2 and once with the editor always shown, since
  // these two modes load and hand over text by different paths.
  for (bool alwaysShown : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (alwaysShown ? ", editor always shown" : ", editor by F2");
      // goEditing makes cells editable; goAlwaysShowEditor is added only on the second pass.
      RefusingShownGrid s(kDefaultGridOptions | goEditing | (alwaysShown ? goAlwaysShowEditor : 0));
      RefusingGrid& g = *s.grid;
      // Eight columns and six rows, so every case's index and count falls inside the grid before
      // the change.
      g.SetColCount(8);
      g.SetRowCount(6);
      // Each cell gets a text naming its own column and row, so a text handed to a wrong cell can
      // be traced back to the cell it came from.
      for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 6; ++row) g.texts[{col, row}] = QStringLiteral("c%1r%2").arg(col).arg(row);
      // The edited cell is (3,2) in every case; the expected coordinates in the table are traced
      // from there.
      g.FocusCell(3, 2, true);
      if (!alwaysShown) s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown()) << what;
      s.Editor()->setFocus();
      // Focus moves to the editor through the event loop, so the test waits until the editor
      // reports it has focus before typing.
      ASSERT_TRUE(QTest::qWaitFor([&] { return s.Editor()->EditHasFocus(); })) << what;
      // F2 leaves the caret after the text; with the editor always shown Enter does.
      if (alwaysShown) s.Key(Qt::Key_Return);
      // After F2 the caret sits after the text; after Enter with the editor always shown it does
      // too, so "x" is appended in both modes.
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
      // The typed "x" reaches the cell's text at once, which shows the editor hands its text over
      // while typing, not only when it closes.
      ASSERT_EQ(g.Text(3, 2), QStringLiteral("c3r2x")) << what;
      // Cleared so only the hand-overs made by the shape change, and by the typing and hiding that
      // follow, are checked below.
      g.handedOver.clear();
      // Set only now so the setup's own FocusCell and typing are not refused.
      g.refusedCol = c.refusedCol;

      c.act(g);
      // Lets any repaint or editor update queued by the change run before the editor is inspected.
      QApplication::processEvents();
      // Whatever the editor still shows goes back now.
      if (s.EditorShown()) {
        s.Editor()->setFocus();
        QTest::keyClicks(s.Editor()->LineBody(), QStringLiteral("y"));
      }
      // Closes any editor left open, so its final hand-over, if any, is among those checked.
      g.HideEditor();

      for (const auto& [cell, text] : g.handedOver) {
        // No text may be handed to a column or row beyond the grid's new counts, in particular to
        // the cell that was removed.
        EXPECT_LT(cell.X, g.ColCount()) << what << ": text handed to a column that is gone";
        EXPECT_LT(cell.Y, g.RowCount()) << what << ": text handed to a row that is gone";
        // Text starting with "c3r2x" can only come from the edited cell; when that cell is gone
        // its expected X is -1, so such text must go to no existing cell.
        if (text.startsWith(QStringLiteral("c3r2x")))
          EXPECT_EQ(cell, c.edited) << what << ": the edited text went to another cell";
        else
          EXPECT_NE(cell, c.edited) << what;
      }
    }
  }
}

// With the editor always shown, after any shape change the editor must be open on the current
// cell, in that cell's drawn rectangle, whether the edited cell survived or was replaced as
// current.
TEST(GridShapeChanges, AnEditorAlwaysShownSitsOnTheCurrentCellAfterwards) {
  struct Case {
    const char* what;
    std::function<void(TCustomGridX&)> act;
    // When true the editor must still show "c3r2", the text it was loaded with, although that cell
    // now has another number; when false it must show the text of the cell now current.
    bool cellKept;  // the edited cell is still there, only its number changed
  };
  const Case cases[] = {
      {"column inserted before", [](TCustomGridX& g) { g.ChangeColRowCount(1, 1, false); }, true},
      {"row inserted before", [](TCustomGridX& g) { g.ChangeColRowCount(1, 1, true); }, true},
      {"column removed before", [](TCustomGridX& g) { g.ChangeColRowCount(1, -1, false); }, true},
      {"column counted away", [](TCustomGridX& g) { g.SetColCount(3); }, false},
      {"row counted away", [](TCustomGridX& g) { g.SetRowCount(2); }, false},
      {"current column deleted", [](TCustomGridX& g) { g.DeleteColumn(3); }, false},
      {"fixed columns raised", [](TCustomGridX& g) { g.SetFixedCols(2); }, false},
      {"fixed rows raised", [](TCustomGridX& g) { g.SetFixedRows(3); }, false},
      {"counted down to one column, the fixed one with it", [](TCustomGridX& g) { g.SetColCount(1); }, false},
  };
  // Each case also runs with the grid hidden during the change and shown again afterwards, so the
  // editor must be put right when the grid becomes visible, not only during the change.
  for (bool hiddenMeanwhile : {false, true}) for (const Case& c : cases) {
    const std::string what = std::string(c.what) + (hiddenMeanwhile ? ", grid hidden meanwhile" : "");
    // ShownGrid creates the window, the grid and its editor; every case starts from a fresh grid.
    ShownGrid s(kDefaultGridOptions | goEditing | goAlwaysShowEditor, QSize(560, 200));
    TextGrid& g = *s.grid;
    g.SetColCount(8);
    g.SetRowCount(6);
    for (int col = 0; col < 8; ++col)
      for (int row = 0; row < 6; ++row) g.texts[{col, row}] = QStringLiteral("c%1r%2").arg(col).arg(row);
    // Focusing (3,2) with goAlwaysShowEditor opens the editor there without a key press.
    g.FocusCell(3, 2, true);
    ASSERT_TRUE(s.EditorShown()) << what;
    if (hiddenMeanwhile) g.hide();
    c.act(g);
    if (hiddenMeanwhile) g.show();
    QApplication::processEvents();
    ASSERT_TRUE(s.EditorShown()) << what;
    // The editor's cell and the current cell must agree; an editor left on a renumbered or removed
    // cell would fail here.
    EXPECT_EQ(GridCoordX(g.InplaceCol(), g.InplaceRow()), g.Current()) << what;
    // The editor must cover the current cell as the grid draws it now, not where the cell was
    // before the change.
    EXPECT_EQ(s.Editor()->geometry(), g.CalcCellDrawRect(g.Col(), g.Row())) << what;
    // The texts here stay under their numbers; a kept cell's text is the one it had.
    EXPECT_EQ(s.Editor()->Text(), c.cellKept ? QStringLiteral("c3r2") : g.Text(g.Col(), g.Row())) << what;
  }
}

// Inserts or removes columns beside the current cell and compares the screen with a full paint, in
// both layout directions, so no area keeps a stale picture.
TEST(GridShapeChanges, InsertedAndRemovedColumnsShowInEitherDirection) {
  struct Case {
    const char* what;
    Qt::LayoutDirection direction;
    // index is the first column affected and amount the count: positive inserts, negative removes.
    int index, amount;
  };
  const Case cases[] = {
      {"inserted, left to right", Qt::LeftToRight, 2, 1},
      {"removed, left to right", Qt::LeftToRight, 2, -2},
      {"inserted, right to left", Qt::RightToLeft, 2, 1},
      {"removed, right to left", Qt::RightToLeft, 2, -2},
  };
  for (const Case& c : cases) {
    // ShownGrid takes the layout direction, so the right-to-left cases mirror the whole grid.
    ShownGrid s(kDefaultGridOptions, QSize(560, 200), c.direction);
    TextGrid& g = *s.grid;
    g.SetColCount(10);
    // Widths cycle 30, 43, 56, 69, so shifted columns never line up with the old ones and any area
    // left unpainted would differ from a full paint.
    for (int col = 0; col < 10; ++col) g.SetColWidths(col, 30 + col % 4 * 13);
    // The current cell is at column 6, to the right of the change at column 2, so it and its focus
    // look shift with the change.
    g.FocusCell(6, 2, true);
    QPoint first;
    // ScreenPixelsOffAFullPaint returns how many pixels differ from a full paint and fills `first`
    // for the failure message; the grid must agree before the change for the second check to mean
    // anything.
    ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << c.what;
    // The count change is not followed by processEvents; the helper is relied on to show what the
    // grid has painted by then.
    g.ChangeColRowCount(c.index, c.amount, false);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
        << c.what << ", first at " << first.x() << "," << first.y();
  }
}

// Moves a row or a column that holds the current cell and checks the screen against a full paint,
// in both layout directions.
TEST(GridShapeChanges, MovedRowsAndColumnsShowInEitherDirection) {
  struct Case {
    const char* what;
    Qt::LayoutDirection direction;
    bool rows;
  };
  const Case cases[] = {
      {"rows, left to right", Qt::LeftToRight, true},
      {"rows, right to left", Qt::RightToLeft, true},
      {"columns, left to right", Qt::LeftToRight, false},
      {"columns, right to left", Qt::RightToLeft, false},
  };
  for (const Case& c : cases) {
    // The columns end well before the far side, so the grid's empty area lies beside them.
    ShownGrid s(kDefaultGridOptions, QSize(560, 200), c.direction);
    TextGrid& g = *s.grid;
    // Five columns of 30, 43, 56, 69 and 30 pixels add up to 228, well under the grid's 560, so an
    // empty area lies beside the last column.
    g.SetColCount(5);
    g.SetRowCount(7);
    for (int col = 0; col < 5; ++col) g.SetColWidths(col, 30 + col % 4 * 13);
    // Heights cycle 16, 22, 28, totalling 148 for seven rows, so the rows also end before the
    // bottom of the 200-pixel grid.
    for (int row = 0; row < 7; ++row) g.SetRowHeights(row, 16 + row % 3 * 6);
    g.FocusCell(2, 2, true);
    QPoint first;
    ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << c.what;
    // Row 2 and column 2 hold the current cell (2,2), so the current cell moves to row 5 or column
    // 4 with them.
    if (c.rows) g.MoveRow(2, 5);
    else g.MoveColumn(2, 4);
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
        << c.what << ", first at " << first.x() << "," << first.y();
  }
}

// A column dragged by its title in a grid that selects whole rows: the selected row still spans
// every column and shows so, whichever column went where, the first scrolling one included.
TEST(GridShapeChanges, AColumnDraggedInSelectedRowsLeavesTheWholeRowSelected) {
  const struct {
    const char* what;
    int from, to;
  } cases[] = {
      {"the last column dragged into the middle", 4, 2},
      {"the first scrolling column dragged into the middle", 1, 3},
      {"a middle column dragged to the end", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // goColMoving lets a column be dragged by its title cell in row 0; goRowSelect makes the
    // selection cover whole rows.
    ShownGrid s(kDefaultGridOptions | goColMoving | goRowSelect, QSize(420, 130));
    TextGrid& g = *s.grid;
    // The grid keeps its default counts; the selection asserted next shows that its scrolling
    // columns are 1 to 4.
    g.FocusCell(1, 2, true);
    // With row select the selection runs from the first scrolling column to the last in the
    // current row.
    ASSERT_EQ(g.GetSelection(), MakeGridRectX(1, 2, 4, 2));
    // Presses, moves and releases on row 0, the title row, to drag column c.from onto the place of
    // column c.to.
    s.Press(velmora::grid::testing::CellCentre(c.from, 0));
    s.Move(velmora::grid::testing::CellCentre(c.to, 0));
    // Calls the timer handler directly so the drag is processed without waiting for a real timer
    // to fire.
    g.WMTimer();
    s.Release(velmora::grid::testing::CellCentre(c.to, 0));
    // The grid must report exactly one move, from c.from to c.to; a drag that did nothing or moved
    // twice fails here.
    ASSERT_EQ(g.columnMoves, (std::vector<std::pair<int, int>>{{c.from, c.to}}));
    // In every case the current cell stays (1,2) and the anchor (4,2), so the selection still
    // reaches from the first scrolling column to the last.
    EXPECT_EQ(g.Current(), GridCoordX(1, 2));
    EXPECT_EQ(g.Anchor(), GridCoordX(4, 2));
    QPoint first;
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "first at " << first.x() << "," << first.y();
    // Every cell of the row has the selection's fill; the row below has none.
    const QImage shown = velmora::grid::testing::Grab(g);
    // The current row's fill is read at (1,2) and checked to differ from the row below, so the
    // comparison that follows tests the selection's fill and not the plain background.
    const QColor selected = shown.pixelColor(velmora::grid::testing::CellCentre(1, 2));
    EXPECT_NE(selected, shown.pixelColor(velmora::grid::testing::CellCentre(1, 3)));
    // Columns 2 to 4 of the current row must show the same fill as column 1, whichever column was
    // moved.
    for (int col = 2; col < 5; ++col)
      EXPECT_EQ(shown.pixelColor(velmora::grid::testing::CellCentre(col, 2)), selected) << col;
  }
}

// A row dragged by its fixed cell in a grid that selects whole rows, with a second fixed column:
// the selection goes with the current row when it is the one moved or one moved past it, and still
// spans every scrolling column.
TEST(GridShapeChanges, ARowDraggedInSelectedRowsLeavesTheWholeRowSelected) {
  const struct {
    const char* what;
    int from, to, currentAfter;
  } cases[] = {
      {"the current row dragged down", 2, 4, 4},
      {"a row below dragged above it", 4, 1, 3},
      {"a row above dragged below it", 1, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // goRowMoving lets a row be dragged by its fixed cell; two fixed columns make column 2 the
    // first one the row selection covers.
    ShownGrid s(kDefaultGridOptions | goRowMoving | goRowSelect, QSize(420, 230));
    TextGrid& g = *s.grid;
    g.SetRowCount(8);
    g.SetColCount(6);
    g.SetFixedCols(2);
    // With row select, focusing (3,2) selects columns 2 to 5 of row 2, as the next assertion
    // checks.
    g.FocusCell(3, 2, true);
    ASSERT_EQ(g.GetSelection(), MakeGridRectX(2, 2, 5, 2));
    // The press on the fixed cell of row c.from must start a row move, or the drag that follows
    // would test nothing.
    s.Press(velmora::grid::testing::CellCentre(0, c.from));
    ASSERT_EQ(g.GridState(), TGridStateX::RowMoving);
    s.Move(velmora::grid::testing::CellCentre(0, c.to));
    g.WMTimer();
    s.Release(velmora::grid::testing::CellCentre(0, c.to));
    // Exactly one move must be recorded, from c.from to c.to.
    ASSERT_EQ(g.rowMoves, (std::vector<std::pair<int, int>>{{c.from, c.to}}));
    // Traced: moving row 4 to 1 shifts rows 1 to 3 down by one, so current row 2 becomes 3; moving
    // row 1 to 3 shifts rows 2 and 3 up, so row 2 becomes 1; the selection must still span columns
    // 2 to 5.
    EXPECT_EQ(g.GetSelection(), MakeGridRectX(2, c.currentAfter, 5, c.currentAfter));
    QPoint first;
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << "first at " << first.x() << "," << first.y();
  }
}

TEST(GridShapeChanges, ACellHookFailingInACountChangeLeavesACoherentGrid) {
  // SelectCell throws for throwingCol; any other column is accepted, so the throw comes from the
  // grid's own change of the current cell during the count change.
  struct Throwing : velmora::grid::testing::TestGrid {
    bool SelectCell(int col, int) override {
      if (col == throwingCol) throw std::runtime_error("refused");
      return true;
    }
    int throwingCol = -1;
  };
  // Runs without and with two contra columns, since widths and the current cell are kept over the
  // contra columns' count too.
  for (int contraCols : {0, 2}) {
    Throwing g;
    g.resize(560, 200);
    g.SetColCount(8);
    g.SetContraColCount(contraCols);
    // Widths of 30 plus the column number are given to all full columns, contra ones included, so
    // each width identifies its column afterwards.
    for (int col = 0; col < 8 + contraCols; ++col) g.SetColWidths(col, 30 + col);
    // The current cell is put at column 6, which SetColCount(4) removes, so the grid must choose a
    // new current cell and meets the throwing hook at column 3.
    g.MoveCurrentCell(6, 2, true, false, false);
    g.throwingCol = 3;
    // The hook's exception must come out of SetColCount unchanged.
    EXPECT_THROW(g.SetColCount(4), std::runtime_error) << contraCols;
    g.throwingCol = -1;
    // Without contra columns the old count of 8 must be back; with them the test only requires the
    // coherent state checked next.
    if (contraCols == 0) {
      // Restored as it was before the count changed.
      EXPECT_EQ(g.ColCount(), 8);
    }
    EXPECT_LT(g.Col(), g.ColCount()) << contraCols;
    EXPECT_LT(g.Anchor().X, g.ColCount()) << contraCols;
    // The column extents must still hold one entry per full column, so widths and count agree
    // after the failed change.
    EXPECT_EQ(g.ColExtents().Count(), g.GetFullColCount()) << contraCols;
    // Columns 0 to 3 exist under both counts and must keep their own widths.
    for (int col = 0; col < 4; ++col) EXPECT_EQ(g.GetColWidths(col), 30 + col) << contraCols;
    // The grid goes on working.
    g.MoveCurrentCell(1, 1, true, false, false);
    g.SetColCount(5);
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.Current(), (TGridCoord{1, 1}));
  }
}

// A view at the last rows pulled back by fewer rows, whose top-left hook raises: as any failure
// of the size change, it takes the grid back to its old counts before the error goes on, whether
// the view moved as the current cell was kept inside or as the scroll range followed.
TEST(GridShapeChanges, ATopLeftHookFailingAsTheViewFollowsFewerRowsTakesTheCountBack) {
  struct Raising : velmora::grid::testing::TestGrid {
    // The base method runs first, so the grid's own top-left handling is done before the throw.
    void TopLeftChanged() override {
      TestGrid::TopLeftChanged();
      if (raising) throw std::runtime_error("no view");
    }
    bool raising = false;
  };
  const struct {
    const char* name;
    int currentRow;
  } cases[] = {{"current row kept", 3}, {"current row taken inside", 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Raising g;
    g.SetRowCount(40);
    g.resize(330, 200);
    ASSERT_TRUE(velmora::ShowActive(&g));
    g.MoveCurrentCell(1, c.currentRow, true, false, false);
    // Rows 34 to 39 in view: 12 rows would leave the view past the end, so the shrink has to move
    // it and call TopLeftChanged.
    g.SetTopRow(34);
    QApplication::processEvents();
    // processEvents runs first so the scroll has taken effect before the top row is checked.
    ASSERT_EQ(g.TopRow(), 34);
    // Kept to show the scroll range is the one for 40 rows again after the failed change.
    const int extent = g.VertScrollExtent();
    g.raising = true;
    // The throw must reach the caller, and the grid must take back its row count before it does.
    EXPECT_THROW(g.SetRowCount(12), std::runtime_error);
    g.raising = false;
    // The count, the row extents and the scroll range all go back to the 40-row values together.
    EXPECT_EQ(g.RowCount(), 40);
    EXPECT_EQ(g.RowExtents().Count(), 40);
    EXPECT_EQ(g.VertScrollExtent(), extent);
    // The view itself may stay where the shrink moved it, but its top row must be a row that
    // exists.
    EXPECT_LT(g.TopRow(), g.RowCount());
    // The grid goes on working on its rows.
    g.SetRowCount(12);
    EXPECT_EQ(g.RowCount(), 12);
    EXPECT_LT(g.Row(), 12);
    QTest::keyClick(&g, Qt::Key_Up);
    // From any row below 12, Up must leave the current row below 11.
    EXPECT_LT(g.Row(), 11);
  }
}

// The same failure, fewer rows or fewer columns: the grid back on its old counts has its bar where
// its view is, as a grid whose hook kept quiet shows the same cells, and the bar's arrow scrolls on
// from there.
TEST(GridShapeChanges, ATopLeftHookFailingAsTheViewFollowsAShrinkLeavesTheBarOnTheView) {
  // Same raising hook as in the test above, so the view's move fails during the shrink.
  struct Raising : velmora::grid::testing::TestGrid {
    void TopLeftChanged() override {
      TestGrid::TopLeftChanged();
      if (raising) throw std::runtime_error("no view");
    }
    bool raising = false;
  };
  const struct {
    const char* name;
    bool cols;
    // The current column or row; 3 stays inside the smaller count, 38 does not.
    int current;
  } cases[] = {{"rows, current row kept", false, 3},
               {"rows, current row taken inside", false, 38},
               {"columns, current column kept", true, 3},
               {"columns, current column taken inside", true, 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Raising g;
    // A grid with no failing hook, set up alike, gives the bar values the failed grid must match.
    velmora::grid::testing::TestGrid quiet;
    // Both grids get the same counts, size and show, so their bars differ only through the
    // failure.
    for (TCustomGridX* grid : {static_cast<TCustomGridX*>(&g), static_cast<TCustomGridX*>(&quiet)}) {
      // The cols cases use 40 columns and 4 rows, the others the reverse, so only the axis under
      // test can scroll far.
      grid->SetColCount(c.cols ? 40 : 4);
      grid->SetRowCount(c.cols ? 4 : 40);
      grid->resize(330, 200);
      ASSERT_TRUE(velmora::ShowActive(grid));
    }
    // Picks the scroll bar of the axis under test.
    const auto bar = [&c](TCustomGridX& grid) {
      return c.cols ? grid.horizontalScrollBar() : grid.verticalScrollBar();
    };
    if (c.cols) {
      g.MoveCurrentCell(c.current, 1, true, false, false);
      g.SetLeftCol(34);
    } else {
      g.MoveCurrentCell(1, c.current, true, false, false);
      g.SetTopRow(34);
    }
    QApplication::processEvents();
    g.raising = true;
    // Shrinking to 8 columns or 12 rows from a view at 34 makes the grid move its view, which
    // raises in TopLeftChanged.
    EXPECT_THROW(c.cols ? g.SetColCount(8) : g.SetRowCount(12), std::runtime_error);
    g.raising = false;
    // The count goes back to 40 after the failure.
    ASSERT_EQ(c.cols ? g.ColCount() : g.RowCount(), 40);
    const int first = c.cols ? g.LeftCol() : g.TopRow();
    // The view must have been moved back from 34 before the hook raised, so the check tests a bar
    // after a move that was not undone.
    ASSERT_LT(first, 34);
    // The quiet grid is scrolled to the same first cell, giving the bar maximum and value a grid
    // showing those cells should have.
    if (c.cols) quiet.SetLeftCol(first);
    else quiet.SetTopRow(first);
    QApplication::processEvents();
    EXPECT_EQ(bar(g)->maximum(), bar(quiet)->maximum());
    EXPECT_EQ(bar(g)->value(), bar(quiet)->value());
    // One step on by the bar's arrow: the view follows from where it stands, the bar with it.
    bar(g)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(c.cols ? g.LeftCol() : g.TopRow(), first + 1);
    // The quiet grid also steps by one so the two bar values can be compared again.
    if (c.cols) quiet.SetLeftCol(first + 1);
    else quiet.SetTopRow(first + 1);
    QApplication::processEvents();
    EXPECT_EQ(bar(g)->value(), bar(quiet)->value());
  }
}

// Contra counts far beyond what the grid can hold are not applied and raise nothing; the grid's
// existing counts and sizes stay as they were.
TEST(GridShapeChanges, ContraCountsTooLargeAreTurnedDownQuietly) {
  velmora::grid::testing::TestGrid g;
  // Given widths and heights that must survive the refused counts.
  g.SetColWidths(1, 30);
  g.SetRowHeights(2, 40);
  // Two hundred million contra rows or columns must not throw out of the setter.
  EXPECT_NO_THROW(g.SetContraRowCount(200000000));
  EXPECT_NO_THROW(g.SetContraColCount(200000000));
  EXPECT_EQ(g.ContraRowCount(), 0);
  EXPECT_EQ(g.ContraColCount(), 0);
  // The default grid has five columns and five rows; both full counts and both extent lists must
  // still be five.
  EXPECT_EQ(g.GetFullColCount(), 5);
  EXPECT_EQ(g.GetFullRowCount(), 5);
  EXPECT_EQ(g.GetColWidths(1), 30);
  EXPECT_EQ(g.GetRowHeights(2), 40);
  EXPECT_EQ(g.RowExtents().Count(), 5);
  EXPECT_EQ(g.ColExtents().Count(), 5);
}

// An editor that stays open through a move followed by an insert or a removal, or the reverse,
// must end on the edited cell at its new number and keep handing its text to that cell.
TEST(GridShapeChanges, TheEditorFollowsItsCellThroughMovesAndInserts) {
  struct Case {
    const char* what;
    std::function<void(TCustomGridX&)> act;
    // Traced for a move then an insert: MoveColumn(3,6) puts the edited column at 6, then two
    // columns inserted at 2 push it to 8.
    TGridCoord edited;  // where the edited cell lies afterwards
  };
  const Case cases[] = {
      {"column inserted, then moved back before it",
       [](TCustomGridX& g) { g.ChangeColRowCount(1, 1, false); g.MoveColumn(4, 1); }, {1, 2}},
      {"column moved on, then one inserted before it",
       [](TCustomGridX& g) { g.MoveColumn(3, 6); g.ChangeColRowCount(2, 2, false); }, {8, 2}},
      {"column moved on, then one removed before it",
       [](TCustomGridX& g) { g.MoveColumn(3, 6); g.ChangeColRowCount(1, -2, false); }, {4, 2}},
      {"another column moved over it, then one inserted after it",
       [](TCustomGridX& g) { g.MoveColumn(1, 5); g.ChangeColRowCount(4, 1, false); }, {2, 2}},
      {"row moved on, then rows inserted before it",
       [](TCustomGridX& g) { g.MoveRow(2, 4); g.ChangeColRowCount(1, 2, true); }, {3, 6}},
      {"rows inserted before it, then it moves up",
       [](TCustomGridX& g) { g.ChangeColRowCount(1, 2, true); g.MoveRow(4, 1); }, {3, 1}},
      {"row removed before it, then another moved over it",
       [](TCustomGridX& g) { g.ChangeColRowCount(1, -1, true); g.MoveRow(4, 1); }, {3, 2}},
  };
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goEditing | goAlwaysShowEditor, QSize(700, 220));
    TextGrid& g = *s.grid;
    g.SetColCount(10);
    g.SetRowCount(7);
    for (int col = 0; col < 10; ++col)
      for (int row = 0; row < 7; ++row) g.texts[{col, row}] = QStringLiteral("c%1r%2").arg(col).arg(row);
    g.FocusCell(3, 2, true);
    ASSERT_TRUE(s.EditorShown()) << c.what;
    s.Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Editor()->EditHasFocus(); })) << c.what;
    // With the editor always shown, Enter puts the caret after the text so "x" is appended and the
    // text reads "c3r2x".
    s.Key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    // Cleared so only hand-overs from the later "y" key count.
    g.handedOver.clear();

    c.act(g);
    QApplication::processEvents();
    // The current cell follows the edited cell too: for example, after MoveColumn(1,5) columns 2
    // to 5 shift left and the edited cell becomes 2; an insert at 4 leaves it there.
    EXPECT_EQ(g.Current(), c.edited) << c.what;
    ASSERT_TRUE(s.EditorShown()) << c.what;
    EXPECT_EQ(GridCoordX(g.InplaceCol(), g.InplaceRow()), c.edited) << c.what;
    EXPECT_EQ(s.Editor()->geometry(), g.CalcCellDrawRect(c.edited.X, c.edited.Y)) << c.what;
    // The editor keeps the text typed before the changes, not the text now stored under its new
    // number.
    EXPECT_EQ(s.Editor()->Text(), QStringLiteral("c3r2x")) << c.what;
    s.Editor()->setFocus();
    QTest::keyClicks(s.Editor()->LineBody(), QStringLiteral("y"));
    // Typing "y" must hand over at least once, and every hand-over must go to the edited cell with
    // the typed text.
    ASSERT_FALSE(g.handedOver.empty()) << c.what;
    for (const auto& [cell, text] : g.handedOver) {
      EXPECT_EQ(cell, c.edited) << c.what << ": text handed to another cell";
      EXPECT_TRUE(text.startsWith(QStringLiteral("c3r2x"))) << c.what;
    }
  }
}

// Inserts or removes cells around an open editor and checks that its text, selection, caret and
// focus are untouched and that the next key still edits that cell.
TEST(GridShapeChanges, AnOpenEditorKeepsItsCaretWhenCellsComeAndGoAroundIt) {
  struct Case {
    const char* what;
    bool alwaysShown;
    std::function<void(TCustomGridX&)> act;
    // Where the edited cell lies after the change: for example, two rows inserted at 1 move it
    // from (3,2) to (3,4); removals after it or a count that keeps row 2 leave it at (3,2).
    TGridCoord edited;
  };
  const Case cases[] = {
      {"rows inserted above, editor always shown", true, [](TCustomGridX& g) { g.ChangeColRowCount(1, 2, true); }, {3, 4}},
      {"rows removed above, editor always shown", true, [](TCustomGridX& g) { g.ChangeColRowCount(1, -1, true); }, {3, 1}},
      {"columns inserted before, editor always shown", true, [](TCustomGridX& g) { g.ChangeColRowCount(2, 1, false); }, {4, 2}},
      {"rows inserted below, editor by F2", false, [](TCustomGridX& g) { g.ChangeColRowCount(3, 2, true); }, {3, 2}},
      {"columns removed after, editor by F2", false, [](TCustomGridX& g) { g.ChangeColRowCount(5, -2, false); }, {3, 2}},
      {"rows counted down below, editor by F2", false, [](TCustomGridX& g) { g.SetRowCount(4); }, {3, 2}},
      {"rows inserted below with contra rows, editor by F2", false,
       [](TCustomGridX& g) { g.SetContraRowCount(1); g.SetRowCount(9); }, {3, 2}},
  };
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goEditing | (c.alwaysShown ? goAlwaysShowEditor : 0), QSize(600, 220));
    TextGrid& g = *s.grid;
    g.SetColCount(8);
    g.SetRowCount(7);
    // Only the edited cell has a text, so the selection positions checked below refer to "abcdef".
    g.texts[{3, 2}] = QStringLiteral("abcdef");
    g.FocusCell(3, 2, true);
    if (!c.alwaysShown) s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown()) << c.what;
    s.Editor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Editor()->EditHasFocus(); })) << c.what;
    // The caret two characters in, the two before it selected, as shift+left leaves them.
    s.Editor()->SetCursorPosition(4);
    QTest::keyClick(s.Editor()->LineBody(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(s.Editor()->LineBody(), Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(s.Editor()->SelStart(), 2) << c.what;
    ASSERT_EQ(s.Editor()->SelLength(), 2) << c.what;

    // The change comes after the selection is made, so any reload of the editor during the change
    // would reset the selection and fail the checks below.
    c.act(g);
    QApplication::processEvents();
    ASSERT_TRUE(s.EditorShown()) << c.what;
    EXPECT_EQ(GridCoordX(g.InplaceCol(), g.InplaceRow()), c.edited) << c.what;
    EXPECT_EQ(s.Editor()->geometry(), g.CalcCellDrawRect(c.edited.X, c.edited.Y)) << c.what;
    EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abcdef")) << c.what;
    EXPECT_EQ(s.Editor()->SelStart(), 2) << c.what;
    EXPECT_EQ(s.Editor()->SelLength(), 2) << c.what;
    // Focus must stay in the editor; a change that took it away would also send the next key
    // elsewhere.
    EXPECT_TRUE(s.Editor()->EditHasFocus()) << c.what;
    g.handedOver.clear();
    // Typing over the selection replaces "cd" with "Z", giving "abZef", which confirms the
    // selection survived in the editor's own text.
    QTest::keyClicks(s.Editor()->LineBody(), QStringLiteral("Z"));
    EXPECT_EQ(s.Editor()->Text(), QStringLiteral("abZef")) << c.what;
    ASSERT_FALSE(g.handedOver.empty()) << c.what;
    // The last hand-over must go to the edited cell under its new number.
    EXPECT_EQ(g.handedOver.back().first, c.edited) << c.what;
  }
}

// Inserts or removes cells among the fixed ones, just before the first shown one or in view, with
// the view scrolled, and checks the screen against a full paint in both directions.
TEST(GridShapeChanges, ShiftedCellsShowBesideFixedAndScrolledCells) {
  struct Case {
    const char* what;
    bool rows;
    int index, amount;
  };
  // Two fixed cells, the first two scrolled cells scrolled away.
  const Case cases[] = {
      {"column inserted among the fixed ones", false, 1, 1},
      {"column inserted before the first shown one", false, 2, 1},
      {"column removed before the first shown one", false, 2, -1},
      {"column inserted in view", false, 6, 2},
      {"columns removed in view", false, 5, -2},
      {"row inserted among the fixed ones", true, 1, 1},
      {"row inserted before the first shown one", true, 3, 1},
      {"rows removed in view", true, 6, -2},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
      // Each combination starts from a fresh grid of its own.
      ShownGrid s(kDefaultGridOptions, QSize(520, 200), direction);
      TextGrid& g = *s.grid;
      g.SetColCount(20);
      g.SetRowCount(20);
      // Two fixed columns and rows, then LeftCol and TopRow 4, so cells 2 and 3 of each axis are
      // scrolled away as the table's comment says.
      g.SetFixedCols(2);
      g.SetFixedRows(2);
      // Widths cycle 30, 43, 56, 69 and heights 16, 21, 26, so shifted cells differ in size from
      // those they replace.
      for (int col = 0; col < 20; ++col) g.SetColWidths(col, 30 + col % 4 * 13);
      for (int row = 0; row < 20; ++row) g.SetRowHeights(row, 16 + row % 3 * 5);
      g.SetLeftCol(4);
      g.SetTopRow(4);
      // The current cell (7,7) lies in view, after every index in the table, so the changes shift
      // it.
      g.FocusCell(7, 7, true);
      QPoint first;
      ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what;
      // The last field picks the axis: true for rows, false for columns.
      g.ChangeColRowCount(c.index, c.amount, c.rows);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
          << what << ", first at " << first.x() << "," << first.y();
    }
  }
}

// Removes enough cells that no scrolling cell would remain beyond the fixed ones, and checks that
// the grid keeps its fixed counts, view and current cell inside its new counts.
TEST(GridShapeChanges, RemovingCellsIntoTheFixedOnesKeepsACoherentGrid) {
  struct Case {
    const char* what;
    bool rows;
    int index, amount;
  };
  const Case cases[] = {
      {"columns removed down to the fixed ones", false, 2, -4},
      {"columns removed from inside the fixed ones", false, 1, -4},
      {"rows removed down to the fixed ones", true, 2, -3},
      {"rows removed from inside the fixed ones", true, 1, -4},
  };
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions, QSize(400, 180));
    TextGrid& g = *s.grid;
    g.SetColCount(6);
    g.SetRowCount(5);
    g.SetFixedCols(2);
    g.SetFixedRows(2);
    // The current cell (3,3) lies inside every removed span on the axis changed.
    g.FocusCell(3, 3, true);
    g.ChangeColRowCount(c.index, c.amount, c.rows);
    QApplication::processEvents();
    // Fewer fixed than total cells on both axes, so at least one scrolling cell remains to be
    // current.
    EXPECT_LT(g.FixedCols(), g.ColCount()) << c.what;
    EXPECT_LT(g.FixedRows(), g.RowCount()) << c.what;
    // The first shown cell on each axis must be a scrolling one and must exist.
    EXPECT_GE(g.LeftCol(), g.FixedCols()) << c.what;
    EXPECT_LT(g.LeftCol(), g.ColCount()) << c.what;
    EXPECT_GE(g.TopRow(), g.FixedRows()) << c.what;
    EXPECT_LT(g.TopRow(), g.RowCount()) << c.what;
    EXPECT_LT(g.Col(), g.ColCount()) << c.what;
    EXPECT_LT(g.Row(), g.RowCount()) << c.what;
    // The grid goes on working as the user drives it.
    s.Key(Qt::Key_Right);
    s.Key(Qt::Key_Down);
    QPoint first;
    EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << c.what;
  }
}

// A removal of every column or every row must throw EInvalidGridOperationX and leave counts,
// extents and current cell as they were.
TEST(GridShapeChanges, RemovingEveryCellIsTurnedDownWithTheGridAsItWas) {
  for (bool rows : {false, true}) {
    // goEditing is set so the refusal is checked on an editable grid.
    ShownGrid s(kDefaultGridOptions | goEditing, QSize(400, 180));
    TextGrid& g = *s.grid;
    g.SetColCount(6);
    g.SetRowCount(5);
    g.FocusCell(3, 3, true);
    try {
      // Six columns or five rows removed from index 0, each the whole axis.
      g.ChangeColRowCount(0, rows ? -5 : -6, rows);
      // Reached only if the removal did not throw.
      ADD_FAILURE() << "no refusal, rows " << rows;
    } catch (const EInvalidGridOperationX& e) {
      // The refusal carries this message.
      EXPECT_EQ(e.Message(), QStringLiteral("Too many rows or columns deleted")) << rows;
    }
    EXPECT_EQ(g.ColCount(), 6) << rows;
    EXPECT_EQ(g.RowCount(), 5) << rows;
    EXPECT_EQ(g.Current(), (TGridCoord{3, 3})) << rows;
    EXPECT_EQ(g.ColExtents().Count(), 6) << rows;
    // The grid must still answer a key after the refusal, moving its current cell from (3,3) to
    // (4,3).
    s.Key(Qt::Key_Right);
    EXPECT_EQ(g.Current(), (TGridCoord{4, 3})) << rows;
  }
}

TEST(GridShapeChanges, AnEditorAlwaysShownComesBackAfterACellHookFailsInACountChange) {
  // SelectCell throws for throwingCol, on a TextGrid so texts and hand-overs can be checked.
  struct Throwing : TextGrid {
    bool SelectCell(int col, int) override {
      if (col == throwingCol) throw std::runtime_error("refused");
      return true;
    }
    int throwingCol = -1;
  };
  // Runs without and with two contra columns, as the earlier failing-hook test does.
  for (int contraCols : {0, 2}) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* g = new Throwing;
    layout->addWidget(g);
    layout->addWidget(new QLineEdit);
    g->SetOptions(kDefaultGridOptions | goEditing | goAlwaysShowEditor);
    // Fixed size, so the cell rectangles do not depend on the layout.
    g->setFixedSize(560, 200);
    ASSERT_TRUE(velmora::ShowActive(g));
    g->SetColCount(8);
    g->SetRowCount(6);
    g->SetContraColCount(contraCols);
    for (int col = 0; col < 8; ++col)
      for (int row = 0; row < 6; ++row) g->texts[{col, row}] = QStringLiteral("c%1r%2").arg(col).arg(row);
    // The current cell (5,2) is removed by SetColCount(4), so the grid meets the throwing hook at
    // column 3 as it looks for a new current cell.
    g->FocusCell(5, 2, true);
    ASSERT_TRUE(g->InplaceEditor() && g->InplaceEditor()->isVisible()) << contraCols;
    g->throwingCol = 3;
    // The exception must reach the caller.
    EXPECT_THROW(g->SetColCount(4), std::runtime_error) << contraCols;
    g->throwingCol = -1;
    // Lets queued editor updates run before the editor is inspected.
    QApplication::processEvents();
    TInplaceEdit* editor = g->InplaceEditor();
    // An always-shown editor must be back after the failure, on the current cell and in its drawn
    // rectangle.
    ASSERT_TRUE(editor->isVisible()) << contraCols << ": no editor though it is always shown";
    EXPECT_EQ(GridCoordX(g->InplaceCol(), g->InplaceRow()), g->Current()) << contraCols;
    EXPECT_EQ(editor->geometry(), g->CalcCellDrawRect(g->Col(), g->Row())) << contraCols;
    // The editor holds the text of whichever cell is now current.
    EXPECT_EQ(editor->Text(), g->Text(g->Col(), g->Row())) << contraCols;
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->EditHasFocus(); })) << contraCols;
    g->handedOver.clear();
    // Typing must hand the text to the current cell, which must be a column the grid still has.
    QTest::keyClicks(editor->LineBody(), QStringLiteral("y"));
    ASSERT_FALSE(g->handedOver.empty()) << contraCols;
    EXPECT_EQ(g->handedOver.back().first, g->Current()) << contraCols;
    EXPECT_LT(g->handedOver.back().first.X, g->ColCount()) << contraCols;
  }
}

}  // namespace

namespace {

// A descendant scrolling its columns by pixels, as a grid with a pixel-stepping bar does.
class PixelScrollingGrid : public TextGrid {
 public:
  // Returning true makes the grid scroll its columns by pixels, so the first shown column can be
  // partly hidden.
  bool IsSmoothHorzScroll() override { return true; }
};

// A column inserted or removed where the first shown column is partly scrolled under the fixed
// ones: what shows is what a full paint draws, mirrored too.
TEST(GridShapeChanges, CellsComeAndGoAtAPartlyScrolledFirstColumn) {
  struct Case {
    const char* what;
    // For example, 0 changes the first shown column itself and 1 the one after it.
    int at;  // from the first shown column on
    int amount;
  };
  const Case cases[] = {
      {"column inserted at the first shown one", 0, 1},
      {"column removed at the first shown one", 0, -1},
      {"columns inserted after the first shown one", 1, 2},
      {"column removed after the first shown one", 1, -1},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      auto* g = new PixelScrollingGrid;
      layout->addWidget(g);
      // The direction is set on the window, and the grid takes it as its child.
      window.setLayoutDirection(direction);
      g->setFixedSize(520, 200);
      ASSERT_TRUE(velmora::ShowActive(g)) << what;
      g->SetColCount(20);
      g->SetRowCount(8);
      g->SetFixedCols(1);
      // Widths alternate 40 and 110, so a column inserted or removed at the first shown one
      // changes how far that column reaches.
      for (int col = 0; col < 20; ++col) g->SetColWidths(col, col % 2 ? 110 : 40);
      // 150 pixels of scroll; the next assertion checks that this stops inside a column and not at
      // its edge.
      g->ScrollByPixels(150, 0);
      QApplication::processEvents();
      // A positive offset means the first shown column is partly hidden; without it the case tests
      // no partial column.
      ASSERT_GT(g->GetLeftColOffset(), 0) << what;
      QPoint first;
      ASSERT_EQ(ScreenPixelsOffAFullPaint(*g, first), 0) << what;
      // The change is placed relative to LeftCol, so it lands at the partly shown column whatever
      // the scroll reached.
      g->ChangeColRowCount(g->LeftCol() + c.at, c.amount, false);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(*g, first), 0)
          << what << ", first at " << first.x() << "," << first.y();
    }
  }
}

}  // namespace

namespace {

// Frozen cells lie within the fixed ones: when the grid lowers its fixed count itself, the frozen
// count goes along, and the first fixed column is painted and found where it lies.
class DrawLogGrid : public TextGrid {
 public:
  // Counts every DrawCell call for a negative column or row, and records the rectangle given to
  // cell (0,1).
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    if (col < 0 || row < 0) ++outside;
    if (col == 0 && row == 1) cell01 = rect;
    TextGrid::DrawCell(col, row, rect, state);
  }
  // Reset by each test before the repaint it checks.
  int outside = 0;
  // Left empty when cell (0,1) is not drawn.
  QRect cell01;
};

// Lowers the column count below the fixed count with frozen columns set, and checks painting and
// hit testing of the first fixed column.
TEST(GridShapeChanges, FixedCellsLoweredByACountChangeKeepTheirPlaces) {
  struct Case {
    const char* what;
    int contraCols;
    std::function<void(TCustomGridX&)> act;
  };
  const Case cases[] = {
      {"columns counted down", 0, [](TCustomGridX& g) { g.SetColCount(2); }},
      {"columns counted down beside contra ones", 1, [](TCustomGridX& g) { g.SetColCount(2); }},
      {"columns removed into the fixed ones", 0, [](TCustomGridX& g) { g.ChangeColRowCount(2, -4, false); }},
  };
  for (const Case& c : cases) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* g = new DrawLogGrid;
    layout->addWidget(g);
    g->setFixedSize(500, 180);
    ASSERT_TRUE(velmora::ShowActive(g)) << c.what;
    g->SetColCount(6);
    g->SetRowCount(5);
    g->SetContraColCount(c.contraCols);
    // Widths 40, 50, 60 and so on.
    for (int col = 0; col < 6; ++col) g->SetColWidths(col, 40 + 10 * col);
    // Three fixed columns, two of them frozen, so the fixed count must drop and take the frozen
    // count with it.
    g->SetFixedCols(3);
    g->SetFrozenColCount(2);
    c.act(*g);
    // The grid has to have lowered its fixed count so a scrolling column remains.
    ASSERT_LT(g->FixedCols(), g->ColCount()) << c.what;
    g->outside = 0;
    g->cell01 = QRect();
    // repaint() paints at once, so the counters hold this paint's calls when checked.
    g->viewport()->repaint();
    EXPECT_EQ(g->outside, 0) << c.what << ": cells before the first painted";
    // Cell (0,1) must be drawn where CellRect puts it.
    EXPECT_EQ(g->cell01, g->CellRect(0, 1)) << c.what;
    // x 20 lies inside column 0, 40 pixels wide in this left-to-right grid, so the mouse must find
    // (0,1) there.
    EXPECT_EQ(g->MouseCoord(20, g->CellRect(0, 1).center().y()), (TGridCoord{0, 1})) << c.what;
  }
}

}  // namespace

namespace {

// A descendant scrolling its rows by pixels, as a grid with smooth vertical scrolling does.
class PixelRowsGrid : public TextGrid {
 public:
  // Returning true makes the grid scroll its rows by pixels, so the first shown row can be partly
  // hidden.
  bool IsSmoothVertScroll() override { return true; }
};

// A row inserted or removed where the first shown row is partly scrolled under the fixed ones:
// what shows is what a full paint draws, beside mirrored fixed columns too.
TEST(GridShapeChanges, CellsComeAndGoAtAPartlyScrolledFirstRow) {
  struct Case {
    const char* what;
    int at;  // from the first shown row on
    int amount;
  };
  const Case cases[] = {
      {"row inserted at the first shown one", 0, 1},
      {"row removed at the first shown one", 0, -1},
      {"rows inserted after the first shown one", 1, 2},
      {"row removed after the first shown one", 1, -1},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
      QWidget window;
      auto* layout = new QVBoxLayout(&window);
      auto* g = new PixelRowsGrid;
      layout->addWidget(g);
      window.setLayoutDirection(direction);
      g->setFixedSize(400, 260);
      ASSERT_TRUE(velmora::ShowActive(g)) << what;
      g->SetColCount(5);
      g->SetRowCount(30);
      g->SetFixedRows(1);
      // One fixed column, mirrored to the right side in the right-to-left cases.
      g->SetFixedCols(1);
      for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 30; ++row) g->texts[{col, row}] = QStringLiteral("c%1r%2").arg(col).arg(row);
      // Heights alternate 18 and 40, so the inserted or removed row changes how far the partly
      // shown row reaches.
      for (int row = 0; row < 30; ++row) g->SetRowHeights(row, row % 2 ? 40 : 18);
      // 90 pixels of vertical scroll; the next assertion requires it to stop inside a row.
      g->ScrollByPixels(0, 90);
      QApplication::processEvents();
      ASSERT_GT(g->GetTopRowOffset(), 0) << what;
      QPoint first;
      ASSERT_EQ(ScreenPixelsOffAFullPaint(*g, first), 0) << what;
      // The change is placed relative to TopRow, the partly shown row.
      g->ChangeColRowCount(g->TopRow() + c.at, c.amount, true);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(*g, first), 0)
          << what << ", first at " << first.x() << "," << first.y();
    }
  }
}

// Every way the fixed count drops takes the frozen cells beyond it along, on either axis: no
// cell before the first is painted, the first fixed cell is painted and found where it lies,
// and the frozen count never exceeds the fixed one.
TEST(GridShapeChanges, FrozenCellsStayWithinFixedOnesOnEitherAxis) {
  struct Case {
    const char* what;
    bool rows;
    // Contra cells set on the axis under test before the fixed and frozen counts.
    int contra;
    std::function<void(TCustomGridX&)> act;
  };
  const Case cases[] = {
      {"fixed columns set lower", false, 0, [](TCustomGridX& g) { g.SetFixedCols(1); }},
      {"fixed columns set to none", false, 1, [](TCustomGridX& g) { g.SetFixedCols(0); }},
      {"fixed rows set lower", true, 0, [](TCustomGridX& g) { g.SetFixedRows(1); }},
      {"fixed rows set to none", true, 1, [](TCustomGridX& g) { g.SetFixedRows(0); }},
      {"rows counted down", true, 0, [](TCustomGridX& g) { g.SetRowCount(2); }},
      {"rows counted down beside contra ones", true, 1, [](TCustomGridX& g) { g.SetRowCount(2); }},
      {"rows counted down to one", true, 0, [](TCustomGridX& g) { g.SetRowCount(1); }},
      {"rows removed into the fixed ones", true, 0, [](TCustomGridX& g) { g.ChangeColRowCount(2, -4, true); }},
      {"rows removed into the fixed ones beside contra ones", true, 2,
       [](TCustomGridX& g) { g.ChangeColRowCount(1, -5, true); }},
      {"columns removed into the fixed ones beside contra ones", false, 2,
       [](TCustomGridX& g) { g.ChangeColRowCount(1, -5, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* g = new DrawLogGrid;
    layout->addWidget(g);
    g->setFixedSize(500, 260);
    ASSERT_TRUE(velmora::ShowActive(g));
    g->SetColCount(6);
    g->SetRowCount(6);
    if (c.rows) g->SetContraRowCount(c.contra);
    else g->SetContraColCount(c.contra);
    // Column widths 40 plus 10 per index and row heights 18 plus 2 per index, so each cell's
    // rectangle is distinct.
    for (int i = 0; i < 6; ++i) {
      g->SetColWidths(i, 40 + 10 * i);
      g->SetRowHeights(i, 18 + 2 * i);
    }
    // Three fixed, two frozen on the axis under test.
    if (c.rows) {
      g->SetFixedRows(3);
      g->SetFrozenRowCount(2);
    } else {
      g->SetFixedCols(3);
      g->SetFrozenColCount(2);
    }
    c.act(*g);
    // Both axes are checked, so the axis not under test must also keep its frozen count within its
    // fixed count.
    EXPECT_LE(g->FrozenColCount(), g->FixedCols());
    EXPECT_LE(g->FrozenRowCount(), g->FixedRows());
    g->outside = 0;
    g->cell01 = QRect();
    g->viewport()->repaint();
    EXPECT_EQ(g->outside, 0) << "cells before the first painted";
    // Cell (0,1) exists only with more than one row.
    if (g->RowCount() > 1) {
      EXPECT_EQ(g->cell01, g->CellRect(0, 1));
      EXPECT_EQ(g->MouseCoord(20, g->CellRect(0, 1).center().y()), (TGridCoord{0, 1}));
    }
    // y 5 lies within row 0, 18 pixels tall, so the mouse must find column 1's title cell at its
    // centre x.
    EXPECT_EQ(g->MouseCoord(g->CellRect(1, 0).center().x(), 5), (TGridCoord{1, 0}));
  }
}

}  // namespace

namespace {

// Row selection scrolls columns by pixels of its own: the same cells coming and going there.
TEST(GridShapeChanges, CellsComeAndGoAtAPartlyScrolledFirstColumnUnderRowSelect) {
  struct Case {
    const char* what;
    int at;  // relative to the first shown cell
    int amount;
  };
  const Case cases[] = {
      {"column inserted at the first shown one", 0, 1},
      {"column removed at the first shown one", 0, -1},
      {"columns inserted after the first shown one", 1, 2},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
      // goRowSelect turns on the pixel scrolling; no subclass is needed.
      ShownGrid s(kDefaultGridOptions | goRowSelect, QSize(520, 200), direction);
      TextGrid& g = *s.grid;
      g.SetColCount(20);
      g.SetRowCount(8);
      g.SetFixedCols(1);
      // Widths alternate 40 and 110 after the fixed column 0.
      for (int col = 0; col < 20; ++col) g.SetColWidths(col, col % 2 ? 110 : 40);
      // 3*75+95 is 320 pixels; the assertion after it requires the scroll to stop inside a column.
      g.ScrollByPixels(3 * 75 + 95, 0);
      QApplication::processEvents();
      ASSERT_GT(g.GetLeftColOffset(), 0) << what;
      QPoint first;
      ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what;
      // The change is placed relative to the first shown column.
      g.ChangeColRowCount(g.LeftCol() + c.at, c.amount, false);
      // The hidden part of the first shown column must stay shorter than that column's width after
      // the change, so some of it still shows.
      EXPECT_LT(g.GetLeftColOffset(), g.GetColWidths(g.LeftCol())) << what;
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
          << what << ", first at " << first.x() << "," << first.y();
    }
  }
}

}  // namespace

namespace {

// A selection the shift reaches, spread by Shift and the arrows over cells or whole rows: its
// fill, its frame and the current cell's focus look are what a full paint draws, and selected
// rows span the columns that came.
TEST(GridShapeChanges, SelectionsTheShiftReachesShowAsAFullPaintDraws) {
  struct Case {
    const char* what;
    TGridOptionsX options;
    bool rows;
    int index, amount;
  };
  // Range selection added to the defaults, used by most cases.
  const TGridOptionsX range = kDefaultGridOptions | goRangeSelect;
  // The indexes are placed against the range the keys spread below: 5 inside it, 2 before it, 7 at
  // its far end and 9 after it.
  const Case cases[] = {
      {"column inserted inside a range", range, false, 5, 1},
      {"columns removed inside a range", range, false, 4, -2},
      {"column inserted at a range's far end", range, false, 7, 2},
      {"row inserted inside a range", range, true, 5, 1},
      {"rows removed inside a range", range, true, 4, -2},
      {"column inserted before a range", range, false, 2, 1},
      {"row removed before a range", range, true, 2, -1},
      {"column inserted inside a range, focus drawn selected", range | goDrawFocusSelected, false, 5, 1},
      {"row inserted inside a range, focus drawn selected", range | goDrawFocusSelected, true, 5, 1},
      {"rows inserted above the selected rows", kDefaultGridOptions | goRowSelect, true, 2, 2},
      {"row removed above the selected rows", kDefaultGridOptions | goRowSelect, true, 2, -1},
      {"rows inserted among the selected rows", kDefaultGridOptions | goRowSelect, true, 5, 2},
      {"columns inserted in the selected rows", kDefaultGridOptions | goRowSelect, false, 5, 2},
      {"columns removed in the selected rows", kDefaultGridOptions | goRowSelect, false, 4, -2},
      {"columns added after the selected rows' last", kDefaultGridOptions | goRowSelect, false, 12, 2},
      {"last columns removed from the selected rows", kDefaultGridOptions | goRowSelect, false, 10, -2},
      {"rows added below all", kDefaultGridOptions | goRowSelect, true, 12, 2},
      {"column inserted in a row selected without ranges", (kDefaultGridOptions & ~goRangeSelect) | goRowSelect,
       false, 5, 1},
      {"column inserted after a range", range, false, 9, 1},
      {"row removed below a range", range, true, 9, -1},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
      ShownGrid s(c.options, QSize(520, 220), direction);
      TextGrid& g = *s.grid;
      g.SetColCount(12);
      g.SetRowCount(12);
      // Widths cycle 30, 39, 48 and heights 16, 19, 22.
      for (int col = 0; col < 12; ++col) g.SetColWidths(col, 30 + col % 3 * 9);
      for (int row = 0; row < 12; ++row) g.SetRowHeights(row, 16 + row % 3 * 3);
      // Cells keep no text of their own: what a shifted cell shows stays the same. Spread back
      // to the cell across, so the anchor lies where the shift reaches it.
      g.FocusCell(6, 6, true);
      // Three steps back from (6,6) on each axis; right to left the Right key is sent so each
      // direction spreads over the same cells.
      for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&g, direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&g, Qt::Key_Up, Qt::ShiftModifier);
      }
      QPoint first;
      ASSERT_EQ(ScreenPixelsOffAFullPaint(g, first), 0) << what;
      // The last three case fields give the axis, the index and the count.
      g.ChangeColRowCount(c.index, c.amount, c.rows);
      EXPECT_EQ(ScreenPixelsOffAFullPaint(g, first), 0)
          << what << ", first at " << first.x() << "," << first.y();
      if (c.options & goRowSelect) {
        // With row select the anchor stays at the last column, ColCount()-1 after the change: 13
        // once two columns are added to twelve, 9 once two are removed.
        EXPECT_EQ(g.Anchor().X, g.ColCount() - 1) << what << ": the selection spans the row";
      }
    }
  }
}

}  // namespace
