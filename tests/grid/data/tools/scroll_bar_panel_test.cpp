// Panel mode over a real SQLite query, worked with the mouse: the panels take the grid's bars'
// places in its right and bottom out-boundary areas, their bars move the dataset and the
// columns, the navigator strip sits in the horizontal panel with the search panel beside it,
// the corner grip sizes only a resizable window from its corner, and an outside horizontal
// bar follows the columns. With VELMORA_SCREENSHOTS set the panel mode's picture is saved.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/size_grip_panel.h"

#include "grid/base/grid/grid_support.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace velmora::grid {
namespace {

int Extent(const QWidget& w) { return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w); }

TSizeGripPanelX* Grip(const TCustomDBGridX& grid) {
  return grid.findChild<TSizeGripPanelX*>(QStringLiteral("CornerScrollBarPanelControl"), Qt::FindDirectChildrenOnly);
}

// A drag by the given distance in screen pixels, as the mouse makes it.
void Drag(QWidget* w, QPoint from, QPoint by) {
  const QPoint global = w->mapToGlobal(from);
  QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  const QPoint local = w->mapFromGlobal(global + by);
  QMouseEvent move(QEvent::MouseMove, local, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global + by, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

class PanelModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowGrid(grid, d.source, 520, 260);
    d.items.Open();
    QApplication::processEvents();
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  TDBGridXScrollBarPanelControl* Horz() { return HorzPanelControl(grid); }
  TDBGridXScrollBarPanelControl* Vert() { return VertPanelControl(grid); }

  GridDb d{100};
  RecordingGrid grid;
};

TEST_F(PanelModeTest, ThePanelsTakeTheBarsPlacesAndMoveTheData) {
  EXPECT_FALSE(Horz()->isVisible());
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  EXPECT_TRUE(grid.IsExtScrollBarUsed());
  ASSERT_TRUE(Horz()->isVisible());
  ASSERT_TRUE(Vert()->isVisible());
  EXPECT_TRUE(Grip(grid)->isVisible());
  EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  // Right and bottom out-boundary areas of scroll-bar size hold them.
  const int extent = Extent(grid);
  EXPECT_EQ(grid.OutBoundaryData().RightIndent(), extent);
  EXPECT_EQ(grid.OutBoundaryData().BottomIndent(), extent);
  const QRect client = grid.viewport()->geometry();
  EXPECT_EQ(Horz()->geometry(), QRect(client.left(), client.bottom() + 1 - extent, client.width() - extent, extent));
  EXPECT_EQ(Vert()->geometry(), QRect(client.right() + 1 - extent, client.top(), extent, client.height() - extent));
  EXPECT_EQ(Grip(grid)->geometry().topLeft(), QPoint(Vert()->x(), Horz()->y()));
  // The data rows end above the bottom panel.
  const int lastRow = grid.RowCount() - 1;
  EXPECT_LE(grid.CellRect(1, lastRow).bottom(), client.height() - extent);

  // The vertical panel's bar shows the record number: 100 records, the page of visible rows.
  const int rows = grid.RowCount() - grid.TitleOffset();
  EXPECT_EQ(Vert()->Min(), 1);
  EXPECT_EQ(Vert()->Page(), rows);
  EXPECT_EQ(Vert()->Max(), 100 + rows - 1);
  EXPECT_EQ(Vert()->Pos(), 1);
  // A click on its lower arrow brings in the record under the last visible one; a click under
  // the thumb moves a page.
  QScrollBar* bar = Vert()->ScrollBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
  EXPECT_EQ(Id(), rows + 1);
  EXPECT_EQ(Vert()->Pos(), rows + 1);
  EXPECT_EQ(bar->value(), rows + 1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - extent - 4));
  EXPECT_EQ(Id(), 1 + 2 * rows);

  // The navigator strip sits in front of the horizontal bar, leaving room for its arrows.
  TDBGridXNavigatorPanel* nav = Horz()->Navigator();
  ASSERT_TRUE(nav->isVisible());
  EXPECT_LE(nav->width(), Horz()->width() - 2 * extent);
  EXPECT_EQ(Horz()->ScrollBar()->geometry().left(), nav->width());
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbLastX).center());
  EXPECT_EQ(Id(), 100);
  EXPECT_EQ(Vert()->Pos(), 100);
  EXPECT_EQ(nav->RecordsInfoText(), QStringLiteral("100"));
  // A record selection shows in the count at once.
  grid.SelectedRows().SetCurrentRowSelected(true);
  EXPECT_EQ(nav->RecordsInfoText(), QStringLiteral("100 (1)"));
  // The buttons and items set on the panel are the strip's.
  grid.HorzScrollBar().ExtraPanel().SetNavigatorButtons(1u << nbFirstX);
  EXPECT_EQ(nav->VisibleButtons(), TNavButtonSetX(1u << nbFirstX));
  EXPECT_FALSE(nav->ButtonVisible(nbLastX));

  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty()) {
    grid.HorzScrollBar().ExtraPanel().SetNavigatorButtons(kAllNavButtons);
    QApplication::processEvents();
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/grid-panel-mode.png"));
  }

  // Panel mode off: the panels go, the grid's own vertical bar comes back.
  grid.HorzScrollBar().ExtraPanel().SetVisible(false);
  QApplication::processEvents();
  EXPECT_FALSE(Horz()->isVisible());
  EXPECT_FALSE(Vert()->isVisible());
  EXPECT_FALSE(Grip(grid)->isVisible());
  EXPECT_EQ(grid.OutBoundaryData().RightIndent(), 0);
  EXPECT_EQ(grid.OutBoundaryData().BottomIndent(), 0);
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  EXPECT_EQ(grid.verticalScrollBar()->value(), 100);
}

