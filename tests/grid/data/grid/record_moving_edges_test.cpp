// Record moves and tree buttons at their edges, worked with real presses, moves and releases: a
// move the store refuses halfway, drags begun on or passing over group and footer rows, and clicks
// on a tree button of a grid scrolled down or while a value is being typed.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/record_drag_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/db_grid_bookmark_list.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace velmora::grid {
namespace {

// The press, the moves and the release of one drag over the indicator, by grid rows.
void DragByIndicatorRows(RecordingGrid& grid, int fromGridRow, int toGridRow) {
  auto point = [&](int row) { return grid.CellRect(0, row).center(); };
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(fromGridRow));
  QTest::mouseMove(grid.viewport(), point(toGridRow));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point(toGridRow));
  QApplication::processEvents();
}

// Keeps the grid's error reports for the test.
struct KeptReports {
  KeptReports() : previous(SetErrorReporter([this](const QString& message) { messages << message; })) {}
  ~KeptReports() { SetErrorReporter(previous); }
  QStringList messages;
  ErrorReporter previous;
};

using RecordMovingRefusalTest = RecordDragFixture;

// A store that refuses one of the copies takes the whole move back: the records stay in their
// order, the record the user stood on stays current and the footers total the records there are,
// whichever way the refusal comes.
TEST_F(RecordMovingRefusalTest, ARefusedMoveLeavesTheRecordsAndTheCurrentRecord) {
  grid.SetFooterRowCount(1);
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  id->Footer().SetValueType(fvtCount);
  price->Footer().SetValueType(fvtSum);
  grid.SumList().SetActive(true);
  const auto footers = [&] {
    QString count, sum;
    grid.GetFooterValue(0, id, count);
    grid.GetFooterValue(0, price, sum);
    return count + QLatin1Char('|') + sum;
  };
  ASSERT_EQ(footers(), QStringLiteral("5|17.5"));
  struct Case {
    const char* what;
    bool trigger;  // a refusal by the file, else by the dataset's post handler
    bool multi;    // records 2 and 4 selected and dragged, else record 2 alone
  } cases[] = {{"file, one record", true, false},
               {"file, two selected", true, true},
               {"handler, one record", false, false},
               {"handler, two selected", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptReports reports;
    if (c.trigger)
      d.db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON items "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Subscription refuse;
    if (!c.trigger) refuse = d.items.BeforePost.Subscribe([](DataSet&) { throw std::runtime_error("refused"); });
    grid.SetOptions(c.multi ? grid.Options() | dgMultiSelect : grid.Options() & ~dgMultiSelect);
    if (c.multi) {
      for (qint64 id : {2, 4}) {
        ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {}));
        grid.SelectedRows().SetCurrentRowSelected(true);
      }
    }
    // The user stands on record 1 and drags record 2 onto row 4 (past record 4).
    d.items.First();
    QApplication::processEvents();
    DragByIndicatorRows(grid, grid.TitleOffset() + 1, grid.TitleOffset() + 3);
    EXPECT_FALSE(reports.messages.isEmpty());
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
    EXPECT_EQ(grid.Row(), grid.TitleOffset());
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_FALSE(d.items.ControlsDisabled());
    EXPECT_EQ(grid.SelectedRows().Count(), c.multi ? 2 : 0);
    EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM items")), "1,2,3,4,5");
    EXPECT_EQ(footers(), QStringLiteral("5|17.5"));
    refuse.Reset();
    if (c.trigger) d.db.Exec(QStringLiteral("DROP TRIGGER refuse"));
    grid.ClearSelection();
  }
}

// The store refuses the second original's delete, after the first one went: the move is taken
// back whole and the footers total the five records again, whichever way the refusal comes.
TEST_F(RecordMovingRefusalTest, ADeleteRefusedHalfwayLeavesTheRecordsAndTheirTotals) {
  grid.SetFooterRowCount(1);
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
  id->Footer().SetValueType(fvtCount);
  price->Footer().SetValueType(fvtSum);
  grid.SumList().SetActive(true);
  const auto footers = [&] {
    QString count, sum;
    grid.GetFooterValue(0, id, count);
    grid.GetFooterValue(0, price, sum);
    return count + QLatin1Char('|') + sum;
  };
  grid.SetOptions(grid.Options() | dgMultiSelect);
  for (const bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "by the file" : "by the dataset's delete handler");
    KeptReports reports;
    if (trigger)
      d.db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON items WHEN OLD.ID = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Subscription refuse;
    if (!trigger) {
      refuse = d.items.BeforeDelete.Subscribe([](DataSet& ds) {
        if (ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() == 2) throw std::runtime_error("refused");
      });
    }
    for (qint64 record : {2, 4}) {
      ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(record), {}));
      grid.SelectedRows().SetCurrentRowSelected(true);
    }
    d.items.First();
    QApplication::processEvents();
    ASSERT_EQ(footers(), QStringLiteral("5|17.5"));
    DragByIndicatorRows(grid, grid.TitleOffset() + 1, grid.TitleOffset() + 4);
    EXPECT_FALSE(reports.messages.isEmpty());
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
    EXPECT_EQ(grid.SelectedRows().Count(), 2);
    EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM items")), "1,2,3,4,5");
    EXPECT_EQ(footers(), QStringLiteral("5|17.5"));
    refuse.Reset();
    if (trigger) d.db.Exec(QStringLiteral("DROP TRIGGER refuse"));
    grid.ClearSelection();
  }
}

