// Moving and editing in grouping mode without a widget: the dataset follows the current row,
// group-row keys, appending from the last row, inserting into a group and Esc on a new record.
#include "tests/grid/data/grouping/grouping_fixture.h"

using namespace grouping_test;

namespace {

const Variant kNull = Variant::Null();

// a: 0 1, b: 2 3, every group expanded.
struct Moving : GroupedTable {
  explicit Moving(std::initializer_list<const char*> levels = {"Cat"})
      : GroupedTable({{"a", "x", 1, 1}, {"a", "y", 1, 2}, {"b", "x", 1, 3}, {"b", "y", 1, 4}}) {
    settings.SetDefaultStateExpanded(true);
    GroupBy(levels);
  }
  int RecNo() const { return dataSet.RecNo(); }
  QString Current() const {
    const TGroupDataTreeNodeX* n = cursor.CurrentDataNode();
    if (!n) return QStringLiteral("none");
    return n->NodeType == gntGroup ? n->Text() : n->NodeType == gntRecord ? QString::number(n->RecIndex) : QStringLiteral("F");
  }
  QString Cat() const { return dataSet.FieldByName(QStringLiteral("Cat"))->Value().ToString(); }
};

TEST(GroupingCursorTest, TheDatasetFollowsTheCurrentRow) {
  Moving m;
  m.settings.AddFooter()->SetVisible(true);
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 F b 2 3 F"));
  // A group row reads its first record, a footer row its group's last.
  m.cursor.SetCurrentNode(m.Group(1), true);
  EXPECT_EQ(m.RecNo(), 3);
  EXPECT_EQ(m.cursor.GroupModeMoveBy(-1, false), -1);
  EXPECT_EQ(m.Current(), QStringLiteral("F"));
  EXPECT_EQ(m.RecNo(), 2);
  EXPECT_EQ(m.cursor.GroupModeMoveBy(-10, false), -3);
  EXPECT_TRUE(m.cursor.AtStart());
  EXPECT_EQ(m.Current(), QStringLiteral("a"));
  EXPECT_EQ(m.cursor.GroupModeMoveBy(3, false), 3);
  EXPECT_EQ(m.cursor.CurrentRow(), 3);
  // Collapsing the group of the current record leaves the group row current.
  m.cursor.GotoRecordRow(1, true);
  m.Group(0)->SetExpanded(false);
  EXPECT_EQ(m.Current(), QStringLiteral("a"));
  EXPECT_EQ(m.cursor.CurrentRow(), 0);
  // From the last row, a footer row, nothing is appended.
  m.cursor.SetCurrentNode(m.Tree().GetFlatVisibleItem(m.Tree().FlatVisibleCount() - 1), true);
  EXPECT_EQ(m.cursor.GroupModeMoveBy(1, true), 0);
  EXPECT_TRUE(m.cursor.AtEnd());
  EXPECT_EQ(m.dataSet.RecordCount(), 4);
}

TEST(GroupingCursorTest, GroupRowKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<TGroupRowKeyX, bool>> keys;  // key, Ctrl
    TGroupRowKeyResultX last;
    const char* flat;
  };
  const Case cases[] = {
      {"left collapses", {{grkLeft, false}}, grrHandled, "a b 2 3"},
      {"left on a collapsed group scrolls", {{grkLeft, false}, {grkLeft, false}}, grrScrollLeft, "a b 2 3"},
      {"right on an expanded group scrolls", {{grkRight, false}}, grrScrollRight, "a 0 1 b 2 3"},
      {"right expands", {{grkLeft, false}, {grkRight, false}}, grrHandled, "a 0 1 b 2 3"},
      {"* toggles", {{grkNumStar, false}}, grrHandled, "a b 2 3"},
      {"Ctrl * on an expanded group collapses the level", {{grkNumStar, true}}, grrHandled, "a b"},
      {"Ctrl * on a collapsed group expands the level", {{grkNumStar, true}, {grkNumStar, true}}, grrHandled,
       "a 0 1 b 2 3"},
      {"- collapses", {{grkNumMinus, false}}, grrHandled, "a b 2 3"},
      {"Ctrl - collapses the level", {{grkNumMinus, true}}, grrHandled, "a b"},
      {"Ctrl + expands the level", {{grkNumMinus, true}, {grkNumPlus, true}}, grrHandled, "a 0 1 b 2 3"},
  };
  for (const Case& c : cases) {
    Moving m;
    m.cursor.SetCurrentNode(m.Group(0), true);
    TGroupRowKeyResultX result = grrNotHandled;
    for (const auto& [key, ctrl] : c.keys) result = m.cursor.GroupRowKeyDown(key, ctrl);
    EXPECT_EQ(result, c.last) << c.name;
    EXPECT_EQ(Flat(m.Tree()), QString::fromUtf8(c.flat)) << c.name;
    EXPECT_EQ(m.Current(), QStringLiteral("a")) << c.name;
  }
  // A record row takes none of them.
  Moving m;
  m.cursor.GotoRecordRow(0, true);
  EXPECT_EQ(m.cursor.GroupRowKeyDown(grkLeft, false), grrNotHandled);
}

