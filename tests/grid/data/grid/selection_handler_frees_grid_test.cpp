// The selection's handler may close the grid's window as the user clears or replaces what is
// selected: a press on a cell, Esc, a move, a press on the filter row or the indicator's title,
// Ctrl+A. The user's step ends there: nothing of the freed grid, its selection or its selected
// records is touched afterwards. Run under AddressSanitizer too, where such a read fails.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace velmora::grid {
namespace {

// The grid in a window that stays when the grid goes.
struct GridInAWindow {
  explicit GridInAWindow(DataSource& source) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(700, 320);
    grid->SetDataSource(&source);
    grid->SetOptions(grid->Options() | dgMultiSelect);
    grid->SetEditActions(geaSelectAllX | geaCopyX);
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
  // A press and its release; the release goes to the window once the press freed the grid.
  void Click(const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
    const QPointer<QWidget> view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(view ? view.data() : &window, Qt::LeftButton, modifiers, at);
  }
  void ClickKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    const QPointer<QWidget> target = QApplication::focusWidget();
    QTest::keyPress(target, key, modifiers);
    QTest::keyRelease(target ? target.data() : &window, key, modifiers);
  }
  QWidget window;
  QPointer<RecordingGrid> grid = new RecordingGrid;
  int freed = 0;
};

struct SelectionKind {
  const char* name;
  TDBGridXSelectionType type;
  std::function<void(GridInAWindow&)> select;
};

struct UserWay {
  const char* name;
  std::function<void(GridInAWindow&)> act;
  // The selection kind the way leaves as it is, so no handler runs.
  TDBGridXSelectionType keeps = gstNon;
};

const std::vector<SelectionKind>& Kinds() {
  static const std::vector<SelectionKind> kinds = {
      {"a rectangle", gstRectangle, [](GridInAWindow& w) { w.ClickKey(Qt::Key_Down, Qt::ShiftModifier); }},
      {"records",
       gstRecordBookmarks,
       [](GridInAWindow& w) {
         w.Click(w.grid->CellRect(0, 1 + w.grid->TitleOffset()).center(), Qt::ControlModifier);
         w.Click(w.grid->CellRect(0, 3 + w.grid->TitleOffset()).center(), Qt::ControlModifier);
       }},
      {"a column",
       gstColumns,
       [](GridInAWindow& w) {
         const QRect title = w.grid->CellRect(2 + w.grid->IndicatorOffset(), 0);
         w.Click({title.center().x(), title.bottom() - 2});
       }},
      {"all", gstAll, [](GridInAWindow& w) { w.ClickKey(Qt::Key_A, Qt::ControlModifier); }},
  };
  return kinds;
}

