// A grouped grid over an in-memory table: its group tree losing nodes under it (a rebuild that
// fails halfway, a footer error, grouping stopped, the dataset closed and opened), where what the
// grid shows and what its level boxes select must be nodes still in the tree (run under
// AddressSanitizer too); text typed after a refused insert; and grouping settings copied from
// another grid.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/grouping_cursor.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QInputMethodEvent>
#include <QPointer>

#include <functional>
#include <set>
#include <stdexcept>

namespace velmora::grid {
namespace {

class GroupedGridTest : public ::testing::Test {
 protected:
  GroupedGridTest() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Qty", mfcNumeric, ftInteger}});
    const char* cats[] = {"a", "a", "b", "c", "c", "c"};
    int id = 0;
    for (const char* cat : cats) {
      ++id;
      memtable_test::AddRow(data_, {id, cat, id * 10});
    }
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
    grid_.ColumnDefValues().Title().TitleButton = true;
    // Columns of their own, which outlive the dataset's closing as the levels on them do.
    for (const char* name : {"ID", "Cat", "Qty"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid_, source_, 500, 300);
    Grouping().SetGroupPanelVisible(true);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Cat"))));
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }

  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  TGridGroupDataTreeX& Tree() { return Grouping().GroupDataTree(); }
  // Compared by address only: a freed node is never read here.
  bool InTree(const TGroupDataTreeNodeX* node) {
    std::set<const TGroupDataTreeNodeX*> live;
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n)) live.insert(n);
    return live.count(node) > 0;
  }
  int ShownRowsNotInTree() {
    int stale = 0;
    for (int i = 0; i < Tree().FlatVisibleCount(); ++i) stale += InTree(Tree().GetFlatVisibleItem(i)) ? 0 : 1;
    return stale;
  }
  // Down from the first record onto the record of the second group ("a", 1, 2, "b", 3).
  void StandOnARecordRow() {
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid_, Qt::Key_Down);
    const TGroupDataTreeNodeX* node = Grouping().Cursor().CurrentDataNode();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->NodeType, gntRecord);
  }
  // Where the box was before the change: a closed dataset leaves no active level to ask.
  void ClickLevelBox(QPoint box) {
    QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QApplication::processEvents();
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

TEST_F(GroupedGridTest, ARebuildThatFailsHalfwayShowsNoFreedRow) {
  ASSERT_NO_FATAL_FAILURE(StandOnARecordRow());
  ASSERT_EQ(ShownRowsNotInTree(), 0);
  // The key event fails on the fourth record the rebuild files.
  int calls = 0;
  Grouping().GridLevel(0)->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
    if (++calls == 4) throw std::runtime_error("key event failed");
  };
  EXPECT_THROW(Tree().Rebuild(), std::runtime_error);
  EXPECT_EQ(ShownRowsNotInTree(), 0);
  // The grid paints and moves over what it shows.
  grid_.grab();
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(&grid_, key);
  grid_.grab();
  const TGroupDataTreeNodeX* current = Grouping().Cursor().CurrentDataNode();
  EXPECT_TRUE(!current || InTree(current));

  // Once the event works again a rebuild shows every record.
  Grouping().GridLevel(0)->OnGetKeyValue = nullptr;
  Tree().Rebuild();
  EXPECT_EQ(ShownRowsNotInTree(), 0);
  EXPECT_EQ(Tree().FlatVisibleCount(), 3 + 6);
}

// A key event that takes away or moves a level while the grid's tree is being built from the
// levels: the grid ends with the rows of the levels as they are then, every one still in the
// tree, and paints and moves over them.
TEST_F(GroupedGridTest, AKeyEventThatChangesTheLevelsDuringABuild) {
  TColumnX* qty = grid_.GetFieldColumns(QStringLiteral("Qty"));
  const struct {
    const char* what;
    std::function<void()> change;
    const char* rows;
  } cases[] = {
      {"the new level deleted", [&] { Grouping().DeleteGroupLevel(1); }, "a #1 #2 b #3 c #4 #5 #6"},
      {"the new level's column cleared", [&] { Grouping().GroupLevel(1)->SetColumn(nullptr); }, "a #1 #2 b #3 c #4 #5 #6"},
      {"the levels swapped", [&] { Grouping().MoveGroupLevel(1, 0); },
       "10 a #1 20 a #2 30 b #3 40 c #4 50 c #5 60 c #6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // On the record of the second group ("a", 1, 2, "b", 3).
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(4), true);
    QApplication::processEvents();
    ASSERT_EQ(Grouping().Cursor().CurrentDataNode(), Tree().GetFlatVisibleItem(4));
    int calls = 0;
    TGridDataGroupLevelX* cat = Grouping().GroupLevel(0);
    cat->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
      if (++calls == 3) c.change();
    };
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(qty));
    cat->OnGetKeyValue = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(ShownRows(Tree()), c.rows);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    grid_.grab();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_Home}) QTest::keyClick(&grid_, key);
    grid_.grab();
    const TGroupDataTreeNodeX* current = Grouping().Cursor().CurrentDataNode();
    EXPECT_TRUE(!current || InTree(current));
    // Back to grouping by Cat alone.
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Cat"))));
    Tree().ExpandLevel(1);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(Tree()), "a #1 #2 b #3 c #4 #5 #6");
  }
}

// A key event that raises in every build of the grid's tree for a level just added (reported or
// thrown to the caller): the grouping panel shows the new level's box all the same and the grid
// is told of the new structure, the shown rows are nodes of the tree, and once the event works
// the next build shows every record under both levels.
TEST_F(GroupedGridTest, AKeyEventRaisingInTheBuildForANewLevel) {
  const QList<QString> errors = [&] {
    QList<QString> reported;
    const auto previous = SetErrorReporter([&](const QString& message) { reported << message; });
    TGridDataGroupLevelX* cat = Grouping().GroupLevel(0);
    cat->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) { throw std::runtime_error("key event failed"); };
    int told = 0;
    grid_.OnActiveGroupingStructChanged = [&](TCustomDBGridX*) { ++told; };
    try {
      Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Qty"))));
    } catch (const std::runtime_error&) {
      reported << QStringLiteral("thrown");
    }
    cat->OnGetKeyValue = nullptr;
    grid_.OnActiveGroupingStructChanged = nullptr;
    SetErrorReporter(previous);
    EXPECT_EQ(told, 1);
    return reported;
  }();
  EXPECT_FALSE(errors.isEmpty());
  QApplication::processEvents();
  ASSERT_EQ(Grouping().ActiveGroupLevelsCount(), 2);
  EXPECT_FALSE(Grouping().ActiveGroupLevels(1)->PanelBox.isEmpty());
  EXPECT_EQ(ShownRowsNotInTree(), 0);
  grid_.grab();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_Home}) QTest::keyClick(&grid_, key);
  Tree().Rebuild();
  EXPECT_EQ(ShownRows(Tree()), "a 10 #1 20 #2 b 30 #3 c 40 #4 50 #5 60 #6");
}

