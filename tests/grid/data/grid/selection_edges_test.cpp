// The selection at its edges, worked by keys as a user works the item list: a list reopened in
// the middle of a Shift range, a deletion of the selected records refused halfway, and columns
// selected while the dataset comes back with other fields.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/db_grid_selection.h"

#include <QPaintEvent>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

class SelectionEdgesTest : public ::testing::Test {
 protected:
  SelectionEdgesTest() {
    d.items.Open();
    ShowGrid(grid, d.source, 600, 260);
    grid.setFocus();
    previous_ = SetErrorReporter([this](const QString& message) { errors << message; });
    previousConfirm_ = SetGridConfirm([](QWidget*, const QString&) { return true; });
  }
  ~SelectionEdgesTest() override {
    SetErrorReporter(previous_);
    SetGridConfirm(previousConfirm_);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&grid, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  std::vector<qint64> SelectedIds() {
    std::vector<qint64> ids;
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) ids.push_back(grid.SelectedRows().GetItem(i).Key());
    return ids;
  }
  qint64 CurrentId() { return d.F("ID")->AsLargeInt(); }

  GridDb d{8};
  RecordingGrid grid;
  QStringList errors;

 private:
  ErrorReporter previous_;
  TGridConfirmX previousConfirm_;
};

// The item list's rows: a Shift range begun before the list was read again starts afresh
// afterwards, from the record that is current then.
TEST_F(SelectionEdgesTest, AReopenedListStartsAShiftRangeAfresh) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
  grid.SetReadOnly(true);
  struct Case {
    const char* what;
    bool requery;  // the grid's source taken away and given back, else the dataset reopened
  } cases[] = {{"closed and opened", false}, {"source taken away and back", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.First();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(SelectedIds(), (std::vector<qint64>{1, 2, 3}));
    if (c.requery) {
      DataSource other;
      grid.SetDataSource(&other);
      grid.SetDataSource(&d.source);
    } else {
      d.items.Close();
      d.items.Open();
    }
    QApplication::processEvents();
    ASSERT_EQ(grid.SelectedRowCount(), 0);
    d.items.First();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIds(), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(CurrentId(), 2);
    grid.ClearSelection();
  }
}

// Ctrl+Delete over three selected records whose second deletion is refused: the records already
// deleted are gone, the others stay selected and the kind follows them.
TEST_F(SelectionEdgesTest, ADeletionRefusedHalfwayKeepsTheRestSelected) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
  for (qint64 id : {2, 4, 6}) {
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {}));
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  Subscription refuse = d.items.BeforeDelete.Subscribe([this](DataSet&) {
    if (d.F("ID")->AsLargeInt() == 4) throw std::runtime_error("refused");
  });
  d.items.First();
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_FALSE(errors.isEmpty());
  EXPECT_EQ(d.items.RecordCount(), 7);
  EXPECT_EQ(SelectedIds(), (std::vector<qint64>{2, 4}));
  EXPECT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(d.items.State(), dsBrowse);
  // Nothing refuses now: the rest go.
  refuse.Reset();
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(d.items.RecordCount(), 5);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
}

// Columns selected by their titles while the query comes back with other fields: the grid's
// columns are made anew and no selection keeps one of the old ones.
TEST_F(SelectionEdgesTest, ColumnsSelectedBeforeANewLayoutLeaveNothingBehind) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  grid.Selection().Columns().Select(grid.GetColumn(1), false);
  grid.Selection().Columns().SelectShift(grid.GetColumn(3));
  ASSERT_EQ(grid.Selection().Columns().Count(), 3);
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Note VARCHAR(10)"));
  d.items.Close();
  d.items.SetSql(QStringLiteral("SELECT ID, Note, Name FROM items ORDER BY ID"));
  d.items.Open();
  QApplication::processEvents();
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  EXPECT_EQ(grid.Selection().Columns().Count(), 0);
  // The new columns select and extend as any.
  grid.Selection().Columns().SelectShift(grid.GetColumn(2));
  grid.Selection().Columns().SelectShift(grid.GetColumn(0));
  EXPECT_EQ(grid.Selection().Columns().Count(), 3);
  grid.viewport()->grab();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A selection handler raising while a record Ctrl+clicked replaces a rectangle or columns: the
