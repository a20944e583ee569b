// A grouped grid whose dataset is sorted, filtered or closed under it, and whose records take
// keys typed through an input method (Chinese, emoji): the rows are those of a fresh grouping,
// each group keeps its own open or closed state, and the current row shows the dataset's record.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grouping/group_data_tree.h"

#include <QInputMethodEvent>

#include <QSet>

#include <functional>
#include <map>
#include <set>

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat, expanded, shown and focused, editable.
class GroupedViewChanges : public CatSubTableGrid {
 protected:
  GroupedViewChanges() {
    grid_.SetOptions((grid_.Options() | dgEditing) & ~dgConfirmDelete);
    ShowGrid(grid_, source_, 500, 300);
    Group(1);
    EXPECT_TRUE(ShowActive(&grid_));
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { KeyToFocus(grid_, key, modifiers); }

  // The grid's rows are the shown rows, all held by the tree; the current row is shown, is the
  // grid's row and holds the dataset's record (or is the group row it is hidden under).
  ::testing::AssertionResult RowsAndCurrentSound() {
    std::set<const TGroupDataTreeNodeX*> held;
    for (auto* n = static_cast<TGroupDataTreeNodeX*>(Tree().GetFirst()); n; n = Tree().NextNode(n)) held.insert(n);
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
      if (!held.count(Flat(r))) return ::testing::AssertionFailure() << "shown row " << r << " is not in the tree";
    if (grid_.RowCount() - grid_.TitleOffset() != std::max(1, Tree().FlatVisibleCount()))
      return ::testing::AssertionFailure() << "grid rows " << grid_.RowCount() << ", shown rows " << Tree().FlatVisibleCount();
    TGroupDataTreeNodeX* current = Current();
    if (!current) return ::testing::AssertionFailure() << "no current row";
    const int flat = Tree().IndexOfFlatVisibleItem(current);
    if (flat < 0) return ::testing::AssertionFailure() << "the current row is not shown";
    if (grid_.Row() != grid_.TitleOffset() + flat)
      return ::testing::AssertionFailure() << "grid row " << grid_.Row() << ", current row " << flat;
    const TGroupDataTreeNodeX* record = Tree().FindRecordNode(dataSet_.RecNo() - 1);
    for (const TGroupDataTreeNodeX* n = record; n; n = n->GroupParent())
      if (n == current) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the current row does not hold record " << CurrentId();
  }
  // The shown rows with records by ID, read through the grid.
  std::string RowsById() {
    std::string text;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      if (!text.empty()) text += ' ';
      if (Flat(r)->NodeType == gntGroup) {
        text += Flat(r)->Text().toStdString();
        if (!Flat(r)->Expanded()) text += '-';
      } else {
        ScopedRowReadX read(grid_, r);
        text += '#' + std::to_string(CurrentId());
      }
    }
    return text;
  }
  TGroupDataTreeNodeX* GroupRow(const char* key) {
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
      if (Flat(r)->NodeType == gntGroup && Flat(r)->Text() == QString::fromUtf8(key)) return Flat(r);
    return nullptr;
  }
  void GoToId(int id) {
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      if (Flat(r)->NodeType != gntRecord) continue;
      bool match = false;
      {
        ScopedRowReadX read(grid_, r);
        match = CurrentId() == id;
      }
      if (match) {
        GoToFlat(r);
        return;
      }
    }
    FAIL() << "no row of record " << id;
  }
};

