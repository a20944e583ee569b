// The row detail panel on a shown grid over a SQLite query, worked with real clicks and keys:
// the height limits, its width inside the client, opening with the events and the scrolling
// that keeps the open row whole, closing when the dataset moves, the expand sign, the keys in
// and out of the panel and the sizing bar; and the empty-data notice with its font.
#include "tests/grid/data/panels/row_detail_panel_fixture.h"
#include "tests/grid/data/panels/panel_pictures.h"

#include "grid/data/panels/grid_empty_data_info.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QMouseEvent>

namespace velmora::grid {
namespace {

class RowDetailPanelTest : public RowDetailPanelGrid {
 protected:
  explicit RowDetailPanelTest(int records = 30) : RowDetailPanelGrid(records) {}
  qint64 CurrentId() { return d.F("ID")->AsLargeInt(); }
  int LastVisibleDataRow() {
    const TGridDrawInfoX info = grid.CalcDrawInfo();
    return info.Vert.LastFullCell - grid.TitleOffset();
  }
};

TEST_F(RowDetailPanelTest, HeightStaysBetweenItsLimits) {
  struct Step {
    const char* what;
    std::function<void(TRowDetailPanelX&)> set;
    int height;
  };
  const std::vector<Step> steps = {
      {"default", [](TRowDetailPanelX&) {}, 120},
      {"MaxHeight alone keeps Height", [](TRowDetailPanelX& p) { p.SetMaxHeight(300); }, 120},
      {"Height 500 under MaxHeight 300", [](TRowDetailPanelX& p) { p.SetHeight(500); }, 300},
      {"MinHeight 50 raises Height 20", [](TRowDetailPanelX& p) { p.SetMinHeight(50); p.SetHeight(20); }, 50},
      {"MaxHeight 40 below Height keeps it", [](TRowDetailPanelX& p) { p.SetHeight(90); p.SetMaxHeight(40); }, 90},
      {"VertSizing lowers it to MaxHeight", [](TRowDetailPanelX& p) { p.SetVertSizing(true); }, 40},
      {"MinHeight above Height raises it", [](TRowDetailPanelX& p) { p.SetMaxHeight(0); p.SetMinHeight(70); }, 70},
  };
  for (const Step& step : steps) {
    step.set(Panel());
    EXPECT_EQ(Panel().Height(), step.height) << step.what;
  }
}

TEST_F(RowDetailPanelTest, AWidthWiderThanTheClientIsCutToIt) {
  ASSERT_TRUE(Panel().SetVisible(true));
  const int indent = Control()->x();
  // Leave 300 pixels right of the indent.
  grid.resize(grid.width() - (grid.ClientSize().width() - indent - 300), grid.height());
  QApplication::processEvents();
  Panel().SetWidth(400);
  EXPECT_EQ(Control()->width(), 300);
  Panel().SetWidth(200);
  EXPECT_EQ(Control()->width(), 200);
  // Automatic: up to the last column's right end.
  Panel().SetWidth(0);
  EXPECT_LE(Control()->x() + Control()->width(), grid.ClientSize().width());
  EXPECT_GT(Control()->width(), 0);
}

// The automatic width ends at the last column's right end, also once the columns scrolled.
TEST_F(RowDetailPanelTest, TheAutomaticWidthFollowsAHorizontalScroll) {
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  QApplication::processEvents();
  ASSERT_TRUE(Panel().SetVisible(true));
  const auto lastColumnRight = [&] {
    const QRect cell = grid.CellRect(grid.ColCount() - 1, grid.Row());
    return cell.isEmpty() ? -1 : cell.right() + 1;
  };
  // By whole columns and by pixels.
  for (bool smooth : {false, true}) {
    grid.HorzScrollBar().SetSmoothStep(smooth);
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
      SCOPED_TRACE(testing::Message() << (key == Qt::Key_End ? "End" : "Home") << " smooth " << smooth);
      QTest::keyClick(&grid, key);
      QApplication::processEvents();
      ASSERT_TRUE(Control()->isVisible());
      if (key == Qt::Key_End) {
        ASSERT_GT(grid.LeftCol() - grid.FixedCols() + grid.GetLeftColOffset(), 0) << "no horizontal scroll";
      }
      const int right = lastColumnRight();
      if (right < 0) {
        EXPECT_EQ(Control()->x() + Control()->width(), grid.ClientSize().width());
      } else {
        EXPECT_LE(Control()->x() + Control()->width(), right);
        EXPECT_GE(Control()->x() + Control()->width(), right - 1);
      }
    }
  }
}

TEST_F(RowDetailPanelTest, ARefusedOpeningLeavesThePanelClosedAndTheGridUnscrolled) {
  // The last whole row: opening there needs scrolling.
  const int last = LastVisibleDataRow();
  grid.MoveBy(last - grid.DataLinkX().ActiveRecord());
  const int top = grid.TopRow();
  int asked = 0;
  grid.OnRowDetailPanelShow = [&](TCustomDBGridX*, bool& canShow) {
    ++asked;
    canShow = false;
  };
  EXPECT_FALSE(Panel().SetVisible(true));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Control()->isVisible());
  EXPECT_EQ(grid.TopRow(), top);
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight());

  grid.OnRowDetailPanelShow = nullptr;
  ASSERT_TRUE(Panel().SetVisible(true));
  EXPECT_TRUE(Control()->isVisible());
  EXPECT_GT(grid.TopRow(), top);
  // The open row with its panel shows whole.
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + Panel().Height());
  EXPECT_LE(Control()->y() + Control()->height(), grid.ClientSize().height());
  EXPECT_EQ(Control()->height(), Panel().Height());
  // The open row's cells keep their own height and leave the sign free.
  const QRect cell = grid.CalcCellDrawRect(grid.IndicatorOffset(), grid.Row());
  EXPECT_LE(cell.height(), grid.DefaultRowHeight());
  EXPECT_EQ(cell.left(), grid.CellRect(grid.IndicatorOffset(), grid.Row()).left() + TRowDetailPanelX::kSignWidth);
}