// A bar is enabled only while it can move: a page as large as the whole range disables it.
// The panels change sides with the layout direction, and come back.
TEST_F(PanelModeTest, ThePanelsFollowTheLayoutDirection) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  ASSERT_TRUE(Vert()->isVisible());
  const int extent = Extent(grid);
  for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    const QRect client = grid.viewport()->geometry();
    const int left = direction == Qt::RightToLeft ? client.left() : client.right() + 1 - extent;
    EXPECT_EQ(Vert()->geometry().left(), left);
    // The bottom panel beside it, up to the other edge.
    EXPECT_EQ(Horz()->width(), client.width() - extent);
    EXPECT_EQ(Horz()->geometry().left(), direction == Qt::RightToLeft ? client.left() + extent : client.left());
  }
}

TEST_F(PanelModeTest, APageAsLargeAsTheRangeDisablesThePanelsBar) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXScrollBarPanelControl* panel = Vert();
  ASSERT_NE(panel, nullptr);
  const struct {
    int pos, min, page, max;
    bool enabled;
  } cases[] = {
      {0, 0, 10, 9, false},   // the page is the whole range
      {0, 0, 11, 9, false},   // larger than it
      {0, 0, 9, 9, true},     // one position left to move to
      {0, 0, 0, 9, true},
      {3, 3, 1, 3, false},    // no range
      {0, 1, 10, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << " " << c.min << " " << c.page << " " << c.max);
    panel->SetParams(c.pos, c.min, c.page, c.max);
    EXPECT_EQ(panel->ScrollBar()->isEnabled(), c.enabled);
  }
}

TEST_F(PanelModeTest, NeverShowingTheVerticalBarLeavesNoRightPanel) {
  grid.VertScrollBar().SetVisibleMode(sbNeverShowX);
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.OutBoundaryData().RightIndent(), 0);
  EXPECT_FALSE(Vert()->isVisible());
  EXPECT_FALSE(Grip(grid)->isVisible());
  EXPECT_TRUE(Horz()->isVisible());
  EXPECT_EQ(Horz()->width(), grid.viewport()->width());
}

