// A handler a scroll runs may free the grid (its window closed as the view moved): the dataset's
// after-scroll handler when the grid moves the record, the grid's top-left handler when it moves
// its rows or columns, and the column handlers as the current column moves. Whatever moved it, a
// fast wheel, a pan, a bar outside the grid, a key or a click, the rest of the step touches nothing
// of the freed grid. Run under AddressSanitizer too.
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/support/context_menu.h"

#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/search_panel.h"

#include <QClipboard>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPanGesture>
#include <QPointer>
#include <QScrollBar>

#include <functional>
#include <string>
#include <vector>

namespace velmora::grid {
namespace {

// A window holding the grid and, beside it, a bar of the window's own that the grid may take as
// its outside bar: it stays when the grid goes.
struct FreedGridWindow {
  explicit FreedGridWindow(DataSource& source, Qt::Orientation barOrientation) : bar(new QScrollBar(barOrientation)) {
    // A vertical bar stands beside the grid, a horizontal one under it.
    auto* layout = new QBoxLayout(barOrientation == Qt::Vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  &window);
    layout->addWidget(grid);
    layout->addWidget(bar);
    window.resize(420, 300);
    grid->SetDataSource(&source);
  }
  // Frees the grid once; counts it.
  void Free() {
    if (!grid) return;
    ++freed;
    delete grid.data();
  }
  QWidget window;
  QPointer<RecordingGrid> grid = new RecordingGrid;
  QPointer<QScrollBar> bar;
  int freed = 0;
};

// Two notches in one wheel event, as a fast turn of a classic wheel gives them.
void FastWheelDown(QWidget* over) { SendWheelDelta(over, -2 * WheelNotchesX::kNotch, QPointF(over->rect().center())); }

// The same with Shift held: the wheel moves the record, not the view.
void FastShiftWheelDown(QWidget* over) {
  const QPointF at(over->rect().center());
  QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, -2 * WheelNotchesX::kNotch), Qt::NoButton,
                    Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &event);
}

void ClickBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, part).center());
}

void DragThumbAndLetGo(QScrollBar* bar) {
  const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  const QPoint by = bar->orientation() == Qt::Vertical ? QPoint(0, bar->height() / 3) : QPoint(bar->width() / 3, 0);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  QMouseEvent move(QEvent::MouseMove, thumb.center() + by, bar->mapToGlobal(thumb.center() + by), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + by);
}

// A finger panned up over the view by three rows' height, as the platform's pan gesture reports
// it on its way: the rows follow the finger, one line per row's height, in one step. No gesture
// start came, so the move is measured from the view's first reference point.
void PanUpThreeRows(FreedGridWindow& w) {
  QWidget* view = w.grid->viewport();
  const int rows = 3 * w.grid->GetRowHeights(w.grid->TopRow()) + 1;
  QPanGesture pan;
  pan.setOffset(QPointF(QPoint(0, -rows) - view->mapFromGlobal(QPoint(0, 0))));
  QGestureEvent event({&pan});
  QApplication::sendEvent(view, &event);
}

// Presses the key on the grid while it is there, as a user holding it down would.
void HoldKey(FreedGridWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  for (int i = 0; i < 200 && w.grid; ++i) QTest::keyClick(w.grid, key, modifiers);
}

struct Way {
  const char* name;
  std::function<void(FreedGridWindow&)> act;
  bool outsideBar = false;
};

