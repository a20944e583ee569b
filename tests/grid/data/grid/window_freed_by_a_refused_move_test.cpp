// A handler that frees the grid's window and then fails: a scroll handler refusing a move by
// key or click, grouped and not, and a group key handler during a rebuild of the groups. The
// refusal is reported once and nothing of the freed grid is read afterwards (run under
// AddressSanitizer too, where such a read fails).
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/data_groups.h"
#include "grid/data/grouping/grouping_cursor.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace velmora::grid {
namespace {

// A grid alone in a window of its own, which the test's handlers free; `window` follows it.
RecordingGrid* GridInFreeableWindow(QPointer<QWidget>& window) {
  window = new QWidget;
  auto* grid = new RecordingGrid;
  (new QVBoxLayout(window))->addWidget(grid);
  window->resize(500, 300);
  return grid;
}

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x in memory, or ten items in a SQLite file.
struct MoveBench {
  explicit MoveBench(bool inMemory) : memory(inMemory) {
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    dataSet.Open();
    memorySource.SetDataSet(&dataSet);
    sqlite.items.Open();
  }
  DataSet& Set() { return memory ? static_cast<DataSet&>(dataSet) : sqlite.items; }
  DataSource& Source() { return memory ? memorySource : sqlite.source; }

  bool memory;
  TMemTableDataX data;
  MemTableDataSet dataSet{&data};
  DataSource memorySource;
  GridDb sqlite{10};
};

// Groups the grid by its Cat column, expanded.
void GroupByCat(RecordingGrid& grid) {
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
  grouping.SetActive(true);
  QApplication::processEvents();
}

TEST(WindowFreedByARefusedMove, AScrollHandlerThatFreesTheGridAndRefusesTouchesNothingOfIt) {
  enum class Kind { Grouped, InMemory, Sqlite };
  const struct {
    const char* what;
    std::function<void(RecordingGrid&)> move;
  } ways[] = {
      {"Down", [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Down); }},
      {"Page Down", [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_PageDown); }},
      {"Ctrl+End", [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); }},
      {"a click on another record",
       [](RecordingGrid& g) {
         const QPoint at = g.CellRect(g.IndicatorOffset() + 1, g.TitleOffset() + 3).center();
         QPointer<QWidget> view(g.viewport());
         QTest::mousePress(view, Qt::LeftButton, {}, at);
         QWidget standIn;
         QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
       }},
  };
  for (const Kind kind : {Kind::Grouped, Kind::InMemory, Kind::Sqlite}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << (kind == Kind::Grouped ? "grouped, " : kind == Kind::InMemory ? "in memory, " : "SQLite, ")
                                      << way.what);
      MoveBench bench(kind != Kind::Sqlite);
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
      grid->SetDataSource(&bench.Source());
      ASSERT_TRUE(ShowActive(grid));
      if (kind == Kind::Grouped) {
        GroupByCat(*grid);
        ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
        grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(1), true);
        QApplication::processEvents();
      }
      grid->setFocus();
      QApplication::processEvents();
      const int recNo = bench.Set().RecNo();
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      int asked = 0;
      Subscription refusal = bench.Set().BeforeScroll.Subscribe([&](DataSet&) {
        ++asked;
        delete window.data();
        throw DataSetError(QStringLiteral("stay"));
      });
      way.move(*grid);
      QApplication::processEvents();
      SetErrorReporter(previous);
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(errors, QStringList{QStringLiteral("stay")});
      EXPECT_EQ(bench.Set().RecNo(), recNo);
      delete window.data();
    }
  }
}

// Page Down from a group row, refused by the scroll handler: the current row goes back to the
// group row and the view back to the top, and the top-left handler closes the window as the view
// comes back. The refusal is reported once and nothing of the freed grid is read.
TEST(WindowFreedByARefusedMove, AViewBackFromARefusedGroupedMoveThatFreesTheGridTouchesNothingOfIt) {
  // Sixty records in three groups: the rows run well past the view.
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
  MemTableDataSet ds(&data);
  DataSource source(&ds);
  ds.Open();
  QPointer<QWidget> window;
  QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
  grid->SetDataSource(&source);
  ASSERT_TRUE(ShowActive(grid));
  GroupByCat(*grid);
  ASSERT_TRUE(grid->GroupRowsShown());
  // On group row a, the dataset on its first record.
  grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(0), true);
  grid->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(grid->TopRow(), grid->FixedRows());
  ASSERT_EQ(ds.RecNo(), 1);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  int refused = 0;
  Subscription refusal = ds.BeforeScroll.Subscribe([&](DataSet&) {
    ++refused;
    throw DataSetError(QStringLiteral("stay"));
  });
  bool scrolledAway = false;
  grid->OnTopLeftChanged = [&](TCustomDBGridX* g) {
    if (g->TopRow() != g->FixedRows()) scrolledAway = true;
    else if (scrolledAway) delete window.data();
  };
  QTest::keyClick(grid, Qt::Key_PageDown);
  QApplication::processEvents();
  SetErrorReporter(previous);
  EXPECT_TRUE(scrolledAway);
  EXPECT_EQ(refused, 1);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(errors, QStringList{QStringLiteral("stay")});
  EXPECT_EQ(ds.RecNo(), 1);
  delete window.data();
}

