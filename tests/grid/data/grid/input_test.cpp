// The data grid worked as a user works it: real key clicks, mouse presses, drags and wheel
// notches on a shown grid over a SQLite query; title clicks that sort, move or only click,
// moves over records with Shift extending the selection, appending at the end, and the find
// key opening the shared find form through the centre.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/find_dialog.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QWheelEvent>

namespace velmora::grid {
namespace {

class InputTest : public ::testing::Test {
 protected:
  explicit InputTest(int records = 8) : d(records) {
    ResetDatasetFeaturesRegistry();
    d.items.Open();
    grid.ColumnDefValues().Title().TitleButton = true;
    ShowGrid(grid, d.source, 800, 260);
    grid.SortLocal = true;
    grid.setFocus();
    QApplication::processEvents();
  }
  ~InputTest() override { ResetDatasetFeaturesRegistry(); }

  QWidget* View() { return grid.viewport(); }
  QPoint TitlePoint(int dataCol, int dx = 0, int dy = 0) {
    const QRect r = grid.CellRect(dataCol + grid.IndicatorOffset(), 0);
    // Above the lower band, where a press would select columns instead.
    return QPoint(r.left() + r.width() / 2 + dx, r.top() + 4 + dy);
  }
  QPoint CellPoint(int dataCol, int dataRow) {
    return grid.CellRect(dataCol + grid.IndicatorOffset(), dataRow + grid.TitleOffset()).center();
  }
  QPoint IndicatorPoint(int dataRow) { return grid.CellRect(0, dataRow + grid.TitleOffset()).center(); }
  qint64 CurrentId() { return d.F("ID")->AsLargeInt(); }
  std::vector<qint64> SelectedIds() {
    std::vector<qint64> ids;
    for (int i = 0; i < grid.SelectedRowCount(); ++i) ids.push_back(grid.SelectedRow(i).Key());
    return ids;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(&grid, Qt::Key(key), mods);
  }
  void Wheel(int delta) {
    const QPoint p = CellPoint(1, 1);
    QWheelEvent event(p, View()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &event);
  }

  GridDb d;
  RecordingGrid grid;
};

TEST_F(InputTest, CtrlClickedTitlesSortOnceWhenCtrlIsReleased) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  int sorts = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX* g) {
    ++sorts;
    g->DefaultApplySorting();
  };
  for (int col : {1, 2, 3}) QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(col));
  EXPECT_EQ(sorts, 0);
  EXPECT_EQ(grid.SortMarkedColumns().Count(), 3);
  QTest::keyRelease(&grid, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(d.items.Sort(), "[Name], [Price] DESC, [Qty] DESC");

  // A plain click sorts at once and alone, and the rows follow: Qty ascending, Null first.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(3));
  EXPECT_EQ(sorts, 2);
  EXPECT_EQ(d.items.Sort(), "[Qty]");
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 5);
}

TEST_F(InputTest, PendingCtrlSortRunsWhenTheFocusLeaves) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  QLineEdit other(grid.window());
  other.show();
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(2));
  EXPECT_TRUE(grid.MultiSortPending());
  other.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
}

// The same when the focus leaves from the grid's own cell editor: an always shown editor holds
// the focus while the titles are Ctrl-clicked.
TEST_F(InputTest, PendingCtrlSortRunsWhenTheFocusLeavesTheCellEditor) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  QLineEdit other(grid.window());
  other.show();
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(3));
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, TitlePoint(1));
  ASSERT_TRUE(grid.MultiSortPending());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(grid.InplaceEditor() && grid.InplaceEditor()->hasFocus()); })) << "grid.InplaceEditor() && grid.InplaceEditor()->hasFocus()";
  EXPECT_EQ(d.items.Sort(), "");
  other.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Qty] DESC, [Name]");
}

// A column entered by keys brings its input-method mode: a column that switches input methods
// off leaves the grid without them, the next one gives them back.
TEST_F(InputTest, AnEnteredColumnBringsItsInputMethodMode) {
  grid.GetColumn(2)->SetImeMode(imDisable);
  Key(Qt::Key_Home);
  ASSERT_EQ(grid.GetSelectedIndex(), 0);
  EXPECT_TRUE(grid.testAttribute(Qt::WA_InputMethodEnabled));
  Key(Qt::Key_Right, Qt::NoModifier, 2);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  EXPECT_FALSE(grid.testAttribute(Qt::WA_InputMethodEnabled));
  Key(Qt::Key_Right);
  EXPECT_TRUE(grid.testAttribute(Qt::WA_InputMethodEnabled));
}

