// The data grid's vertical bar over a real SQLite query: the record number in the record count,
// the five-position thumb of a dataset that cannot number its records, the visible modes, an
// outside bar that serves one grid only, and the thumb dragged with the mouse.
#include "tests/grid/data/tools/tools_fixture.h"

#include "grid/data/tools/db_grid_scroll_bar.h"

#include "grid/base/tools/value_helpers.h"

#include <QScrollBar>
#include <QStyleOptionSlider>

namespace velmora::grid {
namespace {

int DataRows(RecordingGrid& grid) { return grid.RowCount() - grid.TitleOffset(); }

// Sizes the grid so that exactly rows whole data rows fit.
void FitRows(RecordingGrid& grid, int rows) {
  for (int h = 60; h < 800 && DataRows(grid) != rows; h += 2) {
    grid.resize(grid.width(), h);
    QApplication::processEvents();
  }
  ASSERT_EQ(DataRows(grid), rows);
}

QRect ThumbRect(QScrollBar* bar) {
  QStyleOptionSlider opt = SliderOption(bar);
  opt.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

TEST(DataGridScrollBar, TheBarShowsTheRecordNumberInTheRecordCount) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 220);
  d.items.Open();
  FitRows(grid, 10);
  TVertDBGridXScrollBar& vert = grid.VertScrollBar();
  EXPECT_EQ(vert.Applied(), (TVertScrollParamsX{1, 1, 109, 10}));
  QScrollBar* bar = grid.verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->pageStep(), 10);
  d.items.SetRecNo(37);
  EXPECT_EQ(vert.Applied().Pos, 37);
  EXPECT_EQ(bar->value(), 37);
  d.items.Last();
  EXPECT_EQ(bar->value(), 100);
  // Nothing written while nothing changed.
  const int writes = vert.WriteCount();
  grid.UpdateScrollBar();
  grid.UpdateScrollBar();
  EXPECT_EQ(vert.WriteCount(), writes);
  // While inserting the thumb stays where it was.
  d.items.SetRecNo(5);
  d.items.Insert();
  EXPECT_EQ(vert.Applied().Pos, 5);
  d.items.Cancel();
  // A closed dataset leaves nothing to scroll.
  d.items.Close();
  EXPECT_EQ(vert.Applied(), (TVertScrollParamsX{0, 0, 1, 2}));
  EXPECT_FALSE(bar->isVisible());
}

TEST(DataGridScrollBar, AnUnnumberedDatasetShowsTopMiddleOrBottom) {
  GridDb d(30);
  UnsequencedQuery query(d.db.Main());
  query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  DataSource source(&query);
  RecordingGrid grid;
  ShowGrid(grid, source);
  query.Open();
  const auto pos = [&] { return grid.VertScrollBar().Applied().Pos; };
  EXPECT_EQ(grid.VertScrollBar().Applied(), (TVertScrollParamsX{0, 0, 4, 0}));
  query.Next();
  EXPECT_EQ(pos(), 2);
  query.Last();
  EXPECT_EQ(pos(), 4);
  query.Prior();
  EXPECT_EQ(pos(), 2);
  query.First();
  EXPECT_EQ(pos(), 0);
  // Page down on the bar moves a page of records; the bottom end goes to the last one.
  QScrollBar* bar = grid.verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->AsInteger(), 1 + DataRows(grid));
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_TRUE(query.Eof());
  EXPECT_EQ(pos(), 4);
}

// Thirty records of a query that cannot number them, numbered by the grid's sum list.
class VirtualRecordsBar : public ::testing::Test {
 protected:
  VirtualRecordsBar() {
    query.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
    ShowGrid(grid, source);
    grid.SumList().SetVirtualRecords(true);
    grid.SumList().SetActive(true);
    query.Open();
  }

  GridDb d{30};
  UnsequencedQuery query{d.db.Main()};
  DataSource source{&query};
  RecordingGrid grid;
  QScrollBar* bar = grid.verticalScrollBar();
};

// The bar follows the list's count when a changed filter makes it count again.
TEST_F(VirtualRecordsBar, TheBarTakesTheCountAfterAFilterChange) {
  EXPECT_EQ(bar->maximum(), 30);
  query.SetFilter(QStringLiteral("[ID] <= 12"));
  query.SetFiltered(true);
  query.Next();
  EXPECT_EQ(grid.SumList().GetRecordCount(), 12);
  EXPECT_EQ(bar->maximum(), 12);
  EXPECT_EQ(bar->value(), 2);
}

// A record posted at the end is numbered by the sum list after the grid has heard of the post:
// the list's change sets the bar again, so the thumb stands on the new last record.
TEST_F(VirtualRecordsBar, TheThumbStandsOnARecordJustPosted) {
  query.Last();
  ASSERT_EQ(bar->value(), 30);
  query.Append();
  query.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("item 31"));
  query.Post();
  EXPECT_EQ(grid.SumList().GetRecordCount(), 31);
  EXPECT_EQ(grid.SumList().GetRecNo(), 31);
  EXPECT_EQ(bar->maximum(), 31);
  EXPECT_EQ(bar->value(), 31);
}

