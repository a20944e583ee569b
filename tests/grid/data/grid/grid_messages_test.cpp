// The grid among windows: cell and title tool tips (when they show, how soon, and where), the
// selection cursors over the indicator and the titles' lower band, and context menus by mouse
// and by the menu key.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/popup_menu.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QStyle>

namespace velmora::grid {
namespace {

class GridMessagesTest : public ::testing::Test {
 protected:
  GridMessagesTest() {
    d.db.Exec(QStringLiteral("UPDATE items SET Name = 'a name far too long for a narrow column' WHERE ID = 2"));
    d.items.Open();
    ShowGrid(grid, d.source, 600, 220);
    for (int i = 0; i < grid.DBColumns().Count(); ++i) grid.GetColumn(i)->SetToolTips(true);
    grid.GetColumn(1)->SetWidth(60);
  }
  QPoint CellPoint(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset()).center();
  }
  QPoint TitlePoint(int dataCol) { return grid.CellRect(dataCol + grid.IndicatorOffset(), 0).center(); }
  int UsualPause() { return grid.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &grid); }

  GridDb d{4};
  RecordingGrid grid;
  TCustomDBGridX::HintX hint;
};

TEST_F(GridMessagesTest, CellTipsShowForCutTextAtOnceOverTheCell) {
  struct Case {
    const char* what;
    int col, row;
    bool shows;
  } cases[] = {
      {"fitting text", 1, 0, false},
      {"cut text", 1, 1, true},
      {"another fitting text", 1, 2, false},
  };
  for (const Case& c : cases) {
    hint = {};
    EXPECT_EQ(grid.CalcHint(CellPoint(c.col, c.row), hint), c.shows) << c.what;
    EXPECT_EQ(grid.CalcHintPause(CellPoint(c.col, c.row)), 0) << c.what;
  }
  hint = {};
  ASSERT_TRUE(grid.CalcHint(CellPoint(1, 1), hint));
  EXPECT_EQ(hint.Text, "a name far too long for a narrow column");
  EXPECT_TRUE(hint.CellTip);
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), 1 + grid.TitleOffset());
  EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(hint.Pos)) << hint.Pos.x() << "," << hint.Pos.y();

  // The mouse reaching the cell shows the tip at once, in the tool-tip window over the cell.
  QTest::mouseMove(grid.viewport(), CellPoint(1, 0));
  QTest::mouseMove(grid.viewport(), CellPoint(1, 1));
  ASSERT_NE(grid.findChild<TGridToolTipsWindowX*>(), nullptr);
  TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->text(), "a name far too long for a narrow column");
  EXPECT_NEAR(window->geometry().top(), grid.viewport()->mapToGlobal(cell.topLeft()).y(), 3);
  // Moving to a cell whose text fits hides it.
  QTest::mouseMove(grid.viewport(), CellPoint(1, 2));
  EXPECT_FALSE(window->isVisible());
}

TEST_F(GridMessagesTest, CheckBoxCellsAlwaysTipAndTitleHintsWaitTheUsualPause) {
  // A check box's text is its pick-list entry, and it shows although the box fits its cell.
  TColumnX* qty = grid.GetColumn(3);
  qty->SetCheckboxes(true);
  qty->KeyList() = QStringList{QStringLiteral("1"), QStringLiteral("0")};
  qty->PickList() = QStringList{QStringLiteral("unchecked"), QStringLiteral("checked")};  // by box state
  hint = {};
  EXPECT_TRUE(grid.CalcHint(CellPoint(3, 0), hint));
  EXPECT_EQ(hint.Text, "checked");
  TColumnX* price = grid.GetColumn(2);
  price->Title().Hint = QStringLiteral("Price in yuan|long help");
  price->Title().SetToolTips(true);
  hint = {};
  ASSERT_TRUE(grid.CalcHint(TitlePoint(2), hint));
  EXPECT_EQ(hint.Text, "Price in yuan");
  EXPECT_FALSE(hint.CellTip);
  EXPECT_EQ(grid.CalcHintPause(TitlePoint(2)), UsualPause());
  // Without a hint, a title whose caption fits shows nothing.
  price->Title().Hint.clear();
  hint = {};
  EXPECT_FALSE(grid.CalcHint(TitlePoint(2), hint));
  EXPECT_EQ(grid.CalcHintPause(TitlePoint(2)), 0);
}

