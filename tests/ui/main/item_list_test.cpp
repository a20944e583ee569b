// The item list on the data grid over the real item query, worked with the mouse and keys: what
// it shows (price as "0.00", the link column, the count in the footer), claimed rows in light
// blue in pixels and normal again once released, selection by clicks and keys across
// requeries, sorting by a title click, select-all, and closing.
#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "tests/support/active_window.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/controls/grid_prompts.h"
#include "ui/main/item_list.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column_title.h"

#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>

namespace velmora::ui {
namespace {

using grid::smDownX;
using grid::smNoneX;
using grid::smUpX;

class ItemListTest : public ItemListWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWithRows({{"甲", "0"}, {"乙", "12.5"}, {"丙", "1234.567"}, {"丁", "abc"}}));
    QString error;
    // A row of another save file is not shown.
    ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("别的"), QStringLiteral("1"), QStringLiteral("http://b"),
                         HomePath(QStringLiteral("other.csv")), error),
              0);
    ShowList();
  }

  QWidget* View() { return list_.viewport(); }
  QRect CellRect(int column, int shownRow) {
    return list_.CellRect(column + list_.IndicatorOffset(), shownRow + list_.TitleOffset());
  }
  void ClickRow(int shownRow, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(View(), Qt::LeftButton, mods, CellRect(0, shownRow).center());
  }
  void ClickTitle(int column) {
    const QRect r = list_.CellRect(column + list_.IndicatorOffset(), 0);
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(r.center().x(), r.top() + 4));
  }
  QStringList Names() {
    QStringList names;
    for (int row = 0; row < list_.RowCount(); ++row) names << ShownText(list_, row, 0);
    return names;
  }
  std::vector<qint64> SortedSelection() {
    std::vector<qint64> ids = list_.SelectedIds();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(ItemListTest, ShowsTheSaveFilesRowsWithPricesLinksAndCount) {
  ASSERT_EQ(list_.RowCount(), 4);
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：4"));
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
  const char* const prices[] = {"0.00", "12.50", "1234.57", "0.00"};
  for (int row = 0; row < 4; ++row) EXPECT_EQ(ShownText(list_, row, 1), QString::fromUtf8(prices[row])) << row;
  EXPECT_EQ(ShownText(list_, 1, 2), QStringLiteral("http://a/乙"));
  EXPECT_EQ(list_.NameColumn()->Title().Caption(), ItemNameColumn());
  EXPECT_EQ(list_.LinkColumn()->Title().Caption(), QStringLiteral("商品链接"));

  // Read-only: typing and F2 start no editor and change nothing.
  ClickRow(1);
  QTest::keyClick(&list_, Qt::Key_F2);
  QTest::keyClicks(&list_, QStringLiteral("x"));
  QTest::keyClick(&list_, Qt::Key_Return);
  EXPECT_TRUE(!list_.InplaceEditor() || !list_.InplaceEditor()->isVisible());
  SqlStatement name = dm_.Adc->Prepare(QStringLiteral("SELECT %1 FROM baby WHERE ID=2").arg(ItemNameColumn()));
  ASSERT_TRUE(name.Next());
  EXPECT_EQ(name.Text(0), QStringLiteral("乙"));
}

TEST_F(ItemListTest, ClaimedRowsAreLightBlueUntilReleased) {
  auto colourAt = [this](int shownRow) {
    const QImage image = list_.grab().toImage();
    const QRect r = CellRect(0, shownRow).translated(View()->pos());
    return image.pixelColor(r.right() - 4, r.center().y()).name();
  };
  const QString blue = ItemListView::ClaimedRowColor().name();
  ASSERT_EQ(blue, QStringLiteral("#a6caf0"));
  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE %1 IN ('乙','丁')").arg(ItemNameColumn()));
  list_.Requery(0, false);
  QApplication::processEvents();
  // Row 0 is the current row and keeps the grid's highlight.
  EXPECT_EQ(colourAt(1), blue);
  EXPECT_NE(colourAt(2), blue);
  EXPECT_EQ(colourAt(3), blue);
  // The text is drawn on the blue: the cell holds more than its fill.
  const QImage image = list_.grab().toImage();
  const QRect text = CellRect(0, 1).translated(View()->pos()).adjusted(1, 1, -1, -1);
  int ink = 0;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x)
      if (image.pixelColor(x, y).name() != blue) ++ink;
  EXPECT_GT(ink, 10);

  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=0"));
  list_.Requery(0, false);
  QApplication::processEvents();
  EXPECT_NE(colourAt(1), blue);
  EXPECT_NE(colourAt(3), blue);
}