TEST(DataGridScrollBar, VisibleModes) {
  // Fewer records than rows, one or several: nothing to scroll, so the bar is hidden when
  // shown as needed and disabled when always shown; a key still moves the record.
  for (const int records : {1, 3, 9}) {
    SCOPED_TRACE(records);
    GridDb d(records);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 400, 260);
    d.items.Open();
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_FALSE(bar->isVisible());
    grid.VertScrollBar().SetVisibleMode(sbAlwaysShowX);
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->isEnabled());
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(d.items.RecNo(), records);
    EXPECT_FALSE(bar->isEnabled());
  }
  GridDb more(100);
  RecordingGrid big;
  ShowGrid(big, more.source);
  more.items.Open();
  EXPECT_TRUE(big.verticalScrollBar()->isVisible());
  big.VertScrollBar().SetVisibleMode(sbNeverShowX);
  QApplication::processEvents();
  EXPECT_FALSE(big.verticalScrollBar()->isVisible());
  EXPECT_FALSE(big.VertScrollBar().Visible());
  // Visible False reads back as never shown; True as shown when needed.
  big.VertScrollBar().SetVisible(true);
  EXPECT_EQ(big.VertScrollBar().VisibleMode(), sbAutoShowX);
  big.VertScrollBar().SetVisible(false);
  EXPECT_EQ(big.VertScrollBar().VisibleMode(), sbNeverShowX);
}

// Scrolling by pixels belongs to the in-memory mode; over a query the bar still follows the
// records, and its actions move them.
TEST(DataGridScrollBar, SmoothStepOverAQueryKeepsTheRecordBar) {
  GridDb d(100);
  RecordingGrid grid;
  grid.VertScrollBar().SetSmoothStep(true);
  ShowGrid(grid, d.source, 400, 220);
  d.items.Open();
  FitRows(grid, 10);
  EXPECT_EQ(grid.VertScrollBar().Applied(), (TVertScrollParamsX{1, 1, 109, 10}));
  QScrollBar* bar = grid.verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 100);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(d.items.RecNo(), 11);
  EXPECT_EQ(bar->value(), 11);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 100);
  // The wheel moves one record, not pixels.
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  QWheelEvent wheel(QPointF(50, 80), grid.viewport()->mapToGlobal(QPointF(50, 80)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &wheel);
  EXPECT_EQ(d.items.RecNo(), 2);
  EXPECT_EQ(bar->value(), 2);
}

// The horizontal bar: SmoothStep (on by default) scrolls by pixels, off by whole columns, with
// or without row select; hidden, the grid shows no bar.
TEST(DataGridScrollBar, TheHorizontalSmoothStepChoosesPixelsOrColumns) {
  GridDb d(5);
  d.items.Open();
  const struct {
    bool smooth, rowSelect;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "smooth " << c.smooth << " row select " << c.rowSelect);
    RecordingGrid grid;
    ShowGrid(grid, d.source, 240, 200);
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
    if (c.rowSelect) grid.SetOptions(grid.Options() | dgRowSelect);
    EXPECT_TRUE(grid.HorzScrollBar().SmoothStep());
    if (!c.smooth) grid.HorzScrollBar().SetSmoothStep(false);
    QApplication::processEvents();
    QScrollBar* bar = grid.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int firstLeft = grid.CellRect(grid.FixedCols(), grid.Row()).left();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    if (c.smooth) {
      // Still the first column, moved left by fewer pixels than its width.
      EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
      EXPECT_GT(grid.GetLeftColOffset(), 0);
      EXPECT_LT(grid.GetLeftColOffset(), 150);
    } else {
      EXPECT_EQ(grid.LeftCol(), grid.FixedCols() + 1);
      EXPECT_EQ(grid.GetLeftColOffset(), 0);
      EXPECT_EQ(grid.CellRect(grid.LeftCol(), grid.Row()).left(), firstLeft);
    }
  }
}

TEST(DataGridScrollBar, AHiddenHorizontalBarIsNotShown) {
  GridDb d(5);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 240, 200);
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  QApplication::processEvents();
  ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
  const int rowsWithBar = grid.GetVisibleRowCount();
  grid.HorzScrollBar().SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  EXPECT_FALSE(grid.HorzScrollBar().Visible());
  // The rows take the bar's room, and the grid's pixels there are rows, not a bar.
  EXPECT_GE(grid.GetVisibleRowCount(), rowsWithBar);
  grid.HorzScrollBar().SetVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
}

// A grid shown over a closed dataset gets its bar when the dataset opens with columns that do
// not fit.
TEST(DataGridScrollBar, TheHorizontalBarAppearsWhenTheDatasetOpensLater) {
  GridDb d(5);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 160, 200);
  ASSERT_FALSE(grid.horizontalScrollBar()->isVisible());
  d.items.Open();
  QApplication::processEvents();
  int total = 0;
  for (int i = 0; i < grid.Columns().Count(); ++i) total += grid.GetColumn(i)->GetWidth();
  ASSERT_GT(total, grid.ClientSize().width());
  EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
  EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