// The footers' recount after a refused move runs the application's recount handlers; one that
// closes the grid's window ends the drag there, nothing of the freed grid touched afterwards.
TEST(RecordMovingRecount, AHandlerThatFreesTheGridAfterARefusedMoveEndsTheDrag) {
  for (const bool afterPass : {false, true}) {
    SCOPED_TRACE(afterPass ? "after the pass" : "before it");
    GridDb d(5);
    d.items.Open();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QPointer<RecordingGrid> grid = new RecordingGrid;
    layout->addWidget(grid);
    window.resize(500, 260);
    grid->SetDataSource(&d.source);
    grid->SetOptionsX(grid->OptionsX() | dghRecordMoving);
    grid->SetFooterRowCount(1);
    grid->GetFieldColumns(QStringLiteral("ID"))->Footer().SetValueType(fvtCount);
    grid->SumList().SetActive(true);
    ASSERT_TRUE(ShowActive(&window));
    KeptReports reports;
    d.db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    int freed = 0;
    (afterPass ? grid->OnSumListAfterRecalcAll : grid->OnSumListRecalcAll) = [&](TDBGridXSumList*) {
      ++freed;
      delete grid.data();
    };
    const auto point = [&](int row) { return grid->CellRect(0, grid->TitleOffset() + row).center(); };
    const QPoint from = point(1), to = point(3);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid->viewport(), to);
    const QPointer<QWidget> view = grid->viewport();
    QTest::mouseRelease(view ? view.data() : &window, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_TRUE(grid.isNull());
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(QApplication::mouseButtons(), Qt::NoButton);
    EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM items")), "1,2,3,4,5");
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_FALSE(d.items.ControlsDisabled());
    delete grid.data();
  }
}

// Grouped rows: "a #1 #2 #4 b #3". A group row shows no record of its own, so a drag begun on
// its indicator moves nothing.
class GroupedRecordMovingTest : public GroupedByCatGrid {
 protected:
  GroupedRecordMovingTest() { grid_.SetOptionsX(grid_.OptionsX() | dghRecordMoving); }
  std::vector<qint64> TableOrder() {
    std::vector<qint64> ids;
    for (dataSet_.First(); !dataSet_.Eof(); dataSet_.Next()) ids.push_back(CurrentId());
    return ids;
  }
};

TEST_F(GroupedRecordMovingTest, ADragFromAGroupRowMovesNoRecord) {
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const std::vector<qint64> before = TableOrder();
  const int top = grid_.TitleOffset();
  const auto point = [&](int flat) { return grid_.CellRect(0, top + flat).center(); };
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, point(0));
  EXPECT_NE(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
  QTest::mouseMove(grid_.viewport(), point(5));
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, point(5));
  QApplication::processEvents();
  EXPECT_EQ(TableOrder(), before);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}

// With a footer per group, "a #1 #2 #4 f b #3 f": a record dragged over a footer or a group row
// keeps the last record row it passed as its target.
class GroupedFooterRecordMovingTest : public GroupedRecordMovingTest {
 protected:
  void DragRecordOneOverRecordTwoOnTo(int over) {
    Grouping().AddFooter()->SetVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
    const int top = grid_.TitleOffset();
    const auto point = [&](int flat) { return grid_.CellRect(0, top + flat).center(); };
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, point(1));
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::RecordMoving);
    QTest::mouseMove(grid_.viewport(), point(2));
    ASSERT_EQ(grid_.RecordMovingTargetRow(), 2);
    QTest::mouseMove(grid_.viewport(), point(over));
    EXPECT_EQ(grid_.RecordMovingTargetRow(), 2);
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, point(over));
    QApplication::processEvents();
    // Record 1 went after record 2, as a drop on record 2's row puts it.
    EXPECT_EQ(TableOrder(), (std::vector<qint64>{2, 1, 3, 4}));
  }
};

TEST_F(GroupedFooterRecordMovingTest, AFooterRowIsNoDropTarget) { DragRecordOneOverRecordTwoOnTo(4); }

