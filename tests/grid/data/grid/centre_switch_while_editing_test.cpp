// What the user is typing when the centre answering for the grid changes its mind: a filter cell
// being typed while the in-memory-table permission changes or the default operator of a bare
// value is set anew, and a record's cell being typed in a grouped grid through the record window.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"

#include <QLineEdit>
#include <QScopeGuard>

#include <functional>
#include <memory>
#include <utility>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class CentreSwitchWhileEditing : public ::testing::Test {
 protected:
  void SetUp() override { SetErrorReporter([this](const QString& message) { errors << message; }); }
  void TearDown() override {
    SetErrorReporter(nullptr);
    grid.SetCenter(TDBGridXCenter::Global());
  }
  void Open(int records) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    for (int i = 1; i <= records; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
    ShowGrid(grid, source, 500, 260);
    grid.setFocus();
    QApplication::processEvents();
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  QRect FilterCell(const char* name) {
    return grid.CellRect(Col(name)->Index() + grid.IndicatorOffset(), grid.TitleOffset() - 1);
  }
  TDBComboBoxX* FilterEdit() { return grid.STFilter().FilterEdit(); }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  QString NameOf(int recNo) {
    ds.SetRecNo(recNo);
    return ds.FieldByName(QStringLiteral("Name"))->AsString();
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  QStringList errors;
};

// A filter cell being typed when the permission of the grid's centre changes: the editor stays
// over its cell with the text as typed, and Enter gives the column that text.
TEST_F(CentreSwitchWhileEditing, ATypedFilterCellOutlastsAPermissionChange) {
  Open(60);
  grid.STFilter().SetVisible(true);
  QApplication::processEvents();
  TDBGridXCenter own;
  grid.SetCenter(&own);
  QString typed;
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "back to every record a row" : "to the record window");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Name").center());
    QApplication::processEvents();
    ASSERT_TRUE(FilterEdit() && FilterEdit()->isVisible());
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_End);
    QTest::keyClicks(FilterEdit()->Body(), allowed ? QStringLiteral("2") : QStringLiteral("tem"));
    typed += allowed ? QStringLiteral("2") : QStringLiteral("tem");
    own.SetMemTableModeAllowed(allowed);
    QApplication::processEvents();
    ASSERT_EQ(grid.IsMemTableScrollEnabled(), allowed);
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    ASSERT_TRUE(FilterEdit()->isVisible());
    EXPECT_EQ(FilterEdit()->Text(), typed);
    const QRect cell = FilterCell("Name");
    EXPECT_EQ(FilterEdit()->geometry().top(), cell.top());
    EXPECT_TRUE(cell.contains(FilterEdit()->geometry().center()));
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), typed);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// The default operator of a bare value set anew after the user typed the filter cell, before
// Enter: the text is read by what the centre answering for the grid says when Enter takes it,
// whether that is the grid's own centre or, without one, the global centre.
TEST_F(CentreSwitchWhileEditing, ABareFilterValueIsReadByTheDefaultInForceWhenEnterTakesIt) {
  Open(6);
  grid.STFilter().SetVisible(true);
  QApplication::processEvents();
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->STFilterDefaultOperators.String = 0; });
  struct Way {
    const char* what;
    bool own;
  } ways[] = {{"the grid's own centre", true}, {"no centre: the global one answers", false}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    auto own = std::make_unique<TDBGridXCenter>();
    grid.SetCenter(way.own ? own.get() : nullptr);
    TDBGridXCenter& answering = way.own ? *own : *TDBGridXCenter::Global();
    answering.STFilterDefaultOperators.String = 0;
    Col("Name")->STFilter().SetExpressionText(QString());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell("Name").center());
    QApplication::processEvents();
    ASSERT_TRUE(FilterEdit() && FilterEdit()->isVisible());
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(FilterEdit()->Body(), QStringLiteral("tem 1"));
    answering.STFilterDefaultOperators.String = fdoBeginsWithX;
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperator, fopLikeX);
    EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperand.ToString(), QStringLiteral("tem 1%"));
    // A filter on a key matches the typed value exactly, whatever the default for its kind.
    Col("Name")->STFilter().KeyField = QStringLiteral("Name");
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(FilterEdit()->Body(), QStringLiteral("item 2"));
    QTest::keyClick(FilterEdit()->Body(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperator, fopEqualX);
    EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperand.ToString(), QStringLiteral("item 2"));
    Col("Name")->STFilter().KeyField.clear();
    grid.SetCenter(TDBGridXCenter::Global());
    TDBGridXCenter::Global()->STFilterDefaultOperators.String = 0;
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// A record's cell typed in a grouped grid when the permission is taken and given back: the text
// stays with that record and what the user stores reaches it alone; the group rows come back.
TEST_F(CentreSwitchWhileEditing, ACellTypedInAGroupedGridStaysWithItsRecordThroughTheRecordWindow) {
  Open(8);
  for (int i = 1; i <= 8; ++i) {
    ds.SetRecNo(i);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("%1 item %2").arg(i % 2 ? 'a' : 'b').arg(i)));
    ds.Post();
  }
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(Col("ID")));
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  grid.SetOptions(grid.Options() | dgEditing);
  grid.SetSelectedIndex(Col("Name")->Index());
  ds.SetRecNo(6);
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 6);
  TDBGridXCenter own;
  grid.SetCenter(&own);
  QString expected = NameOf(6);
  ds.SetRecNo(6);
  QApplication::processEvents();
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "back to the group rows" : "to the record window");
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, allowed ? QStringLiteral("y") : QStringLiteral("x"));
    expected += allowed ? QStringLiteral("y") : QStringLiteral("x");
    own.SetMemTableModeAllowed(allowed);
    QApplication::processEvents();
    EXPECT_EQ(grid.GroupRowsShown(), allowed);
    EXPECT_EQ(CurrentId(), 6);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 6);
    if (!grid.EditorMode()) QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), expected);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + Col("Name")->Index(), grid.Row());
    const QPoint at = grid.viewport()->mapFromGlobal(editor->mapToGlobal(editor->rect().center()));
    EXPECT_TRUE(cell.contains(at)) << "editor at " << at.y() << ", cell at " << cell.y();
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(NameOf(6), expected);
    EXPECT_EQ(NameOf(5), QStringLiteral("a item 5"));
    EXPECT_EQ(NameOf(7), QStringLiteral("a item 7"));
    ds.SetRecNo(6);
    QApplication::processEvents();
  }
  EXPECT_TRUE(grid.GroupRowsShown());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A grid whose row layout runs a step of the application's once.
