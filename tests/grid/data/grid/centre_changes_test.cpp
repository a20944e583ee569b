// A grid's centre changed, destroyed or reconfigured while the grid shows data: the grid works
// by the centre it has now, and nothing of the old one stays reachable.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/data/panels/indicator_title.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"

#include "grid/base/tools/popup_menu.h"

#include <QPointer>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <utility>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class CentreChangeTest : public ::testing::Test {
 protected:
  void Open(int records) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    for (int i = 1; i <= records; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, 400, 220);
    grid.setFocus();
    QApplication::processEvents();
  }
  int DataRows() { return grid.RowCount() - grid.TitleOffset(); }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  // The grid as the user works it after a change: keys reach the last and the first record,
  // the current row shows the current record, and it paints.
  void ExpectWorkingRows(int records) {
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), records);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), records);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 1);
    EXPECT_FALSE(grid.grab().isNull());
  }
  void ExpectMemMode(int records) {
    EXPECT_TRUE(grid.IsMemTableScrollEnabled());
    EXPECT_EQ(DataRows(), records);
  }
  void ExpectRecordWindow() {
    EXPECT_FALSE(grid.IsMemTableScrollEnabled());
    EXPECT_LT(DataRows(), 20);
    EXPECT_EQ(DataRows(), grid.DataLinkX().RecordCount());
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

// Every way the in-memory-table permission of a shown grid changes, the current record far
// down: the grid lays its rows out for the mode it is in now.
TEST_F(CentreChangeTest, TheInMemoryTableModeFollowsTheCentreTheGridHasNow) {
  Open(100);
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  ASSERT_EQ(DataRows(), 100);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  auto windowOnly = std::make_unique<TDBGridXCenter>();
  windowOnly->SetMemTableModeAllowed(false);
  {
    SCOPED_TRACE("given a centre that keeps the record window");
    grid.SetCenter(windowOnly.get());
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 100);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
    ExpectRecordWindow();
    ExpectWorkingRows(100);
  }
  {
    SCOPED_TRACE("that centre destroyed: the global one answers");
    windowOnly.reset();
    QApplication::processEvents();
    ExpectMemMode(100);
    ExpectWorkingRows(100);
  }
  {
    SCOPED_TRACE("the permission of the grid's own centre taken and given back while shown");
    TDBGridXCenter own;
    grid.SetCenter(&own);
    ExpectMemMode(100);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    own.SetMemTableModeAllowed(false);
    QApplication::processEvents();
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
    ExpectRecordWindow();
    ExpectWorkingRows(100);
    // A grid made now under that centre keeps the record window from the start.
    RecordingGrid later;
    later.SetCenter(&own);
    ShowGrid(later, source, 400, 220);
    EXPECT_FALSE(later.IsMemTableScrollEnabled());
    EXPECT_EQ(later.RowCount() - later.TitleOffset(), later.DataLinkX().RecordCount());
    own.SetMemTableModeAllowed(true);
    QApplication::processEvents();
    ExpectMemMode(100);
    ExpectWorkingRows(100);
    EXPECT_TRUE(later.IsMemTableScrollEnabled());
    EXPECT_EQ(later.RowCount() - later.TitleOffset(), 100);
    grid.SetCenter(TDBGridXCenter::Global());
  }
}

// Whichever way a grid is given to a centre or taken from it, it is registered with the one
// centre it asks, and neither outlives the other in the other's books.
TEST(CentreRegistry, AGridBelongsToOneCentreAndNeitherKeepsAFreedOther) {
  TDBGridXCenter* global = TDBGridXCenter::Global();
  auto own = std::make_unique<TDBGridXCenter>();
  auto other = std::make_unique<TDBGridXCenter>();
  auto grid = std::make_unique<RecordingGrid>();
  ASSERT_EQ(grid->Center(), global);
  ASSERT_TRUE(global->IsGridRegistered(grid.get()));
  const auto expectOnlyWith = [&](TDBGridXCenter* centre, const char* how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(grid->Center(), centre);
    for (TDBGridXCenter* c : {global, own.get(), other.get()}) {
      if (!c) continue;
      EXPECT_EQ(c->IsGridRegistered(grid.get()), c == centre);
    }
  };
  own->RegisterGrid(grid.get());
  expectOnlyWith(own.get(), "registered by the centre");
  grid->SetCenter(other.get());
  expectOnlyWith(other.get(), "set by the grid");
  other->UnregisterGrid(grid.get());
  expectOnlyWith(nullptr, "unregistered by the centre");
  // Without a centre the global one answers its questions.
  EXPECT_EQ(&GridCenter(grid.get()), global);
  own->RegisterGrid(grid.get());
  other->RegisterGrid(grid.get());
  expectOnlyWith(other.get(), "registered twice");
  // A freed grid leaves no centre's books; a freed centre leaves the grid without one.
  RecordingGrid* freed = grid.get();
  grid.reset();
  EXPECT_FALSE(other->IsGridRegistered(freed));
  grid = std::make_unique<RecordingGrid>();
  grid->SetCenter(own.get());
  own.reset();
  EXPECT_EQ(grid->Center(), nullptr);
  other.reset();
  grid->SetCenter(global);
  EXPECT_TRUE(global->IsGridRegistered(grid.get()));
}