// The same with a top-left handler that raises as the view moves, there and back: the current row
// and the view go back to the group row, the dataset stays, and the keys go on from there.
TEST(WindowFreedByARefusedMove, AViewBackFromARefusedGroupedMoveWhoseHandlerRaisesEndsOnTheGroupRow) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 60; ++i) memtable_test::AddRow(data, {i, QString(QChar(u'a' + (i - 1) / 20))});
  MemTableDataSet ds(&data);
  DataSource source(&ds);
  ds.Open();
  RecordingGrid grid;
  grid.resize(500, 300);
  grid.SetDataSource(&source);
  ASSERT_TRUE(ShowActive(&grid));
  GroupByCat(grid);
  ASSERT_TRUE(grid.GroupRowsShown());
  TGridGroupDataTreeX& tree = grid.DataGrouping().GroupDataTree();
  grid.SetCurrentNode(tree.GetFlatVisibleItem(0), true);
  grid.setFocus();
  QApplication::processEvents();
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  Subscription refusal = ds.BeforeScroll.Subscribe([&](DataSet&) { throw DataSetError(QStringLiteral("stay")); });
  int told = 0;
  grid.OnTopLeftChanged = [&](TCustomDBGridX*) {
    ++told;
    throw std::runtime_error("no view");
  };
  QTest::keyClick(&grid, Qt::Key_PageDown);
  QApplication::processEvents();
  refusal = {};
  grid.OnTopLeftChanged = nullptr;
  // The view's first error, as it moved out, is the one reported; the refusal holds all the same.
  EXPECT_EQ(told, 2);
  EXPECT_EQ(errors, QStringList{QStringLiteral("no view")});
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(grid.CurrentDataNode(), tree.GetFlatVisibleItem(0));
  EXPECT_EQ(grid.Row(), grid.TitleOffset());
  EXPECT_EQ(grid.TopRow(), grid.FixedRows());
  EXPECT_FALSE(grid.DataGrouping().Cursor().Syncing());
  QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(grid.CurrentDataNode(), tree.GetFlatVisibleItem(1));
  EXPECT_EQ(ds.RecNo(), 1);
}

// A group key handler that frees the grid while the groups are built again: a record posted into
// another group, the dataset sorted again and a level added by code. The failure after the
// freeing, where there is one, is reported once.
TEST(WindowFreedByARefusedMove, AGroupKeyHandlerThatFreesTheGridDuringARebuildTouchesNothingOfIt) {
  const struct {
    const char* what;
    std::function<void(RecordingGrid&, MemTableDataSet&)> rebuild;
  } rebuilds[] = {
      {"a record posted into another group",
       [](RecordingGrid&, MemTableDataSet& d) {
         d.Edit();
         d.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("c"));
         d.Post();
       }},
      {"the dataset sorted again", [](RecordingGrid&, MemTableDataSet& d) { d.SetSort(QStringLiteral("ID DESC")); }},
      {"a second level added",
       [](RecordingGrid& g, MemTableDataSet&) {
         TDBGridXDataGroupsX& grouping = g.DataGrouping();
         grouping.AddGroupLevel(grouping.GroupColumnOf(g.GetColumn(2)));
       }},
  };
  for (const bool fails : {false, true}) {
    for (const auto& r : rebuilds) {
      SCOPED_TRACE(testing::Message() << r.what << (fails ? ", then fails" : ""));
      MoveBench bench(true);
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
      grid->SetDataSource(&bench.Source());
      ASSERT_TRUE(ShowActive(grid));
      GroupByCat(*grid);
      ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      int asked = 0;
      grid->DataGrouping().ActiveGroupLevels(0)->OnGetKeyValue = [&, fails](TGridDataGroupLevelX&, Variant&) {
        if (!window) return;
        ++asked;
        delete window.data();
        if (fails) throw DataSetError(QStringLiteral("no key"));
      };
      try {
        r.rebuild(*grid, bench.dataSet);
      } catch (const std::exception& e) {
        errors << QString::fromUtf8(e.what());
      }
      QApplication::processEvents();
      SetErrorReporter(previous);
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(errors.size(), fails ? 1 : 0) << errors.join(u'\n').toStdString();
      delete window.data();
    }
  }
}

