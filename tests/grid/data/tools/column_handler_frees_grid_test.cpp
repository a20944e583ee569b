// The column handlers (column exit and entry) may close the grid's window as the current column
// moves. A column move the search panel makes to a found cell, or the filter row's editor makes
// to another column (by its keys or a press on a filter cell), ends there: nothing of the freed
// grid, its panel or its editors is touched afterwards. Run under AddressSanitizer too.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/data/grid/column.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace velmora::grid {
namespace {

// The grid in a window that stays when the grid goes.
struct FreedGridWindow {
  explicit FreedGridWindow(DataSource& source) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(900, 300);
    grid->SetDataSource(&source);
  }
  // Frees the grid once; counts it.
  void Free() {
    if (!grid) return;
    ++freed;
    delete grid.data();
  }
  // A key pressed and let go on the widget; the release goes to the window once the press freed it.
  void ClickKey(const QPointer<QWidget>& target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyPress(target, key, modifiers);
    QTest::keyRelease(target ? target.data() : &window, key, modifiers);
  }
  QWidget window;
  QPointer<RecordingGrid> grid = new RecordingGrid;
  int freed = 0;
};

struct Way {
  const char* name;
  std::function<void(FreedGridWindow&)> act;
};

void FreeOnColumnChange(FreedGridWindow& w, bool onEnter) {
  (onEnter ? w.grid->OnColEnter : w.grid->OnColExit) = [&w](TCustomDBGridX*) { w.Free(); };
}