TEST_F(PanelModeTest, TheHorizontalPanelBarScrollsTheColumns) {
  grid.resize(200, 260);
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
  QApplication::processEvents();
  QScrollBar* bar = Horz()->ScrollBar();
  ASSERT_TRUE(bar->isEnabled());
  // By pixels, as the grid's own bar: a click on the right arrow moves the columns left.
  const int second = grid.FixedCols() + 1;
  const int before = grid.CellRect(second, grid.TitleOffset()).left();
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
  EXPECT_LT(grid.CellRect(second, grid.TitleOffset()).left(), before);
  TCustomGridX::ScrollInfoX info;
  grid.GetScrollBarInfo(SB_HORZ, info);
  EXPECT_GT(info.Pos, 0);
  EXPECT_EQ(bar->value(), info.Pos);
}

// Clicking the right arrow to the end leaves the view full: the last column ends at the data
// area's right edge with the column before it still in sight, as with the grid's own bar.
TEST_F(PanelModeTest, TheHorizontalPanelBarEndsWithTheViewFull) {
  for (const int width : {200, 450}) {
    SCOPED_TRACE(width);
    grid.HorzScrollBar().ExtraPanel().SetVisible(true);
    grid.HorzScrollBar().ExtraPanel().SetVisibleItems(0);
    grid.resize(width, 260);
    QApplication::processEvents();
    QScrollBar* bar = Horz()->ScrollBar();
    ASSERT_TRUE(bar->isEnabled());
    for (int clicks = 0; clicks < 1000 && bar->value() < bar->maximum(); ++clicks)
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(bar->value(), bar->maximum());
    const int lastCol = grid.ColCount() - 1;
    // The last column whole, ending where the vertical panel begins (a cell rectangle is cut at
    // the data area's edge, so its full width is checked too).
    const QRect last = grid.CellRect(lastCol, grid.TitleOffset());
    const int dataRight = Horz()->geometry().right() + 1 - grid.viewport()->geometry().left();
    EXPECT_EQ(last.left() + last.width(), dataRight);
    EXPECT_EQ(last.width(), grid.GetColumn(grid.Columns().Count() - 1)->GetDisplayWidth());
    EXPECT_FALSE(grid.CellRect(lastCol - 1, grid.TitleOffset()).isEmpty());
    // And back to the start with the left arrow.
    for (int clicks = 0; clicks < 1000 && bar->value() > bar->minimum(); ++clicks)
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
    EXPECT_EQ(grid.LeftCol(), grid.FixedCols());
  }
}

TEST_F(PanelModeTest, TheSearchPanelMovesIntoTheStripAndBack) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  TDBGridSearchPanelX& search = grid.SearchPanel();
  search.SetLocation(splHorzScrollBarExtraPanelX);
  search.SetEnabled(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = Horz()->Navigator();
  EXPECT_EQ(search.Control()->parentWidget(), nav);
  EXPECT_TRUE(search.Control()->isVisible());
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), 0);
  EXPECT_EQ(search.Control()->width(), 100 + 4 * nav->height());
  EXPECT_GE(search.Control()->x(), nav->ButtonRect(nbRefreshX).right());
  // Typing there finds as in the panel above the titles.
  QTest::mouseClick(search.Control()->FindEdit()->Body(), Qt::LeftButton);
  QTest::keyClicks(search.Control()->FindEdit()->Body(), QStringLiteral("item 42"));
  EXPECT_EQ(Id(), 42);

  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/grid-panel-search.png"));

  search.SetLocation(splGridTopX);
  QApplication::processEvents();
  EXPECT_EQ(search.Control()->parentWidget(), &grid);
  EXPECT_TRUE(search.Control()->isVisible());
  EXPECT_EQ(grid.OutBoundaryData().TopIndent(), search.Control()->height());
  EXPECT_EQ(search.Control()->geometry().right(), grid.viewport()->geometry().right() - grid.OutBoundaryData().RightIndent());
}

