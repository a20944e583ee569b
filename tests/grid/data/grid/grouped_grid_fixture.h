// Grids over an in-memory table, with the reads of their grouped rows: `InMemoryTableGrid` (a
// table the test fills, then opens), `CatSubTableGrid` (records 1 a/x, 2 a/y, 3 b/x, 4 a/x as
// (ID, Cat, Sub), not yet shown or grouped) and `GroupedByCatGrid` (those records grouped by Cat
// and expanded, shown and focused: the rows "a #1 #2 #4 b #3"), with the helpers that move the
// current row; `GroupingPanelGrid` shows the grouping panel over records of four groups, and
// `TagTreeGrid` a table in tree mode.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/support/active_window.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include <array>
#include <initializer_list>
#include <string>

namespace velmora::grid {

// The shown rows: "a" for a group, "#3" for the record of ID 3, "f" for a footer.
inline std::string ShownRows(TGridGroupDataTreeX& tree) {
  std::string text;
  for (int r = 0; r < tree.FlatVisibleCount(); ++r) {
    const TGroupDataTreeNodeX* node = tree.GetFlatVisibleItem(r);
    if (!text.empty()) text += ' ';
    if (node->NodeType == gntGroup) text += node->KeyValue.ToString().toStdString();
    else if (node->NodeType == gntFooter) text += 'f';
    else text += '#' + std::to_string(node->RecIndex + 1);
  }
  return text;
}

// Records ID 1.. with the (Cat, Sub) given, in that order; with a field Qty of ID times
// qtyPerId where that is not 0.
inline void AddCatSubRecords(TMemTableDataX& data, std::initializer_list<std::array<const char*, 2>> rows,
                             int qtyPerId = 0) {
  std::vector<memtable_test::MtFieldRow> fields = {{"ID", mfcNumeric, ftInteger},
                                                   {"Cat", mfcString, ftWideString, 20},
                                                   {"Sub", mfcString, ftWideString, 20}};
  if (qtyPerId) fields.push_back({"Qty", mfcNumeric, ftInteger});
  memtable_test::AddFields(data, fields);
  int id = 0;
  for (const auto& r : rows) {
    ++id;
    if (qtyPerId) memtable_test::AddRow(data, {id, r[0], r[1], id * qtyPerId});
    else memtable_test::AddRow(data, {id, r[0], r[1]});
  }
}

// A key to whatever has the focus, as a user types it: the grid, or the editor or panel it opened.
inline void KeyToFocus(QWidget& grid, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
  QTest::keyClick(target, Qt::Key(key), modifiers);
  QApplication::processEvents();
}

// A grid over an in-memory table whose fields and records the test adds before OpenTable().
class InMemoryTableGrid : public ::testing::Test {
 protected:
  void OpenTable() {
    dataSet_.Open();
    source_.SetDataSet(&dataSet_);
  }
  TDBGridXDataGroupsX& Grouping() { return grid_.DataGrouping(); }
  TGridGroupDataTreeX& Tree() { return Grouping().GroupDataTree(); }
  TGroupDataTreeNodeX* Flat(int r) { return Tree().GetFlatVisibleItem(r); }
  TGroupDataTreeNodeX* Current() { return grid_.CurrentDataNode(); }
  int CurrentFlat() { return Tree().IndexOfFlatVisibleItem(Current()); }
  qint64 CurrentId() { return dataSet_.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&grid_, Qt::Key(key), modifiers);
    QApplication::processEvents();
  }
  void GoToFlat(int r) {
    grid_.SetCurrentNode(Flat(r), true);
    QApplication::processEvents();
    ASSERT_EQ(CurrentFlat(), r);
  }
  std::string Rows() { return ShownRows(Tree()); }
  // The middle of a group row's expand sign, in the band of its level.
  QPoint SignPoint(int flat) {
    const QRect first = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + flat);
    return QPoint(first.left() + (Flat(flat)->Level() - 1) * 18 + 9, first.center().y());
  }

  TMemTableDataX data_;
  MemTableDataSet dataSet_{&data_};
  DataSource source_;
  RecordingGrid grid_;
};

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x (ID, Cat, Sub), opened; the grid not yet shown.
class CatSubTableGrid : public InMemoryTableGrid {
 protected:
  CatSubTableGrid() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    OpenTable();
  }
  // Groups the shown grid by Cat (and Sub from two levels on), with a footer row per group where
  // asked, and focuses it.
  void Group(int levels, bool footer = false, bool expanded = true) {
    Grouping().SetDefaultStateExpanded(expanded);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    if (levels > 1) Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
    if (footer) Grouping().AddFooter()->SetVisible(true);
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid_.GroupRowsShown());
  }
};

