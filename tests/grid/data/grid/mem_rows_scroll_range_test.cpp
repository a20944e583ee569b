// The vertical bar of a grid whose every record is a row (an in-memory table): rows of fitted,
// different heights give a bar without a page that ends at the last possible top row; a thumb
// dragged with tracking puts that row on top; a grid made taller while it shows the last rows
// moves its top row back so that no empty space stays under the last row.
#include "tests/grid/base/bar_menu.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_parts.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velmora::grid {
namespace {

class MemRowsScrollRange : public ::testing::Test {
 protected:
  void Open(int records, int width = 400, int height = 220) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    for (int i = 1; i <= records; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, width, height);
    grid.setFocus();
    QApplication::processEvents();
  }
  int LastFullRow() { return grid.CalcDrawInfo().Vert.LastFullCell; }
  // The largest top row at which the last row still shows whole.
  int LastPossibleTop() {
    const int space = grid.CalcDrawInfo().Vert.ScrollAreaEnd - grid.CalcDrawInfo().Vert.FixedEnd;
    int top = grid.RowCount() - 1;
    int used = grid.GetRowHeights(top);
    while (top > grid.FixedRows() && used + grid.GetRowHeights(top - 1) <= space) used += grid.GetRowHeights(--top);
    return top;
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

TEST_F(MemRowsScrollRange, FittedRowsGiveABarWithoutPageEndingAtTheLastPossibleTop) {
  Open(40);
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = ds.FieldByName(QStringLiteral("ID"))->AsInteger() % 3 == 0 ? 40 : 18;
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  ASSERT_NE(grid.GetRowHeights(grid.TitleOffset()), grid.GetRowHeights(grid.TitleOffset() + 2));
  const TVertScrollParamsX applied = grid.VertScrollBar().Applied();
  EXPECT_EQ(applied.Page, 0);
  EXPECT_EQ(applied.Min, 1);
  EXPECT_EQ(applied.Max, LastPossibleTop() - grid.FixedRows() + 1);
  // The bar's bottom end shows the last row whole at the bottom.
  grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), LastPossibleTop());
  EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
}

TEST_F(MemRowsScrollRange, ADraggedThumbPutsItsRowOnTop) {
  Open(100, 400, 260);
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  QStyleOptionSlider opt = SliderOption(bar);
  opt.subControls = QStyle::SC_All;
  const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  const QPoint to = thumb.center() + QPoint(0, bar->height() / 3);
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QApplication::processEvents();
  const int held = bar->sliderPosition();
  ASSERT_GT(held, 10);
  // Tracking on (the default): the rows follow the thumb while it is held.
  EXPECT_EQ(grid.TopRow(), grid.FixedRows() + held - 1);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), grid.FixedRows() + held - 1);
  EXPECT_EQ(bar->value(), held);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);  // the record stays
}

// A thumb dragged in several steps, as a hand moves it: the rows follow every step, the release
// lets the thumb go, and a click in the trough after it is a page, not the drag going on.
TEST_F(MemRowsScrollRange, AThumbHeldOverSeveralStepsIsFollowedAndLetGo) {
  Open(100, 400, 260);
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  int top = grid.TopRow();
  QPoint at = thumb.center();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    at += QPoint(0, bar->height() / 8);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_TRUE(bar->isSliderDown());
    EXPECT_GT(grid.TopRow(), top);
    EXPECT_EQ(grid.TopRow(), grid.FixedRows() + bar->sliderPosition() - 1);
    top = grid.TopRow();
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  EXPECT_FALSE(bar->isSliderDown());
  EXPECT_EQ(grid.TopRow(), top);
  EXPECT_EQ(bar->value(), top - grid.FixedRows() + 1);
  const QRect above = ScrollBarPart(bar, QStyle::SC_ScrollBarSubPage);
  ASSERT_TRUE(above.isValid());
  QTest::mouseClick(bar, Qt::LeftButton, {}, above.center());
  EXPECT_LT(grid.TopRow(), top);
  EXPECT_FALSE(bar->isSliderDown());
  EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
}