// The find editor's Down and Up, the panel's find buttons and a search from the code go on to a
// cell holding "2", which the next time is in another column.
TEST(ColumnHandlerFreesTheGrid, TheSearchPanelsMoveToAFoundCellEndsThere) {
  const auto hold = [](Qt::Key key) {
    return [key](FreedGridWindow& w) {
      for (int i = 0; i < 40 && w.grid; ++i) w.ClickKey(w.grid->SearchPanel().Control()->FindEdit()->Body(), key);
    };
  };
  const auto click = [](int button) {
    return [button](FreedGridWindow& w) {
      for (int i = 0; i < 40 && w.grid; ++i) {
        const QPointer<QWidget> target = w.grid->SearchPanel().Control()->Button(button);
        QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
        QTest::mouseRelease(target ? target.data() : &w.window, Qt::LeftButton, {}, QPoint(1, 1));
      }
    };
  };
  const std::vector<Way> ways = {
      {"Down in the find editor", hold(Qt::Key_Down)},
      {"Up in the find editor", hold(Qt::Key_Up)},
      {"the find next button", click(1)},
      {"the find prior button", click(2)},
      {"a search from the code",
       [](FreedGridWindow& w) {
         for (int i = 0; i < 40 && w.grid; ++i) {
           // A search that ends in a freed grid is a miss.
           const bool found = w.grid->LocateText(QString(), QStringLiteral("2"), lfIgnoreCase | lfAllColumns, ldDown,
                                                 lmAnyPart, ltrAllNodes, 0);
           EXPECT_TRUE(found == !w.grid.isNull());
         }
       }},
  };
  for (const bool onEnter : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (onEnter ? ", freed as the column is entered" : ", freed as it is left"));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source);
      w.grid->SearchPanel().SetEnabled(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
      QWidget* body = w.grid->SearchPanel().Control()->FindEdit()->Body();
      ASSERT_TRUE(body->hasFocus());
      QTest::keyClicks(body, QStringLiteral("2"));
      QApplication::processEvents();
      FreeOnColumnChange(w, onEnter);
      way.act(w);
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// The filter row's editor stands in the first column's filter cell; Tab, Right and End in it go
// to another column's cell, a press on another column's filter cell opens the editor there, and
// Down under whole-row selection goes back to the grid in the editor's column.
TEST(ColumnHandlerFreesTheGrid, TheFilterRowsMoveToAnotherColumnEndsThere) {
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    return [k, modifiers](FreedGridWindow& w) {
      w.ClickKey(w.grid->STFilter().FilterEdit()->Body(), k, modifiers);
    };
  };
  struct FilterWay {
    Way way;
    bool rowSelect;
  };
  const std::vector<FilterWay> ways = {
      {{"Tab", key(Qt::Key_Tab)}, false},
      {{"Right", key(Qt::Key_Right)}, false},
      {{"Ctrl+End", key(Qt::Key_End, Qt::ControlModifier)}, false},
      {{"Down", key(Qt::Key_Down)}, true},
      {{"a press on another filter cell",
        [](FreedGridWindow& w) {
          TColumnX* column = w.grid->GetColumn(2);
          const QPoint at = w.grid->CellRect(column->Index() + w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1).center();
          const QPointer<QWidget> view = w.grid->viewport();
          QTest::mousePress(view, Qt::LeftButton, {}, at);
          QTest::mouseRelease(view ? view.data() : &w.window, Qt::LeftButton, {}, at);
        }},
       false},
  };
  for (const bool onEnter : {false, true}) {
    for (const auto& [way, rowSelect] : ways) {
      SCOPED_TRACE(std::string(way.name) + (onEnter ? ", freed as the column is entered" : ", freed as it is left"));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source);
      if (rowSelect) w.grid->SetOptions(w.grid->Options() | dgRowSelect);
      w.grid->STFilter().SetLocal(true);
      w.grid->STFilter().SetVisible(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      ASSERT_EQ(w.grid->GetSelectedIndex(), 0);
      if (!rowSelect) {
        const QPoint first = w.grid->CellRect(w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1).center();
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, first);
      } else {
        // Under whole-row selection the editor opens in another column than the current one.
        w.grid->STFilter().ShowFilterEdit(2);
      }
      ASSERT_TRUE(w.grid->STFilter().FilterEditActive());
      ASSERT_TRUE(w.grid->STFilter().FilterEdit()->Body()->hasFocus());
      FreeOnColumnChange(w, onEnter);
      way.act(w);
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// A record the user is changing is posted as the filter row's editor opens: a press on a filter
// cell or Ctrl+Up from the records. The post's handler (before or after it) frees the grid, its
// window closed: the opening ends there, touching nothing of the freed grid or its filter.
TEST(ColumnHandlerFreesTheGrid, TheFilterEditorsOpeningWhosePostFreesTheGridEndsThere) {
  const std::vector<Way> ways = {
      {"a press on a filter cell",
       [](FreedGridWindow& w) {
         const QPoint at = w.grid->CellRect(2 + w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1).center();
         const QPointer<QWidget> view = w.grid->viewport();
         QTest::mousePress(view, Qt::LeftButton, {}, at);
         QTest::mouseRelease(view ? view.data() : &w.window, Qt::LeftButton, {}, at);
       }},
      {"Ctrl+Up", [](FreedGridWindow& w) { w.ClickKey(QApplication::focusWidget(), Qt::Key_Up, Qt::ControlModifier); }},
  };
  for (const bool afterPost : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (afterPost ? ", freed after the post" : ", freed before it"));
      GridDb d(20);
      d.items.Open();
      FreedGridWindow w(d.source);
      w.grid->SetOptions(w.grid->Options() | dgEditing);
      w.grid->STFilter().SetLocal(true);
      w.grid->STFilter().SetVisible(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      // The first record's name is being changed in its cell.
      const QPoint name = w.grid->CellRect(1 + w.grid->IndicatorOffset(), w.grid->TitleOffset()).center();
      QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, name);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
      QApplication::processEvents();
      ASSERT_EQ(d.items.State(), dsEdit);
      Subscription posted = (afterPost ? d.items.AfterPost : d.items.BeforePost).Subscribe([&w](DataSet&) { w.Free(); });
      way.act(w);
      posted = {};
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

}  // namespace
}  // namespace velmora::grid