// The records box is the count in the grid's font one point smaller, and never narrower than
// the grid's indicator column: it follows that column when the column widens, narrows or goes,
// and the smaller font also when the grid's font is given in pixels.
TEST_F(PanelModeTest, TheRecordsBoxFollowsTheIndicatorColumnAndTheGridsFont) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = Horz()->Navigator();
  ASSERT_EQ(nav->RecordsInfoText(), QStringLiteral("100"));
  const auto textWidth = [&](const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(QStringLiteral(" 100 "));
  };
  const auto expected = [&] {
    QFont small = grid.font();
    if (small.pixelSize() > 0) small.setPixelSize(small.pixelSize() - 1);
    else small.setPointSizeF(small.pointSizeF() - 1);
    const int text = textWidth(small);
    return grid.HasIndicatorColumn() ? std::max(text, grid.IndicatorWidth()) : text;
  };
  // Check boxes in the indicator make it wider than the count.
  grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX);
  QApplication::processEvents();
  ASSERT_GT(grid.IndicatorWidth(), textWidth(grid.font()));
  EXPECT_EQ(nav->RecordsInfoRect().width(), grid.IndicatorWidth());
  EXPECT_EQ(nav->ButtonRect(nbFirstX).left(), grid.IndicatorWidth() + nav->GetSeparatorWidth());
  grid.SetIndicatorOptions(grid.IndicatorOptions() & ~gioShowRowselCheckboxesX);
  QApplication::processEvents();
  EXPECT_EQ(nav->RecordsInfoRect().width(), expected());
  grid.SetOptions(grid.Options() & ~dgIndicator);
  QApplication::processEvents();
  EXPECT_EQ(nav->RecordsInfoRect().width(), expected());
  // A large font in pixels: one pixel less, as the grid's own smaller texts take it.
  QFont pixels = grid.font();
  pixels.setPixelSize(40);
  grid.setFont(pixels);
  QApplication::processEvents();
  ASSERT_NE(textWidth(pixels), expected());
  EXPECT_EQ(nav->RecordsInfoRect().width(), expected());
}

// The strip lays itself out again when the direction changes, though its width stays: the
// records box on the leading edge and the moving buttons beside it, Last first right to left.
TEST_F(PanelModeTest, TheStripChangesSidesWithTheLayoutDirection) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = Horz()->Navigator();
  const int width = nav->width();
  for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    ASSERT_EQ(nav->width(), width);
    const QRect box = nav->RecordsInfoRect();
    const int gap = nav->GetSeparatorWidth();
    if (direction == Qt::RightToLeft) {
      EXPECT_EQ(box.right(), width - 1);
      EXPECT_EQ(nav->ButtonRect(nbLastX).right(), box.left() - 1 - gap);
      EXPECT_LT(nav->ButtonRect(nbFirstX).right(), nav->ButtonRect(nbLastX).left());
    } else {
      EXPECT_EQ(box.left(), 0);
      EXPECT_EQ(nav->ButtonRect(nbFirstX).left(), box.right() + 1 + gap);
    }
  }
}