// A new record's start whose handler frees the grid's window, then fails or lets the record
// begin: Down past the last record, grouped and not, and Insert on a group row or a record row
// of a grouped grid. A failure is reported once and nothing of the freed grid is read.
TEST(WindowFreedByARefusedMove, ANewRecordsStartThatFreesTheGridTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool grouped;
    int flat;  // the row of "a #1 #2 #4 b #3" the grouped grid stands on
    int key;
  } ways[] = {
      {"Down past the last record, grouped", true, 5, Qt::Key_Down},
      {"Insert on a group row", true, 4, Qt::Key_Insert},
      {"Insert on a record row, grouped", true, 5, Qt::Key_Insert},
      {"Down past the last record", false, -1, Qt::Key_Down},
  };
  for (const bool fails : {true, false}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << way.what << (fails ? ", refused" : ", let through"));
      MoveBench bench(true);
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
      grid->SetDataSource(&bench.Source());
      ASSERT_TRUE(ShowActive(grid));
      if (way.grouped) {
        GroupByCat(*grid);
        ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
        grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(way.flat), true);
      } else {
        bench.dataSet.Last();
      }
      grid->setFocus();
      QApplication::processEvents();
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      int asked = 0;
      Subscription start = bench.dataSet.BeforeInsert.Subscribe([&](DataSet&) {
        ++asked;
        delete window.data();
        if (fails) throw DataSetError(QStringLiteral("no record"));
      });
      QTest::keyClick(grid, static_cast<Qt::Key>(way.key));
      QApplication::processEvents();
      SetErrorReporter(previous);
      EXPECT_EQ(asked, 1);
      EXPECT_TRUE(window.isNull());
      EXPECT_EQ(errors, fails ? QStringList{QStringLiteral("no record")} : QStringList{});
      EXPECT_EQ(bench.dataSet.State(), fails ? dsBrowse : dsInsert);
      if (bench.dataSet.State() == dsInsert) bench.dataSet.Cancel();
      EXPECT_EQ(bench.dataSet.RecordCount(), 4);
      delete window.data();
    }
  }
}

// Esc drops a new record whose after-cancel handler frees the grid's window: grouped, where the
// record was the last of its group (Insert on the group row) and the dataset goes back to the
// record before it, and not grouped (Down past the last record). Nothing of the freed grid is read.
TEST(WindowFreedByARefusedMove, ANewRecordDroppedByEscThatFreesTheGridTouchesNothingOfIt) {
  for (const bool grouped : {true, false}) {
    SCOPED_TRACE(grouped ? "grouped" : "not grouped");
    MoveBench bench(true);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
    grid->SetDataSource(&bench.Source());
    ASSERT_TRUE(ShowActive(grid));
    if (grouped) {
      GroupByCat(*grid);
      ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
      grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(0), true);
    } else {
      bench.dataSet.Last();
    }
    grid->setFocus();
    QApplication::processEvents();
    QTest::keyClick(grid, grouped ? Qt::Key_Insert : Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(bench.dataSet.State(), dsInsert);
    if (grouped) {
      ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 #5 b #3");
    }
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    int asked = 0;
    Subscription dropped = bench.dataSet.AfterCancel.Subscribe([&](DataSet&) {
      ++asked;
      delete window.data();
    });
    QTest::keyClick(grid, Qt::Key_Escape);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(bench.dataSet.State(), dsBrowse);
    EXPECT_EQ(bench.dataSet.RecordCount(), 4);
    // Record 4: the one before the dropped record in group a, and the table's last.
    EXPECT_EQ(bench.dataSet.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    delete window.data();
  }
}

// Esc drops a new record at the end of a group whose after-cancel handler raises: the refusal is
// reported once, the record is gone and the current row stands on the record the dataset is on;
// the keys go on from there.
TEST(WindowFreedByARefusedMove, ANewRecordDroppedByEscWhoseHandlerRaisesLeavesTheRowOnTheRecord) {
  MoveBench bench(true);
  RecordingGrid grid;
  grid.resize(500, 300);
  grid.SetDataSource(&bench.Source());
  ASSERT_TRUE(ShowActive(&grid));
  GroupByCat(grid);
  TGridGroupDataTreeX& tree = grid.DataGrouping().GroupDataTree();
  grid.SetCurrentNode(tree.GetFlatVisibleItem(0), true);
  grid.setFocus();
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_Insert);
  QApplication::processEvents();
  ASSERT_EQ(bench.dataSet.State(), dsInsert);
  ASSERT_EQ(ShownRows(tree), "a #1 #2 #4 #5 b #3");
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
  Subscription dropped = bench.dataSet.AfterCancel.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("no")); });
  QTest::keyClick(&grid, Qt::Key_Escape);
  QApplication::processEvents();
  dropped = {};
  EXPECT_EQ(errors, QStringList{QStringLiteral("no")});
  EXPECT_EQ(bench.dataSet.State(), dsBrowse);
  EXPECT_EQ(ShownRows(tree), "a #1 #2 #4 b #3");
  ASSERT_NE(grid.CurrentDataNode(), nullptr);
  EXPECT_EQ(grid.CurrentDataNode()->NodeType, gntRecord);
  EXPECT_EQ(grid.CurrentDataNode()->RecIndex + 1, bench.dataSet.RecNo());
  EXPECT_EQ(grid.Row() - grid.TitleOffset(), tree.IndexOfFlatVisibleItem(grid.CurrentDataNode()));
  QTest::keyClick(&grid, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(grid.Row() - grid.TitleOffset(), tree.IndexOfFlatVisibleItem(grid.CurrentDataNode()));
  EXPECT_FALSE(grid.grab().isNull());
}