TEST_F(RowDetailPanelTest, ADatasetScrollClosesThePanel) {
  ASSERT_TRUE(Panel().SetVisible(true));
  const int row = grid.Row();
  int hides = 0;
  grid.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) { ++hides; };
  d.items.Next();
  QApplication::processEvents();
  EXPECT_FALSE(Panel().Visible());
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(Control()->isVisible());
  EXPECT_EQ(grid.GetRowHeights(row), grid.DefaultRowHeight());
  // A refused close keeps it open, and then the record stays.
  ASSERT_TRUE(Panel().SetVisible(true));
  grid.OnRowDetailPanelHide = [](TCustomDBGridX*, bool& canHide) { canHide = false; };
  const qint64 id = CurrentId();
  EXPECT_EQ(grid.MoveBy(1), 0);
  EXPECT_EQ(CurrentId(), id);
  EXPECT_TRUE(Panel().Visible());
}

// A data change that moves the current record to another (its record deleted) closes the panel.
TEST_F(RowDetailPanelTest, ADataChangeThatMovesTheCurrentRecordClosesThePanel) {
  d.items.MoveBy(2);
  QApplication::processEvents();
  ASSERT_TRUE(Panel().SetVisible(true));
  ASSERT_EQ(CurrentId(), 3);
  d.items.Delete();
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_FALSE(Panel().Visible());
  EXPECT_FALSE(Control()->isVisible());
}