// The records box keeps following the indicator column through the ways it changes: record
// numbers shown in it and their count of digits growing, a change made while the panels are off
// or the strip hidden, right to left, and a larger font given in points.
TEST_F(PanelModeTest, TheRecordsBoxFollowsTheIndicatorColumnThroughEveryChange) {
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = Horz()->Navigator();
  const auto expected = [&] {
    QFont small = grid.font();
    if (small.pixelSize() > 0) small.setPixelSize(small.pixelSize() - 1);
    else small.setPointSizeF(small.pointSizeF() - 1);
    const int text = QFontMetrics(small).horizontalAdvance(QLatin1Char(' ') + nav->RecordsInfoText() + QLatin1Char(' '));
    return grid.HasIndicatorColumn() ? std::max(text, grid.IndicatorWidth()) : text;
  };
  // The box at its place: on the leading edge, the separator and the buttons after it.
  const auto placed = [&] {
    const QRect box = nav->RecordsInfoRect();
    // Right to left the moving buttons run Last to First from the box.
    const QRect first = nav->ButtonRect(grid.isRightToLeft() ? nbLastX : nbFirstX);
    if (grid.isRightToLeft()) {
      EXPECT_EQ(box.right(), nav->width() - 1);
      EXPECT_EQ(first.right(), box.left() - 1 - nav->GetSeparatorWidth());
    } else {
      EXPECT_EQ(box.left(), 0);
      EXPECT_EQ(first.left(), box.right() + 1 + nav->GetSeparatorWidth());
    }
    return box.width();
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"record numbers in the indicator", [&] { grid.SetOptionsX(grid.OptionsX() | dghShowRecNo); }},
      {"a record less: two digits", [&] {
         d.items.Last();
         d.items.Delete();
       }},
      {"a record more: three digits again", [&] {
         d.items.Append();
         d.F("Name")->SetAsString(QStringLiteral("added"));
         d.items.Post();
       }},
      {"check boxes while the panels are off", [&] {
         grid.HorzScrollBar().ExtraPanel().SetVisible(false);
         QApplication::processEvents();
         grid.SetIndicatorOptions(grid.IndicatorOptions() | gioShowRowselCheckboxesX);
         QApplication::processEvents();
         grid.HorzScrollBar().ExtraPanel().SetVisible(true);
       }},
      {"right to left", [&] { grid.setLayoutDirection(Qt::RightToLeft); }},
      {"no check boxes, right to left", [&] {
         grid.SetIndicatorOptions(grid.IndicatorOptions() & ~gioShowRowselCheckboxesX);
       }},
      {"a larger font in points", [&] {
         QFont larger = grid.font();
         larger.setPointSizeF(larger.pointSizeF() + 9);
         grid.setFont(larger);
       }},
      {"the indicator hidden", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }},
      {"the indicator shown", [&] { grid.SetOptions(grid.Options() | dgIndicator); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    QApplication::processEvents();
    ASSERT_TRUE(Horz()->isVisible());
    EXPECT_EQ(placed(), expected());
  }
}

TEST(SizeGripPanel, SizesOnlyAResizableWindowFromItsCorner) {
  GridDb d(30);
  // A grid that is the window: the grip is in the window's corner.
  RecordingGrid grid;
  grid.setFrameShape(QFrame::NoFrame);
  ShowGrid(grid, d.source, 400, 240);
  d.items.Open();
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TSizeGripPanelX* grip = Grip(grid);
  ASSERT_TRUE(grip->isVisible());
  EXPECT_TRUE(grip->Working());
  Drag(grip, QPoint(4, 4), QPoint(30, 20));
  EXPECT_EQ(grid.size(), QSize(430, 260));
  // The panels follow the new size.
  EXPECT_EQ(grip->geometry().bottomRight(), grid.viewport()->geometry().bottomRight());

  // A grid inside a window with a margin around it: the grip paints flat and does nothing.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(20, 20, 20, 20);
  RecordingGrid inner;
  layout->addWidget(&inner);
  window.resize(400, 260);
  inner.SetDataSource(&d.source);
  window.show();
  inner.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TSizeGripPanelX* flat = Grip(inner);
  ASSERT_TRUE(flat->isVisible());
  EXPECT_FALSE(flat->Working());
  Drag(flat, QPoint(4, 4), QPoint(30, 20));
  EXPECT_EQ(window.size(), QSize(400, 260));
  const QImage shot = flat->grab().toImage();
  const QColor face = flat->palette().button().color();
  int other = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) other += shot.pixelColor(x, y) != face;
  EXPECT_EQ(other, 0);
  // A window of fixed size has no working grip either.
  grid.setFixedSize(grid.size());
  EXPECT_FALSE(grip->Working());
}