TEST_F(GroupedGridTest, ALevelBoxClickedAfterTheTreeWasClearedSelectsNoFreedNode) {
  const struct {
    const char* name;
    std::function<void()> stop;
  } cases[] = {
      {"grouping switched off", [this] { Grouping().SetActive(false); }},
      {"the dataset closed", [this] { dataSet_.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!dataSet_.Active()) dataSet_.Open();
    Grouping().SetActive(true);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(StandOnARecordRow());
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    c.stop();
    QApplication::processEvents();
    const TGroupDataTreeNodeX* kept = Grouping().Cursor().CurrentDataNode();
    EXPECT_TRUE(!kept || InTree(kept));
    ClickLevelBox(box);
    const TGroupDataTreeNodeX* after = Grouping().Cursor().CurrentDataNode();
    EXPECT_TRUE(!after || InTree(after));
    grid_.grab();
  }
}

// Typing on a record row without an open editor puts the record in edit mode and keeps every
// character typed, the first one too, by keys or committed by an input method.
TEST_F(GroupedGridTest, TheFirstCharacterTypedOnARecordRowIsKept) {
  ASSERT_NO_FATAL_FAILURE(StandOnARecordRow());
  const struct {
    Qt::Key toColumn;
    const char* field;
    bool inputMethod;
  } cases[] = {{Qt::Key_Home, "ID", false}, {Qt::Key_End, "Qty", false}, {Qt::Key_Home, "ID", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    SCOPED_TRACE(c.inputMethod ? "input method" : "keys");
    QTest::keyClick(&grid_, c.toColumn);
    ASSERT_EQ(grid_.GetSelectedField()->FieldName(), QString::fromLatin1(c.field));
    ASSERT_FALSE(grid_.EditorMode());
    const int before = dataSet_.FieldByName(QString::fromLatin1(c.field))->AsInteger();
    // As the event loop delivers them: each key to the focused widget, what it posts handled first.
    for (const char* digit : {"5", "7"}) {
      if (c.inputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromLatin1(digit));
        QApplication::sendEvent(QApplication::focusWidget(), &commit);
      } else {
        QTest::keyClick(QApplication::focusWidget(), digit[0]);
      }
      QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsEdit);
    EXPECT_EQ(dataSet_.FieldByName(QString::fromLatin1(c.field))->AsInteger(), 57);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.FieldByName(QString::fromLatin1(c.field))->AsInteger(), before);
  }
}

// The tree as group texts and row kinds, for comparing two builds.
QString Shape(const TGridGroupDataTreeX& tree) {
  QStringList rows;
  for (int i = 0; i < tree.FlatVisibleCount(); ++i) {
    const TGroupDataTreeNodeX* n = tree.GetFlatVisibleItem(i);
    rows << (n->NodeType == gntGroup ? n->Text() : n->NodeType == gntRecord ? QString::number(n->RecIndex) : "F");
  }
  return rows.join(QLatin1Char(' '));
}

// Shift+Down in row selection: a group or footer row the move reaches marks nothing, not the
// record grouping stands the dataset on behind it, and the next key moves on from that row.
TEST_F(GroupedGridTest, ShiftMovesOntoGroupAndFooterRowsExtendNoSelection) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  // Read without moving the dataset: a dataset change notice would move the grid.
  std::vector<Bookmark> marks;
  for (int id = 1; id <= 6; ++id) {
    dataSet_.SetRecNo(id);
    marks.push_back(dataSet_.GetBookmark());
  }
  const auto selectedIds = [&] {
    QList<int> ids;
    for (int i = 0; i < grid_.SelectedRows().Count(); ++i)
      for (int id = 1; id <= 6; ++id)
        if (dataSet_.CompareBookmarks(grid_.SelectedRows().Items(i), marks[size_t(id - 1)]) == 0) ids << id;
    return ids;
  };
  const auto shown = [this] { return Tree().IndexOfFlatVisibleItem(Grouping().Cursor().CurrentDataNode()); };
  const struct {
    bool footers;
    const char* shape;
    int groupB;
  } cases[] = {
      {false, "a 0 1 b 2 c 3 4 5", 3},
      {true, "a 0 1 F b 2 F c 3 4 5 F", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    if (c.footers) Grouping().AddFooter()->SetVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(Shape(Tree()), QString::fromLatin1(c.shape));
    QTest::keyClick(&grid_, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&grid_, Qt::Key_Down);
    ASSERT_EQ(grid_.IdAtRow(grid_.Row()), 2);
    grid_.SelectedRows().Clear();
    // From ID 2 onto the next group row (through its footer row when there is one).
    for (int step = 2; step < c.groupB; ++step) {
      QTest::keyClick(&grid_, Qt::Key_Down, Qt::ShiftModifier);
      EXPECT_EQ(shown(), step + 1);
    }
    EXPECT_FALSE(selectedIds().contains(3)) << "the first record of group b";
    QTest::keyClick(&grid_, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Grouping().Cursor().CurrentDataNode()->NodeType, gntRecord) << shown();
  }
}

