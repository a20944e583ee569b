// The grid among windows: cell and title tool tips (when they show, how soon, and where), the
// selection cursors over the indicator and the titles' lower band, context menus by mouse
// and by the menu key, and what a size change refreshes.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/support/pointer.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_menu.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QScrollBar>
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
  MovePointer(grid.viewport(), CellPoint(1, 0));
  MovePointer(grid.viewport(), CellPoint(1, 1));
  ASSERT_NE(grid.findChild<TGridToolTipsWindowX*>(), nullptr);
  TGridToolTipsWindowX* window = grid.findChild<TGridToolTipsWindowX*>();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->text(), "a name far too long for a narrow column");
  EXPECT_NEAR(window->geometry().top(), grid.viewport()->mapToGlobal(cell.topLeft()).y(), 3);
  // Moving to a cell whose text fits hides it.
  MovePointer(grid.viewport(), CellPoint(1, 2));
  EXPECT_FALSE(window->isVisible());
}

// The tip measures the text against the part of the cell the text is drawn in: a text that
// fits the cell but is cut by the image strip in front of it, or by an always shown button,
// gets its tip.
TEST_F(GridMessagesTest, CellTipsMeasureTheTextPastTheImageStripAndTheButtons) {
  TColumnX* name = grid.GetColumn(1);
  const int textWidth = QFontMetrics(name->Font().Font).horizontalAdvance(QStringLiteral("item 1"));
  name->SetWidth(textWidth + 12);
  hint = {};
  ASSERT_FALSE(grid.CalcHint(CellPoint(1, 0), hint));
  TImageListX images(16, 16);
  QPixmap picture(16, 16);
  picture.fill(Qt::red);
  images.Add(picture);
  name->SetImageList(&images);
  name->SetShowImageAndText(true);
  hint = {};
  ASSERT_TRUE(grid.CalcHint(CellPoint(1, 0), hint));
  EXPECT_EQ(hint.Text, "item 1");
  name->SetImageList(nullptr);
  hint = {};
  ASSERT_FALSE(grid.CalcHint(CellPoint(1, 0), hint));
  name->PickList() = QStringList{QStringLiteral("item 1"), QStringLiteral("item 2")};
  name->SetAlwaysShowEditButton(true);
  ASSERT_GT(name->GetEditButtonsWidth(), 0);
  name->SetWidth(textWidth + 12 + name->GetEditButtonsWidth());
  hint = {};
  EXPECT_FALSE(grid.CalcHint(CellPoint(1, 0), hint)) << "the button keeps its own part of the cell";
  name->SetWidth(textWidth + 12);
  hint = {};
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset());
  EXPECT_TRUE(grid.CalcHint(QPoint(cell.left() + 4, cell.center().y()), hint));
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
      // Seven pixels of the title above its bottom line, and the line itself.
      {QPoint(title.center().x(), title.bottom() - grid.GridLineWidth() - 6), &ColumnSelectCursorX()},
      {QPoint(title.center().x(), title.bottom()), &ColumnSelectCursorX()},
      {QPoint(title.center().x(), title.bottom() - grid.GridLineWidth() - 7), nullptr},
      {QPoint(title.center().x(), title.top() + 2), nullptr},
      {CellPoint(1, 1), nullptr},
  };
  for (const Case& c : cases) {
    MovePointer(grid.viewport(), c.at);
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
  MovePointer(grid.viewport(), other);
  EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::BitmapCursor);
  MovePointer(grid.viewport(), selected);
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


// A menu whose AutoPopup is off does not open: the request goes on to the grid's own menu,
// worked by a right click and the menu key.
TEST_F(GridMessagesTest, AMenuThatDoesNotPopUpByItselfLeavesTheRequestToTheGrid) {
  TPopupMenuX columnMenu, titleMenu, gridMenu;
  TColumnX* name = grid.GetColumn(1);
  name->SetPopupMenu(&columnMenu);
  name->Title().SetPopupMenu(&titleMenu);
  grid.PopupMenu = &gridMenu;
  EXPECT_TRUE(titleMenu.AutoPopup());
  std::vector<QMenu*> popped;
  grid.OnPopupMenu = [&](TPopupMenuX* menu, const QPoint&) { popped.push_back(menu); };
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  grid.SetSelectedIndex(1);
  // The press, the menu request the platform sends with it, the release.
  auto rightClickTitle = [&] {
    const QPoint at = TitlePoint(1);
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &request);
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, at);
  };
  // The keyboard's menu request alone, as the platform or the program's key filter sends it (the
  // filter may be installed by an earlier test of this program: a key press here would ask twice).
  auto menuKey = [&] {
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), grid.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&grid, &request);
  };
  struct Case {
    const char* what;
    TPopupMenuX* off;  // the menu whose AutoPopup is off
    bool byKey;
    QMenu* expected;   // null: nothing opens
  };
  const Case cases[] = {
      {"title menu on", nullptr, false, &titleMenu},
      {"column menu on", nullptr, true, &columnMenu},
      {"title menu off", &titleMenu, false, &gridMenu},
      {"column menu off", &columnMenu, true, &gridMenu},
      {"grid menu off too", &gridMenu, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.off) c.off->SetAutoPopup(false);
    popped.clear();
    c.byKey ? menuKey() : rightClickTitle();
    if (!c.expected) {
      EXPECT_TRUE(popped.empty());
      continue;
    }
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0], c.expected);
    EXPECT_EQ(static_cast<TPopupMenuX*>(popped[0])->PopupComponent(), &grid);
  }
}