TEST(OutsideHorzScrollBar, FollowsTheColumnsAndScrollsThem) {
  GridDb d(10);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 180, 200);
  d.items.Open();
  QScrollBar outside(Qt::Horizontal);
  outside.resize(180, 16);
  outside.show();
  grid.HorzScrollBar().SetExtScrollBar(&outside);
  grid.UpdateScrollRange();
  QApplication::processEvents();
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  ASSERT_TRUE(outside.isEnabled());
  EXPECT_EQ(outside.value(), 0);
  const int before = grid.LeftCol();
  QTest::mouseClick(&outside, Qt::LeftButton, {}, QPoint(outside.width() - 3, outside.height() / 2));
  EXPECT_EQ(grid.LeftCol(), before + 1);
  // The grid's own bar stays hidden once it scrolled, SmoothStep on (the default) or not.
  QApplication::processEvents();
  EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
  TCustomGridX::ScrollInfoX info;
  grid.GetScrollBarInfo(SB_HORZ, info);
  EXPECT_GT(info.Pos, 0);
  EXPECT_EQ(outside.value(), info.Pos);
  // A wide grid has nothing to scroll: the bar is disabled.
  grid.resize(900, 200);
  QApplication::processEvents();
  EXPECT_FALSE(outside.isEnabled());
}

// An outside bar freed while it serves gives the grid its own bars back at once.
TEST(OutsideHorzScrollBar, AFreedOutsideBarGivesTheGridItsOwnBarBack) {
  GridDb d(40);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 180, 200);
  d.items.Open();
  QApplication::processEvents();
  for (int kind : {SB_HORZ, SB_VERT}) {
    SCOPED_TRACE(kind == SB_HORZ ? "horizontal" : "vertical");
    QScrollBar* own = kind == SB_HORZ ? grid.horizontalScrollBar() : grid.verticalScrollBar();
    ASSERT_TRUE(own->isVisible());
    auto outside = std::make_unique<QScrollBar>(kind == SB_HORZ ? Qt::Horizontal : Qt::Vertical);
    outside->show();
    if (kind == SB_HORZ) grid.HorzScrollBar().SetExtScrollBar(outside.get());
    else grid.VertScrollBar().SetExtScrollBar(outside.get());
    QApplication::processEvents();
    ASSERT_FALSE(own->isVisible());
    outside.reset();
    QApplication::processEvents();
    EXPECT_TRUE(own->isVisible());
  }
}

// ---- the selection box -----------------------------------------------------------------------------------------------

using memtable_test::AddFields;
using memtable_test::AddRow;

TEST(NavigatorSelectionBox, AggregatesText) {
  std::array<Variant, 5> all{Variant(6.0), Variant(3), Variant(2.0), Variant(1.0), Variant(3.0)};
  std::vector<TNavAggregateSpanX> spans;
  EXPECT_EQ(NavigatorSelectionInfo(all, &spans), QStringLiteral(" Sum: 6    Count: 3    Average: 2    Min: 1    Max: 3 "));
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[1].Value, QStringLiteral("3"));
  EXPECT_EQ(NavigatorSelectionInfo(all, nullptr).mid(spans[1].From, spans[1].Length), QStringLiteral("3"));
  // Null aggregates are left out; none at all give no text.
  std::array<Variant, 5> text{Variant::Null(), Variant(4), Variant::Null(), Variant("a"), Variant("d")};
  EXPECT_EQ(NavigatorSelectionInfo(text, nullptr), QStringLiteral(" Count: 4    Min: a    Max: d "));
  EXPECT_EQ(NavigatorSelectionInfo({}, nullptr), QString());
}