// A click the user completes on a cell reaches the grid's centre (the global one once the
// grid's own went), unless the grid's event keeps it.
TEST(CentreCellClick, ACompletedClickReachesTheCentreTheGridHasNow) {
  GridDb d(6);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 200);
  struct Click {
    QPoint cell;
    int button = 0;
    int shift = 0;
    QPoint pos;
    const TDBGridXCenter* by = nullptr;
  };
  std::vector<Click> clicks;
  const auto record = [&clicks](TDBGridXCenter* centre, TCustomDBGridX*, QPoint cell, int button, int shift,
                                QPoint pos, bool& processed) {
    clicks.push_back({cell, button, shift, pos, centre});
    processed = true;
  };
  auto own = std::make_unique<TDBGridXCenter>();
  own->OnCellMouseClick = record;
  TDBGridXCenter::Global()->OnCellMouseClick = record;
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->OnCellMouseClick = nullptr; });
  grid.SetCenter(own.get());
  // The ID cell, wholly in view: a click on it scrolls nothing.
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() + 2);
  const QPoint at = cell.topLeft() + QPoint(7, 4);
  struct Case {
    const char* what;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int shift;
  } cases[] = {
      {"left", Qt::LeftButton, Qt::NoModifier, 0},
      {"right", Qt::RightButton, Qt::NoModifier, 0},
      {"left with Shift", Qt::LeftButton, Qt::ShiftModifier, ssShiftX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    QTest::mouseClick(grid.viewport(), c.button, c.modifiers, at);
    QApplication::processEvents();
    // A right click may open a menu; the click itself is still the cell's.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].cell, QPoint(grid.IndicatorOffset(), grid.TitleOffset() + 2));
    EXPECT_EQ(clicks[0].button, int(c.button == Qt::LeftButton ? mbLeft : mbRight));
    EXPECT_EQ(clicks[0].shift & ssShiftX, c.shift);
    EXPECT_EQ(clicks[0].pos, QPoint(7, 4));
    EXPECT_EQ(clicks[0].by, own.get());
  }
  // The grid's own event keeps the click from every centre.
  clicks.clear();
  grid.OnCellMouseClick = [](TCustomGridX*, TGridCoord, TMouseButtonX, int, int, int, bool& processed) {
    processed = true;
  };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(clicks.empty());
  grid.OnCellMouseClick = nullptr;
  // Its centre gone, the global one hears the click.
  own.reset();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].by, TDBGridXCenter::Global());
  grid.SetCenter(TDBGridXCenter::Global());
}

