// The row detail panel's life over a shown grid on a SQLite query: closing it gives back the
// room the opening took, what may open it (a current record that exists) and what closes it
// (the dataset closing, a new record being appended), and the application's say on which rows
// carry the expand sign.
#include "tests/grid/data/panels/row_detail_panel_fixture.h"

#include "grid/data/panels/row_detail_panel.h"

namespace velmora::grid {
namespace {

class RowDetailPanelLifeTest : public RowDetailPanelGrid {};

// Opening on the last visible row scrolls down to show the panel; closing it again leaves no
// empty space below the last row: the grid scrolls back up.
TEST_F(RowDetailPanelLifeTest, ClosingScrollsBackUpOverTheRoomTheOpeningTook) {
  const TGridDrawInfoX before = grid.CalcDrawInfo();
  const int last = before.Vert.LastFullCell - grid.TitleOffset();
  grid.MoveBy(last - grid.DataLinkX().ActiveRecord());
  QApplication::processEvents();
  const int top = grid.TopRow();
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  ASSERT_GT(grid.TopRow(), top);
  ASSERT_TRUE(Panel().SetVisible(false));
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), top);
  const TGridDrawInfoX after = grid.CalcDrawInfo();
  EXPECT_EQ(after.Vert.LastFullCell, before.Vert.LastFullCell);
}

// Expects: the panel does not open on a record being appended (no existing current record).
TEST_F(RowDetailPanelLifeTest, DoesNotOpenOnARecordBeingAppended) {
  d.items.Append();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().SetVisible(true));
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Panel().Control()->isVisible());
}

// An append by other code closes the open panel; after the append is dropped it opens again.
TEST_F(RowDetailPanelLifeTest, AnAppendClosesTheOpenPanel) {
  ASSERT_TRUE(Panel().SetVisible(true));
  d.items.Append();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Panel().Control()->isVisible());
  d.items.Cancel();
  QApplication::processEvents();
  EXPECT_TRUE(Panel().SetVisible(true));
  EXPECT_TRUE(Panel().Control()->isVisible());
}

// The panel closes when the dataset closes, cannot open on a closed one and stays closed on
// reopen.
TEST_F(RowDetailPanelLifeTest, ClosesWithTheDatasetAndStaysClosedOnReopen) {
  ASSERT_TRUE(Panel().SetVisible(true));
  ASSERT_TRUE(Panel().Control()->isVisible());
  d.items.Close();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Panel().Control()->isVisible());
  EXPECT_FALSE(Panel().SetVisible(true));
  d.items.Open();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Panel().Control()->isVisible());
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight());
}

// Appending a record from an open panel's row moves the grid to a new row: the panel closes
// and its room is not kept on the row it left.
TEST_F(RowDetailPanelLifeTest, AppendingFromAnOpenPanelClosesIt) {
  ASSERT_TRUE(Panel().SetVisible(true));
  const int row = grid.Row();
  d.items.Append();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Panel().Control()->isVisible());
  EXPECT_EQ(grid.GetRowHeights(row), grid.DefaultRowHeight());
}

// The application may deny a row its panel: a click where the sign would be opens nothing.
TEST_F(RowDetailPanelLifeTest, ARowDeniedItsPanelIgnoresAClickOnTheSign) {
  grid.OnCheckRowHaveDetailPanel = [this](TCustomDBGridX*, bool& has) {
    has = d.F("ID")->AsLargeInt() % 2 == 0;
  };
  Click(SignPoint(2));  // record 3: denied
  EXPECT_FALSE(Panel().Visible());
  Click(SignPoint(3));  // record 4: allowed
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 4);
  EXPECT_TRUE(Panel().Visible());
}

// Right to left the panel keeps its indent from the row's leading edge, now the right one.
TEST_F(RowDetailPanelLifeTest, RightToLeftThePanelStandsMirrored) {
  Panel().SetWidth(200);
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  const int indent = Panel().Control()->x();
  const int top = Panel().Control()->y();
  ASSERT_GT(indent, TRowDetailPanelX::kSignWidth);
  grid.setLayoutDirection(Qt::RightToLeft);
  grid.resize(grid.width() + 1, grid.height());
  QApplication::processEvents();
  ASSERT_TRUE(Panel().Visible());
  EXPECT_EQ(Panel().Control()->width(), 200);
  EXPECT_EQ(Panel().Control()->y(), top);
  EXPECT_EQ(Panel().Control()->x() + Panel().Control()->width(), grid.ClientSize().width() - indent);
}