// After a footer error (an average over the text column) every change that frees a node fails
// the same way: the error reaches the code that rebuilt the tree, and a record change of the
// dataset is made with the error reported (thrown through the dataset it left the change
// halfway); the rows the grid paints are nodes still in the tree (run under AddressSanitizer
// too).
TEST_F(GroupedGridTest, AFooterErrorLeavesNoFreedRowShown) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(1)->SetValueType(gfvSumX);
  QApplication::processEvents();
  const struct {
    const char* name;
    std::function<void()> change;
    bool throws;
  } cases[] = {
      {"a record deleted", [this] { dataSet_.Delete(); }, false},
      {"a record moved to another group",
       [this] {
         dataSet_.Edit();
         dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(Variant("b"));
         dataSet_.Post();
       },
       false},
      {"the tree rebuilt", [this] { Tree().Rebuild(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    footer->ColumnItem(1)->SetValueType(gfvSumX);
    QApplication::processEvents();
    dataSet_.SetRecNo(dataSet_.RecordCount());
    QApplication::processEvents();
    EXPECT_THROW(footer->ColumnItem(1)->SetValueType(gfvAvgX), GridLibraryError);
    if (c.throws) {
      EXPECT_THROW(c.change(), GridLibraryError);
    } else {
      EXPECT_NO_THROW(c.change());
      EXPECT_EQ(dataSet_.State(), dsBrowse);
    }
    if (dataSet_.State() != dsBrowse) dataSet_.Cancel();
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    grid_.grab();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(&grid_, key);
    grid_.grab();
    const TGroupDataTreeNodeX* current = Grouping().Cursor().CurrentDataNode();
    EXPECT_TRUE(!current || InTree(current));
  }
}

// The Qty each record holds, by ID, read straight from the table.
QString QtyById(TMemTableDataX& data) {
  QStringList values;
  for (int i = 0; i < data.RecordsList().Count(); ++i)
    values << data.RecordsList().GetRec(i)->GetDataValue(2, dvvValueX).ToString();
  return values.join(QLatin1Char(' '));
}

// A refused insert leaves the grid's current row and the dataset's record together: what the
// user then types goes into the record the grid shows as current.
TEST_F(GroupedGridTest, TextTypedAfterARefusedInsertGoesIntoTheShownRecord) {
  // c 3 4 5, b 2, a 0 1: the last row's record is not the view's last.
  Grouping().GridLevel(0)->SetSortOrder(soDescX);
  QApplication::processEvents();
  ASSERT_EQ(Shape(Tree()), QStringLiteral("c 3 4 5 b 2 a 0 1"));
  Subscription refuse = dataSet_.BeforeInsert.Subscribe([](DataSet&) { throw DataSetAbort(); });
  const struct {
    const char* name;
    int fromRow;
    Qt::Key key;
  } cases[] = {{"Down on the last row", 8, Qt::Key_Down}, {"Insert on a group row", 4, Qt::Key_Insert}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(c.fromRow), true);
    QTest::keyClick(&grid_, Qt::Key_End);
    QTest::keyClick(&grid_, c.key);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.State(), dsBrowse);
    ASSERT_EQ(dataSet_.RecordCount(), 6);
    const TGroupDataTreeNodeX* row = Grouping().Cursor().CurrentDataNode();
    ASSERT_NE(row, nullptr);
    if (row->NodeType != gntRecord) continue;  // nothing to type into
    const qint64 shown = grid_.IdAtRow(grid_.Row());
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), shown);
    const QString before = QtyById(data_);
    for (const char key : {'7', '7'}) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(&grid_, Qt::Key_Up);
    QApplication::processEvents();
    QStringList expected = before.split(QLatin1Char(' '));
    expected[qsizetype(shown - 1)] = QStringLiteral("77");
    EXPECT_EQ(QtyById(data_), expected.join(QLatin1Char(' ')));
  }
}

// The same refusal over a query on a real SQLite file, which the grid cannot group: Down on
// the last record inserts nothing and the next text goes into that record.
TEST(RefusedInsertOnAQuery, TextTypedAfterDownOnTheLastRecordGoesIntoIt) {
  GridDb d(3);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 300);
  d.items.Open();
  grid.setFocus();
  Subscription refuse = d.items.BeforeInsert.Subscribe([](DataSet&) { throw DataSetAbort(); });
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(&grid, Qt::Key_End);
  QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(grid.IdAtRow(grid.Row()), 3);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
  for (const char key : {'7', '7'}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(&grid, Qt::Key_Up);
  QApplication::processEvents();
  d.items.Requery();
  QStringList qty;
  for (d.items.First(); !d.items.Eof(); d.items.Next()) qty << d.F("Qty")->AsString();
  EXPECT_EQ(qty, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("77")}));
}

TEST_F(GroupedGridTest, TheDatasetClosedAndOpenedGivesTheSameGroupsWithFooters) {
  Grouping().AddFooter()->SetVisible(true);
  QApplication::processEvents();
  const QString shape = Shape(Tree());
  ASSERT_EQ(shape, QStringLiteral("a 0 1 F b 2 F c 3 4 5 F"));
  // Standing on a record row, a group row and the last footer row.
  const int downs[] = {0, 2, 20};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < downs[round]; ++i) QTest::keyClick(&grid_, Qt::Key_Down);
    dataSet_.Close();
    QApplication::processEvents();
    dataSet_.Open();
    QApplication::processEvents();
    EXPECT_EQ(Tree().GroupRoot()->DataCount(), 3);
    EXPECT_EQ(Shape(Tree()), shape);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
  }
}