// Every way a user takes the rows to their end stops with the last row whole at the bottom and the
// thumb on the top row, and never scrolls the rows past that and back.
TEST_F(MemRowsScrollRange, EveryWayToTheEndStopsAtTheLastPossibleTop) {
  const std::vector<std::pair<std::string, std::function<void(RecordingGrid&, QScrollBar*)>>> ways = {
      {"scroll here at the bar's end",
       [&](RecordingGrid&, QScrollBar* bar) {
         ASSERT_TRUE(PickFromBarMenu(bar, QPoint(bar->width() / 2, bar->height() - 2), QStringLiteral("Scroll here")));
       }},
      {"the bar's menu, bottom",
       [&](RecordingGrid&, QScrollBar* bar) {
         ASSERT_TRUE(PickFromBarMenu(bar, bar->rect().center(), QStringLiteral("Bottom")));
       }},
      {"the wheel over the cells", [](RecordingGrid& g, QScrollBar*) { TurnWheelOver(g.viewport(), -60, 1, g.viewport()->rect().center()); }},
      {"the wheel over the bar", [](RecordingGrid&, QScrollBar* bar) { TurnWheelOver(bar, -60, 1, bar->rect().center()); }},
      {"page down on the bar",
       [](RecordingGrid&, QScrollBar* bar) {
         for (int i = 0; i < 20; ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 20));
       }},
      {"ctrl+end", [](RecordingGrid& g, QScrollBar*) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); }},
      {"page down keys", [](RecordingGrid& g, QScrollBar*) { for (int i = 0; i < 20; ++i) QTest::keyClick(&g, Qt::Key_PageDown); }},
  };
  Open(40, 400, 220);
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    grid.SetTopRow(grid.FixedRows());
    ds.First();
    QApplication::processEvents();
    ASSERT_EQ(grid.TopRow(), grid.FixedRows());
    std::vector<int> tops;
    const auto seen = grid.OnTopLeftChanged;
    grid.OnTopLeftChanged = [&](TCustomDBGridX* g) { tops.push_back(g->TopRow()); };
    way(grid, bar);
    QApplication::processEvents();
    grid.OnTopLeftChanged = seen;
    EXPECT_EQ(grid.TopRow(), LastPossibleTop());
    EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
    EXPECT_FALSE(bar->isSliderDown());
    EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
    for (const int top : tops) EXPECT_LE(top, LastPossibleTop()) << "the rows went past the end on the way";
  }
}

// The bar of rows keeps its visible mode through scrolling: always shown, it stays shown, and
// disabled while every row fits; never shown, no scroll brings it; shown as needed, it comes and
// goes with the rows that do not fit.
TEST_F(MemRowsScrollRange, TheBarOfRowsKeepsItsVisibleMode) {
  struct Case {
    const char* name;
    TScrollBarVisibleModeX mode;
    bool few;
    bool shown;
    bool enabled;
  };
  Open(60, 400, 220);
  QScrollBar* bar = grid.verticalScrollBar();
  for (const Case& c : {Case{"always, few rows", sbAlwaysShowX, true, true, false},
                        Case{"always, many rows", sbAlwaysShowX, false, true, true},
                        Case{"never, many rows", sbNeverShowX, false, false, false},
                        Case{"as needed, few rows", sbAutoShowX, true, false, false},
                        Case{"as needed, many rows", sbAutoShowX, false, true, true}}) {
    SCOPED_TRACE(c.name);
    ds.SetFilter(QStringLiteral("[ID] <= 3"));
    ds.SetFiltered(c.few);
    grid.VertScrollBar().SetVisibleMode(c.mode);
    QApplication::processEvents();
    for (const int key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp}) {
      QTest::keyClick(&grid, Qt::Key(key));
      QApplication::processEvents();
      EXPECT_EQ(bar->isVisible(), c.shown) << key;
      if (c.shown) {
        EXPECT_EQ(bar->isEnabled(), c.enabled) << key;
      }
    }
    TurnWheelOver(grid.viewport(), -3, 1, grid.viewport()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(bar->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(bar->isEnabled(), c.enabled);
    }
  }
}