// The record moved by the grid: the dataset's after-scroll handler closes the window.
TEST(GridFreedByItsScrollHandler, ARecordMoveTouchesNothingOfItAfterwards) {
  const std::vector<Way> ways = {
      {"a fast wheel over the grid", [](FreedGridWindow& w) { FastWheelDown(w.grid->viewport()); }},
      {"a fast wheel over the outside bar", [](FreedGridWindow& w) { FastWheelDown(w.bar); }, true},
      {"a pan over the grid", PanUpThreeRows},
      {"the outside bar's arrow", [](FreedGridWindow& w) { ClickBarPart(w.bar, QStyle::SC_ScrollBarAddLine); }, true},
      {"the outside bar's page", [](FreedGridWindow& w) { ClickBarPart(w.bar, QStyle::SC_ScrollBarAddPage); }, true},
      {"the outside bar's thumb", [](FreedGridWindow& w) { DragThumbAndLetGo(w.bar); }, true},
      {"Page Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_PageDown); }},
      {"Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_Down); }},
      {"Shift+Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_Down, Qt::ShiftModifier); }},
      {"Shift+Page Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_PageDown, Qt::ShiftModifier); }},
      {"Shift+Ctrl+End", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier); }},
  };
  for (const bool tracking : {true, false}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (tracking ? ", tracking" : ", not tracking"));
      GridDb d(100);
      d.items.Open();
      FreedGridWindow w(d.source, Qt::Vertical);
      w.grid->VertScrollBar().Tracking = tracking;
      // Shift with a move selects the records it passes.
      w.grid->SetOptions(w.grid->Options() | dgMultiSelect);
      if (way.outsideBar) w.grid->VertScrollBar().SetExtScrollBar(w.bar);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(d.items.RecNo(), 1);
      Subscription scrolled = d.items.AfterScroll.Subscribe([&w](DataSet&) { w.Free(); });
      way.act(w);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
      scrolled = {};
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// The view of rows (every record a row of an in-memory table) or of columns moved by the grid:
// its top-left handler closes the window.
TEST(GridFreedByItsScrollHandler, AViewMoveTouchesNothingOfItAfterwards) {
  const std::vector<Way> rowWays = {
      {"a fast wheel over the grid", [](FreedGridWindow& w) { FastWheelDown(w.grid->viewport()); }},
      {"a pan over the grid", PanUpThreeRows},
      // The bar of the in-memory mode's rows is the grid's wheel too.
      {"a fast wheel over the grid's bar", [](FreedGridWindow& w) { FastWheelDown(w.grid->verticalScrollBar()); }},
      {"a fast wheel over the outside bar", [](FreedGridWindow& w) { FastWheelDown(w.bar); }, true},
      {"the outside bar's arrow", [](FreedGridWindow& w) { ClickBarPart(w.bar, QStyle::SC_ScrollBarAddLine); }, true},
      {"the outside bar's page", [](FreedGridWindow& w) { ClickBarPart(w.bar, QStyle::SC_ScrollBarAddPage); }, true},
      {"the outside bar's thumb", [](FreedGridWindow& w) { DragThumbAndLetGo(w.bar); }, true},
      {"Page Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_PageDown); }},
      {"Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_Down); }},
      {"Ctrl+End", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_End, Qt::ControlModifier); }},
  };
  for (const Way& way : rowWays) {
    SCOPED_TRACE(std::string("rows: ") + way.name);
    TMemTableDataX data;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    MemTableDataSet ds(&data);
    DataSource source(&ds);
    ds.Open();
    FreedGridWindow w(source, Qt::Vertical);
    if (way.outsideBar) w.grid->VertScrollBar().SetExtScrollBar(w.bar);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w.grid->IsMemTableScrollEnabled());
    w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
    way.act(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
    EXPECT_EQ(w.freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }

  for (const bool rtl : {false, true}) {
    // Right to left the columns go on leftwards, and the bar's thumb starts at its right end.
    const Qt::Key onward = rtl ? Qt::Key_Left : Qt::Key_Right;
    const QStyle::SubControl arrow = rtl ? QStyle::SC_ScrollBarSubLine : QStyle::SC_ScrollBarAddLine;
    const QStyle::SubControl page = rtl ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage;
    const std::vector<Way> columnWays = {
        {"the outside bar's arrow", [arrow](FreedGridWindow& w) { ClickBarPart(w.bar, arrow); }, true},
        {"the outside bar's page", [page](FreedGridWindow& w) { ClickBarPart(w.bar, page); }, true},
        {"the outside bar's thumb", [](FreedGridWindow& w) { DragThumbAndLetGo(w.bar); }, true},
        {"the arrow key onward", [onward](FreedGridWindow& w) { HoldKey(w, onward); }},
        {"End", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_End); }},
    };
    for (const Way& way : columnWays) {
      SCOPED_TRACE(std::string("columns: ") + way.name + (rtl ? ", right to left" : ""));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source, Qt::Horizontal);
      if (rtl) w.window.setLayoutDirection(Qt::RightToLeft);
      for (int i = 0; i < 4; ++i) w.grid->GetColumn(i)->SetWidth(200);
      if (way.outsideBar) w.grid->HorzScrollBar().SetExtScrollBar(w.bar);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
      way.act(w);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// Grouped rows (three groups of twenty records): the cursor moves the current row over group and
// record rows and the view follows it; the top-left handler closes the window. With the detail
// panel open too, which the move closes first (the rows laid out again pull the view back).
TEST(GridFreedByItsScrollHandler, AGroupedRowMoveTouchesNothingOfItAfterwards) {
  struct GroupedWay {
    Way way;
    bool onGroupRow;  // moves from a group row too
    bool pastPanel;   // moves with the detail panel open (Down goes into the panel)
  };
  const std::vector<GroupedWay> ways = {
      {{"Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_Down); }}, true, false},
      {{"Page Down", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_PageDown); }}, true, true},
      {{"Ctrl+End", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_End, Qt::ControlModifier); }}, false, true},
      {{"a fast wheel with Shift",
        [](FreedGridWindow& w) {
          for (int i = 0; i < 100 && w.grid; ++i) FastShiftWheelDown(w.grid->viewport());
        }},
       true, true},
  };
  for (const bool fromGroupRow : {false, true}) {
    for (const bool panel : {false, true}) {
      for (const auto& [way, onGroupRow, pastPanel] : ways) {
        // The panel opens under a record's row only.
        if ((panel && (fromGroupRow || !pastPanel)) || (fromGroupRow && !onGroupRow)) continue;
        SCOPED_TRACE(std::string(way.name) + (fromGroupRow ? ", from a group row" : ", from a record row") +
                     (panel ? ", detail panel open" : ""));
        TMemTableDataX data;
        memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
        for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
        MemTableDataSet ds(&data);
        DataSource source(&ds);
        ds.Open();
        FreedGridWindow w(source, Qt::Vertical);
        ASSERT_TRUE(ShowActive(&w.window));
        TDBGridXDataGroupsX& grouping = w.grid->DataGrouping();
        grouping.SetDefaultStateExpanded(true);
        grouping.AddGroupLevel(grouping.GroupColumnOf(w.grid->GetColumn(1)));
        grouping.SetActive(true);
        QApplication::processEvents();
        ASSERT_TRUE(w.grid->GroupRowsShown());
        w.grid->SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(fromGroupRow ? 0 : 1), true);
        w.grid->setFocus();
        QApplication::processEvents();
        if (panel) {
          w.grid->RowDetailPanel().SetActive(true);
          ASSERT_TRUE(w.grid->RowDetailPanel().SetVisible(true));
        }
        w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
        way.act(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
        EXPECT_EQ(w.freed, 1);
      }
    }
  }
}

// A second grid in the window, over the same records, moves the dataset of rows over an
// in-memory table, grouped or not: Down steps the record (the first grid hears a scroll),
// Ctrl+End jumps to the last one (it hears a change of the data). Its rows follow the record and
// its view follows the rows; its top-left handler closes it, and the second grid stays.
TEST(GridFreedByItsScrollHandler, AMoveByAnotherGridTouchesNothingOfItAfterwards) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Down", Qt::Key_Down, {}}, {"Page Down", Qt::Key_PageDown, {}}, {"Ctrl+End", Qt::Key_End, Qt::ControlModifier}};
  for (const bool grouped : {false, true}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(key.name) + (grouped ? ", grouped" : ", not grouped"));
      TMemTableDataX data;
      memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
      for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
      MemTableDataSet ds(&data);
      DataSource source(&ds);
      ds.Open();
      FreedGridWindow w(source, Qt::Vertical);
      auto* other = new RecordingGrid;
      other->SetDataSource(&source);
      w.window.layout()->addWidget(other);
      ASSERT_TRUE(ShowActive(&w.window));
      if (grouped) {
        TDBGridXDataGroupsX& grouping = w.grid->DataGrouping();
        grouping.SetDefaultStateExpanded(true);
        grouping.AddGroupLevel(grouping.GroupColumnOf(w.grid->GetColumn(1)));
        grouping.SetActive(true);
        QApplication::processEvents();
        ASSERT_TRUE(w.grid->GroupRowsShown());
        w.grid->SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(1), true);
      }
      other->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(w.grid->IsMemTableScrollEnabled());
      ASSERT_EQ(ds.RecNo(), 1);
      w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
      for (int i = 0; i < 100 && w.grid; ++i) QTest::keyClick(other, key.key, key.modifiers);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
      EXPECT_EQ(w.freed, 1);
      // The second grid goes on from the record reached.
      const int recNo = ds.RecNo();
      QTest::keyClick(other, Qt::Key_Up);
      EXPECT_EQ(ds.RecNo(), recNo - 1);
    }
  }
}