// Levels changed over a grid with group footers, standing on the record of ID 5 (group c): the
// levels swapped, the second level's column changed and the second deleted. The record stays
// current, the first level's group "a" collapsed stays so when the change is below it, and each
// group's footer sums the Qty of its own records.
TEST_F(GroupedGridTest, ALevelChangeKeepsTheCurrentRecordAndEachGroupsOwnSums) {
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->SetVisible(true);
  footer->ColumnItem(2)->SetValueType(gfvSumX);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Qty"))));
  QApplication::processEvents();
  // Qty is ten times ID, and the records stand in the table in ID order.
  const std::function<int(const TGroupDataTreeNodeX*)> sum = [&](const TGroupDataTreeNodeX* group) {
    int total = 0;
    for (int i = 0; i < group->DataCount(); ++i) {
      const TGroupDataTreeNodeX* child = group->GetDataItem(i);
      total += child->NodeType == gntRecord ? (child->RecIndex + 1) * 10 : sum(child);
    }
    return total;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    bool belowFirst;
  } cases[] = {
      {"swapped", [&] { Grouping().MoveGroupLevel(1, 0); }, false},
      {"second level's column changed", [&] { Grouping().GroupLevel(1)->SetColumn(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("ID")))); }, true},
      {"second deleted", [&] { Grouping().DeleteGroupLevel(1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tree().ExpandLevel(1);
    Tree().ExpandLevel(2);
    QApplication::processEvents();
    TGroupDataTreeNodeX* five = nullptr;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
      if (Tree().GetFlatVisibleItem(r)->NodeType == gntRecord && Tree().GetFlatVisibleItem(r)->RecIndex == 4)
        five = Tree().GetFlatVisibleItem(r);
    ASSERT_NE(five, nullptr);
    grid_.SetCurrentNode(five, true);
    QApplication::processEvents();
    TGroupDataTreeNodeX* a = Tree().GroupRoot()->GetDataItem(0);
    ASSERT_EQ(a->KeyValue.ToString(), QStringLiteral("a"));
    a->SetExpanded(false);
    QApplication::processEvents();
    c.change();
    QApplication::processEvents();
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);
    const TGroupDataTreeNodeX* current = Grouping().Cursor().CurrentDataNode();
    ASSERT_TRUE(current && InTree(current));
    EXPECT_EQ(current->NodeType, gntRecord);
    EXPECT_EQ(current->RecIndex, 4);
    if (c.belowFirst) {
      EXPECT_FALSE(Tree().GroupRoot()->GetDataItem(0)->Expanded());
    }
    int groups = 0;
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n)) {
      if (n->NodeType != gntGroup || n == Tree().GroupRoot()) continue;
      ++groups;
      ASSERT_GT(n->FooterCount(), 0) << n->KeyValue.ToString().toStdString();
      EXPECT_EQ(n->GetFooterValues(0)[2].ToString(), QString::number(sum(n))) << n->KeyValue.ToString().toStdString();
    }
    EXPECT_GT(groups, 2);
    // Back to Cat and Qty.
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    for (const char* name : {"Cat", "Qty"})
      Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QString::fromLatin1(name))));
    QApplication::processEvents();
  }
}

// Closed and opened while its controls are disabled (as a batch of changes does), the dataset
// gives its records' keys only once it reports itself open again: the groups are the same.
TEST_F(GroupedGridTest, TheDatasetClosedAndOpenedUnderDisabledControlsKeepsItsGroups) {
  for (const bool footers : {false, true}) {
    SCOPED_TRACE(footers ? "footers" : "no footers");
    if (footers) Grouping().AddFooter()->SetVisible(true);
    QApplication::processEvents();
    const QString shape = Shape(Tree());
    ASSERT_EQ(Tree().GroupRoot()->DataCount(), 3);
    if (!footers) {
      ASSERT_NO_FATAL_FAILURE(StandOnARecordRow());
    }
    {
      ScopedDisableControls disabled(dataSet_);
      dataSet_.Close();
      dataSet_.Open();
    }
    QApplication::processEvents();
    EXPECT_EQ(Tree().GroupRoot()->DataCount(), 3);
    EXPECT_EQ(Shape(Tree()), shape);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    grid_.grab();
  }
}

TEST_F(GroupedGridTest, CopiedSettingsShowOrHideTheGroupingPanel) {
  RecordingGrid other;
  ShowGrid(other, source_, 500, 300);
  const int plainTop = other.OutBoundaryData().TopIndent();
  other.DataGrouping().Assign(Grouping());
  QApplication::processEvents();
  EXPECT_TRUE(other.DataGrouping().GroupPanelVisible());
  EXPECT_GT(other.GroupingPanelRect().height(), 0);
  EXPECT_EQ(other.OutBoundaryData().TopIndent(), plainTop + other.GroupingPanelRect().height());
  Grouping().SetGroupPanelVisible(false);
  other.DataGrouping().Assign(Grouping());
  QApplication::processEvents();
  EXPECT_EQ(other.OutBoundaryData().TopIndent(), plainTop);
}

// The record a row stands for and the dataset's record are the same one, read without moving
// the dataset.
void ExpectGridAndDataSetTogether(RecordingGrid& grid, DataSet& dataSet, TGroupingCursorX& cursor) {
  const TGroupDataTreeNodeX* node = cursor.CurrentDataNode();
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->NodeType, gntRecord);
  EXPECT_EQ(dataSet.FieldByName(QStringLiteral("ID"))->AsLargeInt(), grid.IdAtRow(grid.Row()));
}

// Esc on an untouched new record at the end of a group drops it and stands the grid and the
// dataset on the group's last record, however the new record was started.
TEST_F(GroupedGridTest, EscOnAnUntouchedNewRecordReturnsToTheGroupsLastRecord) {
  Grouping().AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(Shape(Tree()), QStringLiteral("a 0 1 F b 2 F c 3 4 5 F"));
  const struct {
    const char* name;
    int fromRow;
    Qt::Key key;
    qint64 lastId;
  } cases[] = {
      {"Insert on the group row of a", 0, Qt::Key_Insert, 2},
      {"Insert on the footer row of a", 3, Qt::Key_Insert, 2},
      {"Insert on the group row of b, not the view's last", 4, Qt::Key_Insert, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(c.fromRow), true);
    QApplication::processEvents();
    QTest::keyClick(&grid_, c.key);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.State(), dsInsert);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(),
              Tree().GetFlatVisibleItem(c.fromRow)->GroupParent() == Tree().GroupRoot()
                  ? Tree().GetFlatVisibleItem(c.fromRow)->Text()
                  : Tree().GetFlatVisibleItem(c.fromRow)->GroupParent()->Text());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 6);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
    EXPECT_EQ(grid_.IdAtRow(grid_.Row()), c.lastId);
    EXPECT_EQ(Shape(Tree()), QStringLiteral("a 0 1 F b 2 F c 3 4 5 F"));
  }
}