// The bar of rows comes, goes, enables and disables with what changes the rows or the room for
// them, not only with scrolling: records added and deleted, a filter, grouping, a resize; in
// whole rows and by pixels (where the bar had stayed hidden in every mode).
TEST_F(MemRowsScrollRange, TheBarOfRowsFollowsItsVisibleModeWhenTheRowsOrTheRoomChange) {
  Open(5, 400, 220);
  QScrollBar* bar = grid.verticalScrollBar();
  const auto everyRowFits = [this] {
    return grid.TopRow() == grid.FixedRows() && grid.GetTopRowOffset() == 0 && LastFullRow() >= grid.RowCount() - 1;
  };
  const auto append = [this](int count) {
    for (int i = 0; i < count; ++i) {
      ds.Append();
      ds.FieldByName(QStringLiteral("ID"))->SetValue(100 + i);
      ds.Post();
    }
  };
  const auto deleteDownTo = [this](int count) {
    ds.Last();
    while (ds.RecordCount() > count) ds.Delete();
  };
  struct Step {
    const char* name;
    std::function<void()> run;
    bool fits;
  };
  const std::vector<Step> steps = {
      {"records added", [&] { append(30); }, false},
      {"records deleted", [&] { deleteDownTo(5); }, true},
      {"records added again", [&] { append(30); }, false},
      {"a filter leaving few", [&] { ds.SetFilter(QStringLiteral("[ID] <= 7")); ds.SetFiltered(true); }, true},
      {"grouped, a group row per record", [&] {
         grid.DataGrouping().SetDefaultStateExpanded(true);
         grid.DataGrouping().AddGroupLevel(grid.DataGrouping().GroupColumnOf(grid.GetColumn(1)));
         grid.DataGrouping().SetActive(true);
       }, false},
      {"grouping off", [&] { grid.DataGrouping().SetActive(false); }, true},
      {"the filter off", [&] { ds.SetFiltered(false); }, false},
      {"made tall", [&] { grid.resize(400, 1200); }, true},
      {"made short", [&] { grid.resize(400, 220); }, false},
      {"records deleted at the bottom", [&] { deleteDownTo(5); }, true},
  };
  // Whole rows again after pixels: the bar takes rows' values and showing back.
  for (const bool smooth : {false, true, false}) {
    for (const TScrollBarVisibleModeX mode : {sbAutoShowX, sbAlwaysShowX, sbNeverShowX}) {
      SCOPED_TRACE(std::string(smooth ? "by pixels, " : "whole rows, ") +
                   (mode == sbAutoShowX ? "as needed" : mode == sbAlwaysShowX ? "always" : "never"));
      grid.VertScrollBar().SetSmoothStep(smooth);
      grid.VertScrollBar().SetVisibleMode(mode);
      QApplication::processEvents();
      for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        QApplication::processEvents();
        ASSERT_EQ(everyRowFits(), step.fits);
        const bool shown = mode == sbAlwaysShowX || (mode == sbAutoShowX && !step.fits);
        EXPECT_EQ(bar->isVisible(), shown);
        if (shown) {
          EXPECT_EQ(bar->isEnabled(), !step.fits);
        }
        // Scrolled to the end, the bar still stands as it should.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(bar->isVisible(), shown) << "at the end";
        EXPECT_EQ(LastFullRow(), grid.RowCount() - 1) << "at the end";
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
        // The wheel scrolls also where the bar has no range to show.
        TurnWheelOver(grid.viewport(), -2, 1, grid.viewport()->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(grid.TopRow() > grid.FixedRows() || grid.GetTopRowOffset() > 0, !step.fits) << "the wheel";
        EXPECT_EQ(bar->isVisible(), shown) << "after the wheel";
      }
    }
  }
}

