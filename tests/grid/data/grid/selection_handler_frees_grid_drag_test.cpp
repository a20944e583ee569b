// Selection steps that go on after the selection's handler ran: a drag over cells or titles, a
// search filter applied over a selection. The handler may close the grid's window; the step ends
// there. Run under AddressSanitizer too, where a read of the freed grid fails.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/search_panel.h"

#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace velmora::grid {
namespace {

struct DragWindow {
  explicit DragWindow(DataSource& source) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(700, 320);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | dgMultiSelect);
  }
  void FreeOnTheNextChange() {
    grid->OnSelectionChanged = [this](TCustomDBGridX*) {
      if (!grid) return;
      ++freed;
      delete grid.data();
    };
  }
  QPoint Cell(int dataCol, int dataRow) const {
    return grid->CellRect(dataCol + grid->IndicatorOffset(), dataRow + grid->TitleOffset()).center();
  }
  QPoint TitleFoot(int dataCol) const {
    const QRect title = grid->CellRect(dataCol + grid->IndicatorOffset(), 0);
    return {title.center().x(), title.bottom() - 2};
  }
  QWidget window;
  QPointer<RecordingGrid> grid = new RecordingGrid;
  int freed = 0;
};

TEST(SelectionHandlerFreesTheGridOnADrag, TheDragEndsWithTheGrid) {
  const struct {
    const char* name;
    std::function<QPoint(DragWindow&, int)> at;
  } drags[] = {
      {"over the cells of a column", [](DragWindow& w, int step) { return w.Cell(1, step * 3); }},
      {"over the cells of a record", [](DragWindow& w, int step) { return w.Cell(step * 2, 1); }},
      {"over the titles", [](DragWindow& w, int step) { return w.TitleFoot(step * 2); }},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    QWidget* view = w.grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, drag.at(w, 0));
    w.FreeOnTheNextChange();
    const QPoint to = drag.at(w, 1);
    QTest::mouseMove(view, to);
    QApplication::processEvents();
    QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// A handler that leaves the grid be: the same drags go on and select what they passed over.
TEST(SelectionHandlerFreesTheGridOnADrag, AHandlerThatKeepsTheGridLetsTheDragSelect) {
  const struct {
    const char* name;
    bool titles;
    TDBGridXSelectionType type;
  } drags[] = {{"over the cells", false, gstRectangle}, {"over the titles", true, gstColumns}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    int changes = 0;
    w.grid->OnSelectionChanged = [&changes](TCustomDBGridX*) { ++changes; };
    QWidget* view = w.grid->viewport();
    const QPoint from = drag.titles ? w.TitleFoot(0) : w.Cell(0, 0);
    const QPoint to = drag.titles ? w.TitleFoot(2) : w.Cell(2, 3);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    ASSERT_FALSE(w.grid.isNull());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(w.grid->Selection().SelectionType(), drag.type);
    if (drag.titles) EXPECT_EQ(w.grid->Selection().Columns().Count(), 3);
    else EXPECT_TRUE(w.grid->Selection().DataCellSelected(2, w.grid->DataLinkX().GetDataSet()->GetBookmark()));
  }
}

// A title click sorts the records: records selected stay selected through the new order; a
// handler that frees the grid on any change it sees ends the click there.
TEST(SelectionHandlerFreesTheGridOnADrag, ATitleClickThatSortsOverASelection) {
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "records selected" : "a rectangle selected");
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    w.grid->ColumnDefValues().Title().TitleButton = true;
    w.grid->SetOptionsX(w.grid->OptionsX() | dghAutoSortMarking);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (records) {
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center());
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center());
    } else {
      QTest::keyClick(w.grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    const TDBGridXSelectionType type = w.grid->Selection().SelectionType();
    ASSERT_EQ(type, records ? gstRecordBookmarks : gstRectangle);
    w.FreeOnTheNextChange();
    const QPoint title = w.grid->CellRect(1 + w.grid->IndicatorOffset(), 0).center();
    QTest::mousePress(w.grid->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseRelease(w.grid ? w.grid->viewport() : &w.window, Qt::LeftButton, {}, title);
    QApplication::processEvents();
    EXPECT_EQ(w.grid.isNull(), w.freed == 1);
    if (w.grid) {
      EXPECT_NE(w.grid->GetColumn(1)->Title().SortMarker(), smNoneX);
      EXPECT_EQ(w.grid->Selection().SelectionType(), type);
    }
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
}

// The search filter clears selected records and a rectangle before it filters.
TEST(SelectionHandlerFreesTheGridOnADrag, ASearchFilterOverASelectionEndsWithTheGrid) {
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "records selected" : "a rectangle selected");
    GridDb d(20);
    d.items.Open();
    DragWindow w(d.source);
    w.grid->SearchPanel().SetEnabled(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (records) {
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center());
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center());
    } else {
      QTest::keyClick(w.grid, Qt::Key_Down, Qt::ShiftModifier);
    }
    ASSERT_EQ(w.grid->Selection().SelectionType(), records ? gstRecordBookmarks : gstRectangle);
    QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
    const QPointer<QWidget> body = w.grid->SearchPanel().Control()->FindEdit()->Body();
    QTest::keyClicks(body, QStringLiteral("TEM 1"));
    w.FreeOnTheNextChange();
    QTest::keyPress(body, Qt::Key_Return);
    if (body) QTest::keyRelease(body, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

}  // namespace
}  // namespace velmora::grid