// error is told, and the record the list holds is the one the grid shows selected, not one held
// unseen that a later Ctrl+Delete would take.
TEST_F(SelectionEdgesTest, AHandlerRaisingWhileARecordReplacesAnotherKindLeavesTheRecordShownSelected) {
  grid.SetOptions((grid.Options() | dgMultiSelect | dgIndicator) & ~dgRowSelect);
  const struct {
    const char* kind;
    TDBGridXSelectionType type;
    std::function<void()> select;
  } kinds[] = {
      {"rectangle", gstRectangle, [this] { Key(Qt::Key_Down, Qt::ShiftModifier); }},
      {"columns", gstColumns,
       [this] {
         const QRect title = grid.CellRect(1 + grid.IndicatorOffset(), 0);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, {title.center().x(), title.bottom() - 2});
         QApplication::processEvents();
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    grid.OnSelectionChanged = nullptr;
    grid.ClearSelection();
    grid.setFocus();
    kind.select();
    ASSERT_EQ(grid.Selection().SelectionType(), kind.type);
    bool armed = true;
    grid.OnSelectionChanged = [&armed](TCustomDBGridX* g) {
      if (armed && g->Selection().SelectionType() == gstNon) {
        armed = false;
        throw std::runtime_error("status bar gone");
      }
    };
    errors.clear();
    const QPoint indicator = grid.CellRect(0, 4 + grid.TitleOffset()).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, indicator);
    QApplication::processEvents();
    grid.OnSelectionChanged = nullptr;
    EXPECT_FALSE(errors.isEmpty());
    ASSERT_EQ(SelectedIds(), std::vector<qint64>{5});
    EXPECT_EQ(grid.Selection().SelectionType(), gstRecordBookmarks);
    EXPECT_TRUE(grid.IsDataCellSelected(1, 4));
    EXPECT_FALSE(grid.IsDataCellSelected(1, 1));
  }
}