// Rows of an in-memory table, the view at the last record: a layout pass gives more rows room
// (the titles turned off, a smaller font) and pulls the view back; the top-left handler closes
// the window there, grouped or not.
TEST(GridFreedByItsScrollHandler, AViewPulledBackByALayoutTouchesNothingOfItAfterwards) {
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> ways = {
      {"titles off", [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgTitles); }},
      {"a smaller font",
       [](RecordingGrid& g) {
         QFont smaller = g.font();
         smaller.setPointSizeF(smaller.pointSizeF() / 2);
         g.setFont(smaller);
       }},
  };
  for (const bool grouped : {false, true}) {
    for (const auto& [name, act] : ways) {
      SCOPED_TRACE(std::string(name) + (grouped ? ", grouped" : ", not grouped"));
      TMemTableDataX data;
      memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
      for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
      MemTableDataSet ds(&data);
      DataSource source(&ds);
      ds.Open();
      FreedGridWindow w(source, Qt::Vertical);
      ASSERT_TRUE(ShowActive(&w.window));
      if (grouped) {
        TDBGridXDataGroupsX& grouping = w.grid->DataGrouping();
        grouping.SetDefaultStateExpanded(true);
        grouping.AddGroupLevel(grouping.GroupColumnOf(w.grid->GetColumn(1)));
        grouping.SetActive(true);
        QApplication::processEvents();
        ASSERT_TRUE(w.grid->GroupRowsShown());
      }
      w.grid->setFocus();
      QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
      QApplication::processEvents();
      ASSERT_TRUE(w.grid->IsMemTableScrollEnabled());
      ASSERT_EQ(ds.RecNo(), 60);
      ASSERT_GT(w.grid->TopRow(), w.grid->FixedRows());
      w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
      act(*w.grid);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
    }
  }
}