// Incremental search in a number column shown "¥3.50" matches the shown text, or the number's
// own text while the grid's centre says so; the setting changed between searches counts at once.
TEST(CentreNumbersAsDataText, IncrementalSearchMatchesWhatTheCentreSaysNow) {
  const int savedTimeout = DBGridGlobals().IncSearchTimeoutMs;
  const auto restore = qScopeGuard([savedTimeout] { DBGridGlobals().IncSearchTimeoutMs = savedTimeout; });
  DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000;
  GridDb d(6);
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() & ~dgEditing);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  auto own = std::make_unique<TDBGridXCenter>();
  grid.SetCenter(own.get());
  ShowGrid(grid, d.source, 500, 220);
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  price->SetDisplayFormat(QStringLiteral("¥0.00"));
  grid.SetSelectedIndex(price->Index());
  grid.setFocus();
  struct Step {
    const char* what;
    std::function<void()> setting;
    const char* typed;
    qint64 id;  // the current record afterwards (the search starts on the first)
  } steps[] = {
      {"shown text", [] {}, "¥3", 3},
      {"shown text, a bare number", [] {}, "4", 1},
      {"data text", [&] { own->NumbersAsDataText = true; }, "4", 4},
      {"data text with its decimals", [] {}, "5.5", 5},
      {"the centre gone: the global one's shown text", [&] { own.reset(); }, "5", 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.setting();
    d.items.First();
    QTest::keyClicks(&grid, QString::fromUtf8(step.typed));
    EXPECT_EQ(d.F("ID")->AsLargeInt(), step.id);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_FALSE(grid.IncrementalSearchActive());
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// A grouped grid switched to the record window shows plain records, and its group rows again
// when switched back.
TEST_F(CentreChangeTest, AGroupedGridShowsItsGroupRowsAgainAfterTheRecordWindow) {
  Open(6);
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  // Two groups of three: "a" for the odd IDs, "b" for the even ones.
  for (int i = 1; i <= 6; ++i) {
    ds.SetRecNo(i);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(Variant(QString::fromLatin1(i % 2 ? "a" : "b")));
    ds.Post();
  }
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Name"))));
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  ASSERT_EQ(DataRows(), 8);
  TDBGridXCenter windowOnly;
  windowOnly.SetMemTableModeAllowed(false);
  grid.SetCenter(&windowOnly);
  QApplication::processEvents();
  EXPECT_FALSE(grid.GroupRowsShown());
  ExpectRecordWindow();
  EXPECT_EQ(DataRows(), 6);
  ExpectWorkingRows(6);
  windowOnly.SetMemTableModeAllowed(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  EXPECT_EQ(DataRows(), 8);
  EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 8);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
  ASSERT_NE(grid.CurrentDataNode(), nullptr);
  EXPECT_EQ(grid.CurrentDataNode()->NodeType, gntRecord);
  EXPECT_FALSE(grid.grab().isNull());
  grid.SetCenter(TDBGridXCenter::Global());
}

// Group rows taller than the records, through the record window and back: the window's rows
// take the grid's row height, which a row sizing the user may do leaves as it was, and the group
// rows take their own height again after.
TEST_F(CentreChangeTest, TallGroupRowsLeaveTheRowHeightAsItWasThroughTheRecordWindow) {
  Open(6);
  for (int i = 1; i <= 6; ++i) {
    ds.SetRecNo(i);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(Variant(QString::fromLatin1(i % 2 ? "a" : "b")));
    ds.Post();
  }
  const int plain = grid.GetCellRowHeights(grid.TitleOffset());
  const int rowHeight = grid.RowHeight();
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Name"))))->SetRowHeight(plain + 17);
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  const auto groupRowHeights = [this] {
    std::vector<int> seen;
    for (int row = grid.TitleOffset(); row < grid.RowCount() - grid.ContraRowCount(); ++row)
      seen.push_back(grid.GetCellRowHeights(row));
    return seen;
  };
  const std::vector<int> grouped = groupRowHeights();
  ASSERT_EQ(grouped.size(), 8u);
  ASSERT_GT(grouped.front(), plain);
  TDBGridXCenter own;
  grid.SetCenter(&own);
  for (const bool sizing : {false, true}) {
    SCOPED_TRACE(sizing ? "rows sized by the user" : "no row sizing");
    grid.SetRowSizingAllowed(sizing);
    own.SetMemTableModeAllowed(false);
    QApplication::processEvents();
    ASSERT_FALSE(grid.GroupRowsShown());
    EXPECT_EQ(grid.RowHeight(), rowHeight);
    EXPECT_EQ(grid.DataRowHeight(), plain);
    for (int row = grid.TitleOffset(); row < grid.RowCount() - grid.ContraRowCount(); ++row)
      EXPECT_EQ(grid.GetCellRowHeights(row), plain) << row;
    ExpectWorkingRows(6);
    own.SetMemTableModeAllowed(true);
    QApplication::processEvents();
    ASSERT_TRUE(grid.GroupRowsShown());
    EXPECT_EQ(groupRowHeights(), grouped);
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// The record's detail panel open when the mode changes: it stays with its record's row, or
// closes; no other row keeps its height.
TEST_F(CentreChangeTest, AnOpenDetailPanelKeepsToItsRecordThroughAModeChange) {
  Open(6);
  grid.RowDetailPanel().SetActive(true);
  ds.SetRecNo(2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  const int plain = grid.GetCellRowHeights(grid.TitleOffset());
  TDBGridXCenter windowOnly;
  const auto expectPanelOnItsRow = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 2);
    for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) {
      if (row == grid.Row() && grid.RowDetailPanel().Visible()) {
        EXPECT_EQ(grid.GetCellRowHeights(row), plain + grid.RowDetailPanel().Height()) << row;
      } else {
        EXPECT_EQ(grid.GetCellRowHeights(row), plain) << row;
      }
    }
  };
  windowOnly.SetMemTableModeAllowed(false);
  grid.SetCenter(&windowOnly);
  QApplication::processEvents();
  expectPanelOnItsRow("in the record window");
  windowOnly.SetMemTableModeAllowed(true);
  QApplication::processEvents();
  expectPanelOnItsRow("every record a row again");
  grid.SetCenter(TDBGridXCenter::Global());
}

// The same far down, where the record's row in the record window is another than its own row.
TEST_F(CentreChangeTest, AnOpenDetailPanelFarDownKeepsToItsRecordThroughAModeChange) {
  Open(100);
  grid.RowDetailPanel().SetActive(true);
  const int plain = grid.GetCellRowHeights(grid.TitleOffset());
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_Up);
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 99);
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  TDBGridXCenter own;
  grid.SetCenter(&own);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "every record a row again" : "in the record window");
    own.SetMemTableModeAllowed(allowed);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 99);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 99);
    for (int row = grid.TitleOffset(); row < grid.RowCount() - grid.ContraRowCount(); ++row) {
      if (row == grid.Row() && grid.RowDetailPanel().Visible())
        EXPECT_EQ(grid.GetCellRowHeights(row), plain + grid.RowDetailPanel().Height()) << row;
      else
        EXPECT_EQ(grid.GetCellRowHeights(row), plain) << row;
    }
    EXPECT_FALSE(grid.grab().isNull());
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// A dataset with no features registered for its class (an in-memory table here): sorting and
// filtering leave it as it was, finding text still works through the grid, moving records
// answers no.
TEST_F(CentreChangeTest, WithoutDatasetFeaturesOnlyFindingWorks) {
  Open(6);
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  ASSERT_EQ(FindDatasetFeaturesClass(&ds), nullptr);
  const auto ids = [&] {
    std::vector<qint64> seen;
    ds.First();
    for (; !ds.Eof(); ds.Next()) seen.push_back(CurrentId());
    return seen;
  };
  const std::vector<qint64> all{1, 2, 3, 4, 5, 6};
  id->Title().SetSortMarker(smDownX);
  grid.SortMarkingChanged();
  EXPECT_EQ(ds.Sort(), QString());
  EXPECT_EQ(ids(), all);
  id->STFilter().SetExpressionText(QStringLiteral(">3"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(ds.Filter(), QString());
  EXPECT_EQ(ids(), all);
  ds.First();
  EXPECT_TRUE(GridCenter(&grid).LocateText(&grid, QStringLiteral("Name"), QStringLiteral("item 5"), 0, ldDown,
                                           lmFromBeginning, ltrAllNodes, 0));
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_FALSE(GridCenter(&grid).MoveRecords(&grid, {ds.GetBookmark()}, 1, true));
  EXPECT_FALSE(GridCenter(&grid).MoveRecords(&grid, {ds.GetBookmark()}, 1, false));
  EXPECT_EQ(ids(), all);
}

// A grid whose row layout raises once when asked.
class RaisingLayoutGrid : public RecordingGrid {
 public:
  bool raise = false;
  void UpdateRowCount() override {
    if (std::exchange(raise, false)) throw GridLibraryError(QStringLiteral("行数失败"));
    RecordingGrid::UpdateRowCount();
  }
};

// One grid whose relayout raises leaves the other grids of the centre switched all the same,
// and the error reaches the caller.
TEST_F(CentreChangeTest, AGridRaisingInItsRelayoutLeavesTheOthersSwitched) {
  Open(100);
  TDBGridXCenter own;
  own.SetMemTableModeAllowed(false);
  RaisingLayoutGrid failing;
  failing.SetCenter(&own);
  ShowGrid(failing, source, 400, 220);
  grid.SetCenter(&own);
  QApplication::processEvents();
  ASSERT_FALSE(failing.IsMemTableScrollEnabled());
  ExpectRecordWindow();
  failing.raise = true;
  try {
    own.SetMemTableModeAllowed(true);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("行数失败"));
  }
  QApplication::processEvents();
  EXPECT_TRUE(own.MemTableModeAllowed());
  ExpectMemMode(100);
  ExpectWorkingRows(100);
  // The centre destroyed while a grid's relayout raises: reported, and the others follow.
  auto windowOnly = std::make_unique<TDBGridXCenter>();
  windowOnly->SetMemTableModeAllowed(false);
  grid.SetCenter(windowOnly.get());
  failing.SetCenter(windowOnly.get());
  ExpectRecordWindow();
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  failing.raise = true;
  windowOnly.reset();
  EXPECT_EQ(errors, QStringList{QStringLiteral("行数失败")});
  EXPECT_EQ(failing.Center(), nullptr);
  ExpectMemMode(100);
  ExpectWorkingRows(100);
  grid.SetCenter(TDBGridXCenter::Global());
  failing.SetCenter(TDBGridXCenter::Global());
}

// A cell being edited far down when the mode changes: the typed text stays with the current
// record (in the editor still open over its cell, or in the editor opened there again), and what
// the user then stores reaches that record alone.
TEST_F(CentreChangeTest, TextBeingEditedStaysWithItsRecordThroughAModeChange) {
  Open(100);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  grid.SetSelectedIndex(name->Index());
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_Up);
  ASSERT_EQ(CurrentId(), 99);
  TDBGridXCenter own;
  grid.SetCenter(&own);
  struct Step {
    const char* what;
    bool allowed;
    const char* typed;
  } steps[] = {{"to the record window", false, "x"}, {"back to every record a row", true, "y"}};
  QString expected = QStringLiteral("item 99");
  const auto nameOf = [this](int recNo) {
    ds.SetRecNo(recNo);
    return ds.FieldByName(QStringLiteral("Name"))->AsString();
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QString::fromLatin1(step.typed));
    expected += QString::fromLatin1(step.typed);
    own.SetMemTableModeAllowed(step.allowed);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 99);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 99);
    if (!grid.EditorMode()) QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), expected);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.Row());
    const QPoint at = grid.viewport()->mapFromGlobal(editor->mapToGlobal(editor->rect().center()));
    EXPECT_TRUE(cell.contains(at)) << "editor at " << at.y() << ", cell at " << cell.y();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(nameOf(99), expected);
    EXPECT_EQ(nameOf(98), QStringLiteral("item 98"));
    EXPECT_EQ(nameOf(100), QStringLiteral("item 100"));
    ds.SetRecNo(99);
    QApplication::processEvents();
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// The mode changed while the grid is hidden: shown again, it has the rows of the mode it is in.
TEST_F(CentreChangeTest, AModeChangedWhileHiddenShowsItsRowsWhenShownAgain) {
  Open(100);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  TDBGridXCenter own;
  grid.SetCenter(&own);
  grid.hide();
  own.SetMemTableModeAllowed(false);
  ASSERT_TRUE(ShowActive(&grid));
  QApplication::processEvents();
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
  ExpectRecordWindow();
  ExpectWorkingRows(100);
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  grid.hide();
  own.SetMemTableModeAllowed(true);
  ASSERT_TRUE(ShowActive(&grid));
  QApplication::processEvents();
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
  ExpectMemMode(100);
  ExpectWorkingRows(100);
  grid.SetCenter(TDBGridXCenter::Global());
}