// Select-all by Ctrl+A and by the indicator's title: everything where that kind is allowed (and,
// for the key, the edit actions let it), else every record into the selected rows, else nothing;
// the title clicked again clears what it selected.
TEST_F(SelectionEdgesTest, SelectAllByKeyAndByTheIndicatorTitleFollowsTheAllowedKinds) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgIndicator | dgTitles);
  const auto ctrlA = [this] { Key(Qt::Key_A, Qt::ControlModifier); };
  const auto title = [this] {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(0, 0).center());
    QApplication::processEvents();
  };
  const std::vector<qint64> all{1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    const char* way;
    std::function<void()> select;
    TDBGridXAllowedSelections allowed;
    TDBGridXEditActions actions;
    TDBGridXSelectionType kind;
    bool byTitle;
  } cases[] = {
      {"Ctrl+A, all allowed", ctrlA, kAllSelections, geaSelectAllX, gstAll, false},
      {"Ctrl+A, not an edit action", ctrlA, kAllSelections, 0, gstRecordBookmarks, false},
      {"Ctrl+A, records only", ctrlA, gstRecordBookmarks, geaSelectAllX, gstRecordBookmarks, false},
      {"Ctrl+A, rectangles only", ctrlA, gstRectangle, geaSelectAllX, gstNon, false},
      {"title, all allowed", title, kAllSelections, 0, gstAll, true},
      {"title, records only", title, gstRecordBookmarks, 0, gstRecordBookmarks, true},
      {"title, columns only", title, gstColumns, 0, gstNon, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    grid.ClearSelection();
    grid.SetAllowedSelections(c.allowed);
    grid.SetEditActions(c.actions);
    grid.setFocus();
    c.select();
    EXPECT_EQ(grid.Selection().SelectionType(), c.kind);
    EXPECT_EQ(SelectedIds(), c.kind == gstRecordBookmarks ? all : std::vector<qint64>{});
    if (c.byTitle && c.kind != gstNon) {
      title();
      EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
      EXPECT_TRUE(SelectedIds().empty());
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Closing the list ends every kind of selection: reopened, nothing is selected, no rectangle
// corner or column is left to extend, and a Shift move starts afresh where the user stands.
TEST_F(SelectionEdgesTest, AListClosedAndReopenedKeepsNoSelectionOfAnyKind) {
  grid.SetOptions((grid.Options() | dgMultiSelect | dgIndicator) & ~dgRowSelect);
  const struct {
    const char* kind;
    std::function<void()> select;
  } kinds[] = {
      {"rectangle", [this] { Key(Qt::Key_Down, Qt::ShiftModifier); }},
      {"records",
       [this] {
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(0, 3 + grid.TitleOffset()).center());
       }},
      {"all", [this] { grid.Selection().SelectAll(); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    grid.setFocus();
    kind.select();
    ASSERT_NE(grid.Selection().SelectionType(), gstNon);
    d.items.Close();
    EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
    d.items.Open();
    EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
    EXPECT_TRUE(SelectedIds().empty());
    EXPECT_FALSE(grid.Selection().Rect().Anchor().IsSet());
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(grid.IsDataCellSelected(1, row)) << row;
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection().SelectionType(), gstRectangle);
    const int col = grid.GetSelectedIndex();
    EXPECT_TRUE(grid.IsDataCellSelected(col, 0));
    EXPECT_TRUE(grid.IsDataCellSelected(col, 1));
    EXPECT_FALSE(grid.IsDataCellSelected(col, 2));
    grid.ClearSelection();
  }
}

// Every kind of selection replaced by every other while a selection handler raises as the old
// kind goes: the error is told, what the grid paints selected afterwards is what it holds, and a
// record held in the list is only ever one shown selected, and Ctrl+Delete deletes just those.
TEST_F(SelectionEdgesTest, AnyKindReplacedWhileAHandlerRaisesLeavesWhatIsShownSelected) {
  grid.SetOptions((grid.Options() | dgMultiSelect | dgIndicator) & ~dgRowSelect);
  // Records Ctrl+clicked at their indicators: two to select, one to take another kind's place.
  const auto ctrlClick = [this](int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(0, row + grid.TitleOffset()).center());
    QApplication::processEvents();
  };
  const auto records = [ctrlClick] {
    ctrlClick(1);
    ctrlClick(2);
  };
  const auto oneRecord = [ctrlClick] { ctrlClick(4); };
  const auto rectangle = [this] {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.CellRect(2 + grid.IndicatorOffset(), 5 + grid.TitleOffset()).center());
    Key(Qt::Key_Down, Qt::ShiftModifier);
  };
  const auto columns = [this] {
    const QRect title = grid.CellRect(3 + grid.IndicatorOffset(), 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, {title.center().x(), title.bottom() - 2});
    QApplication::processEvents();
  };
  const struct Kind {
    const char* name;
    TDBGridXSelectionType type;
    std::function<void()> select;
    std::function<void()> take;  // in place of another kind, in one step
  } kinds[] = {{"records", gstRecordBookmarks, records, oneRecord},
               {"rectangle", gstRectangle, rectangle, rectangle},
               {"columns", gstColumns, columns, columns}};
  // The data cells the grid shows selected, as (column, row).
  const auto shownSelected = [this] {
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < grid.GetRecordRowCount(); ++row)
      for (int col = 0; col < grid.DBColumns().Count(); ++col)
        if (grid.IsDataCellSelected(col, row)) cells.emplace_back(col, row);
    return cells;
  };
  struct PaintLog : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } paints;
  grid.viewport()->installEventFilter(&paints);
  for (const Kind& from : kinds) {
    for (const Kind& to : kinds) {
      if (from.type == to.type) continue;
      SCOPED_TRACE(std::string(from.name) + " replaced by " + to.name);
      grid.OnSelectionChanged = nullptr;
      grid.ClearSelection();
      d.items.First();
      grid.setFocus();
      from.select();
      ASSERT_EQ(grid.Selection().SelectionType(), from.type);
      const std::vector<std::pair<int, int>> before = shownSelected();
      ASSERT_FALSE(before.empty());
      bool armed = true;
      grid.OnSelectionChanged = [&armed](TCustomDBGridX* g) {
        if (armed && g->Selection().SelectionType() == gstNon) {
          armed = false;
          throw std::runtime_error("status bar gone");
        }
      };
      errors.clear();
      paints.painted = QRegion();
      to.take();
      grid.OnSelectionChanged = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.painted.isEmpty(); }));
      QApplication::processEvents();
      EXPECT_FALSE(errors.isEmpty());
      const std::vector<std::pair<int, int>> after = shownSelected();
      // A cell whose look changed was painted again.
      for (int row = 0; row < grid.GetRecordRowCount(); ++row) {
        for (int col = 0; col < grid.DBColumns().Count(); ++col) {
          const std::pair<int, int> cell{col, row};
          const bool was = std::find(before.begin(), before.end(), cell) != before.end();
          const bool is = std::find(after.begin(), after.end(), cell) != after.end();
          if (was == is) continue;
          EXPECT_TRUE(paints.painted.contains(grid.CellRect(col + grid.IndicatorOffset(), row + grid.TitleOffset())))
              << "column " << col << ", row " << row << (is ? " taken in" : " let go");
        }
      }
      // The records Ctrl+Delete would delete are the ones shown selected.
      std::vector<qint64> shownIds;
      if (grid.Selection().SelectionType() == gstRecordBookmarks)
        for (const auto& [col, row] : after)
          if (col == 0) shownIds.push_back(grid.IdAtRow(row + grid.TitleOffset()));
      EXPECT_EQ(SelectedIds(), shownIds);
      if (shownIds.empty()) continue;
      const int count = d.items.RecordCount();
      grid.setFocus();
      Key(Qt::Key_Delete, Qt::ControlModifier);
      EXPECT_EQ(d.items.RecordCount(), count - int(shownIds.size()));
      for (const qint64 id : shownIds) EXPECT_FALSE(d.items.Locate(QStringLiteral("ID"), Variant(id), {})) << id;
    }
  }
  grid.viewport()->removeEventFilter(&paints);
}

}  // namespace
}  // namespace velmora::grid