// The first cell editor opens in a column that switches input methods off after the grid took
// that column's mode: the editor made then takes it too, and the next column's mode follows.
TEST_F(InputTest, TheFirstCellEditorTakesTheColumnsInputMethodMode) {
  grid.GetColumn(2)->SetImeMode(imDisable);
  Key(Qt::Key_Home);
  Key(Qt::Key_Right, Qt::NoModifier, 2);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  ASSERT_FALSE(grid.testAttribute(Qt::WA_InputMethodEnabled));
  ASSERT_EQ(grid.InplaceEditor(), nullptr);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->GetWindowVisible());
  EXPECT_FALSE(grid.InplaceEditor()->Body()->testAttribute(Qt::WA_InputMethodEnabled));
  const auto typed = [](Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  };
  typed(Qt::Key_Escape);
  typed(Qt::Key_Right);
  ASSERT_EQ(grid.GetSelectedIndex(), 3);
  typed(Qt::Key_F2);
  ASSERT_TRUE(grid.InplaceEditor()->GetWindowVisible());
  EXPECT_TRUE(grid.InplaceEditor()->Body()->testAttribute(Qt::WA_InputMethodEnabled));
  // Into a word-wrapped column of three-line rows that switches them off: the editor's body is
  // made anew as a multi-line one and keeps them off.
  typed(Qt::Key_Escape);
  grid.GetColumn(1)->SetWordWrap(true);
  grid.GetColumn(1)->SetImeMode(imDisable);
  grid.SetRowLines(3);
  QApplication::processEvents();
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  ASSERT_EQ(grid.GetSelectedIndex(), 1);
  typed(Qt::Key_F2);
  ASSERT_TRUE(grid.InplaceEditor()->GetWindowVisible());
  ASSERT_NE(grid.InplaceEditor()->WrapBody(), nullptr);
  EXPECT_FALSE(grid.InplaceEditor()->Body()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(InputTest, TitlePressMovedThreePixelsClicksFourMovesTheColumn) {
  grid.SetOptionsX(grid.OptionsX() | dghColumnMove);
  std::vector<int> buttonClicks;
  std::vector<QString> titleClicks;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int col, TColumnX*) { buttonClicks.push_back(col); };
  grid.OnTitleClick = [&](TColumnX* c) { titleClicks.push_back(c->FieldName()); };
  struct Case {
    int dx;
    bool clicks;
  } cases[] = {{3, true}, {-3, true}, {4, false}};
  for (const Case& c : cases) {
    buttonClicks.clear();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(1));
    QTest::mouseMove(View(), TitlePoint(1, c.dx));
    EXPECT_EQ(grid.GridState() == TGridStateX::ColMoving, !c.clicks) << c.dx;
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(1, c.dx));
    // The click names the column by its index among the data columns.
    EXPECT_EQ(buttonClicks, c.clicks ? std::vector<int>{1} : std::vector<int>{}) << c.dx;
    EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
  }
  // Released over another title: no button click there, but that title is clicked.
  buttonClicks.clear();
  titleClicks.clear();
  grid.SetOptionsX(grid.OptionsX() & ~dghColumnMove);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(1));
  QTest::mouseMove(View(), TitlePoint(3));
  EXPECT_FALSE(grid.TitlePressedLook());
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(3));
  EXPECT_TRUE(buttonClicks.empty());
  EXPECT_EQ(titleClicks, std::vector<QString>{"Qty"});
}

// A title dragged into the room right of the last column, or out of the window there, puts its
// column last.
TEST_F(InputTest, ATitleDraggedPastTheLastColumnPutsItsColumnLast) {
  grid.SetOptionsX(grid.OptionsX() | dghColumnMove);
  const int last = grid.DBColumns().Count() - 1;
  const int room = grid.CellRect(last + grid.IndicatorOffset(), 0).right() + 1;
  ASSERT_LT(room + 20, View()->width());
  for (const int x : {room + 20, View()->width() + 30}) {
    SCOPED_TRACE(x);
    const QString moved = grid.GetColumn(1)->FieldName();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(1));
    QTest::mouseMove(View(), TitlePoint(1, 10));
    ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
    const QPoint at(x, TitlePoint(1).y());
    QTest::mouseMove(View(), at);
    // The move's timer carries it on while the pointer rests there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.MovePos() == last + grid.IndicatorOffset() && grid.MoveAfter(); }, 5000));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(grid.GetColumn(last)->FieldName(), moved);
  }
}