// Rows fitted to their records: in the record window they take one height again, and back in
// the mode of a row per record each its record's own.
TEST_F(CentreChangeTest, FittedRowHeightsFollowTheModeTheGridIsIn) {
  grid.OnGetRowHeight = [this](TCustomDBGridX*, int& height) { height = 20 + int(CurrentId()); };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(6);
  const auto heights = [this] {
    std::vector<int> seen;
    for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) seen.push_back(grid.GetCellRowHeights(row));
    return seen;
  };
  const std::vector<int> fitted{21, 22, 23, 24, 25, 26};
  ASSERT_EQ(heights(), fitted);
  TDBGridXCenter windowOnly;
  windowOnly.SetMemTableModeAllowed(false);
  RecordingGrid plain;
  plain.SetCenter(&windowOnly);
  plain.OnGetRowHeight = grid.OnGetRowHeight;
  plain.SetOptionsX(plain.OptionsX() | dghAutoFitRowHeight);
  ShowGrid(plain, source, 400, 220);
  std::vector<int> window;
  for (int row = plain.TitleOffset(); row < plain.RowCount(); ++row) window.push_back(plain.GetCellRowHeights(row));
  grid.SetCenter(&windowOnly);
  QApplication::processEvents();
  EXPECT_EQ(heights(), window);
  ExpectWorkingRows(6);
  windowOnly.SetMemTableModeAllowed(true);
  QApplication::processEvents();
  EXPECT_EQ(heights(), fitted);
  ExpectWorkingRows(6);
  grid.SetCenter(TDBGridXCenter::Global());
}

