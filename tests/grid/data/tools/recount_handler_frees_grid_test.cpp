// The footers are recounted after the filter row applies or clears its filters, and an
// application's recount handler may close the grid's window there: the apply ends, touching
// nothing of the freed grid, its filter row or its editor. Run under AddressSanitizer too.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"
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


// A value row chosen in a filter's drop-down list applies at once in a local filter; the rows
// that close the list apply too. The grid freed by the recount ends the choice there, whether the
// row is taken by a click, by Space or Ctrl+Space, or by Enter, in the title's list or in the
// filter row editor's.
TEST(RecountHandlerFreesTheGrid, AChoiceInAFilterListEndsThere) {
  enum class Way { Click, Space, Enter };
  const struct {
    const char* name;
    bool inTitle;
    const char* row;
    Way way;
  } cases[] = {
      {"title list, a value clicked", true, "item 7", Way::Click},
      {"title list, Space on a value", true, "item 7", Way::Space},
      {"title list, Enter on a value", true, "item 7", Way::Enter},
      {"title list, (Not empty) clicked", true, "(Not empty)", Way::Click},
      {"editor's list, a value clicked", false, "item 7", Way::Click},
      {"editor's list, Ctrl+Space on a value", false, "item 7", Way::Space},
      {"editor's list, Enter on a value", false, "item 7", Way::Enter},
      {"editor's list, (Not empty) clicked", false, "(Not empty)", Way::Click},
  };
  for (const auto& c : cases) {
    for (const bool afterPass : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (afterPass ? ", after the pass" : ", before it"));
      GridDb d(20);
      d.items.Open();
      CountedGridWindow w(d.source);
      TSTDBGridXFilter& filter = w.grid->STFilter();
      filter.SetLocal(true);
      filter.SetVisible(true);
      if (c.inTitle) filter.SetLocation(stflInTitleFilterX);
      // The application offers the values: the query's own are not listed.
      filter.OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TFilterListItemsX& items, bool&) {
        for (const char* value : {"item 7", "item 8"}) items.push_back({QString::fromLatin1(value), fliValueX});
      };
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      const int nameCol = w.grid->GetFieldColumns(QStringLiteral("Name"))->Index() + w.grid->IndicatorOffset();
      TPopupListboxX* list = nullptr;
      QWidget* keys = nullptr;
      const TFilterListItemsX* items = nullptr;
      if (c.inTitle) {
        const QRect title = w.grid->CellRect(nameCol, 0);
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->TitleFilterButtonRect(title).center());
        ASSERT_TRUE(filter.TitleFilterListOpen());
        list = filter.TitleList();
        keys = list;
        items = &filter.TitleListItems();
      } else {
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {},
                          w.grid->CellRect(nameCol, w.grid->TitleOffset() - 1).center());
        ASSERT_TRUE(filter.FilterEditActive());
        keys = filter.FilterEdit()->Body();
        QTest::keyClick(keys, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(filter.FilterEdit()->ListDropped());
        list = filter.FilterEdit()->PopupListbox();
        items = &filter.EditItems();
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
      int row = -1;
      for (size_t i = 0; i < items->size(); ++i)
        if ((*items)[i].text == QLatin1String(c.row)) row = int(i);
      ASSERT_GE(row, 0);
      list->scrollTo(list->model()->index(row, 0));
      (afterPass ? w.grid->OnSumListAfterRecalcAll : w.grid->OnSumListRecalcAll) = [&w](TDBGridXSumList*) {
        w.Free();
      };
      const QPointer<QWidget> target = c.way == Way::Click ? list->viewport() : keys;
      if (c.way == Way::Click) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
      } else {
        list->SetItemIndex(row);
        const Qt::Key key = c.way == Way::Space ? Qt::Key_Space : Qt::Key_Return;
        const Qt::KeyboardModifiers mods = c.way == Way::Space && !c.inTitle ? Qt::ControlModifier : Qt::NoModifier;
        QTest::keyPress(target, key, mods);
        QTest::keyRelease(target ? target.data() : &w.window, key, mods);
      }
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      // The dataset goes on filtered without the grid.
      EXPECT_EQ(d.items.RecordCount(), QLatin1String(c.row) == QLatin1String("item 7") ? 1 : 20);
      d.items.Close();
    }
  }
}


// The search panel's filter is taken off the dataset the grid's source no longer gives: the
// recount for the new one may free the grid there.
TEST(RecountHandlerFreesTheGrid, TheSearchFilterLetGoForAnotherDatasetEndsThere) {
  for (const bool afterPass : {false, true}) {
    SCOPED_TRACE(afterPass ? "after the pass" : "before it");
    GridDb d(20);
    d.items.Open();
    SqliteQueryDataSet other{d.db.Main()};
    other.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID DESC"));
    other.Open();
    CountedGridWindow w(d.source);
    w.grid->SearchPanel().SetEnabled(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
    QWidget* body = w.grid->SearchPanel().Control()->FindEdit()->Body();
    ASSERT_TRUE(body->hasFocus());
    QTest::keyClicks(body, QStringLiteral("item 7"));
    QTest::keyClick(body, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(w.grid->SearchPanel().SearchFilterInstalled());
    ASSERT_EQ(d.items.RecordCount(), 1);
    (afterPass ? w.grid->OnSumListAfterRecalcAll : w.grid->OnSumListRecalcAll) = [&w](TDBGridXSumList*) {
      w.Free();
    };
    d.source.SetDataSet(&other);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
    // The dataset let go is no more filtered by the panel.
    EXPECT_EQ(d.items.RecordCount(), 20);
    d.source.SetDataSet(nullptr);
    d.items.Close();
    other.Close();
  }
}

}  // namespace
}  // namespace velmora::grid