class LayoutStepGrid : public RecordingGrid {
 public:
  std::function<void()> onLayout;
  void UpdateRowCount() override {
    if (auto step = std::exchange(onLayout, nullptr)) step();
    RecordingGrid::UpdateRowCount();
  }
};

// While a centre's permission change lays out its grids, one grid's layout gives a grid not yet
// laid out another centre, or none, of the same permission as the new one: that grid is not
// left with the rows of the former mode.
TEST_F(CentreSwitchWhileEditing, AGridMovedOnDuringItsCentresSwitchHasTheRowsOfItsMode) {
  Open(100);
  const auto restore = qScopeGuard([] { TDBGridXCenter::Global()->SetMemTableModeAllowed(true); });
  struct Way {
    const char* what;
    bool globalAllowed;
    std::function<void(RecordingGrid&, TDBGridXCenter&)> moveOn;
  } ways[] = {
      {"to another centre", true, [](RecordingGrid& g, TDBGridXCenter& other) { g.SetCenter(&other); }},
      {"to none", false, [](RecordingGrid& g, TDBGridXCenter&) { g.SetCenter(nullptr); }},
      {"unregistered", false, [](RecordingGrid& g, TDBGridXCenter&) { g.Center()->UnregisterGrid(&g); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    TDBGridXCenter::Global()->SetMemTableModeAllowed(way.globalAllowed);
    TDBGridXCenter own;
    TDBGridXCenter other;
    other.SetMemTableModeAllowed(false);
    LayoutStepGrid first;
    first.SetCenter(&own);
    ShowGrid(first, source, 400, 220);
    grid.SetCenter(&own);
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsMemTableScrollEnabled());
    ASSERT_EQ(grid.RowCount() - grid.TitleOffset(), 100);
    first.onLayout = [&] { way.moveOn(grid, other); };
    own.SetMemTableModeAllowed(false);
    QApplication::processEvents();
    ASSERT_FALSE(grid.IsMemTableScrollEnabled());
    EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), grid.DataLinkX().RecordCount());
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 100);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 1);
    grid.SetCenter(TDBGridXCenter::Global());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The application's row height raising once while the permission is given back: the error
// reaches the one who changed it, once, and the grid still has every record a row and works.
TEST_F(CentreSwitchWhileEditing, ARowHeightRaisingDuringTheSwitchLeavesTheGridLaidOut) {
  bool raise = false;
  grid.OnGetRowHeight = [&raise](TCustomDBGridX*, int& height) {
    if (std::exchange(raise, false)) throw GridLibraryError(QStringLiteral("高さ失敗"));
    height += 4;
  };
  grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight);
  Open(100);
  TDBGridXCenter own;
  own.SetMemTableModeAllowed(false);
  grid.SetCenter(&own);
  QApplication::processEvents();
  ASSERT_FALSE(grid.IsMemTableScrollEnabled());
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  raise = true;
  int raised = 0;
  try {
    own.SetMemTableModeAllowed(true);
  } catch (const GridLibraryError& e) {
    ++raised;
    EXPECT_EQ(e.Message(), QStringLiteral("高さ失敗"));
  }
  QApplication::processEvents();
  EXPECT_EQ(raised + errors.size(), 1) << errors.join(u';').toStdString();
  ASSERT_TRUE(grid.IsMemTableScrollEnabled());
  EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), 100);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 1);
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 100);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 100);
  EXPECT_EQ(grid.Row(), grid.RowCount() - 1);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A grouped grid whose permission changes while it is hidden: shown again, it has the rows of
// the mode it is in, its group rows taller than the records only while they are shown.
TEST_F(CentreSwitchWhileEditing, AGroupedGridSwitchedWhileHiddenShowsTheRowsOfItsMode) {
  Open(6);
  const int plain = grid.GetCellRowHeights(grid.TitleOffset());
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(Col("ID")))->SetRowHeight(plain + 11);
  grouping.SetActive(true);
  grid.SetRowSizingAllowed(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  ASSERT_EQ(grid.RowCount() - grid.TitleOffset(), 12);
  const int rowHeight = grid.RowHeight();
  TDBGridXCenter own;
  grid.SetCenter(&own);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "given back" : "taken");
    ds.SetRecNo(4);
    grid.hide();
    QApplication::processEvents();
    own.SetMemTableModeAllowed(allowed);
    ASSERT_TRUE(ShowActive(&grid));
    QApplication::processEvents();
    EXPECT_EQ(grid.GroupRowsShown(), allowed);
    EXPECT_EQ(grid.RowHeight(), rowHeight);
    EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), allowed ? 12 : grid.DataLinkX().RecordCount());
    for (int row = grid.TitleOffset(); !allowed && row < grid.RowCount() - grid.ContraRowCount(); ++row)
      EXPECT_EQ(grid.GetCellRowHeights(row), plain) << row;
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 4);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 6);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 6);
    EXPECT_EQ(grid.Row(), grid.RowCount() - grid.ContraRowCount() - 1);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid
