// A group row stands for the first record its group holds, in the view's order: the row
// parameter event reads that record, and the row painted after records were deleted, edited into
// other groups, sorted or filtered is the row a fresh build of the groups paints.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"

#include <QImage>

#include <functional>
#include <memory>

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x shown and grouped; each group row's text names the ID of
// the record the row parameter event reads.
struct Scene {
  Scene(int levels, bool footer, bool descending) {
    AddCatSubRecords(data, {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}});
    source.SetDataSet(&table);
    table.Open();
    ShowGrid(grid, source, 600, 360);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    if (levels > 1) grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(2)));
    if (footer) grouping.AddFooter()->SetVisible(true);
    grouping.SetActive(true);
    if (descending) grouping.GridLevel(0)->SetSortOrder(soDescX);
    grid.OnDataGroupGetRowParams = [this](TCustomDBGridX*, TGroupDataTreeNodeX* node, TGroupRowParamsX& params) {
      params.GroupRowText = node->Text() + QStringLiteral(" from #") + table.FieldByName(QStringLiteral("ID"))->AsString();
    };
    grid.setFocus();
    QApplication::processEvents();
  }
  TGridGroupDataTreeX& Tree() { return grid.DataGrouping().GroupDataTree(); }
  void Set(int id, const char* field, const char* value) {
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(id), 0));
    table.Edit();
    table.FieldByName(QString::fromLatin1(field))->SetValue(QString::fromLatin1(value));
    table.Post();
    QApplication::processEvents();
  }
  // Each group with the ID of the record it names, "-" where that is not the first it holds.
  std::string Groups() {
    std::string text;
    const std::function<int(TGroupDataTreeNodeX*)> walk = [&](TGroupDataTreeNodeX* group) {
      int first = -1;
      for (int i = 0; i < group->DataCount(); ++i) {
        TGroupDataTreeNodeX* child = group->GetDataItem(i);
        const int index = child->NodeType == gntRecord ? child->RecIndex : walk(child);
        if (first < 0 || (index >= 0 && index < first)) first = index;
      }
      if (group != Tree().GroupRoot()) {
        text = group->KeyValue.ToString().toStdString() + (group->RecIndex == first ? "=" : "!=") +
               std::to_string(first) + " " + text;
      }
      return first;
    };
    walk(Tree().GroupRoot());
    return text;
  }

  TMemTableDataX data;
  MemTableDataSet table{&data};
  DataSource source;
  RecordingGrid grid;
};