// Either way round, a title dragged beyond the far end puts its column last, and one dragged
// onto the indicator puts it first: the indicator takes no column.
TEST_F(InputTest, ATitleDraggedPastEitherEndPutsItsColumnThereEitherWayRound) {
  grid.SetOptionsX(grid.OptionsX() | dghColumnMove);
  const int last = grid.DBColumns().Count() - 1;
  for (const bool rtl : {false, true}) {
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const QRect lastTitle = grid.CellRect(last + grid.IndicatorOffset(), 0);
    const QRect indicator = grid.CellRect(0, 0);
    const int y = TitlePoint(1).y();
    const struct {
      const char* what;
      QPoint at;
      int movedTo;
    } cases[] = {
        {"in the room past the last", QPoint(rtl ? lastTitle.left() - 20 : lastTitle.right() + 20, y), last},
        {"outside the window past the last", QPoint(rtl ? -30 : View()->width() + 30, y), last},
        {"on the indicator", QPoint(indicator.center().x(), y), 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(rtl);
      SCOPED_TRACE(c.what);
      const QString moved = grid.GetColumn(2)->FieldName();
      QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(2));
      QTest::mouseMove(View(), TitlePoint(2, rtl ? -10 : 10));
      ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
      QTest::mouseMove(View(), c.at);
      const int target = c.movedTo + grid.IndicatorOffset();
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid.MovePos() == target && grid.MoveAfter() == (c.movedTo == last); }, 5000))
          << grid.MovePos() << " after " << grid.MoveAfter();
      QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, c.at);
      EXPECT_EQ(grid.GetColumn(c.movedTo)->FieldName(), moved);
      EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(InputTest, DownPastTheEndAppendsAndUpCancelsTheUntouchedRecord) {
  grid.SetAllowedOperations(kAllOperations);
  d.items.Last();
  Key(Qt::Key_Down);
  EXPECT_EQ(d.items.State(), dsInsert);
  Key(Qt::Key_Down);  // at the end with an untouched new record: nothing
  EXPECT_EQ(d.items.State(), dsInsert);
  Key(Qt::Key_Up);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(CurrentId(), 8);
  EXPECT_EQ(d.items.RecordCount(), 8);
  // Without the append operation Down stops at the last record.
  grid.SetAllowedOperations(alopUpdateX | alopDeleteX);
  Key(Qt::Key_Down);
  EXPECT_EQ(d.items.State(), dsBrowse);
}

TEST_F(InputTest, ShiftDownExtendsAndShiftUpGivesRowsBack) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  struct Case {
    bool keepSelection;  // dghClearSelection off
    bool startSelected;
    std::vector<qint64> afterThree;
    std::vector<qint64> afterBack;
  } cases[] = {
      // Start row 2 unselected: four rows, then the row left behind is unselected.
      {false, false, {2, 3, 4, 5}, {2, 3, 4}},
      // Keep-selection, start row unselected beside a selected row 7: the passed rows take the
      // inverse of the start row's state; the row left takes its former state.
      {true, false, {2, 3, 4, 5, 7}, {2, 3, 4, 7}},
      // Keep-selection from a selected start row: the rows become unselected.
      {true, true, {7}, {5, 7}},
  };
  for (const Case& c : cases) {
    grid.ClearSelection();
    grid.SetOptionsX(c.keepSelection ? grid.OptionsX() & ~dghClearSelection : grid.OptionsX() | dghClearSelection);
    if (c.keepSelection) {
      d.items.First();
      d.items.MoveBy(6);
      grid.SelectedRows().SetCurrentRowSelected(true);
      if (c.startSelected) {
        d.items.First();
        d.items.MoveBy(1);
        for (int i = 0; i < 4; ++i, d.items.Next()) grid.SelectedRows().SetCurrentRowSelected(true);
      }
    }
    d.items.First();
    d.items.MoveBy(1);
    Key(Qt::Key_Down, Qt::ShiftModifier, 3);
    EXPECT_EQ(CurrentId(), 5);
    EXPECT_EQ(SelectedIds(), c.afterThree) << c.keepSelection << c.startSelected;
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIds(), c.afterBack) << c.keepSelection << c.startSelected;
    // Up without Shift resets the selection (with the clearing option).
    Key(Qt::Key_Up);
    if (!c.keepSelection) {
      EXPECT_TRUE(SelectedIds().empty());
    }
  }
}

