// The mouse's Back and Forward buttons over the main window's item list: they neither select a
// row, size a column nor open an item's link; the left button still does all three.
#include "tests/ui/main/window_fixture.h"
#include "grid/data/grid/column.h"

#include <QTest>

#include <algorithm>

namespace velmora::ui {
namespace {

class ItemListExtraButtonsTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
    QString error;
    for (int i = 1; i <= 3; ++i)
      ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("商品%1").arg(i), QStringLiteral("12.5"),
                           QStringLiteral("http://127.0.0.1/item/%1").arg(i), window_->SaveFileText(), error),
                0)
          << error.toStdString();
    List().Requery(0, false);
    ASSERT_EQ(List().RowCount(), 3);
  }
  ItemListView& List() const { return window_->Items(); }
  QWidget* View() const { return List().viewport(); }
  QPoint RowCentre(int row) const {
    return List().CellRect(List().IndicatorOffset(), row + List().TitleOffset()).center();
  }
  // The title's line between the name and the price column.
  QPoint NameBorder() const {
    const QRect name = List().CellRect(List().IndicatorOffset(), 0);
    return QPoint(name.right() + 1, name.center().y());
  }
  std::vector<qint64> Selected() {
    std::vector<qint64> ids = List().SelectedIds();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(ItemListExtraButtonsTest, BackAndForwardNeitherSelectSizeNorOpen) {
  QTest::mouseClick(View(), Qt::LeftButton, {}, RowCentre(0));
  const qint64 current = List().CurrentRowId();
  const std::vector<qint64> selected = Selected();
  ASSERT_EQ(selected.size(), 1u);
  const int nameWidth = List().NameColumn()->GetWidth();
  for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
    SCOPED_TRACE(int(button));
    QTest::mouseClick(View(), button, {}, RowCentre(2));
    QTest::mouseClick(View(), button, Qt::ControlModifier, RowCentre(1));
    EXPECT_EQ(List().CurrentRowId(), current);
    EXPECT_EQ(Selected(), selected);
    QTest::mousePress(View(), button, {}, NameBorder());
    QTest::mouseMove(View(), NameBorder() + QPoint(60, 0));
    QTest::mouseRelease(View(), button, {}, NameBorder() + QPoint(60, 0));
    EXPECT_EQ(List().NameColumn()->GetWidth(), nameWidth);
    QTest::mouseDClick(View(), button, {}, RowCentre(1));
    // The double click's own release: without it the button stays held for later tests.
    QTest::mouseRelease(View(), button, {}, RowCentre(1));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    EXPECT_TRUE(prompts_.OpenedAddresses().isEmpty());
    EXPECT_EQ(List().CurrentRowId(), current);
  }
  // The left button does what the extra ones must not.
  QTest::mousePress(View(), Qt::LeftButton, {}, NameBorder());
  QTest::mouseMove(View(), NameBorder() + QPoint(60, 0));
  QTest::mouseRelease(View(), Qt::LeftButton, {}, NameBorder() + QPoint(60, 0));
  EXPECT_EQ(List().NameColumn()->GetWidth(), nameWidth + 60);
  QTest::mouseClick(View(), Qt::LeftButton, {}, RowCentre(1));
  QTest::mouseDClick(View(), Qt::LeftButton, {}, RowCentre(1));
  QApplication::processEvents();
  EXPECT_NE(List().CurrentRowId(), current);
  EXPECT_EQ(prompts_.OpenedAddresses(), QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1/item/2"))});
}

}  // namespace
}  // namespace velmora::ui