// A grid hidden while its thumb is held lets the thumb go: shown again, the bar follows every
// way the rows move, the wheel over it scrolls and a click in the trough pages.
TEST_F(MemRowsScrollRange, AGridHiddenWhileItsThumbIsHeldLetsItGo) {
  Open(100, 400, 260);
  QScrollBar* bar = grid.verticalScrollBar();
  for (const bool tracking : {true, false}) {
    SCOPED_TRACE(tracking ? "tracking" : "not tracking");
    grid.VertScrollBar().Tracking = tracking;
    ds.First();
    grid.SetTopRow(grid.FixedRows());
    QApplication::processEvents();
    const QRect thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    const QPoint at = thumb.center() + QPoint(0, bar->height() / 8);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    grid.hide();
    QApplication::processEvents();
    QTest::mouseRelease(grid.window(), Qt::LeftButton, {}, QPoint(1, 1));
    grid.show();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1) << "where the drag was let go";
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid.TopRow(), LastPossibleTop());
    EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
    EXPECT_EQ(bar->sliderPosition(), bar->value());
    int top = grid.TopRow();
    TurnWheelOver(bar, 1, 1, bar->rect().center());
    QApplication::processEvents();
    EXPECT_LT(grid.TopRow(), top) << "the wheel over the bar";
    EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
    top = grid.TopRow();
    const QRect above = ScrollBarPart(bar, QStyle::SC_ScrollBarSubPage);
    ASSERT_TRUE(above.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, above.center());
    QApplication::processEvents();
    EXPECT_LT(grid.TopRow(), top) << "a click in the trough";
    EXPECT_EQ(bar->value(), grid.TopRow() - grid.FixedRows() + 1);
    EXPECT_EQ(bar->sliderPosition(), bar->value());
  }
}

TEST_F(MemRowsScrollRange, AGridMadeTallerAtTheBottomMovesItsTopRowBack) {
  Open(30, 400, 220);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_EQ(LastFullRow(), grid.RowCount() - 1);
  const int top = grid.TopRow();
  ASSERT_GT(top, grid.FixedRows());
  grid.resize(400, 400);
  QApplication::processEvents();
  EXPECT_LT(grid.TopRow(), top);
  EXPECT_EQ(grid.TopRow(), LastPossibleTop());
  EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
  EXPECT_EQ(grid.VertScrollBar().Applied().Pos, grid.TopRow() - grid.FixedRows() + 1);
}

// Setting a top row past the end stops at the last possible top row.
TEST_F(MemRowsScrollRange, ATopRowPastTheEndStopsAtTheLastPossibleTop) {
  Open(50);
  grid.SetTopRow(grid.RowCount() - 1);
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), LastPossibleTop());
  EXPECT_EQ(LastFullRow(), grid.RowCount() - 1);
  EXPECT_EQ(grid.verticalScrollBar()->value(), grid.TopRow() - grid.FixedRows() + 1);
}

// Rows taller than the client: page down and page up on the bar still move by a row each time.
TEST_F(MemRowsScrollRange, PagingOverRowsTallerThanTheClientMovesByAtLeastARow) {
  Open(10, 400, 200);
  grid.OnGetRowHeight = [](TCustomDBGridX*, int& height) { height = 400; };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  ASSERT_GT(grid.GetRowHeights(grid.TitleOffset()), grid.ClientSize().height());
  QScrollBar* bar = grid.verticalScrollBar();
  for (int i = 1; i <= 3; ++i) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    EXPECT_EQ(grid.TopRow(), grid.FixedRows() + i) << "page down " << i;
  }
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), grid.FixedRows() + 2);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  QApplication::processEvents();
  EXPECT_EQ(grid.TopRow(), grid.FixedRows() + 1);
}