// The last of two groups folded while the view shows the end of the rows: the shorter rows pull
// the view back and the top-left handler closes the window, whichever key or click on the group's
// expand sign folded it.
TEST(GridFreedByItsScrollHandler, AViewPulledBackByAFoldedGroupTouchesNothingOfItAfterwards) {
  const struct {
    const char* name;
    Qt::Key key;  // none: a click on the sign
    Qt::KeyboardModifiers modifiers;
  } ways[] = {{"Left", Qt::Key_Left, {}},
              {"numeric pad -", Qt::Key_Minus, Qt::KeypadModifier},
              {"numeric pad *", Qt::Key_Asterisk, Qt::KeypadModifier},
              {"Ctrl+numeric pad -", Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier},
              {"a click on the sign", Qt::Key_unknown, {}},
              {"a Ctrl+click on the sign", Qt::Key_unknown, Qt::ControlModifier}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Forty records in group a, five in group b: b's group row shows with the last rows.
    TMemTableDataX data;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
    for (int i = 1; i <= 45; ++i) memtable_test::AddRow(data, {i, QString(QChar(i <= 40 ? u'a' : u'b'))});
    MemTableDataSet ds(&data);
    DataSource source(&ds);
    ds.Open();
    FreedGridWindow w(source, Qt::Vertical);
    ASSERT_TRUE(ShowActive(&w.window));
    TDBGridXDataGroupsX& grouping = w.grid->DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(w.grid->GetColumn(1)));
    grouping.SetActive(true);
    QApplication::processEvents();
    ASSERT_TRUE(w.grid->GroupRowsShown());
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    TGridGroupDataTreeX& tree = grouping.GroupDataTree();
    const int top = w.grid->TopRow();
    ASSERT_GT(top, w.grid->FixedRows());
    w.grid->SetCurrentNode(tree.GetFlatVisibleItem(41), true);
    QApplication::processEvents();
    ASSERT_EQ(tree.GetFlatVisibleItem(41)->NodeType, gntGroup);
    ASSERT_EQ(w.grid->TopRow(), top);
    w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
    if (way.key != Qt::Key_unknown) {
      QTest::keyClick(w.grid, way.key, way.modifiers);
    } else {
      const QRect row = w.grid->CellRect(w.grid->FixedCols(), w.grid->TitleOffset() + 41);
      const QPoint sign(row.left() + 9, row.center().y());
      QTest::mousePress(w.grid->viewport(), Qt::LeftButton, way.modifiers, sign);
      // The button goes up over the window that stays, once the grid is gone.
      QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, way.modifiers, sign);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// Row panels walked cell to cell: Down past the panel's bottom line, or Up past its top, moves
// the record and enters the cell at the far end of the column of cells. The record's scroll
// handler closes the window as the record moves: the key ends there (run under AddressSanitizer
// too).
TEST(GridFreedByItsScrollHandler, ARowPanelKeyPastItsEdgeEndsThere) {
  for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
    SCOPED_TRACE(key == Qt::Key_Down ? "Down" : "Up");
    GridDb d(20);
    d.items.Open();
    FreedGridWindow w(d.source, Qt::Vertical);
    // Two lines: the walk past the edge enters another cell than the current one.
    w.grid->GetColumn(2)->SetInRowLinePos(1);
    w.grid->RowPanel().NavKeysNavigationType = rpntCellToCellX;
    w.grid->RowPanel().SetActive(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (key == Qt::Key_Up) d.items.MoveBy(5);
    w.grid->SetSelectedIndex(key == Qt::Key_Down ? 2 : 0);
    QApplication::processEvents();
    Subscription scrolled = d.items.AfterScroll.Subscribe([&w](DataSet&) { w.Free(); });
    QTest::keyClick(w.grid, key);
    scrolled = {};
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// The current column leaves and enters through the column handlers, which may close the window
// too: the move, by a key, Tab, a click or from the code, ends there.
TEST(GridFreedByItsScrollHandler, AColumnHandlerEndsTheColumnMoveThere) {
  const std::vector<Way> ways = {
      {"Right", [](FreedGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_Right); }},
      {"Tab", [](FreedGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_Tab); }},
      {"End", [](FreedGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_End); }},
      {"Shift+Right", [](FreedGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_Right, Qt::ShiftModifier); }},
      {"Shift+End", [](FreedGridWindow& w) { QTest::keyClick(w.grid, Qt::Key_End, Qt::ShiftModifier); }},
      {"a click on another column",
       [](FreedGridWindow& w) {
         const QPoint at = w.grid->CellRect(w.grid->IndicatorOffset() + 2, w.grid->TitleOffset() + 1).center();
         QPointer<QWidget> view(w.grid->viewport());
         QTest::mousePress(view, Qt::LeftButton, {}, at);
         QWidget standIn;
         QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
       }},
      {"the selected index set", [](FreedGridWindow& w) { w.grid->SetSelectedIndex(2); }},
  };
  for (const bool onEnter : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (onEnter ? ", freed as the column is entered" : ", freed as it is left"));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source, Qt::Horizontal);
      // Shift with a move selects a rectangle.
      w.grid->SetOptions(w.grid->Options() | dgMultiSelect);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(w.grid->GetSelectedIndex(), 0);
      (onEnter ? w.grid->OnColEnter : w.grid->OnColExit) = [&w](TCustomDBGridX*) { w.Free(); };
      way.act(w);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }

  // As row panels every column shares one grid column: the panel scrolls sideways to the column.
  for (const Way& way : std::vector<Way>{{"Right", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_Right); }},
                                         {"End", [](FreedGridWindow& w) { HoldKey(w, Qt::Key_End); }}}) {
    SCOPED_TRACE(std::string("row panels: ") + way.name);
    GridDb d(20);
    d.items.Open();
    FreedGridWindow w(d.source, Qt::Horizontal);
    for (int i = 0; i < 4; ++i) w.grid->GetColumn(i)->SetWidth(200);
    w.grid->RowPanel().SetActive(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
    way.act(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
    EXPECT_EQ(w.freed, 1);
  }
}

// The program switches row panels on or off with the view scrolled sideways to the last of four
// wide columns, at the last record. The current cell or the view moves back and the top-left
// handler closes the window there: the switch ends there.
TEST(GridFreedByItsScrollHandler, RowPanelsSwitchedWithTheViewScrolledSidewaysEndThere) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "row panels on" : "row panels off");
    GridDb d(20);
    d.items.Open();
    FreedGridWindow w(d.source, Qt::Vertical);
    for (int i = 0; i < 4; ++i) w.grid->GetColumn(i)->SetWidth(200);
    if (!on) w.grid->RowPanel().SetActive(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_End);
    QTest::keyClick(w.grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(w.grid->GetSelectedIndex(), 3);
    if (on) ASSERT_GT(w.grid->LeftCol(), w.grid->FixedCols());
    else ASSERT_NE(w.grid->GetLeftColOffset(), 0);
    w.grid->OnTopLeftChanged = [&w](TCustomDBGridX*) { w.Free(); };
    w.grid->RowPanel().SetActive(on);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// Tab past the last column goes on into the next record, Shift+Tab before the first into the
// previous one, Enter too where it stands for Tab; as rows and as row panels. The record's scroll
// handler closes the window as the record moves: the key ends there (run under AddressSanitizer
// too).
TEST(GridFreedByItsScrollHandler, ATabIntoTheNextRecordEndsThere) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enterAsTab, inEditor;
  } keys[] = {{"Tab", Qt::Key_Tab, {}, false, false},
              {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, false},
              {"Enter as Tab", Qt::Key_Return, {}, true, false},
              {"Shift+Enter as Tab", Qt::Key_Return, Qt::ShiftModifier, true, false},
              {"Tab in the cell editor", Qt::Key_Tab, {}, false, true},
              {"Shift+Tab in the cell editor", Qt::Key_Backtab, Qt::ShiftModifier, false, true}};
  for (const bool panels : {false, true}) {
    for (const auto& [name, key, modifiers, enterAsTab, inEditor] : keys) {
      SCOPED_TRACE(std::string(name) + (panels ? ", row panels" : ", rows"));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source, Qt::Vertical);
      if (enterAsTab) w.grid->SetOptionsX(w.grid->OptionsX() | dghEnterAsTab);
      if (inEditor) w.grid->SetOptions(w.grid->Options() | dgEditing | dgAlwaysShowEditor);
      w.grid->RowPanel().SetActive(panels);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      const bool back = modifiers & Qt::ShiftModifier;
      d.items.MoveBy(5);
      w.grid->SetSelectedIndex(back ? 0 : w.grid->DBColumns().Count() - 1);
      QApplication::processEvents();
      QWidget* target = w.grid;
      if (inEditor) {
        ASSERT_TRUE(w.grid->InplaceEditor() && w.grid->InplaceEditor()->isVisible());
        target = w.grid->InplaceEditor()->Body();
      }
      Subscription scrolled = d.items.AfterScroll.Subscribe([&w](DataSet&) { w.Free(); });
      QTest::keyClick(target, key, modifiers);
      scrolled = {};
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
    }
  }
}


