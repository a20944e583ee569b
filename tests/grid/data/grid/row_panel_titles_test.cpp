// The titles of row panel mode, worked with the mouse: with the filters in the titles each
// column's button opens that column's value list where the panel paints it, and the rest of a
// title cell opens none.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/base/grid/drag_windows.h"

#include <QLineEdit>

#include <QPaintEvent>

namespace velmora::grid {
namespace {

class RowPanelTitlesTest : public ::testing::Test {
 protected:
  RowPanelTitlesTest() {
    d.items.Open();
    // ID and Name on line 0, Price on line 1, Qty over both lines after them.
    const std::vector<std::tuple<const char*, const char*, int, int, int>> columns = {
        {"ID", "编号", 100, 0, 1}, {"Name", "名称™", 90, 0, 1}, {"Price", "价格", 120, 1, 1}, {"Qty", "库存", 80, 0, 2}};
    for (const auto& [field, caption, width, line, lines] : columns) {
      TColumnX* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->Title().SetCaption(QString::fromUtf8(caption));
      column->SetWidth(width);
      column->SetInRowLinePos(line);
      column->SetInRowLineHeight(lines);
    }
    ShowGrid(grid, d.source, 520, 320);
    grid.RowPanel().SetActive(true);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    grid.STFilter().SetVisible(true);
    grid.setFocus();
    QApplication::processEvents();
  }
  // A column's title cell as the panel paints it.
  QRect TitleCell(int column) {
    return grid.GetColumn(column)->InRow.TitleRect().translated(grid.RowPanel().PanelOrigin(0));
  }

  GridDb d{12};
  RecordingGrid grid;
};

// Under visual styles the current column's title stands a little darker than the others, and
// the mark follows the current cell; the classic look marks none.
TEST_F(RowPanelTitlesTest, UnderVisualStylesTheCurrentColumnsTitleIsDarker) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "visual styles");
    ClassicLook look(classic);
    // A point of a title's ground: right of its caption, left of its filter button, near the top.
    const auto ground = [this](int column) {
      QApplication::processEvents();
      const QImage shot = grid.viewport()->grab().toImage();
      const QRect title = TitleCell(column);
      return QColor(shot.pixel(title.left() + 60, title.top() + 3));
    };
    for (const char* current : {"Name", "ID"}) {
      SCOPED_TRACE(current);
      TColumnX* column = grid.GetFieldColumns(QString::fromLatin1(current));
      const QPoint cell = column->InRow.DataRect().center() + grid.RowPanel().PanelOrigin(grid.TitleOffset() + 1);
      QApplication::processEvents();
      PaintedRegion painted(grid.viewport());
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
      ASSERT_EQ(grid.GetSelectedIndex(), column->Index());
      // The screen repaints the title with the current cell, not only the record's row.
      if (!classic) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.intersects(TitleCell(column->Index())); }));
      }
      const QColor mine = ground(column->Index()), other = ground(column->Index() == 0 ? 1 : 0);
      if (classic) {
        EXPECT_EQ(mine, other);
      } else {
        EXPECT_LT(mine.lightness(), other.lightness());
      }
    }
  }
}

// The title button under a point is the panel column laid out there; the data rows hold none.
TEST_F(RowPanelTitlesTest, TheTitleButtonUnderAPointIsThePanelsColumnThere) {
  for (int column = 0; column < 4; ++column)
    EXPECT_EQ(grid.GetTitleButtonColumnAt(TitleCell(column).center().x(), TitleCell(column).center().y()),
              grid.GetColumn(column))
        << column;
  const QRect data = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset());
  EXPECT_EQ(grid.GetTitleButtonColumnAt(data.center().x(), data.center().y()), nullptr);
}

TEST_F(RowPanelTitlesTest, EachTitleButtonOpensItsOwnColumnsList) {
  QApplication::processEvents();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/row_panel_filter_buttons.png"));
  for (int column = 0; column < 4; ++column) {
    SCOPED_TRACE(column);
    const QRect cell = TitleCell(column);
    const QRect button = grid.TitleFilterButtonRect(cell);
    ASSERT_TRUE(cell.contains(button));
    // The caption's side of the cell is no button.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 4, button.center().y()));
    EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    EXPECT_EQ(grid.STFilter().TitleListColumn(), grid.GetColumn(column));
    grid.STFilter().CloseTitleFilterList(false);
  }
}

// A title tip in row panel mode belongs to the panel cell under the mouse: a caption cut off in
// its narrow cell shows whole, a caption that fits shows none.
TEST_F(RowPanelTitlesTest, TitleTipsFollowThePanelCellUnderTheMouse) {
  grid.STFilter().SetVisible(false);
  const QString longCaption = QStringLiteral("商品名称很长很长很长很长™");
  grid.GetColumn(1)->Title().SetCaption(longCaption);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->Title().SetToolTips(true);
  QApplication::processEvents();
  TCustomDBGridX::HintX hint;
  const QRect name = TitleCell(1);
  ASSERT_TRUE(grid.CalcHint(QPoint(name.left() + 4, name.center().y()), hint));
  EXPECT_EQ(hint.Text, longCaption);
  hint = {};
  const QRect price = TitleCell(2);
  grid.CalcHint(QPoint(price.left() + 4, price.center().y()), hint);
  EXPECT_TRUE(hint.Text.isEmpty()) << hint.Text.toStdString();
}