TEST_F(InputTest, NavigationKeys) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TDBGridOptions options;
    qint64 id;  // current record after the key, from record 4, column Name
    int col;    // current data column after it (-1: not asked, row select keeps none)
  } cases[] = {
      {Qt::Key_Home, Qt::NoModifier, 0, 4, 0},             // first column
      {Qt::Key_End, Qt::NoModifier, 0, 4, 3},              // last column
      {Qt::Key_Home, Qt::NoModifier, dgRowSelect, 1, -1},  // row select: first record
      {Qt::Key_End, Qt::NoModifier, dgRowSelect, 8, -1},
      {Qt::Key_Home, Qt::ControlModifier, 0, 1, 1},
      {Qt::Key_End, Qt::ControlModifier, 0, 8, 1},
      {Qt::Key_Down, Qt::NoModifier, 0, 5, 1},
      {Qt::Key_Up, Qt::NoModifier, 0, 3, 1},
      {Qt::Key_Right, Qt::NoModifier, 0, 4, 2},
      {Qt::Key_Left, Qt::NoModifier, 0, 4, 0},
      {Qt::Key_Tab, Qt::NoModifier, 0, 4, 2},
      // ID cannot be edited, so it is no tab stop: Shift+Tab wraps to the record above.
      {Qt::Key_Backtab, Qt::ShiftModifier, 0, 3, 3},
  };
  for (const Case& c : cases) {
    grid.SetOptions((grid.Options() & ~(dgRowSelect | dgEditing)) | c.options);
    d.items.First();
    d.items.MoveBy(3);
    grid.SetSelectedIndex(1);
    Key(c.key, c.mods);
    EXPECT_EQ(CurrentId(), c.id) << c.key << " " << c.options;
    if (c.col >= 0) {
      EXPECT_EQ(grid.GetSelectedIndex(), c.col) << c.key << " " << c.options;
    }
  }
  // Tab past the last column wraps into the next record.
  grid.SetOptions(grid.Options() & ~dgRowSelect);
  d.items.First();
  grid.SetSelectedIndex(3);
  Key(Qt::Key_Tab);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
  EXPECT_TRUE(grid.hasFocus());
}

// Ctrl+' takes the value of the current column from the record above into the editor, its
// text selected; on the first record there is nothing above.
TEST_F(InputTest, CtrlQuoteCopiesTheValueFromTheRecordAbove) {
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  Key(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(d.F("Name")->AsString(), "item 1");

  Key(Qt::Key_Down, Qt::NoModifier, 2);
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 2));
  Key(Qt::Key_Apostrophe, Qt::ControlModifier);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_DOUBLE_EQ(d.F("Price")->AsFloat(), 2.5);
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_EQ(grid.InplaceEditor()->SelText(), grid.InplaceEditor()->Text());
  EXPECT_FALSE(grid.InplaceEditor()->Text().isEmpty());
}

// A new record takes the value of the record shown above it: one inserted before record 3 that
// of record 2, one appended after the last that of the last record.
TEST_F(InputTest, CtrlQuoteOnANewRecordCopiesTheValueFromTheRecordAbove) {
  grid.SetOptions((grid.Options() | dgEditing) & ~dgRowSelect);
  const struct {
    const char* what;
    int downs;  // from the first record
    int key;
    const char* above;
  } cases[] = {{"inserted", 2, Qt::Key_Insert, "item 2"}, {"appended", 7, Qt::Key_Down, "item 8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.Cancel();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    Key(Qt::Key_Escape);
    Key(Qt::Key_Down, Qt::NoModifier, c.downs);
    Key(c.key);
    ASSERT_EQ(d.items.State(), dsInsert);
    Key(Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(d.items.State(), dsInsert);
    EXPECT_EQ(d.F("Name")->AsString(), c.above);
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), c.above);
  }
  d.items.Cancel();
}

// Shift+click on a cell spans a rectangle from the current cell to it, also when the current
// cell was reached by keys and no rectangle was started by a press.
TEST_F(InputTest, ShiftClickSpansARectangleFromTheCurrentCell) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
  Key(Qt::Key_Down, Qt::NoModifier, 2);
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(3, 4));
  const TDBGridXSelectionRect& rect = grid.Selection().Rect();
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  EXPECT_EQ(rect.LeftCol(), 1);
  EXPECT_EQ(rect.RightCol(), 3);
  EXPECT_EQ(rect.TopRow().Key(), 3);
  EXPECT_EQ(rect.BottomRow().Key(), 5);
}