// A row whose claim mark reads as no number cannot be painted: the user is told once, in the
// program's error box. The list painted again behind the closed box (as the desktop exposes
// it) raises the same error, which is not told anew; a box after every repaint would never let
// the user go on. Once the user works on, the error is told again.
TEST_F(ItemListTest, ARowThatCannotBePaintedIsToldOnceNotAfterEveryRepaint) {
  InstallGridPrompts();
  const auto cleared = qScopeGuard([this] {
    dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=0"));
    list_.Requery(0, false);
  });
  const QString told = QStringLiteral("'x' is not a valid integer value.");
  // The user at work in the list when the row changes under it.
  QTest::keyClick(&list_, Qt::Key_Home);
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Error, told, PromptAnswer::Ok);
  dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL='x' WHERE %1='乙'").arg(ItemNameColumn()));
  list_.Requery(0, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts_.Pending() == 0; }));
  for (int i = 0; i < 3; ++i) {
    View()->repaint();
    QApplication::processEvents();
  }
  EXPECT_EQ(prompts_.Shown().size(), 1) << prompts_.Shown().join(u'\n').toStdString();
  prompts_.ExpectMessage(ProductTitle(), PromptIcon::Error, told, PromptAnswer::Ok);
  QTest::keyClick(&list_, Qt::Key_Down);
  View()->repaint();
  ASSERT_TRUE(QTest::qWaitFor([&] { return prompts_.Pending() == 0; }));
  EXPECT_EQ(prompts_.Shown().size(), 2);
}

// The line over the footer is the footer's own top line, light as the lines beside a plain
// footer, not the dark boundary colour.
TEST_F(ItemListTest, TheLineAboveTheFooterTakesTheFootersColour) {
  const grid::TGridDrawInfoX info = list_.CalcDrawInfo();
  ASSERT_GT(info.Vert.ContraStart, 0);
  const QImage image = list_.viewport()->grab().toImage();
  for (int column = 0; column < 3; ++column)
    EXPECT_EQ(image.pixelColor(CellRect(column, 0).center().x(), info.Vert.ContraStart).name(),
              QStringLiteral("#efefef"))
        << "column " << column;
}

// An open list without rows paints no row: the first row's place is the grid's own colour, with
// no highlighted phantom row, and the footer counts 0.
TEST_F(ItemListTest, AnEmptyListPaintsNoPhantomRow) {
  dm_.Adc->Exec(QStringLiteral("Delete From baby"));
  list_.Requery(0, false);
  QApplication::processEvents();
  ASSERT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：0"));
  const QImage image = list_.grab().toImage();
  const QColor background = image.pixelColor(CellRect(1, 3).translated(View()->pos()).center());
  for (int column = 0; column < 3; ++column) {
    const QRect r = CellRect(column, 0).translated(View()->pos()).adjusted(2, 2, -2, -2);
    int other = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.pixelColor(x, y) != background) ++other;
    EXPECT_EQ(other, 0) << "column " << column;
  }
  EXPECT_NE(background, list_.palette().color(QPalette::Highlight));
}

TEST_F(ItemListTest, ClicksAndKeysSelectRowsThatSurviveARequery) {
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{1, 3}));
  EXPECT_EQ(list_.CurrentRowId(), 3);
  // Shift+Down from the current row adds the next one.
  QTest::keyClick(&list_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(list_.CurrentRowId(), 4);
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{1, 3, 4}));

  // A new row and a requery: the selection and the current row stay; the count follows.
  QString error;
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("戊"), QStringLiteral("5"), QStringLiteral("http://a/戊"), save_, error), 0);
  list_.Requery(list_.CurrentRowId(), false);
  EXPECT_EQ(list_.RowCount(), 5);
  EXPECT_EQ(list_.CurrentRowId(), 4);
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{1, 3, 4}));
  EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：5"));

  // A selected row deleted by someone else is left out.
  dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID=3"));
  list_.Requery(0, false);
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{1, 4}));

  // A plain click starts a new selection.
  ClickRow(1);
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{2}));

  list_.Close();
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_TRUE(list_.SelectedIds().empty());
  list_.Requery(0, false);  // a requery opens it again
  EXPECT_EQ(list_.RowCount(), 4);
}

// The footer's count follows the rows the list shows through every way the window reads them
// again: requeries after rows came or went, another file's rows, a title sort, a closed list
// requeried, and every row of the database read ahead and then requeried to the file's rows.
TEST_F(ItemListTest, TheFooterCountsTheRowsShownAfterEveryReadingAgain) {
  QString error;
  const auto add = [&](const char* name) {
    ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(name), QStringLiteral("3"),
                         QStringLiteral("http://a/") + QString::fromUtf8(name), save_, error),
              0)
        << error.toStdString();
  };
  const struct {
    const char* step;
    std::function<void()> run;
    int rows;
  } steps[] = {
      {"a row added, then a requery", [&] { add("戊"); list_.Requery(list_.CurrentRowId(), true); }, 5},
      {"two rows deleted, then a requery",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID IN (1, 2)"));
         list_.Requery(0, false);
       },
       3},
      {"another file's rows", [&] { dm_.Query->BuildGridQuery(0, HomePath(QStringLiteral("other.csv")), QString(), false); }, 1},
      {"the file's rows again", [&] { dm_.Query->BuildGridQuery(0, save_, QString(), false); }, 3},
      {"sorted by the price title", [&] { ClickTitle(1); }, 3},
      {"closed, a row added, requeried",
       [&] {
         list_.Close();
         add("己");
         list_.Requery(0, false);
       },
       4},
      {"every row read ahead",
       [&] {
         dm_.Query->BuildGridQueryOfEveryRow(save_, ItemGridQuery::ReadAheadOfEveryRow(HomePath(QStringLiteral("DB9.db"))));
       },
       5},
      {"a row deleted, then requeried to the file's rows",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID = 3"));
         list_.Requery(0, false);
       },
       3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.run();
    QApplication::processEvents();
    EXPECT_EQ(list_.RowCount(), s.rows);
    EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：%1").arg(s.rows));
  }
}