// A row-height handler that fails on one record: the failure reaches the caller and the table
// still reads its current record afterwards.
TEST_F(MemRowsScrollRange, AFailingRowHeightHandlerLeavesTheCurrentRecordRead) {
  Open(10);
  ds.SetRecNo(5);
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int&) {
    if (ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw std::runtime_error("no height");
  };
  EXPECT_THROW(grid.UpdateRowHeight(2), std::runtime_error);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
  EXPECT_EQ(ds.RecNo(), 5);
  grid.OnGetRowHeight = nullptr;
  grid.UpdateRowHeight(2);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
}

// Fitted rows over a table that empties and fills again: the one empty row becomes the first
// record's row and comes back when the last record goes, each with its record's height.
TEST_F(MemRowsScrollRange, TheEmptyRowBecomesTheFirstRecordsRowAndComesBack) {
  Open(0);
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) {
    height = ds.IsEmpty() ? 20 : 20 + ds.FieldByName(QStringLiteral("ID"))->AsInteger();
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  QApplication::processEvents();
  ASSERT_EQ(grid.RowCount(), grid.TitleOffset() + 1);
  ds.Append();
  ds.FieldByName(QStringLiteral("ID"))->SetValue(7);
  ds.Post();
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 1);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset()), 27);
  ds.Append();
  ds.FieldByName(QStringLiteral("ID"))->SetValue(9);
  ds.Post();
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 2);
  EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset() + 1), 29);
  ds.First();
  ds.Delete();
  ds.Delete();
  QApplication::processEvents();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
}

// A filter that leaves no record: one empty row, current; the filter gone, the current row
// follows the table's current record again.
TEST_F(MemRowsScrollRange, AFilterLeavingNoRecordPutsTheCurrentCellOnTheFirstRow) {
  Open(30);
  ds.SetRecNo(20);
  QApplication::processEvents();
  ASSERT_EQ(grid.Row(), grid.TitleOffset() + 19);
  ds.SetFilter(QStringLiteral("[ID] > 100"));
  ds.SetFiltered(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  EXPECT_EQ(grid.TopRow(), grid.FixedRows());
  ds.SetFiltered(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 30);
  EXPECT_EQ(grid.Row() - grid.TitleOffset() + 1, ds.RecNo());
}

// A top-left handler that raises as each notch of the wheel moves the view of rows, with the
// detail panel open under the current record's row: the error is reported once a notch, and the
// grid ends as one whose handler kept quiet, beside it over the same records: its bar, its view
// and the panel (placed under its row, or hidden once the row left the view) as that grid has them.
TEST(MemRowsRaisingTopLeftHandler, TheViewEndsAsWithAQuietHandler) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
  for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i)});
  MemTableDataSet ds(&data);
  DataSource source(&ds);
  ds.Open();
  ds.SetRecNo(2);
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  RecordingGrid quiet, raising;
  layout->addWidget(&quiet);
  layout->addWidget(&raising);
  window.resize(840, 260);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  for (RecordingGrid* g : {&quiet, &raising}) {
    g->SetDataSource(&source);
    g->RowDetailPanel().SetActive(true);
    g->RowDetailPanel().SetHeight(40);
  }
  ASSERT_TRUE(ShowActive(&window));
  for (RecordingGrid* g : {&quiet, &raising}) ASSERT_TRUE(g->RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  int told = 0;
  raising.OnTopLeftChanged = [&](TCustomDBGridX*) {
    ++told;
    throw std::runtime_error("no view");
  };
  const auto panelPlace = [](RecordingGrid& g) {
    const QWidget* control = g.RowDetailPanel().Control();
    return std::make_pair(control->isVisible(), control->isVisible() ? control->geometry() : QRect());
  };
  // The first notch down keeps the panel's row in view, the later ones take it out.
  for (int notch = 1; notch <= 4; ++notch) {
    SCOPED_TRACE(testing::Message() << "notch " << notch);
    for (RecordingGrid* g : {&quiet, &raising}) {
      SendWheelDelta(g->viewport(), -WheelNotchesX::kNotch, QPointF(g->viewport()->rect().center()));
      QApplication::processEvents();
    }
    ASSERT_NE(quiet.TopRow(), quiet.FixedRows());
    EXPECT_EQ(raising.TopRow(), quiet.TopRow());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("no view")});
    EXPECT_EQ(raising.VertScrollBar().Applied(), quiet.VertScrollBar().Applied());
    EXPECT_EQ(raising.verticalScrollBar()->value(), quiet.verticalScrollBar()->value());
    EXPECT_EQ(panelPlace(raising), panelPlace(quiet));
    EXPECT_EQ(ds.RecNo(), 2);
    told = 0;
    errors.clear();
  }
}