// Esc drops a new record whose cell editor is open, and the after-cancel handler raises: the record
// is gone all the same, so the rest of Esc still holds: the editor closes, grouped or not, in
// memory or over a SQLite file.
TEST(WindowFreedByARefusedMove, EscWhoseAfterCancelHandlerRaisesStillClosesTheEditor) {
  enum class Kind { Grouped, InMemory, Sqlite };
  const struct {
    const char* name;
    Kind kind;
  } kinds[] = {{"grouped", Kind::Grouped}, {"in memory", Kind::InMemory}, {"SQLite", Kind::Sqlite}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    MoveBench bench(k.kind != Kind::Sqlite);
    RecordingGrid grid;
    grid.resize(500, 300);
    grid.SetDataSource(&bench.Source());
    ASSERT_TRUE(ShowActive(&grid));
    if (k.kind == Kind::Grouped) {
      GroupByCat(grid);
      grid.SetCurrentNode(grid.DataGrouping().GroupDataTree().GetFlatVisibleItem(1), true);
    }
    grid.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(bench.Set().State(), dsInsert);
    QTest::keyClick(&grid, Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_TRUE(grid.EditorMode());
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    Subscription dropped = bench.Set().AfterCancel.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("no")); });
    QTest::keyClick(&grid, Qt::Key_Escape);
    QApplication::processEvents();
    dropped = {};
    EXPECT_EQ(errors, QStringList{QStringLiteral("no")});
    EXPECT_EQ(bench.Set().State(), dsBrowse);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
    // Nor does it open again over the record the next key goes to.
    QTest::keyClick(&grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(bench.Set().State(), dsBrowse);
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
  }
}

// The row detail panel's close handler frees the grid's window and lets the panel close, as the
// current row moves by key or click, grouped or not, in memory or over a SQLite file: nothing of
// the freed grid, nor of its data link that the dataset is still telling of the move, is read.
TEST(WindowFreedByARefusedMove, APanelCloseThatFreesTheGridAsTheRowMovesTouchesNothingOfIt) {
  const struct {
    const char* what;
    bool grouped;
    std::function<void(RecordingGrid&)> move;
    bool inMemory = true;
  } ways[] = {
      {"Up, grouped", true, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Up); }},
      {"Up", false, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Up); }},
      {"Ctrl+Home, grouped", true,
       [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier); }},
      {"Ctrl+Home", false, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier); }},
      {"Ctrl+End", false, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); }},
      {"Ctrl+Home, SQLite", false, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier); },
       false},
      {"Ctrl+End, SQLite", false, [](RecordingGrid& g) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); },
       false},
      {"a click on another record, grouped", true,
       [](RecordingGrid& g) {
         const QPoint at = g.CellRect(g.IndicatorOffset() + 1, g.TitleOffset() + 1).center();
         QPointer<QWidget> view(g.viewport());
         QTest::mousePress(view, Qt::LeftButton, {}, at);
         QWidget standIn;
         QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
       }},
      {"a click on another record", false,
       [](RecordingGrid& g) {
         const QPoint at = g.CellRect(g.IndicatorOffset() + 1, g.TitleOffset() + 1).center();
         QPointer<QWidget> view(g.viewport());
         QTest::mousePress(view, Qt::LeftButton, {}, at);
         QWidget standIn;
         QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    MoveBench bench(way.inMemory);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
    grid->SetDataSource(&bench.Source());
    ASSERT_TRUE(ShowActive(grid));
    // Grouped, the row of record 2 in "a #1 #2 #4 b #3"; not, the row of record 3.
    if (way.grouped) {
      GroupByCat(*grid);
      ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
      grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(2), true);
    } else {
      bench.Set().SetRecNo(3);
    }
    grid->setFocus();
    QApplication::processEvents();
    grid->RowDetailPanel().SetActive(true);
    ASSERT_TRUE(grid->RowDetailPanel().SetVisible(true));
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    int asked = 0;
    grid->OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
      ++asked;
      delete window.data();
    };
    way.move(*grid);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    delete window.data();
  }
}

