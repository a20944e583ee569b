// The item list over the real item query: what it shows (price as "0.00", the link column, the
// count below), claimed rows in light blue in pixels, selection and the current row across
// requeries, and closing.
#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/item_list.h"

#include <QHeaderView>
#include <QTableView>

namespace velmora::ui {
namespace {

class ItemListTest : public WindowTest {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(dm_.Open(HomePath(QStringLiteral("DB9.db")), error)) << error.toStdString();
    const struct {
      const char* name;
      const char* price;
    } rows[] = {{"甲", "0"}, {"乙", "12.5"}, {"丙", "1234.567"}, {"丁", "abc"}};
    for (const auto& r : rows)
      ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(r.name), QString::fromUtf8(r.price),
                           QStringLiteral("http://a/") + QString::fromUtf8(r.name), save_, error),
                0);
    // A row of another save file is not shown.
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("别的"), QStringLiteral("1"), QStringLiteral("http://b"),
                         HomePath(QStringLiteral("other.csv")), error),
              0);
    list_.resize(600, 300);
    list_.SetQuery(dm_.Query.get());
    list_.show();
    dm_.Query->BuildGridQuery(0, save_, QString(), false);
    QApplication::processEvents();
  }
  void TearDown() override { list_.SetQuery(nullptr); }
  QString Cell(int row, int column) const {
    return list_.Table()->model()->index(row, column).data().toString();
  }

  const QString save_ = HomePath(QStringLiteral("out/items.csv"));
  ItemListView list_;
};

TEST_F(ItemListTest, ShowsTheSaveFilesRowsWithPricesLinksAndCount) {
  ASSERT_EQ(list_.RowCount(), 4);
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：4"));
  const char* const prices[] = {"0.00", "12.50", "1234.57", "0.00"};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(row, 1), QString::fromUtf8(prices[row])) << row;
  EXPECT_EQ(Cell(1, 0), QStringLiteral("乙"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("http://a/乙"));
  EXPECT_EQ(list_.Table()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("商品链接"));
  EXPECT_EQ(list_.Table()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ItemListTest, ClaimedRowsArePaintedLightBlue) {
  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE %1='乙'").arg(ItemNameColumn()));
  list_.Requery(0, false);
  QTableView* table = list_.Table();
  table->clearSelection();
  table->setCurrentIndex(QModelIndex());
  const QImage image = table->viewport()->grab().toImage();
  const int x = table->columnViewportPosition(0) + table->columnWidth(0) - 4;
  auto colourAt = [&](int row) { return image.pixelColor(x, table->rowViewportPosition(row) + 3).name(); };
  EXPECT_EQ(colourAt(1), QStringLiteral("#a6caf0"));
  EXPECT_NE(colourAt(0), QStringLiteral("#a6caf0"));
  EXPECT_NE(colourAt(2), QStringLiteral("#a6caf0"));
}

TEST_F(ItemListTest, SelectionCurrentRowRequeryAndClose) {
  list_.SelectAll();
  std::vector<qint64> all = list_.SelectedIds();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<qint64>{1, 2, 3, 4}));

  // The current row stays current over a requery that brings a new row.
  list_.Requery(3, true);
  EXPECT_EQ(list_.CurrentRowId(), 3);
  QString error;
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("戊"), QStringLiteral("5"), QStringLiteral("http://a/戊"), save_, error), 0);
  list_.Requery(0, false);
  EXPECT_EQ(list_.RowCount(), 5);
  EXPECT_EQ(list_.CurrentRowId(), 3);
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：5"));

  list_.Close();
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：0"));
  EXPECT_TRUE(list_.SelectedIds().empty());
  list_.Requery(0, false);  // a requery opens it again
  EXPECT_EQ(list_.RowCount(), 5);
}

}  // namespace
}  // namespace velmora::ui