// Expects: a change of the grid's layout direction places the open panel again at once.
TEST_F(RowDetailPanelLifeTest, ADirectionChangePlacesTheOpenPanelAgain) {
  Panel().SetWidth(200);
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  const int indent = Panel().Control()->x();
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  EXPECT_EQ(Panel().Control()->x() + Panel().Control()->width(), grid.ClientSize().width() - indent);
  grid.setLayoutDirection(Qt::LeftToRight);
  QApplication::processEvents();
  EXPECT_EQ(Panel().Control()->x(), indent);
}

// A larger grid font makes the rows taller: the open panel moves down with its row's bottom.
TEST_F(RowDetailPanelLifeTest, ALargerFontMovesTheOpenPanelWithItsRow) {
  d.items.MoveBy(2);
  QApplication::processEvents();
  ASSERT_TRUE(Panel().SetVisible(true));
  QApplication::processEvents();
  const int before = Panel().Control()->y();
  QFont big = grid.font();
  big.setPointSizeF(big.pointSizeF() * 2);
  grid.setFont(big);
  QApplication::processEvents();
  ASSERT_TRUE(Panel().Visible());
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.Row());
  EXPECT_GT(Panel().Control()->y(), before);
  EXPECT_EQ(Panel().Control()->y(), cell.top() + grid.DefaultRowHeight());
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + Panel().Height());
}

// Scrolled right so that the first column is out of sight, the leftmost cell belongs to another
// column: a click at its left edge is an ordinary click and opens no panel.
TEST_F(RowDetailPanelLifeTest, OnlyTheFirstVisibleColumnCarriesTheSign) {
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(200);
  QApplication::processEvents();
  grid.SetLeftCol(grid.IndicatorOffset() + 1);
  QApplication::processEvents();
  ASSERT_EQ(grid.LeftCol(), grid.IndicatorOffset() + 1);
  const QRect cell = grid.CellRect(grid.LeftCol(), grid.TitleOffset() + 2);
  ASSERT_FALSE(cell.isEmpty());
  Click(QPoint(cell.left() + TRowDetailPanelX::kSignWidth / 2, cell.center().y()));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
}

// Right to left the sign stands at the first column's right edge: a click there opens the
// panel, a click at the column's left edge is an ordinary click.
TEST_F(RowDetailPanelLifeTest, RightToLeftTheSignIsTakenAtTheRightEdge) {
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() + 2);
  ASSERT_GT(cell.right(), grid.viewport()->width() / 2);
  Click(QPoint(cell.left() + TRowDetailPanelX::kSignWidth / 2, cell.center().y()));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
  EXPECT_FALSE(Panel().Visible());
  Click(QPoint(cell.left() + cell.width() - TRowDetailPanelX::kSignWidth / 2, cell.center().y()));
  EXPECT_TRUE(Panel().Visible());
  Click(QPoint(cell.left() + cell.width() - TRowDetailPanelX::kSignWidth / 2, cell.center().y()));
  EXPECT_FALSE(Panel().Visible());
}

// Ctrl+Down opens the panel and puts the focus into it; on a row denied its panel it moves as
// Ctrl+PgDn does.
TEST_F(RowDetailPanelLifeTest, CtrlDownOpensThePanelIntoFocusOrMovesAsCtrlPageDown) {
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Panel().Visible());
  EXPECT_TRUE(Panel().Control()->isAncestorOf(QApplication::focusWidget()) ||
              QApplication::focusWidget() == Panel().Control());
  ASSERT_TRUE(Panel().SetVisible(false));
  grid.setFocus();
  grid.OnCheckRowHaveDetailPanel = [](TCustomDBGridX*, bool& has) { has = false; };
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  // The last record of the window.
  EXPECT_EQ(grid.Row(), grid.CalcDrawInfo().Vert.LastFullCell);
}

// Expects: the numeric-pad +, - and * open, close and toggle the current row's panel.
TEST_F(RowDetailPanelLifeTest, PadPlusMinusAndStarOpenCloseAndToggleThePanel) {
  const auto key = [this](int k) {
    QTest::keyClick(&grid, Qt::Key(k), Qt::KeypadModifier);
    QApplication::processEvents();
  };
  grid.setFocus();
  key(Qt::Key_Plus);
  EXPECT_TRUE(Panel().Visible());
  grid.setFocus();
  key(Qt::Key_Minus);
  EXPECT_FALSE(Panel().Visible());
  key(Qt::Key_Asterisk);
  EXPECT_TRUE(Panel().Visible());
  grid.setFocus();
  key(Qt::Key_Asterisk);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_EQ(d.items.State(), dsBrowse);
}

}  // namespace
}  // namespace velmora::grid