// Insert typed on a record row, or on the footer row of a group of the deepest level, while a
// handler changes the levels (the dataset's BeforeInsert, or the key event the group's key read
// calls): the new record takes its group's keys in the columns they came from, and the grid
// stands on it with every shown row a node of the tree (run under AddressSanitizer as well: the
// key event freed the group and its records).
TEST_F(GroupedGridTest, InsertTypedWhileAHandlerChangesTheLevels) {
  TColumnX* qty = grid_.GetFieldColumns(QStringLiteral("Qty"));
  const struct {
    const char* name;
    bool onFooter;
    const char* qty;  // the new record's Qty, "" for none
  } cases[] = {
      {"on a record row, the levels swapped by BeforeInsert", false, "30"},
      {"on a footer row, the lower level taken away by the key event", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    TGridDataGroupLevelX* cat = Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Cat"))));
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(qty));
    if (Grouping().FootersCount() == 0) Grouping().AddFooter()->SetVisible(true);
    Tree().ExpandLevel(1);
    Tree().ExpandLevel(2);
    QApplication::processEvents();
    // The record of ID 3, alone in group b / 30, or that group's footer row.
    TGroupDataTreeNodeX* record = nullptr;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
      if (Tree().GetFlatVisibleItem(r)->NodeType == gntRecord && Tree().GetFlatVisibleItem(r)->RecIndex == 2)
        record = Tree().GetFlatVisibleItem(r);
    ASSERT_NE(record, nullptr);
    ASSERT_GT(record->GroupParent()->FooterCount(), 0);
    grid_.SetCurrentNode(c.onFooter ? record->GroupParent()->GetFooterItem(0) : record, true);
    QApplication::processEvents();
    bool changed = false;
    Subscription beforeInsert;
    if (c.onFooter) {
      cat->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
        if (!std::exchange(changed, true)) Grouping().DeleteGroupLevel(1);
      };
    } else {
      beforeInsert = dataSet_.BeforeInsert.Subscribe([&](DataSet&) {
        if (!std::exchange(changed, true)) Grouping().MoveGroupLevel(1, 0);
      });
    }
    QTest::keyClick(&grid_, Qt::Key_Insert);
    QApplication::processEvents();
    cat->OnGetKeyValue = nullptr;
    beforeInsert.Reset();
    ASSERT_TRUE(changed);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("b"));
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Qty"))->AsString(), QString::fromUtf8(c.qty));
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    const TGroupDataTreeNodeX* current = Grouping().Cursor().CurrentDataNode();
    ASSERT_TRUE(current && InTree(current));
    EXPECT_EQ(current->NodeType, gntRecord);
    EXPECT_EQ(current->RecIndex, dataSet_.MemTable()->CurrentIndex());
    grid_.grab();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 6);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
  }
}

// A refusal on the way down (the edit's post, the new record's insert) leaves the typed value
// where the dataset put it, the grid and the dataset on one record, and later moves syncing
// the dataset again.
TEST_F(GroupedGridTest, ARefusalOnTheWayDownLeavesTheGridAndTheDatasetTogether) {
  const struct {
    const char* name;
    int fromRow;  // a 0 1 b 2 c 3 4 5
    bool refusePost;
    QString qty;  // by ID afterwards
    Qt::Key onto;  // a record row next to it
  } cases[] = {
      {"the post refused in the middle", 1, true, "10 20 30 40 50 60", Qt::Key_Down},
      {"the append below the last row refused", 8, false, "10 20 30 40 50 77", Qt::Key_Up},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Subscription refuse = c.refusePost ? dataSet_.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); })
                                       : dataSet_.BeforeInsert.Subscribe([](DataSet&) { throw DataSetAbort(); });
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(c.fromRow), true);
    QTest::keyClick(&grid_, Qt::Key_End);
    QApplication::processEvents();
    const qint64 shown = grid_.IdAtRow(grid_.Row());
    for (const char key : {'7', '7'}) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.RecordCount(), 6);
    EXPECT_EQ(grid_.IdAtRow(grid_.Row()), shown);
    ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
    if (dataSet_.State() != dsBrowse) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (dataSet_.State() != dsBrowse) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(QtyById(data_), c.qty);
    refuse = Subscription();
    // The flags are clear: the dataset follows the rows the keys reach.
    QTest::keyClick(&grid_, c.onto);
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
    EXPECT_NE(grid_.IdAtRow(grid_.Row()), shown);
  }
}

// A new record typed into group a whose post is refused, then a click on the sign of its group
// (alone or with Ctrl, for every group of the level): the group stays open on the new record
// (the collapse hid it with the grid on the group row while the dataset stood on the record), and
// once the post goes through the same click posts it and closes the group onto its row.
TEST_F(GroupedGridTest, ASignClickThatWouldHideARecordWhosePostIsRefusedKeepsItsGroupOpen) {
  ASSERT_EQ(Shape(Tree()), QStringLiteral("a 0 1 b 2 c 3 4 5"));
  const QRect aRow = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset());
  const QPoint aSign(aRow.left() + 9, aRow.center().y());
  for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    SCOPED_TRACE(modifiers ? "with Ctrl" : "alone");
    // Before record 2: the group's first record stays record 1.
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(2), true);
    QTest::keyClick(&grid_, Qt::Key_Insert);
    QTest::keyClick(&grid_, Qt::Key_End);
    for (const char key : {'7', '7'}) QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.State(), dsInsert);
    {
      Subscription refuse = dataSet_.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
      QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, aSign);
      QApplication::processEvents();
      EXPECT_EQ(dataSet_.State(), dsInsert);
      EXPECT_EQ(Shape(Tree()), QStringLiteral("a 0 1 2 b 3 c 4 5 6"));
      ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
      EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Qty"))->AsLargeInt(), 77);
    }
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, aSign);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 7);
    EXPECT_EQ(Shape(Tree()).left(3), QStringLiteral("a b"));
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset());
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
    // The new record goes again for the next case.
    Tree().ExpandLevel(1);
    QApplication::processEvents();
    dataSet_.Locate(QStringLiteral("Qty"), Variant(77), 0);
    dataSet_.Delete();
    QApplication::processEvents();
    ASSERT_EQ(Shape(Tree()), QStringLiteral("a 0 1 b 2 c 3 4 5"));
  }
}

