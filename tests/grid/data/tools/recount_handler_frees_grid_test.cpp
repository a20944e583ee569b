// The footers are recounted after the filter row applies or clears its filters, and an
// application's recount handler may close the grid's window there: the apply ends, touching
// nothing of the freed grid, its filter row or its editor. Run under AddressSanitizer too.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/data/grid/column.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QPointer>
#include <QVBoxLayout>

#include <string>

namespace velmora::grid {
namespace {

// The grid, counting its records in a footer, in a window that stays when the grid goes.
struct CountedGridWindow {
  explicit CountedGridWindow(DataSource& source) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(900, 300);
    grid->SetDataSource(&source);
    grid->SetFooterRowCount(1);
    grid->GetFieldColumns(QStringLiteral("ID"))->Footer().SetValueType(fvtCount);
    grid->SumList().SetActive(true);
  }
  void Free() {
    if (!grid) return;
    ++freed;
    delete grid.data();
  }
  QWidget window;
  QPointer<RecordingGrid> grid = new RecordingGrid;
  int freed = 0;
};

// Enter in the filter row's editor applies the typed filter; Enter in an emptied editor takes
// it off again. The handler before the pass and the one after it alike.
TEST(RecountHandlerFreesTheGrid, TheFilterRowsApplyEndsThere) {
  for (const bool clearing : {false, true}) {
    for (const bool afterPass : {false, true}) {
      SCOPED_TRACE(std::string(clearing ? "cleared" : "applied") + (afterPass ? ", after the pass" : ", before it"));
      GridDb d(20);
      d.items.Open();
      CountedGridWindow w(d.source);
      w.grid->STFilter().SetLocal(true);
      w.grid->STFilter().SetVisible(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      const QPoint first = w.grid->CellRect(w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1).center();
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, first);
      ASSERT_TRUE(w.grid->STFilter().FilterEditActive());
      QWidget* body = w.grid->STFilter().FilterEdit()->Body();
      ASSERT_TRUE(body->hasFocus());
      QTest::keyClicks(body, QStringLiteral("7"));
      if (clearing) {
        QTest::keyClick(body, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(d.items.RecordCount(), 1);
        QTest::keyClick(body, Qt::Key_Backspace);
      }
      (afterPass ? w.grid->OnSumListAfterRecalcAll : w.grid->OnSumListRecalcAll) = [&w](TDBGridXSumList*) {
        w.Free();
      };
      const QPointer<QWidget> target = body;
      QTest::keyPress(target, Qt::Key_Return);
      QTest::keyRelease(target ? target.data() : &w.window, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      // The dataset goes on without the grid.
      EXPECT_EQ(d.items.RecordCount(), clearing ? 20 : 1);
      d.items.Close();
    }
  }
}

// Enter in the search panel's find editor filters the records by the text; Esc in it takes the
// filter off again.
TEST(RecountHandlerFreesTheGrid, TheSearchPanelsFilterEndsThere) {
  for (const bool cancelling : {false, true}) {
    for (const bool afterPass : {false, true}) {
      SCOPED_TRACE(std::string(cancelling ? "cancelled" : "applied") + (afterPass ? ", after the pass" : ", before it"));
      GridDb d(20);
      d.items.Open();
      CountedGridWindow w(d.source);
      w.grid->SearchPanel().SetEnabled(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
      TNavFindEditX* edit = w.grid->SearchPanel().Control()->FindEdit();
      QWidget* body = edit->Body();
      ASSERT_TRUE(body->hasFocus());
      QTest::keyClicks(body, QStringLiteral("item 7"));
      if (cancelling) {
        QTest::keyClick(body, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(w.grid->SearchPanel().SearchFilterInstalled());
        ASSERT_EQ(d.items.RecordCount(), 1);
      } else {
        // The record the user stands on is filtered out, as the search went on from it.
        d.items.First();
      }
      (afterPass ? w.grid->OnSumListAfterRecalcAll : w.grid->OnSumListRecalcAll) = [&w](TDBGridXSumList*) {
        w.Free();
      };
      const Qt::Key key = cancelling ? Qt::Key_Escape : Qt::Key_Return;
      const QPointer<QWidget> target = body;
      QTest::keyPress(target, key);
      QTest::keyRelease(target ? target.data() : &w.window, key);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      d.items.Close();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
