// The item list's vertical bar with its footer row: the page is the rows the list shows whole
// above the footer, and a click into the trough or Page Down moves by that page.
#include "foundation/store/item_rows.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/item_list.h"

#include "grid/data/tools/db_grid_scroll_bar.h"

#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

namespace velmora::ui {
namespace {

class ItemListBarTest : public ItemListWindowTest {};

TEST_F(ItemListBarTest, PagesByTheRowsShownAboveTheFooter) {
  ASSERT_NO_FATAL_FAILURE(OpenWithRows({}));
  constexpr int kRows = 60;
  QString error;
  for (int i = 1; i <= kRows; ++i)
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("item %1").arg(i), QStringLiteral("1"),
                         QStringLiteral("http://a/%1").arg(i), save_, error),
              0);
  ShowList();
  QApplication::processEvents();
  // The grid's own rows, not the list's count of records.
  grid::TDBGridX& g = list_;
  ASSERT_EQ(g.ContraRowCount(), 1);
  // Rows whose cells lie whole above the footer row.
  const int col = g.IndicatorOffset();
  const int footerTop = g.CellRect(col, g.RowCount()).top();
  int page = 0;
  for (int row = g.TitleOffset(); row < g.RowCount(); ++row) {
    const QRect r = g.CellRect(col, row);
    if (r.height() == g.GetRowHeights(row) && r.top() >= 0 && r.bottom() < footerTop) ++page;
  }
  ASSERT_GT(page, 2);
  QScrollBar* bar = list_.verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->pageStep(), page);
  EXPECT_EQ(bar->maximum(), kRows);
  EXPECT_EQ(list_.VertScrollBar().Applied().Max, kRows + page - 1);
  auto& query = dm_.Query->Query();
  ASSERT_EQ(query.RecNo(), 1);
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = Qt::Vertical;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  opt.subControls = QStyle::SC_All;
  const QRect below = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddPage, bar);
  ASSERT_FALSE(below.isEmpty());
  QTest::mouseClick(bar, Qt::LeftButton, {}, below.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return query.RecNo() != 1; }));
  EXPECT_EQ(query.RecNo(), 1 + page);
  EXPECT_EQ(bar->value(), 1 + page);
  list_.setFocus();
  QTest::keyClick(&list_, Qt::Key_PageDown);
  EXPECT_EQ(query.RecNo(), 1 + 2 * page);
  QTest::keyClick(&list_, Qt::Key_PageUp);
  EXPECT_EQ(query.RecNo(), 1 + page);
}

}  // namespace
}  // namespace velmora::ui