// The row detail panel's close handler frees the grid's window and lets the panel close as the
// records or the groups change under it: a record deleted, grouped or not, the records sorted or
// queried again by a title click, a button of the program moving a SQLite dataset on, a grouping
// level's order flipped, a title dragged into the grouping panel, a box dragged out of it and a
// group collapsed by its sign. Nothing of the freed grid is read.
TEST(WindowFreedByARefusedMove, APanelCloseThatFreesTheGridAsTheRecordsChangeTouchesNothingOfIt) {
  const auto title = [](RecordingGrid& g, int dataCol) {
    const QRect r = g.CellRect(g.IndicatorOffset() + dataCol, 0);
    return QPoint(r.center().x(), r.top() + 4);
  };
  const auto click = [](RecordingGrid& g, const QPoint& at) {
    QPointer<QWidget> view(g.viewport());
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QWidget standIn;
    QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
  };
  const auto release = [](RecordingGrid& g, const QPoint& at) {
    QPointer<QWidget> view(g.viewport());
    QWidget standIn;
    QTest::mouseRelease(view ? view.data() : &standIn, Qt::LeftButton, {}, at);
  };
  const struct {
    const char* what;
    bool grouped;
    bool inMemory;
    std::function<void(RecordingGrid&, MoveBench&)> arm;
    std::function<void(RecordingGrid&, MoveBench&)> act;
  } ways[] = {
      {"Ctrl+Delete", false, true,
       [](RecordingGrid& g, MoveBench&) { g.SetOptions(g.Options() & ~dgConfirmDelete); },
       [](RecordingGrid& g, MoveBench&) { QTest::keyClick(&g, Qt::Key_Delete, Qt::ControlModifier); }},
      {"Ctrl+Delete, grouped", true, true,
       [](RecordingGrid& g, MoveBench&) { g.SetOptions(g.Options() & ~dgConfirmDelete); },
       [](RecordingGrid& g, MoveBench&) { QTest::keyClick(&g, Qt::Key_Delete, Qt::ControlModifier); }},
      {"a title click sorting the records", false, true,
       [](RecordingGrid& g, MoveBench& b) {
         g.ColumnDefValues().Title().TitleButton = true;
         g.SetOptionsX(g.OptionsX() | dghAutoSortMarking);
         g.OnSortMarkingChanged = [&b](TCustomDBGridX*) { b.dataSet.SetSort(QStringLiteral("ID DESC")); };
       },
       [&](RecordingGrid& g, MoveBench&) { click(g, title(g, 0)); }},
      {"a title button whose handler queries the records again", false, false,
       [](RecordingGrid& g, MoveBench& b) {
         g.ColumnDefValues().Title().TitleButton = true;
         g.OnTitleBtnClick = [&b](TCustomDBGridX*, int, TColumnX*) {
           // The handler itself goes with the grid it frees: what it goes on with is on the stack.
           DataSet& items = b.sqlite.items;
           items.Close();
           items.Open();
         };
       },
       [&](RecordingGrid& g, MoveBench&) { click(g, title(g, 0)); }},
      {"the program's own Next button, SQLite", false, false, [](RecordingGrid&, MoveBench&) {},
       [](RecordingGrid&, MoveBench& b) {
         // A button of another window of the program, which stays.
         QPushButton next(QStringLiteral("Next"));
         QObject::connect(&next, &QPushButton::clicked, [&b] { b.Set().Next(); });
         next.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
         QTest::mouseClick(&next, Qt::LeftButton, {}, next.rect().center());
       }},
      {"a grouping panel box click flipping its order", true, true,
       [](RecordingGrid& g, MoveBench&) {
         g.ColumnDefValues().Title().TitleButton = true;
         g.DataGrouping().SetGroupPanelVisible(true);
       },
       [&](RecordingGrid& g, MoveBench&) { click(g, g.GroupingPanelBoxRect(0).center()); }},
      {"a title dragged into the grouping panel", true, true,
       [](RecordingGrid& g, MoveBench&) {
         g.SetOptionsX(g.OptionsX() | dghColumnMove);
         g.DataGrouping().SetGroupPanelVisible(true);
       },
       [&](RecordingGrid& g, MoveBench&) {
         const QPoint start = title(g, 2);
         QTest::mousePress(g.viewport(), Qt::LeftButton, {}, start);
         QTest::mouseMove(g.viewport(), start + QPoint(6, 0));
         ASSERT_EQ(g.GridState(), TGridStateX::ColMoving);
         const QPoint over(g.GroupingPanelBoxRect(0).right() + 20, g.GroupingPanelRect().top() + 4);
         QTest::mouseMove(g.viewport(), over);
         ASSERT_EQ(g.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
         release(g, over);
       }},
      {"a grouping panel box dragged out into the cells", true, true,
       [](RecordingGrid& g, MoveBench&) {
         g.SetOptionsX(g.OptionsX() | dghColumnMove);
         g.DataGrouping().SetGroupPanelVisible(true);
       },
       [&](RecordingGrid& g, MoveBench&) {
         const QPoint box = g.GroupingPanelBoxRect(0).center();
         const QPoint cells = g.CellRect(g.IndicatorOffset() + 1, g.TitleOffset() + 1).center();
         QTest::mousePress(g.viewport(), Qt::LeftButton, {}, box);
         QTest::mouseMove(g.viewport(), QPoint(box.x(), g.OutBoundaryData().TopIndent() + 2));
         QTest::mouseMove(g.viewport(), cells);
         ASSERT_EQ(g.GridState(), TGridStateX::ColMoving);
         release(g, cells);
       }},
      {"the current record's group collapsed by its sign", true, true, [](RecordingGrid&, MoveBench&) {},
       [&](RecordingGrid& g, MoveBench&) {
         const QRect first = g.CellRect(g.FixedCols(), g.TitleOffset());
         click(g, QPoint(first.left() + 9, first.center().y()));
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    MoveBench bench(way.inMemory);
    QPointer<QWidget> window;
    QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
    grid->SetDataSource(&bench.Source());
    ASSERT_TRUE(ShowActive(grid));
    // Grouped, the row of record 2 in "a #1 #2 #4 b #3"; not, the row of record 3.
    if (way.grouped) {
      GroupByCat(*grid);
      ASSERT_EQ(ShownRows(grid->DataGrouping().GroupDataTree()), "a #1 #2 #4 b #3");
    }
    way.arm(*grid, bench);
    QApplication::processEvents();
    if (way.grouped) grid->SetCurrentNode(grid->DataGrouping().GroupDataTree().GetFlatVisibleItem(2), true);
    else bench.Set().SetRecNo(3);
    grid->setFocus();
    QApplication::processEvents();
    grid->RowDetailPanel().SetActive(true);
    ASSERT_TRUE(grid->RowDetailPanel().SetVisible(true));
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    int asked = 0;
    grid->OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
      ++asked;
      delete window.data();
    };
    way.act(*grid, bench);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    delete window.data();
  }
}

// What the program does to the dataset under an open detail panel, and how it tells it was done
// from the record number and the count of records before.
struct ProgramChange {
  const char* what;
  std::function<void(DataSet&)> change;
  std::function<bool(DataSet&, int recNo, int count)> done;
  // Over SQLite the query cannot delete its records, and read again or sorted its current
  // record stays on its row: the panels stay open.
  bool overSqlite = true;
  // The current record stays on its plain row: a panel there stays open.
  bool keepsPlainPanel = false;
};

std::vector<ProgramChange> ProgramChanges() {
  return {
      {"First", [](DataSet& d) { d.First(); }, [](DataSet& d, int, int) { return d.RecNo() == 1; }},
      {"Last", [](DataSet& d) { d.Last(); }, [](DataSet& d, int, int n) { return d.RecNo() == n; }},
      {"Next", [](DataSet& d) { d.Next(); }, [](DataSet& d, int r, int) { return d.RecNo() == r + 1; }},
      {"Prior", [](DataSet& d) { d.Prior(); }, [](DataSet& d, int r, int) { return d.RecNo() == r - 1; }},
      {"Delete", [](DataSet& d) { d.Delete(); }, [](DataSet& d, int, int n) { return d.RecordCount() == n - 1; },
       false},
      {"a post moving the record to another group",
       [](DataSet& d) {
         d.Edit();
         d.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("c"));
         d.Post();
       },
       [](DataSet& d, int, int) { return d.FieldByName(QStringLiteral("Cat"))->AsString() == QStringLiteral("c"); },
       false, true},
      {"Requery", [](DataSet& d) { d.Requery(); }, [](DataSet& d, int r, int) { return d.RecNo() == r; }, false},
      {"a filter",
       [](DataSet& d) {
         d.SetFilter(QStringLiteral("ID <> 2"));
         d.SetFiltered(true);
       },
       [](DataSet& d, int, int n) { return d.RecordCount() == n - 1; }},
      {"a sort", [](DataSet& d) { d.SetSort(QStringLiteral("ID DESC")); }, [](DataSet& d, int, int) { return d.Active(); },
       false},
      {"Close", [](DataSet& d) { d.Close(); }, [](DataSet& d, int, int) { return !d.Active(); }},
  };
}

// The program moves or changes the dataset while the detail panel is open and its close handler
// frees the grid's window, in memory or over SQLite, grouped or not. A second grid on the same
// data source, plain and attached before or after the one freed, still follows the dataset: its
// own open panel closes unless its record stays on its row, and its current row stands on the
// dataset's record.
TEST(WindowFreedByARefusedMove, APanelCloseThatFreesTheGridAsTheProgramChangesTheDataSetLeavesASecondGridFollowing) {
  for (const bool inMemory : {true, false}) {
    for (const bool grouped : {false, true}) {
      for (const bool freedFirst : {false, true}) {
        for (const ProgramChange& change : ProgramChanges()) {
          if ((!inMemory && !change.overSqlite) || (!grouped && change.keepsPlainPanel)) continue;
          SCOPED_TRACE(testing::Message() << change.what << (inMemory ? ", in memory" : ", SQLite")
                                          << (grouped ? ", grouped" : "")
                                          << (freedFirst ? ", freed grid told first" : ", freed grid told last"));
          MoveBench bench(inMemory);
          DataSet& set = bench.Set();
          QPointer<QWidget> window;
          QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
          RecordingGrid other;
          other.resize(400, 220);
          // The source tells its grids from the last attached on.
          if (freedFirst) other.SetDataSource(&bench.Source());
          grid->SetDataSource(&bench.Source());
          if (!freedFirst) other.SetDataSource(&bench.Source());
          ASSERT_TRUE(ShowActive(grid));
          other.show();
          ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
          if (grouped) GroupByCat(*grid);
          set.SetRecNo(2);
          QApplication::processEvents();
          for (RecordingGrid* g : {grid.data(), &other}) {
            g->RowDetailPanel().SetActive(true);
            ASSERT_TRUE(g->RowDetailPanel().SetVisible(true));
          }
          const int recNo = set.RecNo(), count = set.RecordCount();
          QStringList errors;
          const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
          int asked = 0;
          grid->OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
            ++asked;
            delete window.data();
          };
          try {
            change.change(set);
          } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
          }
          QApplication::processEvents();
          SetErrorReporter(previous);
          EXPECT_EQ(asked, 1);
          EXPECT_TRUE(window.isNull());
          EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
          EXPECT_TRUE(change.done(set, recNo, count));
          EXPECT_EQ(other.RowDetailPanel().Visible(), change.keepsPlainPanel);
          if (set.Active()) {
            EXPECT_EQ(other.IdAtRow(other.Row()), set.FieldByName(QStringLiteral("ID"))->AsLargeInt());
          } else {
            EXPECT_FALSE(other.DataLinkX().Active());
          }
          delete window.data();
        }
      }
    }
  }
}

