// The item list's rows while its save file's rows change under it: rows deleted at the end it is
// scrolled to, the current row deleted, all but a few deleted, the list resized at the end and
// sorted by a title. After each requery the list shows an unbroken run of the query's rows, the
// current row wholly in view above the footer, and no empty row while rows remain.
#include "tests/ui/main/window_fixture.h"

#include <QTest>

#include <algorithm>
#include <functional>

namespace velmora::ui {
namespace {

class ItemListRowsTest : public ItemListWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWithRows({}));
    QString error;
    for (int i = 1; i <= kRows; ++i) {
      ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i % 7),
                           QStringLiteral("http://a/%1").arg(i), save_, error),
                0)
          << error.toStdString();
    }
    ShowList();
  }

  // The IDs of the query's rows in its order, walked with the controls held still.
  std::vector<qint64> QueryIds() {
    std::vector<qint64> ids;
    DataSet& set = *list_.DataLinkX().GetDataSet();
    ScopedDisableControls still(set);
    const Bookmark current = set.GetBookmark();
    for (set.First(); !set.Eof(); set.Next()) ids.push_back(set.FieldByName(QStringLiteral("ID"))->AsLargeInt());
    if (set.BookmarkValid(current)) set.GotoBookmark(current);
    return ids;
  }
  qint64 ShownId(int shownRow) {
    grid::ScopedRowReadX read(list_, shownRow);
    return list_.DataLinkX().GetDataSet()->FieldByName(QStringLiteral("ID"))->AsLargeInt();
  }

  void ExpectRowsRight() {
    // What the list shows, taken before the walk through the query.
    const int dataRows = list_.grid::TDBGridX::RowCount() - list_.TitleOffset();
    const int records = list_.RowCount();
    std::vector<qint64> shown;
    for (int r = 0; records > 0 && r < dataRows; ++r) shown.push_back(ShownId(r));
    const qint64 currentShown = records > 0 ? ShownId(list_.Row() - list_.TitleOffset()) : 0;
    const QRect current = list_.RowRect(list_.Row());
    const QRect footer = list_.RowRect(list_.grid::TDBGridX::RowCount());
    const int buffers = list_.DataLinkX().BufferCount();
    const qint64 currentId = list_.CurrentRowId();
    EXPECT_EQ(list_.FooterText(), QStringLiteral("商品总数：%1").arg(records));

    const std::vector<qint64> all = QueryIds();
    if (all.empty()) {
      EXPECT_EQ(dataRows, 1);
      return;
    }
    EXPECT_EQ(dataRows, std::min(int(all.size()), buffers));
    const auto start = std::find(all.begin(), all.end(), shown.front());
    ASSERT_NE(start, all.end());
    const int from = int(start - all.begin());
    for (int r = 0; r < int(shown.size()); ++r) {
      ASSERT_LT(from + r, int(all.size())) << "row " << r;
      EXPECT_EQ(shown[size_t(r)], all[size_t(from + r)]) << "row " << r;
    }
    EXPECT_EQ(currentShown, currentId);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_LE(current.bottom(), footer.top());
  }

  static constexpr int kRows = 40;
};

TEST_F(ItemListRowsTest, RowsGoneUnderTheListScrolledToTheEnd) {
  const struct {
    const char* step;
    std::function<void()> run;
  } steps[] = {
      {"the last rows deleted, then a requery at the current row",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID >= 37"));
         list_.Requery(list_.CurrentRowId(), true);
       }},
      {"the current row deleted, then a requery",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID = %1").arg(list_.CurrentRowId()));
         list_.Requery(0, false);
       }},
      {"the first rows deleted",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID <= 6"));
         list_.Requery(list_.CurrentRowId(), true);
       }},
      {"smaller", [&] { list_.resize(700, 180); }},
      {"taller", [&] { list_.resize(700, 420); }},
      {"sorted by the price title", [&] {
         const QRect r = list_.CellRect(1 + list_.IndicatorOffset(), 0);
         QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, QPoint(r.center().x(), r.top() + 4));
       }},
      {"to the end of the sorted rows", [&] { QTest::keyClick(&list_, Qt::Key_End, Qt::ControlModifier); }},
      {"all but three deleted",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby WHERE ID NOT IN (10, 11, 30)"));
         list_.Requery(30, true);
       }},
      {"all deleted",
       [&] {
         dm_.Adc->Exec(QStringLiteral("DELETE FROM baby"));
         list_.Requery(0, false);
       }},
  };
  QTest::keyClick(&list_, Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(list_.CurrentRowId(), kRows);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.run();
    QApplication::processEvents();
    ExpectRowsRight();
  }
}

TEST_F(ItemListRowsTest, AListResizedWhileHiddenFillsItsNewHeightWhenShown) {
  const struct {
    const char* what;
    bool requeryWhileHidden;
  } cases[] = {{"shown as it was", false}, {"read again while hidden", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list_.resize(700, 300);
    ASSERT_TRUE(ShowActive(&list_));
    const int smallBuffers = list_.DataLinkX().BufferCount();
    list_.hide();
    list_.resize(700, 520);
    if (c.requeryWhileHidden) list_.Requery(list_.CurrentRowId(), true);
    const int hiddenBuffers = list_.DataLinkX().BufferCount();
    ASSERT_TRUE(ShowActive(&list_));
    // On the desktop the window system may hand the shown window its size in steps, each laid
    // out when it comes: the list has filled its new height once it holds more rows than before.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return list_.viewport()->height() > 400 && list_.DataLinkX().BufferCount() > smallBuffers;
    }));
    QApplication::processEvents();
    const int shownBuffers = list_.DataLinkX().BufferCount();
    ExpectRowsRight();
    // The same height reached while shown.
    list_.resize(700, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list_.viewport()->height() < 300; }));
    list_.resize(700, 520);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list_.viewport()->height() > 400; }));
    QApplication::processEvents();
    EXPECT_GT(list_.DataLinkX().BufferCount(), 0);
    EXPECT_EQ(shownBuffers, list_.DataLinkX().BufferCount());
    if (c.requeryWhileHidden) {
      EXPECT_EQ(hiddenBuffers, list_.DataLinkX().BufferCount());
    }
  }
}

}  // namespace
}  // namespace velmora::ui