TEST(NavigatorSelectionBox, ARectangleOfAnInMemoryTableShowsItsAggregatesAndCopiesAValue) {
  TMemTableDataX data;
  AddFields(data, {{"Name", mfcString, ftString, 20}, {"Qty", mfcNumeric, ftInteger}});
  for (int i = 1; i <= 8; ++i) AddRow(data, {Variant(QStringLiteral("n%1").arg(i)), Variant(i)});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source(&ds);
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  ShowGrid(grid, source, 640, 260);
  ds.Open();
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
  EXPECT_TRUE(nav->SelectionInfoText().isEmpty());
  // Qty of records 2 to 4, dragged with the mouse.
  const auto dragQty = [&](int firstRow) {
    const int qty = grid.GetFieldColumns(QStringLiteral("Qty"))->Index();
    const QRect from = grid.CellRect(qty + grid.IndicatorOffset(), grid.TitleOffset() + firstRow);
    const QRect to = grid.CellRect(qty + grid.IndicatorOffset(), grid.TitleOffset() + firstRow + 2);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from.center());
    QMouseEvent move(QEvent::MouseMove, to.center(), grid.viewport()->mapToGlobal(to.center()), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to.center());
  };
  dragQty(1);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  EXPECT_EQ(nav->SelectionInfoText(), QStringLiteral(" Sum: 9    Count: 3    Average: 3    Min: 2    Max: 4 "));
  EXPECT_EQ(nav->SelectionValueCount(), 5);
  EXPECT_FALSE(nav->SelectionInfoRect().isEmpty());
  EXPECT_LE(nav->SelectionInfoRect().right(), nav->width());

  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/grid-panel-aggregates.png"));

  // A hidden column before Qty keeps its zero-width grid column: the box still adds up Qty.
  grid.GetFieldColumns(QStringLiteral("Name"))->SetVisible(false);
  QApplication::processEvents();
  grid.Selection().Clear();
  dragQty(2);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  EXPECT_EQ(nav->SelectionInfoText(), QStringLiteral(" Sum: 12    Count: 3    Average: 4    Min: 3    Max: 5 "));
  // A release over the sum offers "Copy", which copies it.
  TDBGridXRes& res = TDBGridXRes::Instance();
  // The extra buttons offer nothing.
  for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    QTest::mouseClick(nav, button, {}, nav->SelectionValueRect(0).center());
    EXPECT_FALSE(res.PopupMenu1().isVisible()) << int(button);
    res.PopupMenu1().hide();
  }
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->SelectionValueRect(0).center());
  EXPECT_EQ(res.Copy1().toolTip(), QStringLiteral("12"));
  EXPECT_TRUE(res.PopupMenu1().isVisible());
  res.Copy1().trigger();
  res.PopupMenu1().hide();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  // Without a selection the box goes.
  grid.Selection().Clear();
  EXPECT_TRUE(nav->SelectionInfoText().isEmpty());
}

TEST(ToolGlyphs, EveryRoleHasATenByTenPictureInEverySet) {
  TDBGridXRes& res = TDBGridXRes::Instance();
  for (TImageListX* list : {&res.IMList10(), &res.IMList10D(), &res.IMList10Bmp(), &res.IMList10DBmp()}) {
    ASSERT_EQ(list->Count(), TDBGridXRes::kGlyphCount);
    for (int i = 0; i < list->Count(); ++i) {
      SCOPED_TRACE(i);
      const QImage image = list->Image(i).toImage();
      EXPECT_EQ(image.size(), QSize(10, 10));
      int drawn = 0;
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) drawn += image.pixelColor(x, y).alpha() > 0;
      EXPECT_GT(drawn, 5);
    }
  }
  // The moving buttons differ from one another, and a disabled glyph from the enabled one.
  EXPECT_NE(res.IMList10().Image(nbFirstX).toImage(), res.IMList10().Image(nbLastX).toImage());
  EXPECT_NE(res.IMList10().Image(nbNextX).toImage(), res.IMList10D().Image(nbNextX).toImage());
}

}  // namespace
}  // namespace velmora::grid