// The same changes with a close handler that raises, or that hides the grid's window, and lets
// the panel close: a raise is told once, and the grid, shown again, stands on the dataset's record
// with the panel closed.
TEST(WindowFreedByARefusedMove, APanelCloseThatRaisesOrHidesTheGridAsTheProgramChangesTheDataSetLeavesItFollowing) {
  for (const bool raises : {true, false}) {
    for (const bool inMemory : {true, false}) {
      for (const bool grouped : {false, true}) {
        for (const ProgramChange& change : ProgramChanges()) {
          if ((!inMemory && !change.overSqlite) || (!grouped && change.keepsPlainPanel)) continue;
          // In memory a filter that takes the current record away asks at the view's reset and
          // again at the data change that follows it.
          if (raises && inMemory && std::string_view(change.what) == "a filter") continue;
          SCOPED_TRACE(testing::Message() << change.what << (inMemory ? ", in memory" : ", SQLite")
                                          << (grouped ? ", grouped" : "") << (raises ? ", raises" : ", hides"));
          MoveBench bench(inMemory);
          DataSet& set = bench.Set();
          QPointer<QWidget> window;
          QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
          const std::unique_ptr<QWidget> owner(window.data());
          grid->SetDataSource(&bench.Source());
          ASSERT_TRUE(ShowActive(grid));
          if (grouped) GroupByCat(*grid);
          set.SetRecNo(2);
          QApplication::processEvents();
          grid->RowDetailPanel().SetActive(true);
          ASSERT_TRUE(grid->RowDetailPanel().SetVisible(true));
          const int recNo = set.RecNo(), count = set.RecordCount();
          QStringList errors;
          const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
          int asked = 0;
          grid->OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
            ++asked;
            if (raises) throw DataSetError(QStringLiteral("panel"));
            window->hide();
          };
          try {
            change.change(set);
          } catch (const std::exception& e) {
            errors << QString::fromUtf8(e.what());
          }
          QApplication::processEvents();
          SetErrorReporter(previous);
          grid->OnRowDetailPanelHide = nullptr;
          EXPECT_EQ(asked, 1);
          EXPECT_EQ(errors, raises ? QStringList{QStringLiteral("panel")} : QStringList{});
          EXPECT_TRUE(change.done(set, recNo, count));
          if (!raises) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            EXPECT_FALSE(grid->RowDetailPanel().Visible());
          }
          // A raise keeps the panel open, as a refusal does.
          if (set.Active())
            EXPECT_EQ(grid->IdAtRow(grid->Row()), set.FieldByName(QStringLiteral("ID"))->AsLargeInt());
          else
            EXPECT_EQ(grid->RowDetailPanel().Visible(), raises);
        }
      }
    }
  }
}