// A click on a record row while the dataset holds a new or changed record: dropping or posting
// that record moves rows, and the grid still goes to the record that was clicked.
TEST_F(GroupedGridTest, AClickBelowAPendingRecordGoesToTheClickedRecord) {
  Grouping().AddFooter()->SetVisible(true);
  // Tall enough for the group panel, the titles and every row, in rows of the font's height.
  grid_.resize(grid_.width(), 20 * grid_.DefaultRowHeight());
  QApplication::processEvents();
  const auto insertAtTheEndOfA = [this] {
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(0), true);
    QTest::keyClick(&grid_, Qt::Key_Insert);
  };
  const auto moveRecord1ToC = [this] {
    dataSet_.SetRecNo(1);
    dataSet_.Edit();
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(Variant("c"));
  };
  const struct {
    const char* name;
    std::function<void()> pending;
    qint64 clickedId;        // the record row clicked, or the dataset's record on the footer
    const char* footerOf;    // the group whose footer row is clicked
  } cases[] = {
      {"an untouched new record at the end of group a, dropped", insertAtTheEndOfA, 4, nullptr},
      {"record 1 moved from group a to group c by its post", moveRecord1ToC, 3, nullptr},
      {"the footer of c below a dropped new record", insertAtTheEndOfA, 6, "c"},
      {"the footer of b below a record moved to c", moveRecord1ToC, 3, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.pending();
    QApplication::processEvents();
    ASSERT_NE(dataSet_.State(), dsBrowse);
    int flat = -1;
    for (int i = 0; i < Tree().FlatVisibleCount(); ++i) {
      const TGroupDataTreeNodeX* n = Tree().GetFlatVisibleItem(i);
      if (c.footerOf ? n->NodeType == gntFooter && n->GroupParent()->Text() == QString::fromLatin1(c.footerOf)
                     : n->NodeType == gntRecord && grid_.IdAtRow(i + grid_.TitleOffset()) == c.clickedId)
        flat = i;
    }
    ASSERT_GE(flat, 0);
    const QRect target = grid_.CellRect(grid_.IndicatorOffset() + 1, flat + grid_.TitleOffset());
    ASSERT_TRUE(grid_.viewport()->rect().contains(target));
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(ShownRowsNotInTree(), 0);
    const TGroupDataTreeNodeX* now = Grouping().Cursor().CurrentDataNode();
    ASSERT_NE(now, nullptr);
    if (c.footerOf) {
      EXPECT_EQ(now->NodeType, gntFooter);
      EXPECT_EQ(now->GroupParent()->Text(), QString::fromLatin1(c.footerOf));
      EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.clickedId);
    } else {
      ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
      EXPECT_EQ(grid_.IdAtRow(grid_.Row()), c.clickedId);
    }
    // Record 1 back in group a for the next case.
    dataSet_.SetRecNo(1);
    if (dataSet_.FieldByName(QStringLiteral("Cat"))->AsString() != QStringLiteral("a")) {
      dataSet_.Edit();
      dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(Variant("a"));
      dataSet_.Post();
    }
    QApplication::processEvents();
  }
}


// Record 1, the first of group a, has its Cat typed over with "c"; a click on group a's sign or
// text posts it into group c and then acts on group a (the row was found again through record 1,
// which took the click to group c: its sign closed c over the record just posted).
TEST_F(GroupedGridTest, AClickOnTheGroupAPostedRecordLeavesActsOnThatGroup) {
  ASSERT_EQ(Shape(Tree()), QStringLiteral("a 0 1 b 2 c 3 4 5"));
  const QRect aRow = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset());
  const auto groupNamed = [this](const char* text) -> TGroupDataTreeNodeX* {
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n))
      if (n->NodeType == gntGroup && n->Text() == QLatin1String(text)) return n;
    return nullptr;
  };
  const struct {
    const char* name;
    QPoint at;
    const char* shape;
    bool onSign;
  } cases[] = {
      {"on the sign", QPoint(aRow.left() + 9, aRow.center().y()), "a b 2 c 0 3 4 5", true},
      {"beside the sign", QPoint(aRow.left() + 60, aRow.center().y()), "a 1 b 2 c 0 3 4 5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(1), true);
    grid_.SetSelectedIndex(grid_.GetFieldColumns(QStringLiteral("Cat"))->Index());
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
    QTest::keyClick(&grid_, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), 'c');
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, c.at);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(memtable_test::Column(data_, 1)[0].ToString(), QStringLiteral("c"));
    EXPECT_EQ(Shape(Tree()), QLatin1String(c.shape));
    // The sign keeps the current row on the posted record; the text goes to group a's row.
    if (c.onSign) {
      ASSERT_NO_FATAL_FAILURE(ExpectGridAndDataSetTogether(grid_, dataSet_, Grouping().Cursor()));
      EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
    } else {
      EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), groupNamed("a"));
    }
    EXPECT_TRUE(groupNamed("c")->Expanded());
    // Back as it was.
    Tree().ExpandLevel(1);
    dataSet_.Locate(QStringLiteral("ID"), Variant(1), 0);
    dataSet_.Edit();
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(Variant("a"));
    dataSet_.Post();
    QApplication::processEvents();
    ASSERT_EQ(Shape(Tree()), QStringLiteral("a 0 1 b 2 c 3 4 5"));
  }
}

// A key event raising in the build for a level added while a value is being typed on a record
// row: the rows shown are nodes of the tree, the dataset stays on the record and the typed value
// is kept for the post.
TEST_F(GroupedGridTest, AKeyEventRaisingInTheBuildWhileTypingKeepsTheTypedValue) {
  ASSERT_NO_FATAL_FAILURE(StandOnARecordRow());
  QTest::keyClick(&grid_, Qt::Key_End);
  ASSERT_EQ(grid_.GetSelectedField()->FieldName(), QStringLiteral("Qty"));
  for (char digit : {'5', '7'}) {
    QTest::keyClick(QApplication::focusWidget(), digit);
    QApplication::processEvents();
  }
  ASSERT_TRUE(grid_.EditorMode());
  TGridDataGroupLevelX* cat = Grouping().GroupLevel(0);
  cat->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) { throw std::runtime_error("key event failed"); };
  EXPECT_THROW(Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("ID")))),
               std::runtime_error);
  cat->OnGetKeyValue = nullptr;
  QApplication::processEvents();
  grid_.grab();
  EXPECT_EQ(ShownRowsNotInTree(), 0);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
  const QString typed = grid_.EditorMode() ? grid_.InplaceEditor()->Text() : dataSet_.FieldByName(QStringLiteral("Qty"))->AsString();
  EXPECT_EQ(typed, QStringLiteral("57"));
  if (grid_.EditorMode()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(dataSet_.State(), dsEdit);
  dataSet_.Post();
  Tree().Rebuild();
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.RecordCount(), 6);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Qty"))->AsInteger(), 57);
  EXPECT_EQ(ShownRows(Tree()), "a 1 #1 2 #2 b 3 #3 c 4 #4 5 #5 6 #6");
}