TEST(GroupingCursorTest, InsertOnAGroupRowOnlyAtTheDeepestLevel) {
  Moving m({"Cat", "Sub"});
  m.cursor.SetCurrentNode(m.Group(0), true);
  m.cursor.GroupRowKeyDown(grkInsert, false);
  EXPECT_EQ(m.dataSet.State(), dsBrowse);
  EXPECT_EQ(m.dataSet.RecordCount(), 4);
  // Nor without the grid's permission to edit.
  TGroupDataTreeNodeX* ax = m.Group(0)->GetDataItem(0);
  m.cursor.SetCurrentNode(ax, true);
  m.host.canEdit = false;
  m.cursor.GroupRowKeyDown(grkInsert, false);
  EXPECT_EQ(m.dataSet.State(), dsBrowse);
  m.host.canEdit = true;
  m.cursor.GroupRowKeyDown(grkInsert, false);
  EXPECT_EQ(m.dataSet.State(), dsInsert);
  EXPECT_EQ(m.dataSet.RecNo(), -1);
  EXPECT_EQ(m.Cat(), QStringLiteral("a"));
  EXPECT_EQ(m.dataSet.FieldByName(QStringLiteral("Sub"))->Value(), Variant("x"));
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a x 0 1 y 2 b x 3 y 4"));
  EXPECT_EQ(m.Current(), QStringLiteral("1"));
}

TEST(GroupingCursorTest, DownFromTheLastRecordRowAppendsIntoItsGroup) {
  {
    Moving m;
    m.cursor.GotoRecordRow(3, true);
    EXPECT_EQ(m.cursor.GroupModeMoveBy(1, false), 0);
    EXPECT_EQ(m.dataSet.State(), dsBrowse);
    EXPECT_TRUE(m.settings.NewRecordKeyValues().empty());
    EXPECT_EQ(m.cursor.GroupModeMoveBy(1, true), 0);
    EXPECT_EQ(m.dataSet.State(), dsInsert);
    EXPECT_EQ(m.Cat(), QStringLiteral("b"));
    EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 b 2 3 4"));
    EXPECT_EQ(m.Current(), QStringLiteral("4"));
    // Up from an untouched new record drops it.
    EXPECT_EQ(m.cursor.GroupModeMoveBy(-1, true), -1);
    EXPECT_EQ(m.dataSet.RecordCount(), 4);
    EXPECT_EQ(m.Current(), QStringLiteral("3"));
  }
  {
    // The last row's record is not the view's last: the new record goes before the next one.
    Moving m;
    m.settings.GroupLevel(0)->SetSortOrder(soDescX);
    EXPECT_EQ(Flat(m.Tree()), QStringLiteral("b 2 3 a 0 1"));
    m.cursor.GotoRecordRow(1, true);
    m.cursor.GroupModeMoveBy(1, true);
    EXPECT_EQ(m.dataSet.State(), dsInsert);
    EXPECT_EQ(m.dataSet.FieldByName(QStringLiteral("Qty"))->Value(), kNull);
    m.dataSet.FieldByName(QStringLiteral("Qty"))->SetValue(9);
    m.dataSet.Post();
    EXPECT_EQ(Flat(m.Tree()), QStringLiteral("b 3 4 a 0 1 2"));
    EXPECT_EQ(m.Cat(), QStringLiteral("a"));
  }
}

TEST(GroupingCursorTest, EscOnANewRecordAtTheEndOfAGroupDiscardsIt) {
  for (const bool modified : {false, true}) {
    Moving m;
    m.cursor.InsertRecordInGroup(m.Group(0));
    ASSERT_EQ(m.dataSet.State(), dsInsert);
    EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 2 b 3 4"));
    if (modified) m.dataSet.FieldByName(QStringLiteral("Qty"))->SetValue(7);
    m.cursor.CancelDataSetEdit();
    EXPECT_EQ(m.dataSet.State(), dsBrowse) << modified;
    EXPECT_EQ(m.dataSet.RecordCount(), 4) << modified;
    EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 b 2 3")) << modified;
    EXPECT_EQ(m.Current(), QStringLiteral("1")) << modified;
    EXPECT_EQ(m.RecNo(), 2) << modified;
  }
  // A new record elsewhere is the dataset's plain cancel.
  Moving m;
  m.cursor.GotoRecordRow(2, true);
  m.cursor.InsertWithGroupKeys();
  EXPECT_EQ(m.Cat(), QStringLiteral("b"));
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 b 2 3 4"));
  EXPECT_EQ(m.Current(), QStringLiteral("2"));
  m.cursor.CancelDataSetEdit();
  EXPECT_EQ(m.dataSet.RecordCount(), 4);
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 b 2 3"));
}