// Grouped rows: Tab on a group row, or past the last column of a group footer, steps to the next
// row, Shift+Tab to the previous one, and the record moves with the row. The record's scroll
// handler closes the window: the key ends there (run under AddressSanitizer too).
TEST(GridFreedByItsScrollHandler, ATabOffAGroupOrFooterRowEndsThere) {
  const struct {
    const char* name;
    bool footer;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } ways[] = {{"Shift+Tab on a group row", false, Qt::Key_Backtab, Qt::ShiftModifier},
              {"Tab on a footer row", true, Qt::Key_Tab, {}}};
  for (const auto& [name, footer, key, modifiers] : ways) {
    SCOPED_TRACE(name);
    TMemTableDataX data;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
    for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
    MemTableDataSet ds(&data);
    DataSource source(&ds);
    ds.Open();
    FreedGridWindow w(source, Qt::Vertical);
    ASSERT_TRUE(ShowActive(&w.window));
    TDBGridXDataGroupsX& grouping = w.grid->DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(w.grid->GetColumn(1)));
    if (footer) grouping.AddFooter()->SetVisible(true);
    grouping.SetActive(true);
    QApplication::processEvents();
    ASSERT_TRUE(w.grid->GroupRowsShown());
    // Group a's footer, or group b's row: each follows group a's twenty records.
    TGroupDataTreeNodeX* node = grouping.GroupDataTree().GetFlatVisibleItem(21);
    ASSERT_EQ(node->NodeType, footer ? gntFooter : gntGroup);
    w.grid->SetCurrentNode(node, true);
    w.grid->SetSelectedIndex(w.grid->DBColumns().Count() - 1);
    w.grid->setFocus();
    QApplication::processEvents();
    const int recNo = ds.RecNo();
    Subscription scrolled = ds.AfterScroll.Subscribe([&w, &ds, recNo](DataSet&) {
      if (ds.RecNo() != recNo) w.Free();
    });
    QTest::keyClick(w.grid, key, modifiers);
    scrolled = {};
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// Text put into the search panel's find edit is searched at once: the record and the column the
// search moves to run the dataset's after-scroll handler and the column handler, which close the
// window. Typed, committed by an input method, pasted by key, by the middle button or from the
// edit's menu (searched once the menu's click is done), the text's change ends there.
TEST(GridFreedByItsScrollHandler, ATextSearchedAsItIsPutInEndsThere) {
  const struct {
    const char* name;
    std::function<void(QWidget* body, const QString& text)> put;
    // Before the handlers: the menu offers Paste once the edit is being typed in.
    std::function<void(QWidget* body)> prepare = [](QWidget*) {};
  } ways[] = {
      {"typed", [](QWidget* body, const QString& text) { QTest::keyClicks(body, text); }},
      {"committed by an input method",
       [](QWidget* body, const QString& text) {
         QInputMethodEvent commit;
         commit.setCommitString(text);
         QApplication::sendEvent(body, &commit);
       }},
      {"pasted by Ctrl+V",
       [](QWidget* body, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
       }},
      {"pasted by the middle button",
       [](QWidget* body, const QString& text) {
         QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
         const QPoint at = body->rect().center();
         const QPointer<QWidget> target(body);
         QTest::mousePress(target, Qt::MiddleButton, {}, at);
         QWidget standIn;
         QTest::mouseRelease(target ? target.data() : &standIn, Qt::MiddleButton, {}, at);
       }},
      {"pasted from the menu over the text typed",
       [](QWidget* body, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         EXPECT_TRUE(ChooseFromContextMenu(body, QStringLiteral("Paste")));
       },
       [](QWidget* body) {
         QTest::keyClicks(body, QStringLiteral("q"));
         QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
       }},
      {"dropped from another window once the edit is being typed in",
       [](QWidget* body, const QString& text) {
         QMimeData data;
         data.setText(text);
         const QPoint at = body->rect().center();
         const QPointer<QWidget> target(body);
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
         QApplication::sendEvent(target, &enter);
         QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
         QApplication::sendEvent(target, &move);
         QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
         QApplication::sendEvent(target, &drop);
       },
       [](QWidget* body) {
         QTest::keyClicks(body, QStringLiteral("q"));
         QTest::keyClick(body, Qt::Key_Backspace);
       }},
  };
  for (const bool column : {false, true}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (column ? ", freed by the column handler" : ", freed by the scroll handler"));
      if (std::string(way.name) == "pasted by the middle button" && !QGuiApplication::clipboard()->supportsSelection())
        continue;
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source, Qt::Horizontal);
      w.grid->SearchPanel().SetEnabled(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
      QWidget* body = w.grid->SearchPanel().Control()->FindEdit()->Body();
      ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
      way.prepare(body);
      Subscription scrolled;
      // "7" is first found in the ID of record 7, "." in the Price of record 1.
      if (column)
        w.grid->OnColEnter = [&w](TCustomDBGridX*) { w.Free(); };
      else
        scrolled = d.items.AfterScroll.Subscribe([&w](DataSet&) { w.Free(); });
      way.put(body, QString::fromLatin1(column ? "." : "7"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
      scrolled = {};
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// Redo from the find edit's menu puts the undone text back, which is searched as any other
// change: the after-scroll handler closes the window while the menu is still at its click.
TEST(GridFreedByItsScrollHandler, ATextRedoneFromTheFindEditsMenuEndsThere) {
  GridDb d(20);
  d.items.Open();
  FreedGridWindow w(d.source, Qt::Horizontal);
  w.grid->SearchPanel().SetEnabled(true);
  ASSERT_TRUE(ShowActive(&w.window));
  w.grid->setFocus();
  QApplication::processEvents();
  QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
  QWidget* body = w.grid->SearchPanel().Control()->FindEdit()->Body();
  ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));
  QTest::keyClicks(body, QStringLiteral("7"));
  ASSERT_EQ(d.items.RecNo(), 7);
  ASSERT_TRUE(ChooseFromContextMenu(body, QStringLiteral("Undo")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.grid->SearchPanel().SearchingText().isEmpty(); }));
  d.items.First();
  const Subscription scrolled = d.items.AfterScroll.Subscribe([&w](DataSet&) { w.Free(); });
  EXPECT_TRUE(ChooseFromContextMenu(body, QStringLiteral("Redo")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.grid.isNull(); }, 2000));
  EXPECT_EQ(w.freed, 1);
}

}  // namespace
}  // namespace velmora::grid