// ---- size -----------------------------------------------------------------------------------------

class GridResizeTest : public ::testing::Test {
 protected:
  GridResizeTest() { d.items.Open(); }
  // The rows a grid of this size shows when it was made so.
  int RowsAtHeight(int height) {
    RecordingGrid fresh;
    ShowGrid(fresh, d.source, 300, height);
    return fresh.RowCount();
  }
  GridDb d{40};
  RecordingGrid grid;
};

// A size change that arrives inside an update (nested or not) is carried out when it ends.
TEST_F(GridResizeTest, ASizeChangeInsideAnUpdateIsCarriedOutWhenItEnds) {
  const int shortRows = RowsAtHeight(150), tallRows = RowsAtHeight(400);
  ASSERT_LT(shortRows, tallRows);
  for (const int depth : {1, 2}) {
    SCOPED_TRACE(depth);
    ShowGrid(grid, d.source, 300, 150);
    ASSERT_EQ(grid.RowCount(), shortRows);
    for (int i = 0; i < depth; ++i) grid.BeginUpdate();
    grid.resize(300, 400);
    QApplication::processEvents();
    EXPECT_EQ(grid.RowCount(), shortRows);
    for (int i = 0; i < depth; ++i) grid.EndUpdate();
    EXPECT_EQ(grid.RowCount(), tallRows);
    grid.resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(grid.RowCount(), shortRows);
  }
}

// Without fitted widths a resize also re-places the filter row's editor and the search panel.
TEST_F(GridResizeTest, AResizeReplacesTheFilterEditorAndTheSearchPanel) {
  ShowGrid(grid, d.source, 260, 220);
  grid.STFilter().SetVisible(true);
  grid.SearchPanel().SetEnabled(true);
  grid.SearchPanel().SetPersistentShowing(true);
  QApplication::setActiveWindow(&grid);
  QApplication::processEvents();
  ASSERT_TRUE(grid.SearchPanel().Shown());
  // The last column scrolled into view and its filter editor open.
  const int qty = grid.Columns().Count() - 1 + grid.IndicatorOffset();
  grid.SetLeftCol(qty);
  QApplication::processEvents();
  auto filterCell = [&] { return grid.CellRect(qty, grid.TitleOffset() - 1); };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, filterCell().center());
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  ASSERT_TRUE(edit && edit->isVisible());
  // Wide enough for every column: the view goes back to the first one.
  grid.resize(900, 220);
  QApplication::processEvents();
  EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry().left(), filterCell().left() + 1);
  EXPECT_EQ(edit->geometry().top(), filterCell().top());
  EXPECT_EQ(grid.SearchPanel().Control()->width(), grid.viewport()->geometry().right() + 1);
}
}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Each scroll the user makes is told once it has happened, with the new left column and top row
// already in place; a key that scrolls nothing tells nothing.
TEST(TopLeftNotice, EachScrollIsToldWithTheNewTopLeft) {
  GridDb d(40);
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source, 260, 200);
  grid.setFocus();
  std::vector<int> leftCols;
  grid.OnTopLeftChanged = [&](TCustomDBGridX* sender) { leftCols.push_back(sender->LeftCol()); };
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_TRUE(leftCols.empty());
  grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  ASSERT_EQ(leftCols.size(), 1u);
  EXPECT_EQ(leftCols.back(), grid.LeftCol());
  EXPECT_GT(grid.LeftCol(), grid.FixedCols());
  // The last column made current by key: the view is there already, nothing scrolls.
  QTest::keyClick(&grid, Qt::Key_End);
  QApplication::processEvents();
  ASSERT_EQ(leftCols.size(), 1u);
  // Back to the first column by key scrolls the view along.
  QTest::keyClick(&grid, Qt::Key_Home);
  QApplication::processEvents();
  ASSERT_EQ(leftCols.size(), 2u);
  EXPECT_EQ(leftCols.back(), grid.FixedCols());
}

}  // namespace
}  // namespace velmora::grid