// The current row is a footer row of the last group (keys took it there) when that footer stops
// giving a row of its own: hidden, or drawn inside the group row. The grid stands on the group's
// row, not on the first row of the grid, and the keys go on from there.
TEST_F(GroupedGridTest, AFooterRowGoneUnderTheCurrentRowLeavesItOnItsGroup) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"the footer hidden", [this] { Grouping().Footer(0)->SetVisible(false); }},
      {"the footer drawn in the group row", [this] { Grouping().GroupRowDefValues().SetFooterInGroupRow(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grouping().GroupRowDefValues().SetFooterInGroupRow(false);
    if (Grouping().FootersCount() == 0) Grouping().AddFooter();
    Grouping().Footer(0)->SetVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(Tree()), "a #1 #2 f b #3 f c #4 #5 #6 f");
    QTest::keyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&grid_, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(Grouping().Cursor().CurrentDataNode(), Tree().GetFlatVisibleItem(11));
    TGroupDataTreeNodeX* groupC = Tree().GetFlatVisibleItem(7);

    c.change();
    QApplication::processEvents();
    EXPECT_EQ(ShownRows(Tree()), "a #1 #2 b #3 c #4 #5 #6");
    EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), groupC);
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), Tree().IndexOfFlatVisibleItem(groupC));
    grid_.grab();
    QTest::keyClick(&grid_, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 6);
  }
}

// Up from group b onto the footer row of group a, whose record's scroll handler takes that row
// away: the footer hidden, drawn inside the group row, or the group collapsed. The grid stands on
// group a's row with the dataset on its record, not on a row that shows another group while the
// dataset stays on group a's last record, and the keys go on from there.
TEST_F(GroupedGridTest, AScrollHandlerThatTakesAwayTheFooterRowJustReachedLeavesTheGridOnItsGroup) {
  const struct {
    const char* name;
    std::function<void()> change;
    const char* rows;
  } cases[] = {
      {"the footer hidden", [this] { Grouping().Footer(0)->SetVisible(false); }, "a #1 #2 b #3 c #4 #5 #6"},
      {"the footer drawn in the group row", [this] { Grouping().GroupRowDefValues().SetFooterInGroupRow(true); },
       "a #1 #2 b #3 c #4 #5 #6"},
      {"the group collapsed", [this] { Tree().GetFlatVisibleItem(0)->SetExpanded(false); }, "a b #3 f c #4 #5 #6 f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grouping().GroupRowDefValues().SetFooterInGroupRow(false);
    if (Grouping().FootersCount() == 0) Grouping().AddFooter();
    Grouping().Footer(0)->SetVisible(true);
    Tree().ExpandLevel(1);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(Tree()), "a #1 #2 f b #3 f c #4 #5 #6 f");
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(4), true);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    const TGroupDataTreeNodeX* groupA = Tree().GetFlatVisibleItem(0);
    bool changed = false;
    Subscription onArrival = dataSet_.AfterScroll.Subscribe([&](DataSet& d) {
      if (!changed && d.FieldByName(QStringLiteral("ID"))->AsInteger() == 2) {
        changed = true;
        c.change();
      }
    });
    QTest::keyClick(&grid_, Qt::Key_Up);
    QApplication::processEvents();
    onArrival = Subscription();
    ASSERT_TRUE(changed);
    EXPECT_EQ(ShownRows(Tree()), c.rows);
    EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), groupA);
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 0);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    grid_.grab();
    QTest::keyClick(&grid_, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 1);
    EXPECT_EQ(Tree().IndexOfFlatVisibleItem(Grouping().Cursor().CurrentDataNode()), 1);
  }
}

// The same footer row reached by a click: the grid stands on group a's row with the dataset on
// its record. When the dataset refuses that last move, the grid stays on the row of the record
// the dataset is on (group a's last), not on a row that has gone.
TEST_F(GroupedGridTest, AFooterRowAClickReachesAndItsScrollHandlerHidesLeavesRowAndDatasetTogether) {
  for (const bool refuseTheGroupRow : {false, true}) {
    SCOPED_TRACE(refuseTheGroupRow ? "the group row's move refused" : "the group row reached");
    if (Grouping().FootersCount() == 0) Grouping().AddFooter();
    Grouping().Footer(0)->SetVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(Tree()), "a #1 #2 f b #3 f c #4 #5 #6 f");
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(5), true);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    bool hidden = false;
    Subscription refusal;
    Subscription onArrival = dataSet_.AfterScroll.Subscribe([&](DataSet& d) {
      if (hidden || d.FieldByName(QStringLiteral("ID"))->AsInteger() != 2) return;
      hidden = true;
      if (refuseTheGroupRow) refusal = dataSet_.BeforeScroll.Subscribe([](DataSet&) { throw DataSetAbort(); });
      Grouping().Footer(0)->SetVisible(false);
    });
    const QRect footerA = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 3);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, footerA.center());
    QApplication::processEvents();
    onArrival = Subscription();
    refusal = Subscription();
    ASSERT_TRUE(hidden);
    EXPECT_EQ(ShownRows(Tree()), "a #1 #2 b #3 c #4 #5 #6");
    const int id = dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger();
    EXPECT_EQ(id, refuseTheGroupRow ? 2 : 1);
    const int row = grid_.Row() - grid_.TitleOffset();
    EXPECT_EQ(row, refuseTheGroupRow ? 2 : 0);
    EXPECT_EQ(Tree().IndexOfFlatVisibleItem(Grouping().Cursor().CurrentDataNode()), row);
    grid_.grab();
    // The next key goes on from the row shown.
    QTest::keyClick(&grid_, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), row + 1);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), refuseTheGroupRow ? 3 : 1);
  }
}

// On group a's footer row, the footer goes while the dataset refuses every move: the grid stays
// with the record the dataset is on (group a's last), the refusal reaching the code that hid it.
TEST_F(GroupedGridTest, AFooterGoneUnderTheCurrentRowWhileMovesAreRefusedKeepsTheGridOnTheDatasetsRecord) {
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"the footer hidden", [this] { Grouping().Footer(0)->SetVisible(false); }},
      {"the footer drawn in the group row", [this] { Grouping().GroupRowDefValues().SetFooterInGroupRow(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grouping().GroupRowDefValues().SetFooterInGroupRow(false);
    if (Grouping().FootersCount() == 0) Grouping().AddFooter();
    Grouping().Footer(0)->SetVisible(true);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(Tree()), "a #1 #2 f b #3 f c #4 #5 #6 f");
    grid_.SetCurrentNode(Tree().GetFlatVisibleItem(3), true);
    QApplication::processEvents();
    ASSERT_EQ(Grouping().Cursor().CurrentDataNode()->NodeType, gntFooter);
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    Subscription refuse = dataSet_.BeforeScroll.Subscribe([](DataSet&) { throw DataSetAbort(); });
    EXPECT_THROW(c.change(), DataSetAbort);
    refuse = Subscription();
    QApplication::processEvents();
    EXPECT_EQ(ShownRows(Tree()), "a #1 #2 b #3 c #4 #5 #6");
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 2);
    EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), Tree().GetFlatVisibleItem(2));
    grid_.grab();
  }
}