// A cell rectangle dragged past the right edge of a narrow grid runs on column by column.
TEST_F(InputTest, ARectangleDraggedPastTheRightEdgeScrollsTheColumns) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.resize(200, 260);
  QApplication::processEvents();
  ASSERT_LT(grid.CalcDrawInfo().Horz.LastFullCell, grid.IndicatorOffset() + 3);
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 1));
  ASSERT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::Rectangle);
  QTest::mouseMove(View(), QPoint(View()->width() + 8, CellPoint(0, 2).y()));
  (void)QTest::qWaitFor([&] { return (grid.GetSelectedIndex()) == (3); }, 3000);
  ASSERT_EQ(grid.GetSelectedIndex(), 3);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(View()->width() + 8, CellPoint(0, 2).y()));
  const TDBGridXSelectionRect& rect = grid.Selection().Rect();
  EXPECT_EQ(rect.LeftCol(), 0);
  EXPECT_EQ(rect.RightCol(), 3);
  EXPECT_EQ(rect.TopRow().Key(), 2);
  EXPECT_EQ(rect.BottomRow().Key(), 3);
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
}

// A click into the grid of a window that is not active yet: the press takes its cell at once,
// the focus following when the window system activates the window (on X11 that comes after the
// press, and never without a window manager).
TEST_F(InputTest, AClickIntoAnInactiveWindowTakesTheCell) {
  QWidget other;
  ASSERT_TRUE(ShowActive(&other));
  ASSERT_FALSE(grid.isActiveWindow());
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(2 + grid.IndicatorOffset(), 3 + grid.TitleOffset()).center());
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(grid.Col(), 2 + grid.IndicatorOffset());
  EXPECT_EQ(grid.window()->focusWidget(), &grid);
}

// One click on a cell's edit button, in a row that is not current, both opens the editor and
// clicks its button.
TEST_F(InputTest, OneClickOnAnotherRowsEditButtonOpensTheEditorAndClicksIt) {
  TColumnX* name = grid.GetColumn(1);
  name->SetButtonStyle(cbsEllipsis);
  name->SetAlwaysShowEditButton(true);
  int clicks = 0;
  grid.OnEditButtonClick = [&](TCustomDBAxisGridX*) { ++clicks; };
  QApplication::processEvents();
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), 3 + grid.TitleOffset());
  const QPoint button(cell.right() - name->GetEditButtonsWidth() / 2, cell.center().y());
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, button);
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 4);
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, OneWheelNotchMovesOneRecord) {
  d.items.First();
  Wheel(-120);
  EXPECT_EQ(CurrentId(), 2);
  Wheel(-60);  // half a notch waits for the other half
  EXPECT_EQ(CurrentId(), 2);
  Wheel(-60);
  EXPECT_EQ(CurrentId(), 3);
  Wheel(240);
  EXPECT_EQ(CurrentId(), 1);
}

// A press on a footer row writes what the editor holds and hides it; on a data column's footer
// that column becomes current, on the indicator's the column stays. The record stays, and
// OnMouseDown reports the press once.
TEST_F(InputTest, AFooterPressWritesTheEditHidesTheEditorAndTakesItsColumn) {
  grid.SetFooterRowCount(2);
  QApplication::processEvents();
  int downs = 0;
  grid.OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++downs; };
  struct Case {
    const char* what;
    int footerCol;  // grid column of the pressed footer cell
    int footerRow;
    int selected;   // the current data column afterwards
  } cases[] = {
      {"price footer, first row", grid.IndicatorOffset() + 2, 0, 2},
      {"qty footer, second row", grid.IndicatorOffset() + 3, 1, 3},
      {"indicator footer", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.First();
    Key(Qt::Key_Down);
    grid.SetSelectedIndex(1);
    Key(Qt::Key_F2);
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClick(editor->Body(), Qt::Key_End);
    QTest::keyClick(editor->Body(), 'Z');
    ASSERT_EQ(editor->Text(), QStringLiteral("item 2Z"));
    downs = 0;
    const QPoint at = grid.CellRect(c.footerCol, grid.RowCount() + c.footerRow).center();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 2Z"));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(grid.GetSelectedIndex(), c.selected);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(downs, 1);
    d.items.Cancel();
  }
}