// Multi-level titles are off while the row panel shows: the panel's titles paint whole captions,
// as a grid with titles of several lines paints them, no band covers the title above a cell on
// the second line, and a cut caption's tip shows it whole.
TEST_F(RowPanelTitlesTest, MultiLevelTitlesStayOffInThePanel) {
  ClassicLook classic;
  grid.STFilter().SetVisible(false);
  const QString name = QStringLiteral("商品信息很长很长很长|名称™");
  grid.GetColumn(1)->Title().SetCaption(name);
  grid.GetColumn(2)->Title().SetCaption(QStringLiteral("商品信息很长很长很长|价格"));
  grid.GetColumn(1)->Title().SetToolTips(true);
  const auto titles = [this] {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage().copy(TitleCell(0) | TitleCell(1) | TitleCell(2) | TitleCell(3));
  };
  grid.TitleParams().SetRowLines(1);
  const QImage severalLines = titles();
  grid.TitleParams().SetRowLines(0);
  grid.TitleParams().SetMultiTitle(true);
  const QImage levels = titles();
  ASSERT_EQ(levels.size(), severalLines.size());
  int differing = 0;
  for (int y = 0; y < levels.height(); ++y)
    for (int x = 0; x < levels.width(); ++x) differing += levels.pixel(x, y) != severalLines.pixel(x, y);
  EXPECT_EQ(differing, 0);
  TCustomDBGridX::HintX hint;
  const QRect cell = TitleCell(1);
  ASSERT_TRUE(grid.CalcHint(QPoint(cell.left() + 4, cell.top() + 3), hint));
  EXPECT_EQ(hint.Text, name);
}

// A row panel title click cycles the marker without asking the centre whether the column can
// be sorted (the grid's own titles ask and refuse).
TEST_F(RowPanelTitlesTest, ATitleClickMarksTheColumnWithoutTheSortableQuestion) {
  struct RefusingCentre : TDBGridXCenter {
    int asked = 0;
    bool IsColumnSortable(TCustomDBGridX*, TColumnX*) override {
      ++asked;
      return false;
    }
  } centre;
  grid.SetCenter(&centre);
  grid.STFilter().SetVisible(false);
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  grid.GetColumn(1)->Title().SetTitleButton(true);
  QApplication::processEvents();
  const QRect name = TitleCell(1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(name.left() + 4, name.center().y()));
  EXPECT_EQ(grid.GetColumn(1)->Title().SortMarker(), smUpX);
  EXPECT_EQ(centre.asked, 0);
  grid.SetCenter(TDBGridXCenter::Global());
}

// The grid hidden while a panel title is held, its edge dragged or the title dragged to move its
// column, with the focus in another window, then shown: the gesture ended with the hide, so the
// drag box is gone and the pointer letting go elsewhere clicks, sizes and moves nothing.
TEST_F(RowPanelTitlesTest, AGridHiddenMidGestureEndsThePanelsGesture) {
  using GestureX = TGridRowPanelX::GestureX;
  grid.STFilter().SetVisible(false);
  grid.SetOptionsX(grid.OptionsX() | dghColumnMove);
  for (int i = 0; i < 4; ++i) grid.GetColumn(i)->Title().SetTitleButton(true);
  int clicks = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++clicks; };
  QLineEdit outside;
  for (const GestureX kind : {GestureX::TitlePress, GestureX::ColSizing, GestureX::ColMoving}) {
    SCOPED_TRACE(int(kind));
    QApplication::processEvents();
    ASSERT_TRUE(ShowActive(&outside));
    clicks = 0;
    const QRect first = TitleCell(0);
    QPoint from(first.left() + 6, first.center().y());
    if (kind == GestureX::ColSizing) {
      from = QPoint(first.right(), first.center().y());
      ASSERT_EQ(grid.RowPanelPart().CalcRowPanelSizingState(from.x(), from.y()).Kind, RowPanelSizingKindX::Column);
    }
    std::vector<int> widths;
    QStringList order;
    for (int i = 0; i < 4; ++i) {
      widths.push_back(grid.GetColumn(i)->GetWidth());
      order << grid.GetColumn(i)->FieldName();
    }
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    if (kind == GestureX::ColMoving) QTest::mouseMove(grid.viewport(), from + QPoint(20, 0));
    ASSERT_EQ(grid.RowPanel().Gesture(), kind);
    grid.hide();
    QApplication::processEvents();
    EXPECT_FALSE(GridDragBoxX()->isVisible());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.RowPanel().Gesture(), GestureX::None);
    // Let go over the third column's title, or over the held title itself.
    const QPoint to = kind == GestureX::TitlePress ? from : TitleCell(2).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(grid.GetColumn(i)->FieldName(), order[i]) << i;
      EXPECT_EQ(grid.GetColumn(i)->GetWidth(), widths[size_t(i)]) << i;
    }
  }
  grid.OnTitleBtnClick = nullptr;
}

}  // namespace
}  // namespace velmora::grid