// The view at the last record pulled back, by a layout that gives the rows more room or by the
// last group folded, under a top-left handler that raises: the error is reported once, and the
// grid ends as one whose handler kept quiet, beside it over the same records. With footer rows
// the counts change around them, otherwise at the end.
TEST(MemRowsRaisingTopLeftHandler, AViewPulledBackEndsAsWithAQuietHandler) {
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> ways = {
      {"titles off", [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgTitles); }},
      {"a smaller font",
       [](RecordingGrid& g) {
         QFont smaller = g.font();
         smaller.setPointSizeF(smaller.pointSizeF() / 2);
         g.setFont(smaller);
       }},
      {"the last group folded by Left", [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Left); }},
  };
  for (const int footers : {0, 1}) {
    for (const auto& [name, act] : ways) {
      SCOPED_TRACE(testing::Message() << name << ", footer rows " << footers);
      // Forty records in group a, five in group b: b's group row shows with the last rows.
      TMemTableDataX data;
      memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
      for (int i = 1; i <= 45; ++i) memtable_test::AddRow(data, {i, QString(QChar(i <= 40 ? u'a' : u'b'))});
      MemTableDataSet ds(&data);
      DataSource source(&ds);
      ds.Open();
      QWidget window;
      auto* layout = new QHBoxLayout(&window);
      RecordingGrid quiet, raising;
      layout->addWidget(&quiet);
      layout->addWidget(&raising);
      window.resize(840, 260);
      for (RecordingGrid* g : {&quiet, &raising}) {
        g->SetDataSource(&source);
        g->SetFooterRowCount(footers);
      }
      ASSERT_TRUE(ShowActive(&window));
      for (RecordingGrid* g : {&quiet, &raising}) {
        TDBGridXDataGroupsX& grouping = g->DataGrouping();
        grouping.SetDefaultStateExpanded(true);
        grouping.AddGroupLevel(grouping.GroupColumnOf(g->GetColumn(1)));
        grouping.SetActive(true);
        QApplication::processEvents();
        ASSERT_TRUE(g->GroupRowsShown());
      }
      // Both views follow the record to the end.
      ds.Last();
      QApplication::processEvents();
      for (RecordingGrid* g : {&quiet, &raising}) ASSERT_GT(g->TopRow(), g->FixedRows());
      // Group b's row, in view, in both grids: the dataset stays on b's first record.
      for (RecordingGrid* g : {&quiet, &raising}) {
        g->SetCurrentNode(g->DataGrouping().GroupDataTree().GetFlatVisibleItem(41), true);
        QApplication::processEvents();
      }
      for (RecordingGrid* g : {&quiet, &raising}) ASSERT_EQ(g->CurrentDataNode()->NodeType, gntGroup);
      ASSERT_EQ(raising.TopRow(), quiet.TopRow());
      const int top = quiet.TopRow();
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
      raising.OnTopLeftChanged = [](TCustomDBGridX*) { throw std::runtime_error("no view"); };
      for (RecordingGrid* g : {&quiet, &raising}) {
        g->setFocus();
        // A change by code hears the error itself, a key's is reported.
        try {
          act(*g);
        } catch (const std::exception& e) {
          errors << QString::fromUtf8(e.what());
        }
        QApplication::processEvents();
      }
      ASSERT_LT(quiet.TopRow(), top);
      // A new font lays the grid out twice, the titles' and the columns' fonts following it: each
      // layout that moved the view reports.
      ASSERT_FALSE(errors.isEmpty());
      EXPECT_EQ(errors.count(QStringLiteral("no view")), errors.size());
      if (std::string(name) != "a smaller font") {
        EXPECT_EQ(errors.size(), 1);
      }
      EXPECT_EQ(raising.RowCount(), quiet.RowCount());
      EXPECT_EQ(raising.TopRow(), quiet.TopRow());
      EXPECT_EQ(raising.Row(), quiet.Row());
      EXPECT_EQ(raising.CurrentDataNode()->KeyValue.ToString(), QStringLiteral("b"));
      EXPECT_EQ(raising.verticalScrollBar()->maximum(), quiet.verticalScrollBar()->maximum());
      EXPECT_EQ(raising.verticalScrollBar()->value(), quiet.verticalScrollBar()->value());
      EXPECT_EQ(raising.VertScrollBar().Applied(), quiet.VertScrollBar().Applied());
      // Every row painted stands for a row of the groups.
      EXPECT_FALSE(raising.grab().isNull());
    }
  }
}