TEST_F(InputTest, CtrlASelectsAllButNotWithShift) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  // Without the select-all edit action the records go into the selected rows.
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
  EXPECT_EQ(grid.SelectedRowCount(), 8);
  grid.ClearSelection();
  grid.SetEditActions(geaSelectAllX);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.Selection().SelectionType(), gstAll);
  EXPECT_EQ(grid.SelectedRowCount(), 0);
  // Esc clears every selection.
  Key(Qt::Key_Escape);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
}

TEST_F(InputTest, EscEndsAColumnSizing) {
  const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
  const QPoint border(title.right() + 1, title.center().y());
  const int width = grid.GetColWidths(1 + grid.IndicatorOffset());
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, border);
  ASSERT_EQ(grid.GridState(), TGridStateX::ColSizing);
  QTest::mouseMove(View(), border + QPoint(40, 0));
  Key(Qt::Key_Escape);
  EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, border + QPoint(40, 0));
  EXPECT_EQ(grid.GetColWidths(1 + grid.IndicatorOffset()), width);
}

TEST_F(InputTest, FindKeyOpensTheSharedFindFormThroughTheCentre) {
  TDBGridXFindDlg& dialog = SharedFindDialogX();
  dialog.hide();
  grid.SetOptionsX(grid.OptionsX() & ~dghDialogFind);
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(dialog.isVisible());
  grid.SetOptionsX(grid.OptionsX() | dghDialogFind);
  grid.SetSelectedIndex(1);
  Key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.FindInBox()->currentText(), "Name");
  // The form searches this grid.
  dialog.TextBox()->setEditText(QStringLiteral("item 6"));
  EXPECT_TRUE(dialog.FindNext(Qt::NoModifier));
  EXPECT_EQ(CurrentId(), 6);
  dialog.hide();
}

// The item list's set-up: read-only, row select with multi-select, sort marking, Enter as Tab,
// the find key, column sizing and moving.
class ItemListInputTest : public InputTest {
 protected:
  ItemListInputTest() : InputTest(60) {
    grid.SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                    dgConfirmDelete | dgCancelOnExit | dgMultiSelect);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking | dghRowHighlight |
                     dghEnterAsTab | dghDialogFind | dghColumnResize | dghColumnMove);
    grid.SetReadOnly(true);
  }
};

TEST_F(ItemListInputTest, ClicksToggleAndExtendTheSelectedRowsInOrder) {
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
  EXPECT_EQ(SelectedIds(), std::vector<qint64>{3});
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 5));
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 0));
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{1, 3, 6}));
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 2));
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{1, 6}));
  // Shift extends from the current record (3, just unselected) to the pressed one.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(1, 3));
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{1, 3, 4, 6}));
  EXPECT_EQ(CurrentId(), 4);
  // A plain click starts again.
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 1));
  EXPECT_EQ(SelectedIds(), std::vector<qint64>{2});
}

TEST_F(ItemListInputTest, IndicatorTitleSelectsEverythingOrClears) {
  const QPoint corner = grid.CellRect(0, 0).center();
  struct Case {
    TDBGridXAllowedSelections allowed;
    TDBGridXSelectionType first;
    int rows;
  } cases[] = {
      {kAllSelections, gstAll, 0},
      {gstRecordBookmarks, gstRecordBookmarks, 60},  // without the all kind: every record
  };
  for (const Case& c : cases) {
    grid.SetAllowedSelections(c.allowed);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, corner);
    EXPECT_EQ(grid.Selection().SelectionType(), c.first);
    EXPECT_EQ(grid.SelectedRowCount(), c.rows);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, corner);
    EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  }
}

TEST_F(ItemListInputTest, CtrlShiftEndSelectsPastTheShownRows) {
  d.items.First();
  d.items.MoveBy(2);
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CurrentId(), 60);
  EXPECT_EQ(grid.SelectedRowCount(), 58);
  EXPECT_EQ(grid.SelectedRow(0).Key(), 3);
  // The window follows the move once it is over: the last row shows the last record.
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset() + grid.DataLinkX().ActiveRecord()), 60);
  Key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{1, 2, 3}));
}