TEST(GroupRowFirstRecord, AGroupRowReadsTheFirstRecordItHoldsAsAFreshBuildPaintsIt) {
  const struct {
    const char* what;
    int levels;
    bool footer;
    bool descending;
    std::function<void(Scene&)> change;
  } cases[] = {
      {"its first record deleted", 1, false, false,
       [](Scene& s) {
         ASSERT_TRUE(s.table.Locate(QStringLiteral("ID"), Variant(1), 0));
         s.table.Delete();
       }},
      {"its first record deleted, with footers", 1, true, false,
       [](Scene& s) {
         ASSERT_TRUE(s.table.Locate(QStringLiteral("ID"), Variant(1), 0));
         s.table.Delete();
       }},
      {"its first record edited into a group whose records come after it", 1, false, false,
       [](Scene& s) { s.Set(1, "Cat", "b"); }},
      {"the same with the level sorted downwards and footers", 1, true, true,
       [](Scene& s) { s.Set(1, "Cat", "b"); }},
      {"its first record edited into a new group", 1, false, false, [](Scene& s) { s.Set(1, "Cat", "c"); }},
      {"a later record edited in", 1, false, false, [](Scene& s) { s.Set(3, "Cat", "a"); }},
      {"its first record edited into another sub-group of it", 2, false, false,
       [](Scene& s) { s.Set(1, "Sub", "y"); }},
      {"the same with footers", 2, true, true, [](Scene& s) { s.Set(1, "Sub", "z"); }},
      {"sorted by ID downwards after an edit", 1, false, false,
       [](Scene& s) {
         s.Set(1, "Cat", "b");
         s.table.SetSort(QStringLiteral("[ID] DESC"));
       }},
      {"a record inserted into a view sorted by ID downwards", 1, false, false,
       [](Scene& s) {
         s.table.SetSort(QStringLiteral("[ID] DESC"));
         QApplication::processEvents();
         s.table.Append();
         s.table.FieldByName(QStringLiteral("ID"))->SetValue(Variant(5));
         s.table.FieldByName(QStringLiteral("Cat"))->SetValue(QStringLiteral("b"));
         s.table.FieldByName(QStringLiteral("Sub"))->SetValue(QStringLiteral("x"));
         s.table.Post();
       }},
      {"the view's last record edited into a group, sorted by ID downwards", 2, true, true,
       [](Scene& s) {
         s.table.SetSort(QStringLiteral("[ID] DESC"));
         QApplication::processEvents();
         s.Set(1, "Cat", "b");
         s.Set(4, "Sub", "y");
       }},
      {"an edit that moves the record in a view sorted by its group's key", 1, false, false,
       [](Scene& s) {
         s.table.SetSort(QStringLiteral("[Cat] DESC, [ID] DESC"));
         QApplication::processEvents();
         s.Set(4, "Cat", "c");
         s.Set(3, "Cat", "a");
       }},
      {"filtered after an edit", 2, true, false,
       [](Scene& s) {
         s.Set(1, "Sub", "y");
         s.table.SetFilter(QStringLiteral("ID <> 2"));
         s.table.SetFiltered(true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = std::make_unique<Scene>(c.levels, c.footer, c.descending);
    Scene& s = *scene;
    c.change(s);
    QApplication::processEvents();
    const std::string groups = s.Groups();
    EXPECT_EQ(groups.find('!'), std::string::npos) << groups;
    s.grid.update();
    const QImage changed = s.grid.viewport()->grab().toImage();
    s.Tree().Rebuild();
    QApplication::processEvents();
    EXPECT_EQ(s.Groups(), groups);
    s.grid.update();
    const QImage fresh = s.grid.viewport()->grab().toImage();
    EXPECT_TRUE(changed == fresh) << "the rows painted differ from a fresh build's";
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Shift+arrows over grouped rows from a group's first record: the record row, not its group row
// (which reads the same record), is where the range's anchor stands, so a step up from the anchor
// keeps it marked.
TEST_F(GroupedByCatGrid, AShiftStepUpFromTheAnchorKeepsItMarkedWhenItIsItsGroupsFirstRecord) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect | dgRowSelect);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const struct {
    int flat;
    qint64 id;
  } anchors[] = {{2, 2}, {1, 1}, {5, 3}};
  for (const auto& a : anchors) {
    SCOPED_TRACE(a.id);
    grid_.SelectedRows().Clear();
    GoToFlat(a.flat);
    grid_.setFocus();
    // Plain steps away and back: any range before ends.
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    ASSERT_EQ(CurrentFlat(), a.flat);
    if (a.flat < 5) {
      Key(Qt::Key_Down, Qt::ShiftModifier);
      ASSERT_EQ(grid_.SelectedRows().Count(), 2);
      Key(Qt::Key_Up, Qt::ShiftModifier);  // back to the anchor: the row left is unmarked
      ASSERT_EQ(CurrentId(), a.id);
      EXPECT_EQ(grid_.SelectedRows().Count(), 1);
    } else {
      Key(Qt::Key_Down, Qt::ShiftModifier);  // the last row: the anchor alone
    }
    Key(Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_EQ(CurrentFlat(), a.flat - 1);
    Key(Qt::Key_Up, Qt::ShiftModifier);  // on past the group row, where the grid allows it
    EXPECT_TRUE(grid_.SelectedRows().Count() >= 1);
    ASSERT_TRUE(dataSet_.Locate(QStringLiteral("ID"), Variant(a.id), 0));
    QApplication::processEvents();
    EXPECT_TRUE(grid_.SelectedRows().GetCurrentRowSelected());
  }
}

}  // namespace
}  // namespace velmora::grid
