// The filter row's editor and its dropped list when their column is deleted by the program or
// the dataset closes under them: closing the list, further typing, Enter and a press on the
// grid touch no freed column, and the remaining columns keep their filters.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"

#include <QPointer>

#include <functional>

namespace velmora::grid {
namespace {

TEST(FilterEditorFreedColumn, TheEditorAndItsListOutliveTheirColumn) {
  struct Case {
    const char* name;
    bool dropList;
    bool qtyGoes;  // the edited column is freed; otherwise it stays and may take the text
    std::function<void(RecordingGrid&, GridDb&)> remove;
  };
  const Case cases[] = {
      {"column deleted while typing", false, true, [](RecordingGrid& g, GridDb&) { g.Columns().Delete(2); }},
      {"column deleted with the list open", true, true, [](RecordingGrid& g, GridDb&) { g.Columns().Delete(2); }},
      {"dataset closed with the list open", true, false, [](RecordingGrid&, GridDb& d) { d.items.Close(); }},
      {"columns cleared while typing", false, true, [](RecordingGrid& g, GridDb&) { g.Columns().Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d{12};
    d.items.Open();
    RecordingGrid grid;
    for (const char* name : {"ID", "Name", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(name);
    ShowGrid(grid, d.source, 700, 300);
    grid.STFilter().SetLocal(true);
    grid.STFilter().SetVisible(true);
    QApplication::setActiveWindow(&grid);
    QStringList errors;
    SetErrorReporter([&](const QString& message) { errors << message; });
    QApplication::processEvents();
    grid.GetColumn(1)->STFilter().SetExpressionText(QStringLiteral("item 1"));
    const QRect cell = grid.CellRect(2 + grid.IndicatorOffset(), grid.TitleOffset() - 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    QApplication::processEvents();
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    QWidget* body = grid.STFilter().FilterEdit()->Body();
    QTest::keyClicks(body, QStringLiteral(">=3"));
    if (c.dropList) {
      QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
      QApplication::processEvents();
      ASSERT_TRUE(grid.STFilter().FilterEdit()->ListDropped());
    }
    c.remove(grid, d);
    QApplication::processEvents();
    if (QWidget* focus = QApplication::focusWidget()) {
      QTest::keyClick(focus, Qt::Key_Escape);
      QTest::keyClicks(focus, QStringLiteral("5"));
      QTest::keyClick(focus, Qt::Key_Return);
    }
    QApplication::processEvents();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      QPoint(grid.viewport()->width() / 2, grid.viewport()->height() - 10));
    QApplication::processEvents();
    (void)grid.grab();
    // What the editor held is written into no other column.
    for (int i = 0; c.qtyGoes && i < grid.Columns().Count(); ++i) {
      const QString text = grid.GetColumn(i)->STFilter().ExpressionText();
      EXPECT_FALSE(text.contains(QStringLiteral(">=3"))) << i << " " << text.toStdString();
    }
    if (grid.Columns().Count() == 2 || !c.qtyGoes) {
      EXPECT_EQ(grid.GetColumn(1)->STFilter().ExpressionText(), QStringLiteral("item 1"));
    }
    SetErrorReporter(nullptr);
  }
}

// Ctrl-clicked titles hand the focus to the open filter editor; Ctrl let go there runs the
// gathered sorting, whose handler may free the grid with the editor in it.
TEST(FilterEditorFreedColumn, AControlReleaseInTheEditorWhoseSortingFreesTheGridTouchesNothingOfIt) {
  GridDb d{12};
  d.items.Open();
  QPointer<RecordingGrid> grid = new RecordingGrid;
  ShowGrid(*grid, d.source, 700, 300);
  grid->ColumnDefValues().Title().TitleButton = true;
  grid->SetOptionsX(grid->OptionsX() | dghAutoSortMarking);
  grid->STFilter().SetLocal(true);
  grid->STFilter().SetVisible(true);
  QApplication::setActiveWindow(grid);
  QApplication::processEvents();
  const auto cell = [&](int dataCol, int row) { return grid->CellRect(dataCol + grid->IndicatorOffset(), row); };
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(1, grid->TitleOffset() - 1).center());
  QApplication::processEvents();
  ASSERT_TRUE(grid->STFilter().FilterEditActive());
  int freed = 0;
  grid->OnSortMarkingChanged = [&](TCustomDBGridX*) {
    ++freed;
    delete grid.data();
  };
  for (const int dataCol : {0, 2}) {
    const QPoint title(cell(dataCol, 0).center().x(), cell(dataCol, 0).top() + 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, title);
  }
  QApplication::processEvents();
  ASSERT_EQ(freed, 0);
  ASSERT_TRUE(grid->MultiSortPending());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus && grid->STFilter().FilterEdit()->isAncestorOf(focus))
      << (focus ? focus->metaObject()->className() : "no focus");
  QTest::keyRelease(focus, Qt::Key_Control);
  QApplication::processEvents();
  EXPECT_EQ(freed, 1);
  EXPECT_TRUE(grid.isNull());
  delete grid.data();
}

}  // namespace
}  // namespace velmora::grid