TEST(DataGridScrollBar, AnOutsideBarServesOneGridAndMovesItsRecords) {
  GridDb d(50);
  RecordingGrid grid, other;
  ShowGrid(grid, d.source);
  ShowGrid(other, d.source);
  d.items.Open();
  QScrollBar outside(Qt::Vertical);
  outside.setObjectName(QStringLiteral("ListBar"));
  outside.resize(16, 200);
  outside.show();
  grid.VertScrollBar().SetExtScrollBar(&outside);
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  EXPECT_EQ(outside.minimum(), 1);
  EXPECT_EQ(outside.maximum(), 50);
  EXPECT_TRUE(outside.isEnabled());
  try {
    other.VertScrollBar().SetExtScrollBar(&outside);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Possible ListBar already attached to the other control."));
  }
  EXPECT_EQ(other.VertScrollBar().ExtScrollBar(), nullptr);
  // The same grid may set it again; once released another grid may take it.
  grid.VertScrollBar().SetExtScrollBar(&outside);
  // The arrows move to the record just beyond the last or first visible one: the rows scroll by one.
  const int rows = grid.RowCount() - grid.TitleOffset();
  ASSERT_GT(rows, 2);
  outside.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(d.items.RecNo(), rows + 1);
  EXPECT_EQ(outside.value(), rows + 1);
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 2);
  outside.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(d.items.RecNo(), 1);
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 1);
  grid.VertScrollBar().SetExtScrollBar(nullptr);
  other.VertScrollBar().SetExtScrollBar(&outside);
  EXPECT_EQ(other.VertScrollBar().ExtScrollBar(), &outside);
}

TEST(DataGridScrollBar, DraggingTheThumbMovesToThatRecord) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 260);
  d.items.Open();
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect thumb = ThumbRect(bar);
  ASSERT_TRUE(thumb.isValid());
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  const QPoint to = thumb.center() + QPoint(0, bar->height() / 2);
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  // Tracking: the record follows the thumb while it is held.
  const int held = d.items.RecNo();
  EXPECT_GT(held, 30);
  EXPECT_EQ(held, bar->sliderPosition());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
  EXPECT_EQ(d.items.RecNo(), held);
  EXPECT_EQ(bar->value(), held);
  // Without tracking the record waits for the release.
  grid.VertScrollBar().Tracking = false;
  d.items.First();
  const QRect top = ThumbRect(bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, top.center());
  const QPoint down = top.center() + QPoint(0, bar->height() / 3);
  QMouseEvent drag(QEvent::MouseMove, down, bar->mapToGlobal(down), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &drag);
  EXPECT_EQ(d.items.RecNo(), 1);
  const int target = bar->sliderPosition();
  QTest::mouseRelease(bar, Qt::LeftButton, {}, down);
  EXPECT_EQ(d.items.RecNo(), target);
}

// A thumb dragged with tracking in several steps, as a hand moves it: the record follows every
// step, the release lets the thumb go, and the bar serves the next press at once.
TEST(DataGridScrollBar, ATrackedThumbFollowsEveryStepAndIsLetGo) {
  GridDb d(100);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 400, 260);
  d.items.Open();
  QScrollBar* bar = grid.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect thumb = ThumbRect(bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  int last = d.items.RecNo();
  QPoint at = thumb.center();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    at += QPoint(0, bar->height() / 8);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_GT(d.items.RecNo(), last);
    EXPECT_EQ(d.items.RecNo(), bar->sliderPosition());
    last = d.items.RecNo();
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  EXPECT_FALSE(bar->isSliderDown());
  EXPECT_EQ(d.items.RecNo(), last);
  EXPECT_EQ(bar->value(), last);
  // A click in the trough above the thumb is a page up, not a drag going on.
  const QRect above = ScrollBarPart(bar, QStyle::SC_ScrollBarSubPage);
  ASSERT_TRUE(above.isValid());
  QTest::mouseClick(bar, Qt::LeftButton, {}, above.center());
  EXPECT_LT(d.items.RecNo(), last);
  EXPECT_EQ(bar->value(), d.items.RecNo());
}

// After tracking, the position message of the release is ignored once: an outside bar dragged to
// the top scrolls the dataset once while the thumb moves and not again when it is let go.
TEST(DataGridScrollBar, ReleasingATrackedThumbLeavesTheRecordWhereTrackingPutIt) {
  OutsideBarGrid bench(100);
  auto& [d, grid, outside] = bench;
  d.items.SetRecNo(50);
  ASSERT_EQ(outside.value(), 50);
  int scrolls = 0;
  const Subscription counted = d.items.AfterScroll.Subscribe([&](DataSet&) { ++scrolls; });
  QScrollBar* bar = &outside;
  const QRect thumb = ThumbRect(bar);
  QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
  const QPoint to = thumb.center() - QPoint(0, bar->height());
  QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  EXPECT_EQ(d.items.RecNo(), 1);
  EXPECT_EQ(scrolls, 1);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
  EXPECT_EQ(d.items.RecNo(), 1);
  EXPECT_EQ(scrolls, 1);
  // The next thumb message is a new one and is carried out.
  outside.setSliderPosition(40);
  EXPECT_EQ(d.items.RecNo(), 40);
}

}  // namespace
}  // namespace velmora::grid