// Esc on a new record at the end of a group, with the move back to the group's last record
// refused: the current row stands for the record the dataset is left on.
TEST(GroupingCursorTest, ARefusedMoveAfterEscLeavesTheRowOnTheDatasetsRecord) {
  Moving m;
  m.cursor.InsertRecordInGroup(m.Group(0));
  ASSERT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 2 b 3 4"));
  int scrolls = 0;
  Subscription refuse = m.dataSet.BeforeScroll.Subscribe([&scrolls](DataSet&) {
    if (++scrolls == 2) throw DataSetAbort();
  });
  EXPECT_THROW(m.cursor.CancelDataSetEdit(), DataSetAbort);
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(m.dataSet.State(), dsBrowse);
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 b 2 3"));
  EXPECT_TRUE(m.cursor.StandsForRecord(m.dataSet.MemTable()->CurrentIndex())) << m.Current().toStdString();
}

// A handler that changes the levels while a record is inserted into a chosen group: the group's
// keys go into the fields of the levels they were read for, wherever those levels stand now, and
// the new record is filed by them (run under AddressSanitizer as well: a level added made the
// chosen keys shorter than the levels).
TEST(GroupingCursorTest, LevelsChangedByAnInsertHandlerTakeTheChosenKeysOfTheirOwnColumns) {
  struct Case {
    const char* what;
    std::function<void(Moving&)> change;
    const char* cat;  // the new record's fields, "" for empty
    const char* sub;
  };
  const Case cases[] = {
      {"a level added below", [](Moving& m) { m.settings.AddGroupLevel(m.Column("Qty")); }, "a", "x"},
      {"the levels swapped", [](Moving& m) { m.settings.MoveGroupLevel(1, 0); }, "a", "x"},
      {"the first level deleted", [](Moving& m) { m.settings.DeleteGroupLevel(0); }, "", "x"},
      {"the first level's column changed", [](Moving& m) { m.settings.GroupLevel(0)->SetColumn(m.Column("Price")); }, "",
       "x"},
  };
  for (const Case& c : cases) {
    Moving m({"Cat", "Sub"});
    m.cursor.GotoRecordRow(0, true);
    bool changed = false;
    Subscription handler = m.dataSet.BeforeInsert.Subscribe([&](DataSet&) {
      if (std::exchange(changed, true)) return;
      c.change(m);
      m.Tree().Rebuild();  // as the grid does on a change of the levels
    });
    m.cursor.InsertWithGroupKeys();
    ASSERT_EQ(m.dataSet.State(), dsInsert) << c.what;
    const auto text = [&](const char* field) { return m.dataSet.FieldByName(QString::fromUtf8(field))->Value().ToString(); };
    EXPECT_EQ(text("Cat"), QString::fromUtf8(c.cat)) << c.what;
    EXPECT_EQ(text("Sub"), QString::fromUtf8(c.sub)) << c.what;
    EXPECT_EQ(text("Price"), QString()) << c.what;
    // Filed in the groups its fields name.
    const TGroupDataTreeNodeX* node = m.cursor.CurrentDataNode();
    ASSERT_TRUE(node && node->NodeType == gntRecord) << c.what;
    int depth = 0;
    for (const TGroupDataTreeNodeX* g = node->GroupParent(); g && g != m.Tree().GroupRoot(); g = g->GroupParent(), ++depth)
      EXPECT_EQ(g->KeyValue, g->DataGroupLevel->Column()->GroupField()->Value()) << c.what << " " << g->Level();
    EXPECT_EQ(depth, m.settings.ActiveGroupLevelsCount()) << c.what;
  }
}

// Inserting into a group whose key read makes a handler change the levels, which takes the group
// and its records out of the tree: the record still goes in after the group's last one, with the
// keys of the levels as they stand then (run under AddressSanitizer as well).
TEST(GroupingCursorTest, AKeyHandlerThatTakesTheChosenGroupAwayLeavesTheInsertWhereTheGroupEnded) {
  Moving m({"Cat", "Sub"});
  m.settings.SetDefaultStateExpanded(true);
  TGroupDataTreeNodeX* ay = m.Group(0)->GetDataItem(1);
  ASSERT_EQ(ay->Text(), QStringLiteral("y"));
  bool changed = false;
  m.settings.GroupLevel(0)->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) {
    if (std::exchange(changed, true)) return;
    m.settings.DeleteGroupLevel(1);
    m.Tree().Rebuild();  // as the grid does on a change of the levels
  };
  m.cursor.InsertRecordInGroup(ay);
  ASSERT_TRUE(changed);
  ASSERT_EQ(m.dataSet.State(), dsInsert);
  EXPECT_EQ(m.dataSet.RecNo(), -1);
  EXPECT_EQ(m.Cat(), QStringLiteral("a"));
  EXPECT_EQ(m.dataSet.FieldByName(QStringLiteral("Sub"))->Value(), kNull);
  m.settings.GroupLevel(0)->OnGetKeyValue = nullptr;
  m.dataSet.Post();
  // After a's records, before b's.
  EXPECT_EQ(Flat(m.Tree()), QStringLiteral("a 0 1 2 b 3 4"));
  EXPECT_EQ(m.dataSet.FieldByName(QStringLiteral("ID"))->Value(), kNull);
}

}  // namespace