TEST(SelectionHandlerFreesTheGrid, AUserStepThatClearsOrReplacesTheSelectionEndsThere) {
  const std::vector<UserWay> ways = {
      {"a press on a data cell", [](GridInAWindow& w) { w.Click(w.Cell(1, 5)); }},
      {"Esc", [](GridInAWindow& w) { w.ClickKey(Qt::Key_Escape); }},
      {"Down", [](GridInAWindow& w) { w.ClickKey(Qt::Key_Down); }},
      {"Ctrl+A", [](GridInAWindow& w) { w.ClickKey(Qt::Key_A, Qt::ControlModifier); }, gstAll},
      {"a press on the indicator's title", [](GridInAWindow& w) { w.Click(w.grid->CellRect(0, 0).center()); }},
      {"a press on a filter cell",
       [](GridInAWindow& w) { w.Click(w.grid->CellRect(1 + w.grid->IndicatorOffset(), w.grid->TitleOffset() - 1).center()); }},
  };
  for (const UserWay& way : ways) {
    for (const SelectionKind& kind : Kinds()) {
      if (way.keeps == kind.type) continue;
      SCOPED_TRACE(std::string(way.name) + " over " + kind.name);
      GridDb d(20);
      d.items.Open();
      GridInAWindow w(d.source);
      w.grid->STFilter().SetLocal(true);
      w.grid->STFilter().SetVisible(true);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      kind.select(w);
      QApplication::processEvents();
      ASSERT_EQ(w.grid->Selection().SelectionType(), kind.type);
      w.grid->setFocus();
      w.FreeOnTheNextChange();
      way.act(w);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// A user step that starts, extends or replaces a selection: the handler of its first change frees
// the grid, nothing or a rectangle being selected before.
TEST(SelectionHandlerFreesTheGrid, AUserStepThatStartsOrExtendsTheSelectionEndsThere) {
  const auto titleFoot = [](GridInAWindow& w, int dataCol) {
    const QRect title = w.grid->CellRect(dataCol + w.grid->IndicatorOffset(), 0);
    return QPoint(title.center().x(), title.bottom() - 2);
  };
  const auto indicator = [](GridInAWindow& w, int dataRow) {
    return w.grid->CellRect(0, dataRow + w.grid->TitleOffset()).center();
  };
  const std::vector<UserWay> ways = {
      {"Shift+Down", [](GridInAWindow& w) { w.ClickKey(Qt::Key_Down, Qt::ShiftModifier); }},
      {"Shift+Right", [](GridInAWindow& w) { w.ClickKey(Qt::Key_Right, Qt::ShiftModifier); }},
      {"Shift+End", [](GridInAWindow& w) { w.ClickKey(Qt::Key_End, Qt::ShiftModifier); }},
      {"Shift+Page Down", [](GridInAWindow& w) { w.ClickKey(Qt::Key_PageDown, Qt::ShiftModifier); }},
      {"a Shift press on another cell", [](GridInAWindow& w) { w.Click(w.Cell(2, 4), Qt::ShiftModifier); }},
      {"a Ctrl press on a record's indicator",
       [indicator](GridInAWindow& w) { w.Click(indicator(w, 4), Qt::ControlModifier); }},
      {"a Shift press on a record's indicator",
       [indicator](GridInAWindow& w) { w.Click(indicator(w, 4), Qt::ShiftModifier); }},
      {"a press on a title's lowest pixels", [titleFoot](GridInAWindow& w) { w.Click(titleFoot(w, 2)); }},
      {"a Ctrl press on a title's lowest pixels",
       [titleFoot](GridInAWindow& w) { w.Click(titleFoot(w, 2), Qt::ControlModifier); }},
      {"a Shift press on a title's lowest pixels",
       [titleFoot](GridInAWindow& w) { w.Click(titleFoot(w, 2), Qt::ShiftModifier); }},
      {"Ctrl+A", [](GridInAWindow& w) { w.ClickKey(Qt::Key_A, Qt::ControlModifier); }},
  };
  for (const bool overRectangle : {false, true}) {
    for (const UserWay& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (overRectangle ? " over a rectangle" : " over nothing selected"));
      GridDb d(20);
      d.items.Open();
      GridInAWindow w(d.source);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      if (overRectangle) {
        // From the second column, so that Shift+Right and Shift+End go on from it.
        w.Click(w.Cell(1, 0));
        w.ClickKey(Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(w.grid->Selection().SelectionType(), gstRectangle);
      }
      w.FreeOnTheNextChange();
      way.act(w);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
      EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    }
  }
}

// A grid whose cell editor always shows hides it over a selection and shows it again once the
// selection is cleared; the grid freed by the clearing's handler is not asked to show it.
TEST(SelectionHandlerFreesTheGrid, TheEditorShownAgainAfterAClearedSelectionIsNotAskedOfAFreedGrid) {
  for (const SelectionKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    GridDb d(20);
    d.items.Open();
    GridInAWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    kind.select(w);
    // The editor stays hidden over the selection; the grid keeps the keys.
    w.grid->SetOptions(w.grid->Options() | dgAlwaysShowEditor);
    QApplication::processEvents();
    ASSERT_EQ(w.grid->Selection().SelectionType(), kind.type);
    ASSERT_TRUE(w.grid->hasFocus());
    w.FreeOnTheNextChange();
    w.ClickKey(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// A whole-row grid: a press on another record's cell clears the records selected and selects
// that one; a Ctrl press adds it. The handler of either change frees the grid. The records show
// as rows or as row panels.
TEST(SelectionHandlerFreesTheGrid, ARowSelectingGridsPressOnARecordEndsThere) {
  for (const bool panels : {false, true}) {
  const struct {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool alreadySelected;
  } presses[] = {{"a plain press", Qt::NoModifier, true},
                 {"a plain press, nothing selected", Qt::NoModifier, false},
                 {"a Ctrl press", Qt::ControlModifier, true}};
  for (const auto& press : presses) {
    SCOPED_TRACE(std::string(press.name) + (panels ? " on a row panel" : " on a row"));
    GridDb d(20);
    d.items.Open();
    GridInAWindow w(d.source);
    w.grid->SetOptions(w.grid->Options() | dgRowSelect);
    if (panels) w.grid->RowPanel().SetActive(true);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    const auto record = [&w, panels](int dataRow) {
      if (!panels) return w.Cell(1, dataRow);
      return w.grid->RowPanel().PanelOrigin(dataRow + w.grid->TitleOffset()) +
             w.grid->GetColumn(1)->InRow.DataRect().center();
    };
    if (press.alreadySelected) {
      w.Click(record(1), Qt::ControlModifier);
      ASSERT_EQ(w.grid->Selection().SelectionType(), gstRecordBookmarks);
    }
    w.FreeOnTheNextChange();
    w.Click(record(3), press.modifiers);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
  }
  }
}

// The data under the grid changes: the dataset closed drops every kind of selection; records
// deleted and read again leave the selected records. The handler of either frees the grid.
TEST(SelectionHandlerFreesTheGrid, ADataChangeThatDropsTheSelectionEndsThere) {
  const struct {
    const char* name;
    std::function<void(GridDb&)> change;
  } changes[] = {
      {"the dataset closed", [](GridDb& d) { d.items.Close(); }},
      {"a selected record deleted and the records read again",
       [](GridDb& d) {
         d.db.Exec(QStringLiteral("DELETE FROM items WHERE ID = 4"));
         d.items.Requery();
       }},
  };
  for (const auto& change : changes) {
    for (const SelectionKind& kind : Kinds()) {
      // Records read again keep every other kind as it was.
      if (kind.type != gstRecordBookmarks && std::string(change.name) != "the dataset closed") continue;
      SCOPED_TRACE(std::string(change.name) + " under " + kind.name);
      GridDb d(20);
      d.items.Open();
      GridInAWindow w(d.source);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      kind.select(w);
      QApplication::processEvents();
      ASSERT_EQ(w.grid->Selection().SelectionType(), kind.type);
      w.FreeOnTheNextChange();
      change.change(d);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
    }
  }
}

// The program changes the grid while something is selected: fewer allowed kinds, multi-select
// turned off, another data source or none, another selection copied in. Each clears what is
// selected and the handler of that change frees the grid: the setter ends there.
TEST(SelectionHandlerFreesTheGrid, ASetterThatClearsTheSelectionEndsThere) {
  const struct {
    const char* name;
    std::function<void(GridInAWindow&, DataSource&)> set;
  } setters[] = {
      {"no kind allowed", [](GridInAWindow& w, DataSource&) { w.grid->SetAllowedSelections(0); }},
      {"multi-select off",
       [](GridInAWindow& w, DataSource&) { w.grid->SetOptions(w.grid->Options() & ~dgMultiSelect); }},
      {"another data source", [](GridInAWindow& w, DataSource& other) { w.grid->SetDataSource(&other); }},
      {"no data source", [](GridInAWindow& w, DataSource&) { w.grid->SetDataSource(nullptr); }},
      {"an empty selection copied in",
       [](GridInAWindow& w, DataSource&) {
         const TDBGridXSelection none(nullptr);
         w.grid->Selection().Assign(none);
       }},
  };
  for (const auto& setter : setters) {
    for (const SelectionKind& kind : Kinds()) {
      SCOPED_TRACE(std::string(setter.name) + " over " + kind.name);
      GridDb d(20);
      d.items.Open();
      GridDb other(5);
      other.items.Open();
      GridInAWindow w(d.source);
      ASSERT_TRUE(ShowActive(&w.window));
      w.grid->setFocus();
      QApplication::processEvents();
      kind.select(w);
      QApplication::processEvents();
      ASSERT_EQ(w.grid->Selection().SelectionType(), kind.type);
      w.FreeOnTheNextChange();
      setter.set(w, other.source);
      QApplication::processEvents();
      EXPECT_TRUE(w.grid.isNull());
      EXPECT_EQ(w.freed, 1);
    }
  }
}

// A caller moves the current column with the selection extended to it: the rectangle's first or
// grown corner runs the handler, which frees the grid; the move ends there.
TEST(SelectionHandlerFreesTheGrid, AColumnMoveThatSelectsEndsThere) {
  for (const bool overRectangle : {false, true}) {
    SCOPED_TRACE(overRectangle ? "a rectangle selected" : "nothing selected");
    GridDb d(20);
    d.items.Open();
    GridInAWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    if (overRectangle) {
      w.ClickKey(Qt::Key_Down, Qt::ShiftModifier);
      ASSERT_EQ(w.grid->Selection().SelectionType(), gstRectangle);
    }
    w.FreeOnTheNextChange();
    w.grid->MoveCol(2, 0, true);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// A caller deletes columns while some are selected: the only selected column goes, or a rectangle
// loses its last column. The selection drops, and the handler of that change frees the grid with
// its columns; the deletion ends there.
TEST(SelectionHandlerFreesTheGrid, AColumnDeletionThatDropsTheSelectionEndsThere) {
  const auto selectColumn = [](GridInAWindow& w) { Kinds()[2].select(w); };
  const auto selectToLastColumn = [](GridInAWindow& w) {
    w.ClickKey(Qt::Key_Down, Qt::ShiftModifier);
    w.ClickKey(Qt::Key_End, Qt::ShiftModifier);
  };
  const struct {
    const char* name;
    std::function<void(GridInAWindow&)> select;
    TDBGridXSelectionType type;
    std::function<void(TGridAxisBarsX&)> remove;
  } cases[] = {
      {"the selected column deleted", selectColumn, gstColumns, [](TGridAxisBarsX& c) { c.Delete(2); }},
      {"the columns cleared over a selected column", selectColumn, gstColumns, [](TGridAxisBarsX& c) { c.Clear(); }},
      {"a column deleted under a rectangle to the last column", selectToLastColumn, gstRectangle,
       [](TGridAxisBarsX& c) { c.Delete(0); }},
      {"the columns cleared under a rectangle", selectToLastColumn, gstRectangle,
       [](TGridAxisBarsX& c) { c.Clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    GridInAWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    c.select(w);
    QApplication::processEvents();
    ASSERT_EQ(w.grid->Selection().SelectionType(), c.type);
    w.FreeOnTheNextChange();
    c.remove(w.grid->Columns());
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// The grid's own columns follow the dataset's fields: the field of the one selected column hidden,
// or the dataset closed, drops that column in the layout, and with it the selection; the handler of
// that change frees the grid. The layout ends there.
TEST(SelectionHandlerFreesTheGrid, ALayoutThatDropsTheSelectedGridMadeColumnEndsThere) {
  const struct {
    const char* name;
    std::function<void(GridDb&)> change;
  } cases[] = {
      {"its field hidden", [](GridDb& d) { d.F("Price")->SetVisible(false); }},
      {"the dataset closed", [](GridDb& d) { d.items.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(20);
    d.items.Open();
    GridInAWindow w(d.source);
    ASSERT_TRUE(ShowActive(&w.window));
    w.grid->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w.grid->DBColumns().GetState(), csDefaultX);
    Kinds()[2].select(w);
    QApplication::processEvents();
    ASSERT_EQ(w.grid->Selection().SelectionType(), gstColumns);
    ASSERT_EQ(w.grid->Selection().Columns().Count(), 1);
    w.FreeOnTheNextChange();
    c.change(d);
    QApplication::processEvents();
    EXPECT_TRUE(w.grid.isNull());
    EXPECT_EQ(w.freed, 1);
  }
}

// Ctrl+Delete deletes the selected records one by one, the question answered OK; the records
// leave the selection as they go, and the handler of the first change frees the grid. The rest
// of the deletion ends there: the records not yet deleted stay.
TEST(SelectionHandlerFreesTheGrid, SelectedRecordsDeletedByCtrlDeleteEndThere) {
  const TGridConfirmX before = SetGridConfirm([](QWidget*, const QString&) { return true; });
  const auto restore = qScopeGuard([&before] { SetGridConfirm(before); });
  GridDb d(20);
  d.items.Open();
  GridInAWindow w(d.source);
  ASSERT_TRUE(ShowActive(&w.window));
  w.grid->setFocus();
  QApplication::processEvents();
  for (const int row : {1, 3, 5})
    w.Click(w.grid->CellRect(0, row + w.grid->TitleOffset()).center(), Qt::ControlModifier);
  ASSERT_EQ(w.grid->SelectedRows().Count(), 3);
  w.FreeOnTheNextChange();
  w.ClickKey(Qt::Key_Delete, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(w.grid.isNull());
  EXPECT_EQ(w.freed, 1);
  // The last selected record went; the two before it stay.
  d.items.Requery();
  EXPECT_EQ(d.items.RecordCount(), 19);
  EXPECT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), {}));
  EXPECT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(4), {}));
  EXPECT_FALSE(d.items.Locate(QStringLiteral("ID"), Variant(6), {}));
}

}  // namespace
}  // namespace velmora::grid