// Rows fitted to their records in a row panel, or with the detail panel open on one of them,
// through the record window and back: in the window every row has the data row height (the
// panel's row that and the panel), back each its fitted height again.
TEST_F(CentreChangeTest, FittedRowsWithPanelsThroughTheRecordWindowAndBack) {
  Open(6);
  struct Case {
    const char* what;
    bool rowPanel;
    bool detailPanel;
  } cases[] = {{"a row panel", true, false}, {"the detail panel open", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDBGridXCenter own;
    RecordingGrid g;
    g.SetCenter(&own);
    g.OnGetRowHeight = [this](TCustomDBGridX*, int& height) { height = 20 + 3 * int(CurrentId()); };
    g.SetOptionsX(g.OptionsX() | dghAutoFitRowHeight);
    if (c.rowPanel) g.RowPanel().SetActive(true);
    ShowGrid(g, source, 500, 400);
    ds.SetRecNo(3);
    QApplication::processEvents();
    const auto heights = [&g] {
      std::vector<int> seen;
      for (int row = g.TitleOffset(); row < g.RowCount(); ++row) seen.push_back(g.GetCellRowHeights(row));
      return seen;
    };
    const std::vector<int> fittedWithoutPanel = heights();
    if (c.detailPanel) {
      g.RowDetailPanel().SetActive(true);
      ASSERT_TRUE(g.RowDetailPanel().SetVisible(true));
      QApplication::processEvents();
    }
    const std::vector<int> fitted = heights();
    ASSERT_EQ(fitted.size(), 6u);
    own.SetMemTableModeAllowed(false);
    QApplication::processEvents();
    ASSERT_FALSE(g.IsMemTableScrollEnabled());
    EXPECT_EQ(g.IdAtRow(g.Row()), 3);
    const int panel = c.detailPanel && g.RowDetailPanel().Visible() ? g.RowDetailPanel().Height() : 0;
    for (int row = g.TitleOffset(); row < g.RowCount(); ++row)
      EXPECT_EQ(g.GetCellRowHeights(row), g.DataRowHeight() + (row == g.Row() ? panel : 0)) << row;
    own.SetMemTableModeAllowed(true);
    QApplication::processEvents();
    EXPECT_EQ(g.IdAtRow(g.Row()), 3);
    // The whole view taken anew may close the panel; a row keeps no panel's height without it.
    EXPECT_EQ(heights(), g.RowDetailPanel().Visible() ? fitted : fittedWithoutPanel);
    EXPECT_FALSE(g.grab().isNull());
    g.SetCenter(TDBGridXCenter::Global());
  }
}

// A grid left without a centre is answered by the global one: a change of the global centre's
// permission lays it out again as it does the global centre's own grids.
TEST_F(CentreChangeTest, AGridWithoutACentreFollowsTheGlobalPermission) {
  Open(100);
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->SetMemTableModeAllowed(true); });
  struct Way {
    const char* what;
    std::function<void(std::unique_ptr<TDBGridXCenter>&)> leave;
  } ways[] = {
      {"its centre destroyed", [](std::unique_ptr<TDBGridXCenter>& own) { own.reset(); }},
      {"unregistered by its centre", [this](std::unique_ptr<TDBGridXCenter>& own) { own->UnregisterGrid(&grid); }},
      {"its centre set to none", [this](std::unique_ptr<TDBGridXCenter>&) { grid.SetCenter(nullptr); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    auto own = std::make_unique<TDBGridXCenter>();
    grid.SetCenter(own.get());
    way.leave(own);
    ASSERT_EQ(grid.Center(), nullptr);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    TDBGridXCenter::Global()->SetMemTableModeAllowed(false);
    QApplication::processEvents();
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
    ExpectRecordWindow();
    ExpectWorkingRows(100);
    TDBGridXCenter::Global()->SetMemTableModeAllowed(true);
    QApplication::processEvents();
    ExpectMemMode(100);
    ExpectWorkingRows(100);
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// A bare value typed as a column's filter means what the centre answering for the grid says: the
// global one's default operator also for a grid whose own centre went or was set to none.
TEST_F(CentreChangeTest, ABareFilterValueTakesTheDefaultOperatorOfTheCentreAnsweringForTheGrid) {
  Open(6);
  TDBGridXCenter::Global()->STFilterDefaultOperators.String = fdoContainsX;
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->STFilterDefaultOperators.String = 0; });
  struct Way {
    const char* what;
    std::function<void(std::unique_ptr<TDBGridXCenter>&)> leave;
  } ways[] = {
      {"the global centre", [this](std::unique_ptr<TDBGridXCenter>&) { grid.SetCenter(TDBGridXCenter::Global()); }},
      {"its own centre destroyed",
       [this](std::unique_ptr<TDBGridXCenter>& own) { grid.SetCenter(own.get()), own.reset(); }},
      {"its centre set to none", [this](std::unique_ptr<TDBGridXCenter>&) { grid.SetCenter(nullptr); }},
  };
  TSTColumnFilterX& filter = grid.GetFieldColumns(QStringLiteral("Name"))->STFilter();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    auto own = std::make_unique<TDBGridXCenter>();
    way.leave(own);
    filter.SetExpressionText(QStringLiteral("tem 1"));
    EXPECT_EQ(filter.Expression().FirstOperator, fopLikeX);
    EXPECT_EQ(filter.Expression().FirstOperand.ToString(), QStringLiteral("%tem 1%"));
    filter.SetExpressionText(QString());
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

// A grid whose row layout runs a step of the application's once (here: freeing another grid).
class HookedLayoutGrid : public RecordingGrid {
 public:
  std::function<void()> onLayout;
  void UpdateRowCount() override {
    if (auto step = std::exchange(onLayout, nullptr)) step();
    RecordingGrid::UpdateRowCount();
  }
};

// A grid freed while its centre switches another grid (by the permission or by the centre's own
// end): the centre goes on with the grids it still has and reaches no freed one.
TEST_F(CentreChangeTest, AGridFreedWhileItsCentreSwitchesAnotherIsPassedOver) {
  Open(100);
  struct Way {
    const char* what;
    bool allowedBefore;
    std::function<void(std::unique_ptr<TDBGridXCenter>&)> switchAll;
  } ways[] = {
      {"permission taken", true, [](std::unique_ptr<TDBGridXCenter>& own) { own->SetMemTableModeAllowed(false); }},
      {"centre destroyed", false, [](std::unique_ptr<TDBGridXCenter>& own) { own.reset(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    auto own = std::make_unique<TDBGridXCenter>();
    own->SetMemTableModeAllowed(way.allowedBefore);
    HookedLayoutGrid first;
    first.SetCenter(own.get());
    ShowGrid(first, source, 400, 220);
    auto second = std::make_unique<HookedLayoutGrid>();
    second->SetCenter(own.get());
    ShowGrid(*second, source, 400, 220);
    grid.SetCenter(own.get());
    QApplication::processEvents();
    first.onLayout = [&second] { second.reset(); };
    way.switchAll(own);
    QApplication::processEvents();
    EXPECT_FALSE(second);
    EXPECT_EQ(grid.IsMemTableScrollEnabled(), !own);
    ExpectWorkingRows(100);
    grid.SetCenter(TDBGridXCenter::Global());
  }
}

// Grids without a centre in other windows, one never shown and one hidden, follow the global
// permission when they are shown; one's relayout freeing another such grid and making a new one
// reaches neither the freed grid nor the half-made one.
TEST_F(CentreChangeTest, GridsWithoutACentreInOtherWindowsFollowTheGlobalPermission) {
  Open(100);
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->SetMemTableModeAllowed(true); });
  QWidget hiddenWindow;
  QWidget neverShownWindow;
  auto* hidden = new HookedLayoutGrid;
  auto* neverShown = new HookedLayoutGrid;
  for (auto [window, g] : {std::pair{&hiddenWindow, hidden}, std::pair{&neverShownWindow, neverShown}}) {
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(g);
    window->resize(400, 220);
    g->SetDataSource(&source);
    g->SetCenter(nullptr);
  }
  ASSERT_TRUE(ShowActive(&hiddenWindow));
  QApplication::processEvents();
  hiddenWindow.hide();
  QPointer<QWidget> freed = new HookedLayoutGrid;
  static_cast<HookedLayoutGrid*>(freed.data())->SetCenter(nullptr);
  std::unique_ptr<HookedLayoutGrid> made;
  hidden->onLayout = [&] {
    delete freed.data();
    made = std::make_unique<HookedLayoutGrid>();
    made->SetCenter(nullptr);
    made->SetDataSource(&source);
  };
  TDBGridXCenter::Global()->SetMemTableModeAllowed(false);
  EXPECT_TRUE(freed.isNull());
  ASSERT_TRUE(made);
  for (auto [window, g] : {std::pair{&hiddenWindow, hidden}, std::pair{&neverShownWindow, neverShown}}) {
    ASSERT_TRUE(ShowActive(window));
    QApplication::processEvents();
    EXPECT_FALSE(g->IsMemTableScrollEnabled());
    EXPECT_EQ(g->RowCount() - g->TitleOffset(), g->DataLinkX().RecordCount());
    window->hide();
  }
  EXPECT_FALSE(made->IsMemTableScrollEnabled());
  TDBGridXCenter::Global()->SetMemTableModeAllowed(true);
  for (auto [window, g] : {std::pair{&hiddenWindow, hidden}, std::pair{&neverShownWindow, neverShown}}) {
    ASSERT_TRUE(ShowActive(window));
    QApplication::processEvents();
    EXPECT_TRUE(g->IsMemTableScrollEnabled());
    EXPECT_EQ(g->RowCount() - g->TitleOffset(), 100);
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(g->IdAtRow(g->Row()), 100);
    window->hide();
  }
  EXPECT_TRUE(made->IsMemTableScrollEnabled());
}

QStringList MenuCaptions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* action : menu->actions()) captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return captions;
}

QAction* MenuItemNamed(const QMenu* menu, const QString& caption) {
  for (QAction* action : menu->actions())
    if (action->text() == caption) return action;
  return nullptr;
}

// The one indicator title menu all grids share, opened by a press on the title: what it offers
// after the menus and grids it was built with went away.
class SharedTitleMenuTest : public ::testing::Test {
 protected:
  SharedTitleMenuTest() : d(6) { d.items.Open(); }
  // A grid as the user opens its indicator title menu; `onOpen` runs while the menu is up.
  void SetUp(RecordingGrid& g) {
    g.SetEditActions(geaCutX | geaCopyX | geaPasteX | geaDeleteX | geaSelectAllX);
    g.IndicatorTitle().SetTitleButton(true);
    ShowGrid(g, d.source, 420, 200);
    g.OnPopupMenu = [this](TPopupMenuX* menu, const QPoint&) {
      shown = MenuCaptions(menu);
      if (onOpen) onOpen(menu);
    };
  }
  void PressTitle(RecordingGrid& g) {
    shown.clear();
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.CellRect(0, 0).center());
  }
  const QStringList builtIn{QStringLiteral("Visible columns"), QStringLiteral("Cut"),    QStringLiteral("Copy"),
                            QStringLiteral("Paste"),           QStringLiteral("Delete"), QStringLiteral("Select All")};

  GridDb d;
  QStringList shown;
  std::function<void(TPopupMenuX*)> onOpen;
};