TEST_F(RowDetailPanelTest, TheExpandSignOpensAndClosesThePanelOfItsRow) {
  Click(SignPoint(3));
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_TRUE(Panel().Visible());
  EXPECT_EQ(Control()->y(), grid.CellRect(0, grid.Row()).top() + grid.DefaultRowHeight());
  PanelPicture(&grid, "row_detail_panel_open");
  Click(SignPoint(3));
  EXPECT_FALSE(Panel().Visible());
  // A row the handler denies a panel has no sign.
  grid.OnCheckRowHaveDetailPanel = [&](TCustomDBGridX*, bool& has) { has = CurrentId() != 2; };
  EXPECT_FALSE(Panel().IsOverRowDetailPanelSign(SignPoint(1).x(), SignPoint(1).y()));
  EXPECT_TRUE(Panel().IsOverRowDetailPanelSign(SignPoint(2).x(), SignPoint(2).y()));
  // A click right of the sign only moves there.
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), 5 + grid.TitleOffset());
  Click(QPoint(cell.left() + TRowDetailPanelX::kSignWidth + 10, cell.center().y()));
  EXPECT_EQ(CurrentId(), 6);
  EXPECT_FALSE(Panel().Visible());
}

// A row without a panel keeps its cell's colour where the sign would stand; a row with one
// shows its sign on the grid's own colour.
TEST_F(RowDetailPanelTest, ARowWithoutAPanelFillsTheSignsPlaceInItsCellsColour) {
  const TColor own = TColor::Rgb(250, 235, 180);
  grid.GetColumn(0)->SetColor(own);
  grid.OnCheckRowHaveDetailPanel = [&](TCustomDBGridX* g, bool& has) {
    has = g->DataLinkX().GetDataSet()->FieldByName(QStringLiteral("ID"))->AsLargeInt() != 3;
  };
  const QImage image = grid.viewport()->grab().toImage();
  const auto corner = [&](int dataRow) {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return image.pixelColor(r.left() + 1, r.top() + 1);
  };
  EXPECT_EQ(corner(2), grid.Resolve(own));
  EXPECT_EQ(corner(3), grid.Resolve(grid.Color()));
}

TEST_F(RowDetailPanelTest, KeysEnterThePanelAndCtrlUpReturns) {
  // A control of the application's that leaves Ctrl+Up unhandled.
  auto* edit = new QWidget(Control()->Contents());
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->setGeometry(4, 4, 60, 20);
  QTest::keyClick(&grid, Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(Panel().Visible());
  EXPECT_EQ(QApplication::focusWidget(), edit);
  QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), &grid);
  // Down on an open panel goes in again without moving.
  const qint64 id = CurrentId();
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  EXPECT_EQ(CurrentId(), id);
  // Up on the grid closes the panel and moves.
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_FALSE(Panel().Visible());
}

TEST_F(RowDetailPanelTest, DraggingTheSizingBarSetsHeight) {
  Panel().SetVertSizing(true);
  Panel().SetHeight(80);
  ASSERT_TRUE(Panel().SetVisible(true));
  TRowDetailSizingBarX* bar = Control()->SizingBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->height(), Panel().SizingBarHeight());
  EXPECT_EQ(bar->cursor().shape(), Qt::SplitVCursor);
  const QPoint p(bar->width() / 2, bar->height() / 2);
  const QPoint target = bar->mapToGlobal(p + QPoint(0, 30));
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, p);
  QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(target)), QPointF(target), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  EXPECT_EQ(Panel().Height(), 110);
  // The bar went down with the panel; the pointer stayed where it was.
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(target));
  EXPECT_EQ(Panel().Height(), 110);
  EXPECT_EQ(grid.GetRowHeights(grid.Row()), grid.DefaultRowHeight() + 110);
  // The bar's pixels: the shadow line on top, the face below.
  const QImage image = bar->grab().toImage();
  EXPECT_EQ(image.pixelColor(bar->width() / 2, 0), ToQColor(clBtnShadow, &bar->palette()));
  EXPECT_EQ(image.pixelColor(bar->width() / 2, 4), ToQColor(clBtnFace, &bar->palette()));
}