TEST_F(GridMessagesTest, CtrlOrAHeldButtonSuppressesCellTips) {
  QTest::keyPress(&grid, Qt::Key_Control, Qt::ControlModifier);
  hint = {};
  EXPECT_FALSE(grid.CalcHint(CellPoint(1, 1), hint));
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::NoModifier);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 3));
  hint = {};
  EXPECT_FALSE(grid.CalcHint(CellPoint(1, 1), hint));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 3));
  hint = {};
  EXPECT_TRUE(grid.CalcHint(CellPoint(1, 1), hint));
}

TEST_F(GridMessagesTest, SelectionCursorsShowOverTheIndicatorAndTheTitlesLowerBand) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
  struct Case {
    QPoint at;
    const QCursor* cursor;
  } cases[] = {
      {grid.CellRect(0, grid.TitleOffset() + 1).center(), &RowSelectCursorX(false)},
      {QPoint(title.center().x(), title.bottom() - 2), &ColumnSelectCursorX()},
      {QPoint(title.center().x(), title.top() + 2), nullptr},
      {CellPoint(1, 1), nullptr},
  };
  for (const Case& c : cases) {
    QTest::mouseMove(grid.viewport(), c.at);
    const Qt::CursorShape shape = grid.viewport()->cursor().shape();
    if (c.cursor) {
      EXPECT_EQ(shape, Qt::BitmapCursor) << c.at.x() << "," << c.at.y();
      EXPECT_EQ(grid.viewport()->cursor().bitmap().toImage(), c.cursor->bitmap().toImage());
    } else {
      EXPECT_NE(shape, Qt::BitmapCursor) << c.at.x() << "," << c.at.y();
    }
  }
  // A press on the lower band selects that column.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.center().x(), title.bottom() - 2));
  EXPECT_EQ(grid.Selection().SelectionType(), gstColumns);
  EXPECT_TRUE(grid.Selection().Columns().Contains(grid.GetColumn(1)));
}

// Where a press would drag the selected records, the indicator keeps the usual cursor.
TEST_F(GridMessagesTest, TheRowSelectArrowGivesWayOverARecordThatWouldBeDragged) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  const QPoint selected = grid.CellRect(0, grid.TitleOffset() + 2).center();
  const QPoint other = grid.CellRect(0, grid.TitleOffset() + 3).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, selected);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
  QTest::mouseMove(grid.viewport(), other);
  EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::BitmapCursor);
  QTest::mouseMove(grid.viewport(), selected);
  EXPECT_NE(grid.viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(GridMessagesTest, MenuKeyOpensTheCurrentColumnsMenuAtTheCellCentre) {
  TPopupMenuX columnMenu, titleMenu;
  TColumnX* name = grid.GetColumn(1);
  name->SetPopupMenu(&columnMenu);
  name->Title().SetPopupMenu(&titleMenu);
  std::vector<std::pair<QMenu*, QPoint>> popped;
  grid.OnPopupMenu = [&](TPopupMenuX* menu, const QPoint& at) { popped.emplace_back(menu, at); };
  grid.SetSelectedIndex(1);
  d.items.First();
  d.items.Next();
  QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), grid.mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(&grid, &byKey);
  ASSERT_EQ(popped.size(), 1u);
  EXPECT_EQ(popped[0].first, &columnMenu);
  const QRect cell = grid.CellRect(grid.Col(), grid.Row());
  EXPECT_EQ(grid.LastPopupPoint(), QPoint((cell.left() + cell.right() + 1) / 2, (cell.top() + cell.bottom() + 1) / 2));
  EXPECT_EQ(popped[0].second, grid.viewport()->mapToGlobal(grid.LastPopupPoint()));
  // A right click on the title opens the title's menu.
  const QPoint at = TitlePoint(1);
  QContextMenuEvent byMouse(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid.viewport(), &byMouse);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[1].first, &titleMenu);
}

}  // namespace
}  // namespace velmora::grid