TEST_F(GroupedViewChanges, SortedOrFilteredUnderTheGroupsKeepsTheirStateAndTheCurrentRecord) {
  const struct {
    const char* what;
    std::function<void()> change;
    const char* rows;
    int current;  // the record the dataset stands on after the change
  } cases[] = {
      {"sorted by ID downwards", [&] { dataSet_.SetSort(QStringLiteral("[ID] DESC")); }, "a #4 #2 #1 b-", 4},
      {"sorted by Sub then ID downwards", [&] { dataSet_.SetSort(QStringLiteral("[Sub] DESC, [ID] DESC")); },
       "a #2 #4 #1 b-", 4},
      {"filtered to Sub x", [&] {
         dataSet_.SetFilter(QStringLiteral("Sub = 'x'"));
         dataSet_.SetFiltered(true);
       }, "a #1 #4 b-", 4},
      {"filtered to group b only", [&] {
         dataSet_.SetFilter(QStringLiteral("Cat = 'b'"));
         dataSet_.SetFiltered(true);
       }, "b-", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dataSet_.SetFiltered(false);
    dataSet_.SetSort(QString());
    QApplication::processEvents();
    for (const char* key : {"a", "b"})
      if (TGroupDataTreeNodeX* g = GroupRow(key)) g->SetExpanded(true);
    GroupRow("b")->SetExpanded(false);
    QApplication::processEvents();
    GoToId(4);
    ASSERT_EQ(RowsById(), "a #1 #2 #4 b-");
    c.change();
    QApplication::processEvents();
    EXPECT_EQ(RowsById(), c.rows);
    EXPECT_EQ(CurrentId(), c.current);
    EXPECT_TRUE(RowsAndCurrentSound());
    // The keys still move over the rows as shown.
    const int from = CurrentFlat();
    Key(Qt::Key_Up);
    EXPECT_EQ(CurrentFlat(), std::max(0, from - 1));
    EXPECT_TRUE(RowsAndCurrentSound());
  }
}

// A key committed by an input method into a record's Cat cell files the record under a group of
// that text once it is posted, into a new group or one the text already has; the group row shows
// the text as typed and the record's row stays current.
TEST_F(GroupedViewChanges, AKeyTypedThroughAnInputMethodFilesTheRecordUnderItsGroup) {
  const struct {
    const char* text;
    const char* rows;
    TGroupDataTreeNodeTypeX currentRow;  // a collapsed group's row stands for the record
  } cases[] = {
      {"乗", "a #1 #2 b- 乗 #4", gntRecord},
      {"😀", "a #1 #2 b- 😀 #4", gntRecord},
      {"亄", "a #1 #2 b- 亄 #4", gntRecord},
      {"b", "a #1 #2 b-", gntGroup},
      {"a", "a #1 #2 #4 b #3", gntRecord},
  };
  GroupRow("b")->SetExpanded(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (TGroupDataTreeNodeX* b = GroupRow("b"); b && Current() == b) {
      // Record 4 hides in the closed group b: its row shows again to be typed into.
      b->SetExpanded(true);
      QApplication::processEvents();
    }
    GoToId(4);
    grid_.SetSelectedIndex(1);
    grid_.setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(c.text));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    Key(Qt::Key_Return);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QString::fromUtf8(c.text));
    dataSet_.Post();
    QApplication::processEvents();
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(RowsById(), c.rows);
    EXPECT_TRUE(RowsAndCurrentSound());
    EXPECT_EQ(Current()->NodeType, c.currentRow);
  }
}

// A group row reads its group's first record (the row parameter event sees its fields), also
// once the record that opened the group was deleted by the user and the view index it had now
// names a record of another group, or none.
TEST_F(GroupedViewChanges, AGroupRowReadsItsOwnRecordAfterItsFirstWasDeleted) {
  std::map<QString, QSet<QString>> seen;
  grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node, TGroupRowParamsX&) {
    seen[node->Text()].insert(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString());
  };
  const auto add = [&](int id, bool atFront, const char* cat) {
    if (atFront) {
      dataSet_.First();
      dataSet_.Insert();
    } else {
      dataSet_.Append();
    }
    dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(id);
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(QString::fromLatin1(cat));
    dataSet_.Post();
    QApplication::processEvents();
  };
  const auto deleteByKey = [&](int id) {
    GoToId(id);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
  };
  // Record 5 joins b after record 3; deleting 3 leaves b's first index on record 4, of group a.
  add(5, false, "b");
  deleteByKey(3);
  ASSERT_EQ(RowsById(), "a #1 #2 #4 b #5");
  // Record 6 joins b at the front; deleting 5, the last record, leaves an index past the view.
  add(6, true, "b");
  ASSERT_EQ(RowsById(), "a #1 #2 #4 b #6 #5");
  deleteByKey(5);
  ASSERT_EQ(RowsById(), "a #1 #2 #4 b #6");
  seen.clear();
  Grouping().GridLevel(0)->SetRowLines(1);  // measured again
  grid_.viewport()->grab();                 // and painted
  grid_.OnDataGroupGetRowParams = nullptr;
  EXPECT_EQ(seen[QStringLiteral("a")], QSet<QString>{QStringLiteral("a")});
  EXPECT_EQ(seen[QStringLiteral("b")], QSet<QString>{QStringLiteral("b")});
  EXPECT_TRUE(RowsAndCurrentSound());
}

}  // namespace
}  // namespace velmora::grid