// Another button pressed and let go during the drag leaves the left drag going.
TEST_F(RowDetailPanelTest, AnotherButtonsReleaseDoesNotEndTheSizingDrag) {
  Panel().SetVertSizing(true);
  Panel().SetHeight(80);
  ASSERT_TRUE(Panel().SetVisible(true));
  TRowDetailSizingBarX* bar = Control()->SizingBar();
  ASSERT_TRUE(bar->isVisible());
  const QPoint p(bar->width() / 2, bar->height() / 2);
  const QPoint start = bar->mapToGlobal(p);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, p);
  const auto dragTo = [&](int dy) {
    const QPoint target = start + QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(target)), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
  };
  int dy = 0;
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    SCOPED_TRACE(int(button));
    QTest::mouseClick(bar, button, Qt::NoModifier, bar->mapFromGlobal(start + QPoint(0, dy)));
    dy += 10;
    dragTo(dy);
    EXPECT_EQ(Panel().Height(), 80 + dy);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(start + QPoint(0, dy)));
  // Ended by the left button: moving on sizes nothing.
  dragTo(dy + 20);
  EXPECT_EQ(Panel().Height(), 80 + dy);
}

class EmptyDataNoticeTest : public RowDetailPanelTest {
 protected:
  EmptyDataNoticeTest() : RowDetailPanelTest(0) {}
  TGridEmptyDataInfoX& Notice() { return grid.EmptyDataInfo(); }
  // Text pixels of the grey notice: neutral and darker than the grid's silver lines.
  int GreyPixelsInNotice() {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect r = Notice().NoticeRect() & image.rect();
    int grey = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        grey += c.red() == c.green() && c.green() == c.blue() && c.red() < 0xC0;
      }
    }
    return grey;
  }
};

TEST_F(EmptyDataNoticeTest, AnOpenEmptyDatasetShowsTheNoticeAClosedOneNothing) {
  EXPECT_FALSE(Notice().IsShown());
  Notice().SetActive(true);
  EXPECT_EQ(Notice().GetText(), QStringLiteral("<No Records>"));
  EXPECT_TRUE(Notice().IsShown());
  QApplication::processEvents();
  EXPECT_GT(GreyPixelsInNotice(), 10);
  // Centred in the grid.
  const QRect r = Notice().NoticeRect();
  EXPECT_LE(std::abs(r.center().x() - grid.ClientSize().width() / 2), 1);
  EXPECT_LE(std::abs(r.center().y() - grid.ClientSize().height() / 2), 1);
  PanelPicture(&grid, "empty_data_notice");
  d.items.Close();
  QApplication::processEvents();
  EXPECT_FALSE(Notice().IsShown());
  EXPECT_EQ(GreyPixelsInNotice(), 0);
  // An empty own text reads as the default; the panel does not open without a record.
  d.items.Open();
  Notice().SetText(QString());
  EXPECT_TRUE(Notice().IsShown());
  EXPECT_FALSE(Panel().SetVisible(true));
}

TEST_F(EmptyDataNoticeTest, TheFontFollowsTheGridUntilTheNoticeGetsItsOwn) {
  QFont big = grid.font();
  big.setPointSizeF(big.pointSizeF() + 6);
  grid.setFont(big);
  EXPECT_TRUE(Notice().ParentFont());
  EXPECT_EQ(Notice().Font().Font.pointSizeF(), big.pointSizeF());
  EXPECT_EQ(Notice().Font().Color, TColor::Rgb(0x80, 0x80, 0x80));
  Notice().SetFontColor(clRed);
  EXPECT_FALSE(Notice().ParentFont());
  QFont small = grid.font();
  small.setPointSizeF(6);
  grid.setFont(small);
  EXPECT_EQ(Notice().Font().Font.pointSizeF(), big.pointSizeF());
  EXPECT_EQ(Notice().Font().Color, clRed);
}

}  // namespace
}  // namespace velmora::grid