TEST_F(SharedTitleMenuTest, AFreedOwnMenuLeavesOnlyTheBuiltInItems) {
  RecordingGrid grid;
  SetUp(grid);
  auto own = std::make_unique<TPopupMenuX>();
  own->addAction(QStringLiteral("导出…"));
  grid.IndicatorTitle().SetDropdownMenu(own.get());
  PressTitle(grid);
  ASSERT_EQ(shown, (builtIn + QStringList{QStringLiteral("-"), QStringLiteral("导出…")}));
  own.reset();
  EXPECT_EQ(grid.IndicatorTitle().DropdownMenu(), nullptr);
  PressTitle(grid);
  EXPECT_EQ(shown, builtIn);
}

// The menu built for a grid that is then freed: its items act on no grid, and the next grid's
// opening lists that grid's own columns.
TEST_F(SharedTitleMenuTest, ItemsOfAMenuBuiltForAFreedGridActOnNothing) {
  auto first = std::make_unique<RecordingGrid>();
  SetUp(*first);
  RecordingGrid second;
  SetUp(second);
  second.GetColumn(0)->Title().SetCaption(QStringLiteral("编号"));
  TPopupMenuX* menu = nullptr;
  first->IndicatorTitleMenuHook(menu);
  ASSERT_TRUE(menu);
  first.reset();
  MenuItemNamed(menu, QStringLiteral("Select All"))->trigger();
  QMenu* columns = MenuItemNamed(menu, QStringLiteral("Visible columns"))->menu();
  MenuItemNamed(columns, QStringLiteral("Name"))->trigger();
  EXPECT_EQ(second.Selection().SelectionType(), gstNon);
  EXPECT_TRUE(second.GetColumn(1)->Visible());
  QStringList listed;
  onOpen = [&](TPopupMenuX* open) {
    listed = MenuCaptions(MenuItemNamed(open, QStringLiteral("Visible columns"))->menu());
    MenuItemNamed(open, QStringLiteral("Select All"))->trigger();
  };
  PressTitle(second);
  EXPECT_EQ(listed, (QStringList{QStringLiteral("编号"), QStringLiteral("Name"), QStringLiteral("Price"),
                                 QStringLiteral("Qty")}));
  EXPECT_EQ(second.Selection().SelectionType(), gstAll);
}

// A column hidden from the menu while a cell is edited: the editor is shown again on its cell
// with the text typed so far.
TEST_F(SharedTitleMenuTest, HidingAColumnWhileEditingKeepsTheEditorAndItsText) {
  RecordingGrid grid;
  SetUp(grid);
  const QRect name = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() + 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(grid.EditorMode());
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(editor);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral("x"));
  TPopupMenuX* menu = nullptr;
  grid.IndicatorTitleMenuHook(menu);
  QMenu* columns = MenuItemNamed(menu, QStringLiteral("Visible columns"))->menu();
  MenuItemNamed(columns, QStringLiteral("Qty"))->trigger();
  EXPECT_FALSE(grid.GetFieldColumns(QStringLiteral("Qty"))->Visible());
  EXPECT_TRUE(grid.EditorMode());
  EXPECT_EQ(grid.GetSelectedIndex(), grid.GetFieldColumns(QStringLiteral("Name"))->Index());
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), QStringLiteral("item 2x"));
  QTest::keyClick(line, Qt::Key_Escape);
}

}  // namespace
}  // namespace velmora::grid