// Another grid moves the records of rows over an in-memory table, grouped or not: Down steps the
// record, Ctrl+End jumps to the last one (a change of the data). The rows of a grid whose top-left
// handler raises follow the record as those of a grid whose handler keeps quiet, and so do its view
// and its bar; the error is reported once a key.
TEST(MemRowsRaisingTopLeftHandler, AMoveByAnotherGridEndsAsWithAQuietHandler) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Page Down", Qt::Key_PageDown, {}}, {"Ctrl+End", Qt::Key_End, Qt::ControlModifier}};
  for (const bool grouped : {false, true}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(key.name) + (grouped ? ", grouped" : ", not grouped"));
      TMemTableDataX data;
      memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
      for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
      MemTableDataSet ds(&data);
      DataSource source(&ds);
      ds.Open();
      QWidget window;
      auto* layout = new QHBoxLayout(&window);
      // The raising grid is told last of the three.
      RecordingGrid raising, quiet, other;
      for (RecordingGrid* g : {&raising, &quiet, &other}) {
        layout->addWidget(g);
        g->SetDataSource(&source);
      }
      window.resize(1200, 260);
      ASSERT_TRUE(ShowActive(&window));
      if (grouped) {
        for (RecordingGrid* g : {&raising, &quiet}) {
          TDBGridXDataGroupsX& grouping = g->DataGrouping();
          grouping.SetDefaultStateExpanded(true);
          grouping.AddGroupLevel(grouping.GroupColumnOf(g->GetColumn(1)));
          grouping.SetActive(true);
          QApplication::processEvents();
          ASSERT_TRUE(g->GroupRowsShown());
        }
      }
      other.setFocus();
      QApplication::processEvents();
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
      raising.OnTopLeftChanged = [](TCustomDBGridX*) { throw std::runtime_error("no view"); };
      int quietTold = 0;
      quiet.OnTopLeftChanged = [&](TCustomDBGridX*) { ++quietTold; };
      for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press);
        quietTold = 0;
        QTest::keyClick(&other, key.key, key.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(errors.size(), std::min(quietTold, 1));
        EXPECT_EQ(raising.TopRow(), quiet.TopRow());
        EXPECT_EQ(raising.Row(), quiet.Row());
        EXPECT_EQ(raising.verticalScrollBar()->value(), quiet.verticalScrollBar()->value());
        EXPECT_EQ(raising.VertScrollBar().Applied(), quiet.VertScrollBar().Applied());
        errors.clear();
      }
      EXPECT_NE(quiet.TopRow(), quiet.FixedRows());
    }
  }
}