class GroupedByCatGrid : public CatSubTableGrid {
 protected:
  explicit GroupedByCatGrid(int width = 600, int height = 320) {
    ShowGrid(grid_, source_, width, height);
    Group(1);
    EXPECT_TRUE(ShowActive(&grid_));
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { KeyToFocus(grid_, key, modifiers); }
};

// Records 1 a/x, 2 a/y, 3 b/x, 4 c/x (ID, Cat, Sub, Qty = ID * 10), shown with the grouping panel
// above the titles, grouping active without levels and columns that move; the grid's error reports
// are kept in errors_.
class GroupingPanelGrid : public InMemoryTableGrid {
 protected:
  GroupingPanelGrid() {
    AddCatSubRecords(data_, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"c", "x"}}, 10);
    OpenTable();
    grid_.SetOptionsX(grid_.OptionsX() | dghColumnMove);
    ShowGrid(grid_, source_, 600, 260);
    Grouping().SetGroupPanelVisible(true);
    Grouping().SetActive(true);
    QApplication::processEvents();
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  }
  ~GroupingPanelGrid() override { SetErrorReporter(previous_); }

  QWidget* View() { return grid_.viewport(); }
  TColumnX* Column(const char* name) { return grid_.GetFieldColumns(QString::fromLatin1(name)); }
  void Group(const char* name) {
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(Column(name)));
    Grouping().SetActive(true);
    QApplication::processEvents();
  }
  // Groups by Cat, then Sub, hides the Cat column and presses the mouse on the Cat box; returns
  // where the Sub box stands.
  QRect PressTheCatBoxBeforeSub() {
    Group("Cat");
    Group("Sub");
    Column("Cat")->SetVisible(false);
    QApplication::processEvents();
    const QPoint cat = grid_.GroupingPanelBoxRect(0).center();
    const QRect sub = grid_.GroupingPanelBoxRect(1);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, cat);
    return sub;
  }
  QStringList LevelNames() {
    QStringList names;
    for (int i = 0; i < Grouping().ActiveGroupLevelsCount(); ++i)
      names << Grouping().GridLevel(i)->GridColumn()->FieldName();
    return names;
  }

  QStringList errors_;
  ErrorReporter previous_;
};

// Records ID 1.. with the Tags given, each under the Parent given (0: a root), shown 500 by 240
// as a tree over (ID, Parent).
struct TagTreeGrid {
  TagTreeGrid(std::initializer_list<const char*> tags, std::initializer_list<int> parents) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                    {"Tag", mfcString, ftWideString, 20},
                                    {"Parent", mfcNumeric, ftInteger}});
    const int* parent = parents.begin();
    int id = 0;
    for (const char* tag : tags) {
      memtable_test::AddRow(data, {++id, QString::fromLatin1(tag), *parent ? Variant(*parent) : Variant::Null()});
      ++parent;
    }
    source.SetDataSet(&ds);
    ds.Open();
    ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
    ShowGrid(grid, source, 500, 240);
  }

  // Focuses the grid and opens the first root, then the first node below it, with the keypad's
  // plus; true once `rows` rows show.
  bool OpenFirstRootAndItsFirstNode(int rows) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::KeypadModifier);
    return QTest::qWaitFor([&] { return grid.GetRecordRowCount() == rows; });
  }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

}  // namespace velmora::grid