// Grouped in memory on "a #1 #2 #4 b #3", the detail panel open, the program's edits move the
// current record or row between groups: a new record begun, a new record posted into another
// group, a new record dropped, a post or a move into the folded group b. The panel's close handler
// frees the grid's window, raises or hides it: nothing of a freed grid is read, a raise is told,
// and a grid kept stands on the dataset's record or on the group row that folds it.
TEST(WindowFreedByARefusedMove, APanelCloseAsTheProgramsEditMovesTheRowBetweenGroupsTouchesNothingFreed) {
  const auto setCat = [](DataSet& d, const char* cat) { d.FieldByName(QStringLiteral("Cat"))->SetAsString(QString::fromLatin1(cat)); };
  const struct {
    const char* what;
    bool foldB;
    std::function<void(DataSet&)> before;  // run before the panel opens
    std::function<void(DataSet&)> change;
    const char* rows;  // the rows shown afterwards
  } cases[] = {
      {"a new record begun", false, [](DataSet&) {}, [](DataSet& d) { d.Insert(); }, nullptr},
      {"a new record posted into another group", false,
       [&](DataSet& d) {
         d.Insert();
         d.FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
         setCat(d, "a");
       },
       [&](DataSet& d) {
         setCat(d, "b");
         d.Post();
       },
       "a #1 #3 #5 b #2 #4"},
      {"a new record dropped", false,
       [&](DataSet& d) {
         d.Insert();
         setCat(d, "b");
       },
       [](DataSet& d) { d.Cancel(); }, "a #1 #2 #4 b #3"},
      {"a post into a folded group", true, [](DataSet&) {},
       [&](DataSet& d) {
         d.Edit();
         setCat(d, "b");
         d.Post();
       },
       "a #1 #4 b"},
      {"a move into a folded group", true, [](DataSet&) {}, [](DataSet& d) { d.SetRecNo(3); }, "a #1 #2 #4 b"},
  };
  for (const char* handler : {"frees", "raises", "hides"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", the handler " << handler);
      MoveBench bench(true);
      DataSet& set = bench.dataSet;
      QPointer<QWidget> window;
      QPointer<RecordingGrid> grid = GridInFreeableWindow(window);
      // A failed step leaves no window whose handlers hold this loop's locals.
      const auto cleanUp = qScopeGuard([&] { delete window.data(); });
      grid->SetDataSource(&bench.Source());
      ASSERT_TRUE(ShowActive(grid));
      GroupByCat(*grid);
      TGridGroupDataTreeX& tree = grid->DataGrouping().GroupDataTree();
      ASSERT_EQ(ShownRows(tree), "a #1 #2 #4 b #3");
      if (c.foldB) tree.GetFlatVisibleItem(4)->SetExpanded(false);
      set.SetRecNo(2);
      c.before(set);
      QApplication::processEvents();
      grid->RowDetailPanel().SetActive(true);
      ASSERT_TRUE(grid->RowDetailPanel().SetVisible(true));
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      int asked = 0;
      const std::string_view way(handler);
      grid->OnRowDetailPanelHide = [&](TCustomDBGridX*, bool&) {
        ++asked;
        if (way == "frees") delete window.data();
        else if (way == "hides") window->hide();
        else throw DataSetError(QStringLiteral("panel"));
      };
      try {
        c.change(set);
      } catch (const std::exception& e) {
        errors << QString::fromUtf8(e.what());
      }
      QApplication::processEvents();
      SetErrorReporter(previous);
      // A raise keeps the panel, as a refusal does, and is told; where the row became a new
      // record's or a group row, the data change ending the operation asks the handler again.
      if (way == "raises") {
        EXPECT_GE(asked, 1);
        EXPECT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.count(QStringLiteral("panel")), errors.size()) << errors.join(u'\n').toStdString();
      } else {
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
      }
      EXPECT_EQ(window.isNull(), way == "frees");
      if (grid) {
        grid->OnRowDetailPanelHide = nullptr;
        if (way == "hides") {
          window->show();
          ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        if (c.rows) {
          EXPECT_EQ(ShownRows(tree), c.rows);
        }
        const TGroupDataTreeNodeX* node = tree.GetFlatVisibleItem(grid->Row() - grid->TitleOffset());
        ASSERT_TRUE(node);
        if (node->NodeType == gntRecord) {
          EXPECT_EQ(node->RecIndex, static_cast<IMemTableX&>(bench.dataSet).CurrentIndex());
        } else {
          EXPECT_TRUE(c.foldB && node->KeyValue.ToString() == QStringLiteral("b"));
        }
      }
      if (set.State() != dsBrowse) set.Cancel();
      delete window.data();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
