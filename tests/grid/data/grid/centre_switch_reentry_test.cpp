// A centre's in-memory-table permission changing while its grids are laid out one by one, and
// the grids' own relayouts reaching back into centres: a grid joining, a grid moved to a centre
// that changes too, and a grid whose relayout raises.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/memtable/mem_table_dataset.h"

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

// A grid whose row layout runs a step of the application's once, or raises once.
class SteppingGrid : public RecordingGrid {
 public:
  std::function<void()> onLayout;
  bool raise = false;
  void UpdateRowCount() override {
    if (auto step = std::exchange(onLayout, nullptr)) step();
    if (std::exchange(raise, false)) throw GridLibraryError(QStringLiteral("行数失败"));
    RecordingGrid::UpdateRowCount();
  }
};

class CentreSwitchReentry : public ::testing::Test {
 protected:
  void SetUp() override { SetErrorReporter([this](const QString& message) { errors << message; }); }
  void TearDown() override { SetErrorReporter(nullptr); }
  void Open(int records) {
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40}});
    for (int i = 1; i <= records; ++i) AddRow(data, {i, QStringLiteral("item %1").arg(i)});
    source.SetDataSet(&ds);
    ds.Open();
  }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  // The grid as the user works it: its rows are those of the mode it is in, and keys reach the
  // last and the first record with the current row showing the current record.
  void ExpectLaidOutFor(RecordingGrid& g, bool memMode, int records) {
    EXPECT_EQ(g.IsMemTableScrollEnabled(), memMode);
    EXPECT_EQ(g.RowCount() - g.TitleOffset(), memMode ? records : g.DataLinkX().RecordCount());
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), records);
    EXPECT_EQ(g.IdAtRow(g.Row()), records);
    EXPECT_EQ(g.Row(), g.RowCount() - 1);
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(g.IdAtRow(g.Row()), 1);
    EXPECT_EQ(g.Row(), g.TitleOffset());
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  QStringList errors;
};

// A grid that comes to the centre while the centre lays its grids out (made by an earlier grid's
// layout, or moved in from a centre of the other permission) has the rows of the new permission.
TEST_F(CentreSwitchReentry, AGridJoiningDuringTheSwitchHasTheRowsOfTheNewPermission) {
  Open(80);
  for (const bool allowed : {false, true}) {
    for (const bool made : {true, false}) {
      SCOPED_TRACE(std::string(allowed ? "permission given" : "permission taken") +
                   (made ? ", grid made by a layout" : ", grid moved in"));
      TDBGridXCenter own;
      own.SetMemTableModeAllowed(!allowed);
      TDBGridXCenter other;
      other.SetMemTableModeAllowed(!allowed);
      SteppingGrid first;
      first.SetCenter(&own);
      ShowGrid(first, source, 400, 220);
      std::unique_ptr<RecordingGrid> joining;
      if (!made) {
        joining = std::make_unique<RecordingGrid>();
        joining->SetCenter(&other);
        ShowGrid(*joining, source, 400, 220);
      }
      QApplication::processEvents();
      first.onLayout = [&] {
        if (made) {
          joining = std::make_unique<RecordingGrid>();
          joining->SetCenter(&own);
          ShowGrid(*joining, source, 400, 220);
        } else {
          joining->SetCenter(&own);
        }
      };
      own.SetMemTableModeAllowed(allowed);
      QApplication::processEvents();
      ASSERT_TRUE(joining);
      EXPECT_EQ(joining->Center(), &own);
      ExpectLaidOutFor(*joining, allowed, 80);
      ExpectLaidOutFor(first, allowed, 80);
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// A grid moved by an earlier grid's layout to a centre whose permission then changes too is laid
// out by both changes: what the user has in it (the cell being typed far down, the current
// record in view) comes through as after one relayout.
TEST_F(CentreSwitchReentry, AGridMovedToACentreThatSwitchesTooKeepsWhatTheUserHasInIt) {
  Open(100);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "permission given" : "permission taken");
    TDBGridXCenter own;
    own.SetMemTableModeAllowed(!allowed);
    TDBGridXCenter other;
    other.SetMemTableModeAllowed(!allowed);
    SteppingGrid first;
    first.SetCenter(&own);
    ShowGrid(first, source, 400, 220);
    SteppingGrid grid;
    grid.SetCenter(&own);
    ShowGrid(grid, source, 400, 220);
    grid.setFocus();
    QApplication::processEvents();
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    grid.SetSelectedIndex(name->Index());
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 40; ++i) QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_EQ(CurrentId(), 60);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("z"));
    first.onLayout = [&] {
      grid.SetCenter(&other);
      other.SetMemTableModeAllowed(allowed);
    };
    own.SetMemTableModeAllowed(allowed);
    QApplication::processEvents();
    EXPECT_EQ(grid.Center(), &other);
    EXPECT_EQ(grid.IsMemTableScrollEnabled(), allowed);
    EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), allowed ? 100 : grid.DataLinkX().RecordCount());
    EXPECT_EQ(CurrentId(), 60);
    EXPECT_EQ(grid.IdAtRow(grid.Row()), 60);
    EXPECT_GE(grid.Row(), grid.TopRow());
    EXPECT_LT(grid.Row(), grid.TopRow() + grid.GetVisibleRowCount());
    if (!grid.EditorMode()) QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.EditorMode());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("item 60z"));
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.Row());
    const QPoint at = grid.viewport()->mapFromGlobal(editor->mapToGlobal(editor->rect().center()));
    EXPECT_TRUE(cell.contains(at)) << "editor at " << at.y() << ", cell at " << cell.y();
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(&grid, Qt::Key_Escape);
    QApplication::processEvents();
    ExpectLaidOutFor(grid, allowed, 100);
    ExpectLaidOutFor(first, allowed, 100);
    grid.SetCenter(TDBGridXCenter::Global());
    first.SetCenter(TDBGridXCenter::Global());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// A grid whose relayout raises part-way: the error reaches the one who changed the permission
// once, the other grids follow, and the failing grid itself is not left with rows of the former
// mode.
TEST_F(CentreSwitchReentry, AGridWhoseRelayoutRaisesIsLeftWithTheRowsOfItsMode) {
  Open(100);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "permission given" : "permission taken");
    TDBGridXCenter own;
    own.SetMemTableModeAllowed(!allowed);
    SteppingGrid failing;
    failing.SetCenter(&own);
    ShowGrid(failing, source, 400, 220);
    RecordingGrid other;
    other.SetCenter(&own);
    ShowGrid(other, source, 400, 220);
    QApplication::processEvents();
    failing.raise = true;
    int raised = 0;
    try {
      own.SetMemTableModeAllowed(allowed);
    } catch (const GridLibraryError& e) {
      ++raised;
      EXPECT_EQ(e.Message(), QStringLiteral("行数失败"));
    }
    QApplication::processEvents();
    EXPECT_EQ(raised + errors.size(), 1) << errors.join(u';').toStdString();
    errors.clear();
    ExpectLaidOutFor(other, allowed, 100);
    ExpectLaidOutFor(failing, allowed, 100);
  }
}

}  // namespace
}  // namespace velmora::grid