TEST_F(ItemListInputTest, DraggingOverTheIndicatorSelectsAndScrollsPastTheBottom) {
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, IndicatorPoint(1));
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::RowsByIndicator);
  grid.SetOptionsX(grid.OptionsX() | dghHotTrack | dghRowHighlight);
  QTest::mouseMove(View(), IndicatorPoint(4));
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{2, 3, 4, 5}));
  // The hot row follows the mouse through the drag.
  EXPECT_EQ(grid.HotTrackRow(), 4 + grid.TitleOffset());
  // Below the data area the records run on with the timer: 12 pixels below moves 2 a tick
  // and ticks every 200 - 15 * 12 ms.
  const int bottom = std::min(grid.CalcDrawInfo().Vert.ShownEnd, View()->height());
  const qint64 before = CurrentId();
  QTest::mouseMove(View(), QPoint(IndicatorPoint(4).x(), bottom + 11));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(CurrentId() >= before + 6); }, 3000));
  EXPECT_EQ(grid.SelectionTimerInterval(), 20);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(IndicatorPoint(4).x(), bottom + 11));
  EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  const qint64 last = CurrentId();
  EXPECT_EQ(grid.SelectedRowCount(), int(last - 1));
  EXPECT_EQ(grid.SelectedRow(0).Key(), 2);
  EXPECT_EQ(grid.SelectedRow(grid.SelectedRowCount() - 1).Key(), last);
  // The selection paints: a selected row's cell is drawn in the selection colour.
  QApplication::processEvents();
}