TEST_F(GroupedFooterRecordMovingTest, AGroupRowIsNoDropTarget) { DragRecordOneOverRecordTwoOnTo(5); }

// A tree of forty roots, the first with two children: a click on a button keeps the rows in view.
TEST(TreeButtonTopRowTest, AClickOnAButtonKeepsTheTopRow) {
  std::vector<const char*> tags;
  std::vector<int> parents;
  for (int i = 0; i < 40; ++i) {
    tags.push_back("root");
    parents.push_back(0);
  }
  // Roots 1..40; 41 and 42 below root 12.
  tags.push_back("child");
  parents.push_back(12);
  tags.push_back("child");
  parents.push_back(12);
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                  {"Tag", mfcString, ftWideString, 20},
                                  {"Parent", mfcNumeric, ftInteger}});
  for (size_t i = 0; i < tags.size(); ++i)
    memtable_test::AddRow(data, {int(i + 1), QString::fromLatin1(tags[i]), parents[i] ? Variant(parents[i]) : Variant::Null()});
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  source.SetDataSet(&ds);
  ds.Open();
  ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
  ShowGrid(grid, source, 500, 240);
  grid.setFocus();
  ASSERT_TRUE(grid.TreeShown());
  // The view scrolled down by eight rows, the current record on the first root.
  const int first = grid.TitleOffset();
  grid.SetTopRow(first + 8);
  QApplication::processEvents();
  ASSERT_EQ(grid.TopRow(), first + 8);
  const int rootRow = first + 11;  // root 12
  ASSERT_EQ(grid.IdAtRow(rootRow), 12);
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), rootRow);
  ASSERT_FALSE(cell.isEmpty());
  const QPoint sign(cell.left() + 9, cell.center().y());
  const int rows = grid.RowCount();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, sign);
  QApplication::processEvents();
  ASSERT_NE(grid.RowCount(), rows);  // the node opened or closed
  EXPECT_EQ(grid.TopRow(), first + 8);
  EXPECT_EQ(grid.IdAtRow(rootRow), 12);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, sign);
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), rows);
  EXPECT_EQ(grid.TopRow(), first + 8);
  EXPECT_EQ(grid.IdAtRow(rootRow), 12);
}

// Roots 1, 2, 3, with 4 and 5 below 1: a click on root 1's button while node 2's name is being
// typed stores the name first; when the store refuses, the node stays as it was and so does the
// typing.
TEST(TreeButtonPendingEditTest, AClickOnAButtonStoresTheTypedValueFirst) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "stored");
    TMemTableDataX data;
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                    {"Name", mfcString, ftWideString, 20},
                                    {"Parent", mfcNumeric, ftInteger}});
    const int parents[] = {0, 0, 0, 1, 1};
    for (int i = 1; i <= 5; ++i)
      memtable_test::AddRow(data, {i, QStringLiteral("node %1").arg(i), parents[i - 1] ? Variant(parents[i - 1]) : Variant::Null()});
    MemTableDataSet ds{&data};
    DataSource source;
    RecordingGrid grid;
    source.SetDataSet(&ds);
    ds.Open();
    ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
    ShowGrid(grid, source, 500, 240);
    grid.setFocus();
    KeptReports reports;
    Subscription guard;
    if (refuse) guard = ds.BeforePost.Subscribe([](DataSet&) { throw std::runtime_error("refused"); });
    const int top = grid.TitleOffset();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.CellRect(grid.IndicatorOffset() + 1, top + 1).center());
    ASSERT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
    const QRect root = grid.CellRect(grid.IndicatorOffset(), top);
    const QPoint sign(root.left() + 9, root.center().y());
    QWidget* target = grid.viewport()->childAt(sign);
    if (!target) target = grid.viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(grid.viewport(), sign));
    QApplication::processEvents();
    const auto name = [&](qint64 id) {
      for (int row = 0; row < grid.GetRecordRowCount(); ++row)
        if (grid.IdAtRow(row + top) == id) {
          ScopedRowReadX at(grid, row);
          return ds.FieldByName(QStringLiteral("Name"))->AsString();
        }
      return QString();
    };
    if (!refuse) {
      EXPECT_EQ(grid.GetRecordRowCount(), 5);
      EXPECT_EQ(ds.State(), dsBrowse);
      EXPECT_EQ(name(2), QStringLiteral("node 2X"));
      EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
    } else {
      EXPECT_FALSE(reports.messages.isEmpty());
      EXPECT_EQ(grid.GetRecordRowCount(), 3);
      EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
      EXPECT_FALSE(ds.ControlsDisabled());
    }
    guard.Reset();
    if (ds.State() != dsBrowse) ds.Cancel();
  }
}

}  // namespace
}  // namespace velmora::grid