// The view scrolled to the last columns pulled back by a column deleted, under a top-left handler
// that raises: the columns are laid out as those of a grid whose handler kept quiet, beside it over
// the same records, whether the current cell stays or is taken inside the columns left.
TEST(MemRowsRaisingTopLeftHandler, AViewPulledBackByADeletedColumnEndsAsWithAQuietHandler) {
  const struct {
    const char* name;
    bool currentOnLast;
    bool lastDeleted;
  } cases[] = {{"the first column, current cell kept", false, false},
               {"the last column, current cell kept", false, true},
               {"the last column, current cell on it", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemTableDataX data;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"A", mfcString, ftWideString, 20},
                                    {"B", mfcString, ftWideString, 20}, {"C", mfcString, ftWideString, 20},
                                    {"D", mfcString, ftWideString, 20}, {"E", mfcString, ftWideString, 20},
                                    {"F", mfcString, ftWideString, 20}, {"G", mfcString, ftWideString, 20}});
    for (int i = 1; i <= 5; ++i) {
      std::vector<Variant> row{i};
      for (const char letter : QByteArrayLiteral("abcdefg")) row.emplace_back(QString(QChar(letter)));
      memtable_test::AddRow(data, row);
    }
    MemTableDataSet ds(&data);
    DataSource source(&ds);
    ds.Open();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    RecordingGrid quiet, raising;
    layout->addWidget(&quiet);
    layout->addWidget(&raising);
    window.resize(700, 260);
    for (RecordingGrid* g : {&quiet, &raising}) {
      g->SetDataSource(&source);
      // Columns of the grid's own, with widths of their own, so a width left on the wrong column
      // shows.
      int width = 90;
      for (const char* name : {"ID", "A", "B", "C", "D", "E", "F", "G"}) {
        TColumnX* column = g->DBColumns().AddColumn();
        column->SetFieldName(QString::fromLatin1(name));
        column->SetWidth(width += 7);
      }
    }
    ASSERT_TRUE(ShowActive(&window));
    for (RecordingGrid* g : {&quiet, &raising}) {
      g->setFocus();
      if (c.currentOnLast) g->SetSelectedIndex(g->Columns().Count() - 1);
      g->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      QApplication::processEvents();
      ASSERT_GT(g->LeftCol(), g->FixedCols() + 2);
    }
    ASSERT_EQ(raising.LeftCol(), quiet.LeftCol());
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    raising.OnTopLeftChanged = [](TCustomDBGridX*) { throw std::runtime_error("no view"); };
    const int leftBefore = quiet.LeftCol();
    for (RecordingGrid* g : {&quiet, &raising}) {
      try {
        g->Columns().Delete(c.lastDeleted ? g->Columns().Count() - 1 : 0);
      } catch (const std::exception& e) {
        errors << QString::fromUtf8(e.what());
      }
      QApplication::processEvents();
    }
    ASSERT_LT(quiet.LeftCol(), leftBefore);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.count(QStringLiteral("no view")), errors.size());
    ASSERT_EQ(raising.Columns().Count(), quiet.Columns().Count());
    EXPECT_EQ(raising.ColCount(), quiet.ColCount());
    EXPECT_EQ(raising.LeftCol(), quiet.LeftCol());
    EXPECT_EQ(raising.Col(), quiet.Col());
    EXPECT_EQ(raising.HorzScrollExtent(), quiet.HorzScrollExtent());
    for (int col = 0; col < quiet.ColCount(); ++col) EXPECT_EQ(raising.GetColWidths(col), quiet.GetColWidths(col)) << col;
    EXPECT_EQ(raising.horizontalScrollBar()->maximum(), quiet.horizontalScrollBar()->maximum());
    EXPECT_EQ(raising.horizontalScrollBar()->value(), quiet.horizontalScrollBar()->value());
    EXPECT_FALSE(raising.grab().isNull());
  }
}

}  // namespace
}  // namespace velmora::grid