// A drag that runs past the bottom onto a record the dataset may not leave: the refusal is told
// once and the drag ends there, as when the box telling it takes the mouse, instead of being
// tried again and told at every tick. The grid stays on the record that refused.
TEST_F(ItemListInputTest, ADragPastTheBottomRefusedTellsItOnceAndEnds) {
  const struct {
    const char* what;
    bool rowSelect;
    TCustomDBGridX::MouseStateX state;
    bool indicator;
  } drags[] = {
      {"rows over the indicator", true, TCustomDBGridX::MouseStateX::RowsByIndicator, true},
      {"a rectangle over the cells", false, TCustomDBGridX::MouseStateX::Rectangle, false},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.what);
    grid.SetOptions(drag.rowSelect ? grid.Options() | dgRowSelect : grid.Options() & ~dgRowSelect);
    d.items.First();
    QApplication::processEvents();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    Subscription refusal = d.items.BeforeScroll.Subscribe([this](DataSet&) {
      if (CurrentId() == 12) throw DataSetError(QStringLiteral("stay on 12"));
    });
    const QPoint start = drag.indicator ? IndicatorPoint(1) : CellPoint(1, 1);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_EQ(grid.GridMouseState(), drag.state);
    const int bottom = std::min(grid.CalcDrawInfo().Vert.ShownEnd, View()->height());
    const QPoint below(start.x(), bottom + 11);
    QTest::mouseMove(View(), below);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.GridMouseState() == TCustomDBGridX::MouseStateX::None; }, 3000));
    // Moving on below the rows tries nothing again.
    QTest::mouseMove(View(), below + QPoint(0, 2));
    QApplication::processEvents();
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, below + QPoint(0, 2));
    QApplication::processEvents();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.value(0), QStringLiteral("stay on 12"));
    EXPECT_EQ(CurrentId(), 12);
    EXPECT_EQ(grid.IdAtRow(grid.TitleOffset() + grid.DataLinkX().ActiveRecord()), 12);
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// Refusals met by a drag in other ways: the refusing record up past the titles, after some steps
// down, or inside the rows. Each is told once, the drag ends, and the mouse still held moves and
// releases without selecting anything.
TEST_F(ItemListInputTest, EveryDragRefusedOnTheWayTellsItOnceAndEnds) {
  enum class Where { Below, Above, Inside };
  const struct {
    const char* what;
    TDBGridOptions options;
    bool indicator;
    qint64 start, refusing;
    Where where;
  } drags[] = {
      {"rows up past the titles", dgRowSelect | dgMultiSelect, true, 30, 27, Where::Above},
      {"a rectangle up past the titles", dgMultiSelect, false, 30, 27, Where::Above},
      {"rows down after some steps", dgRowSelect | dgMultiSelect, true, 2, 9, Where::Below},
      {"rows inside the view", dgRowSelect | dgMultiSelect, true, 2, 3, Where::Inside},
      {"a rectangle inside the view", dgMultiSelect, false, 2, 3, Where::Inside},
  };
  const TDBGridOptions base = TDBGridOptions(grid.Options() & ~(dgRowSelect | dgMultiSelect));
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.what);
    grid.SetOptions(base | drag.options);
    grid.ClearSelection();
    d.items.First();
    d.items.MoveBy(int(drag.start - 2));
    QApplication::processEvents();
    const int startRow = grid.DataLinkX().ActiveRecord() + 1 < grid.DataLinkX().RecordCount()
                             ? grid.DataLinkX().ActiveRecord() + 1
                             : grid.DataLinkX().ActiveRecord();
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    const qint64 refusing = drag.refusing;
    Subscription refusal = d.items.BeforeScroll.Subscribe([this, refusing](DataSet&) {
      if (CurrentId() == refusing) throw DataSetError(QStringLiteral("stay"));
    });
    const QPoint start = drag.indicator ? IndicatorPoint(startRow) : CellPoint(1, startRow);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    const qint64 pressed = CurrentId();
    const int top = grid.CellRect(0, grid.TitleOffset()).top();
    const int bottom = std::min(grid.CalcDrawInfo().Vert.ShownEnd, View()->height());
    QPoint to;
    switch (drag.where) {
      case Where::Below: to = QPoint(start.x(), bottom + 11); break;
      case Where::Above: to = QPoint(start.x(), std::max(1, top - 8)); break;
      case Where::Inside:
        to = drag.indicator ? IndicatorPoint(startRow + int(refusing - pressed))
                            : CellPoint(1, startRow + int(refusing - pressed));
        break;
    }
    if (drag.where == Where::Inside) {
      QTest::mouseMove(View(), to);
      to = drag.indicator ? IndicatorPoint(startRow + int(refusing - pressed) + 3)
                          : CellPoint(1, startRow + int(refusing - pressed) + 3);
    }
    QTest::mouseMove(View(), to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return grid.GridMouseState() == TCustomDBGridX::MouseStateX::None && grid.GridState() == TGridStateX::Normal;
    }, 3000));
    const std::vector<qint64> selected = SelectedIds();
    // The mouse still held goes on moving, back over the rows, and lets go there.
    QTest::mouseMove(View(), to + QPoint(0, 2));
    QApplication::processEvents();
    const QPoint back = drag.indicator ? IndicatorPoint(startRow) : CellPoint(1, startRow);
    QTest::mouseMove(View(), back);
    QApplication::processEvents();
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, back);
    QApplication::processEvents();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(CurrentId(), refusing);
    EXPECT_EQ(grid.IdAtRow(grid.TitleOffset() + grid.DataLinkX().ActiveRecord()), refusing);
    EXPECT_EQ(SelectedIds(), selected);
    EXPECT_EQ(grid.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A title dragged in the item list, which selects whole rows, with and without a frozen column,
// also onto the frozen column: the current row stays selected across every column, the current
// cell stays at the first scrolling column where a click puts it, and the record and the selected
// records stay.
TEST_F(ItemListInputTest, ADraggedTitleLeavesTheWholeCurrentRowSelected) {
  const struct {
    const char* what;
    int frozen, from, to, landsAt;
  } cases[] = {
      {"the first column to the third", 0, 0, 2, 2},
      {"the third column to the first", 0, 2, 0, 0},
      {"the last column to the second", 0, 3, 1, 1},
      {"past a frozen column", 1, 3, 1, 1},
      {"onto the frozen column, which it stops beside", 1, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetFrozenCols(c.frozen);
    QApplication::processEvents();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    ASSERT_EQ(CurrentId(), 3);
    const int clickedColumn = grid.GetSelectedIndex();
    const QString moved = grid.GetColumn(c.from)->FieldName();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(c.from));
    QTest::mouseMove(View(), TitlePoint(c.from, 10));
    ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
    QTest::mouseMove(View(), TitlePoint(c.to));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.MovePos() == c.landsAt + grid.IndicatorOffset(); }, 5000))
        << grid.MovePos();
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, TitlePoint(c.to));
    EXPECT_EQ(grid.GridState(), TGridStateX::Normal);
    EXPECT_EQ(grid.GetColumn(c.landsAt)->FieldName(), moved);
    EXPECT_EQ(grid.Col(), grid.FixedCols());
    EXPECT_EQ(grid.GetSelectedIndex(), clickedColumn);
    const int row = grid.Row();
    EXPECT_EQ(grid.GetSelection(), MakeGridRectX(grid.FixedCols(), row, grid.ColCount() - 1, row));
    EXPECT_EQ(CurrentId(), 3);
    EXPECT_EQ(SelectedIds(), std::vector<qint64>{3});
    grid.SetFrozenCols(0);
  }
}

}  // namespace
}  // namespace velmora::grid