// Two footers, on group a's second: drawing the first in the group row keeps the cursor on the
// second, one row up; hiding the second takes it to group a's row, where it stays when the
// footer is shown again.
TEST_F(GroupedGridTest, TheOtherFooterKeepsItsRowAndAFooterShownAgainTakesNoCursorBack) {
  Grouping().AddFooter()->SetVisible(true);
  Grouping().AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(ShownRows(Tree()), "a #1 #2 f f b #3 f f c #4 #5 #6 f f");
  grid_.SetCurrentNode(Tree().GetFlatVisibleItem(4), true);
  QApplication::processEvents();
  const TGroupDataTreeNodeX* second = Grouping().Cursor().CurrentDataNode();
  ASSERT_EQ(second->NodeType, gntFooter);
  Grouping().GroupRowDefValues().SetFooterInGroupRow(true);
  QApplication::processEvents();
  EXPECT_EQ(ShownRows(Tree()), "a #1 #2 f b #3 f c #4 #5 #6 f");
  EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), second);
  EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 3);

  const TGroupDataTreeNodeX* groupA = Tree().GetFlatVisibleItem(0);
  for (const bool visible : {false, true}) {
    SCOPED_TRACE(visible);
    Grouping().Footer(1)->SetVisible(visible);
    QApplication::processEvents();
    EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), groupA);
    EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 0);
  }
  QTest::keyClick(&grid_, Qt::Key_Down);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
}

// Grouped by Cat and Qty, on the footer row of the inner group 20: hiding the footers leaves the
// grid on that inner group's row, not on the outer group's.
TEST_F(GroupedGridTest, AnInnerGroupsFooterGoneLeavesTheGridOnTheInnerGroup) {
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetFieldColumns(QStringLiteral("Qty"))));
  Grouping().AddFooter()->SetVisible(true);
  Tree().ExpandLevel(1);
  Tree().ExpandLevel(2);
  QApplication::processEvents();
  ASSERT_EQ(ShownRows(Tree()).substr(0, 22), "a 10 #1 f 20 #2 f f b ");
  grid_.SetCurrentNode(Tree().GetFlatVisibleItem(6), true);
  QApplication::processEvents();
  ASSERT_EQ(Grouping().Cursor().CurrentDataNode()->NodeType, gntFooter);
  const TGroupDataTreeNodeX* inner = Tree().GetFlatVisibleItem(4);
  Grouping().Footer(0)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(Grouping().Cursor().CurrentDataNode(), inner);
  EXPECT_EQ(grid_.Row() - grid_.TitleOffset(), 3);
}

// The same scroll handler hides the footer row just reached and, as the grid then goes to the
// group's row, frees the grid: nothing of it is read afterwards (run under AddressSanitizer too).
TEST(GroupedGridFreed, AScrollHandlerThatHidesTheFooterRowReachedAndFreesTheGrid) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  int id = 0;
  for (const char* cat : {"a", "a", "b"}) memtable_test::AddRow(data, {++id, cat});
  MemTableDataSet dataSet{&data};
  dataSet.Open();
  DataSource source;
  source.SetDataSet(&dataSet);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QPointer<RecordingGrid> grid = new RecordingGrid;
  layout->addWidget(grid);
  window.resize(500, 300);
  grid->SetDataSource(&source);
  ASSERT_TRUE(ShowActive(&window));
  TDBGridXDataGroupsX& grouping = grid->DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid->GetFieldColumns(QStringLiteral("Cat"))));
  grouping.SetActive(true);
  grouping.AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 f b #3 f");
  grid->SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(4), true);
  grid->setFocus();
  QApplication::processEvents();
  Subscription handler = dataSet.AfterScroll.Subscribe([&](DataSet& d) {
    if (!grid) return;
    const int at = d.FieldByName(QStringLiteral("ID"))->AsInteger();
    if (at == 2) grid->DataGrouping().Footer(0)->SetVisible(false);
    if (at == 1) delete grid.data();
  });
  QTest::keyPress(grid, Qt::Key_Up);
  QTest::keyRelease(grid ? static_cast<QWidget*>(grid.data()) : &window, Qt::Key_Up);
  QApplication::processEvents();
  handler = Subscription();
  EXPECT_TRUE(grid.isNull());
  EXPECT_EQ(dataSet.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
  window.grab();
}

// The column a group level stands on is deleted in code: the level loses it, the grouping's
// structure changes, and that change's handler frees the grid. The deletion ends there: nothing
// of the grid, its grouping or its columns is read afterwards (run under AddressSanitizer too).
TEST(GroupedGridFreed, DeletingTheGroupedColumnWhoseStructureHandlerFreesTheGrid) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  int id = 0;
  for (const char* cat : {"a", "a", "b"}) memtable_test::AddRow(data, {++id, cat});
  MemTableDataSet dataSet{&data};
  dataSet.Open();
  DataSource source;
  source.SetDataSet(&dataSet);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QPointer<RecordingGrid> grid = new RecordingGrid;
  layout->addWidget(grid);
  window.resize(500, 300);
  grid->SetDataSource(&source);
  ASSERT_TRUE(ShowActive(&window));
  TDBGridXDataGroupsX& grouping = grid->DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  TColumnX* cat = grid->GetFieldColumns(QStringLiteral("Cat"));
  grouping.AddGroupLevel(grouping.GroupColumnOf(cat));
  grouping.SetActive(true);
  grouping.AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(ShownRows(grouping.GroupDataTree()), "a #1 #2 f b #3 f");
  int told = 0;
  grid->OnActiveGroupingStructChanged = [&](TCustomDBGridX*) {
    ++told;
    delete grid.data();
  };
  grid->DBColumns().Delete(cat->Index());
  QApplication::processEvents();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(grid.isNull());
  window.grab();
}

}  // namespace
}  // namespace velmora::grid