TEST_F(ItemListTest, APriceTitleClickSortsAndMarksTheColumn) {
  ClickTitle(1);
  // Numbers start descending; "abc" reads as 0.
  EXPECT_EQ(list_.PriceColumn()->Title().SortMarker(), smDownX);
  EXPECT_EQ(Names(), (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丁")}));
  ClickTitle(1);
  EXPECT_EQ(list_.PriceColumn()->Title().SortMarker(), smUpX);
  EXPECT_EQ(Names().first(), QStringLiteral("甲"));
  EXPECT_EQ(Names().last(), QStringLiteral("丙"));

  // The order holds over a requery; a name click replaces the price marker.
  list_.Requery(0, false);
  EXPECT_EQ(Names().last(), QStringLiteral("丙"));
  ClickTitle(0);
  EXPECT_EQ(list_.PriceColumn()->Title().SortMarker(), smNoneX);
  EXPECT_NE(list_.NameColumn()->Title().SortMarker(), smNoneX);
}

TEST_F(ItemListTest, SelectAllMarksEveryRowAndLeavesTheQueryAfterItsLast) {
  ClickTitle(1);  // sorted other than by key
  ClickRow(1);
  list_.SelectAll();
  EXPECT_TRUE(dm_.Query->Query().Eof());
  EXPECT_EQ(SortedSelection(), (std::vector<qint64>{1, 2, 3, 4}));
  EXPECT_EQ(list_.CurrentRowId(), 4);  // the last row in price order: "丁" reads as 0
  list_.Close();
  list_.SelectAll();  // a closed list has nothing to select
  EXPECT_TRUE(list_.SelectedIds().empty());
}

}  // namespace
}  // namespace velmora::ui

// A title border dragged by the user widens the column without sorting by it, and the width
// stays through a requery (a worker's refresh), the list built again and the Esc that ends a
// second drag halfway.
namespace velmora::ui {
namespace {

TEST_F(ItemListTest, ADraggedTitleBorderSortsNothingAndKeepsItsWidthThroughRequeries) {
  const int name = 320, price = 90, link = 360;
  ASSERT_EQ(list_.NameColumn()->GetWidth(), name);
  ASSERT_EQ(list_.PriceColumn()->GetWidth(), price);
  ASSERT_EQ(list_.LinkColumn()->GetWidth(), link);
  const auto border = [&](int column) {
    const QRect r = list_.CellRect(column + list_.IndicatorOffset(), 0);
    return QPoint(r.right() + 1, r.center().y());
  };
  const QPoint from = border(1);
  QTest::mousePress(View(), Qt::LeftButton, {}, from);
  QTest::mouseMove(View(), from + QPoint(20, 0));
  QTest::mouseMove(View(), from + QPoint(40, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, from + QPoint(40, 0));
  QApplication::processEvents();
  EXPECT_EQ(list_.PriceColumn()->GetWidth(), price + 40);
  EXPECT_EQ(list_.PriceColumn()->Title().SortMarker(), smNoneX);
  EXPECT_EQ(Names().first(), QStringLiteral("甲"));

  list_.Requery(0, false);
  dm_.Query->BuildGridQuery(0, save_, QString(), false);
  QApplication::processEvents();
  EXPECT_EQ(list_.NameColumn()->GetWidth(), name);
  EXPECT_EQ(list_.PriceColumn()->GetWidth(), price + 40);
  EXPECT_EQ(list_.LinkColumn()->GetWidth(), link);
  EXPECT_EQ(list_.GetColWidths(1 + list_.IndicatorOffset()), price + 40);

  const QPoint again = border(1);
  QTest::mousePress(View(), Qt::LeftButton, {}, again);
  QTest::mouseMove(View(), again + QPoint(30, 0));
  QTest::keyClick(&list_, Qt::Key_Escape);
  QTest::mouseRelease(View(), Qt::LeftButton, {}, again + QPoint(30, 0));
  QApplication::processEvents();
  EXPECT_EQ(list_.PriceColumn()->GetWidth(), price + 40);
  EXPECT_EQ(list_.PriceColumn()->Title().SortMarker(), smNoneX);
}

}  // namespace
}  // namespace velmora::ui
