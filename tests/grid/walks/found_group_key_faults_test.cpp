// Key faults of grouped rows the grid walks found, each as a plain test: a key on a row that shows
// no record (a group row, a group footer row) never edits the record the dataset stands on.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"

#include <QApplication>
#include <QTest>

namespace velmora::grid {
namespace group_key_faults {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat and Sub with a footer row per group, Cat a
// pick-list column; shown and focused.
class GroupedPickListGrid : public CatSubTableGrid {
 protected:
  GroupedPickListGrid() {
    grid_.SetOptions(grid_.Options() | dgEditing);
    ShowGrid(grid_, source_, 500, 400);
    const QStringList picks = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("癨")};
    grid_.GetColumn(1)->SetPickList(&picks);
    Group(2, true);
    EXPECT_TRUE(ShowActive(&grid_));
    QApplication::processEvents();
  }
  void UserKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { KeyToFocus(grid_, key, modifiers); }
  std::string Cats() {
    std::string text;
    for (const Variant& cat : memtable_test::Column(data_, 1)) text += cat.ToString().toStdString() + ' ';
    return text;
  }
  int FirstFlatOf(TGroupDataTreeNodeTypeX type) {
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
      if (Flat(r)->NodeType == type) return r;
    return -1;
  }
};

// The pick list of a record's Cat cell dropped down, other code moves the grid to a group row or a
// footer row, which hides the editor and its list. The keys the user presses next are the row's:
// the pad's -, + and * close, open and toggle a group row's group, and no key, typed character or
// pad key reaches the record behind the row (the list closing gave the focus back to the hidden
// editor, which wrote "-" into the record's Cat).
TEST_F(GroupedPickListGrid, KeysOnAGroupOrFooterRowAfterAnOpenPickListNeverEditTheRecordBehindIt) {
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* what;
  } keys[] = {
      {Qt::Key_Minus, Qt::KeypadModifier, "pad -"},    {Qt::Key_Plus, Qt::KeypadModifier, "pad +"},
      {Qt::Key_Asterisk, Qt::KeypadModifier, "pad *"}, {Qt::Key_Minus, Qt::NoModifier, "-"},
      {Qt::Key_B, Qt::NoModifier, "b"},                {Qt::Key_Space, Qt::NoModifier, "space"},
  };
  for (const TGroupDataTreeNodeTypeX rowType : {gntGroup, gntFooter}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(testing::Message() << (rowType == gntGroup ? "group row, " : "footer row, ") << k.what);
      for (int r = 0; r < Tree().FlatVisibleCount(); ++r)
        if (Flat(r)->NodeType == gntGroup) Flat(r)->SetExpanded(true);
      QApplication::processEvents();
      ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
      GoToFlat(2);
      grid_.SetSelectedIndex(1);
      UserKey(Qt::Key_F2);
      ASSERT_TRUE(grid_.EditorMode());
      UserKey(Qt::Key_Down, Qt::AltModifier);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "the pick list dropped down";
      const int row = rowType == gntGroup ? 1 : FirstFlatOf(gntFooter);
      grid_.SetCurrentNode(Flat(row), true);
      QApplication::processEvents();
      ASSERT_EQ(CurrentFlat(), row);
      ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
      UserKey(k.key, k.modifiers);
      EXPECT_NE(dataSet_.State(), dsEdit);
      EXPECT_NE(dataSet_.State(), dsInsert);
      EXPECT_EQ(Cats(), "a a b a ");
      EXPECT_FALSE(grid_.EditorMode());
      // The pad's keys are the group row's own: - closes its group, + opens it, * turns it over.
      if (rowType == gntGroup && k.modifiers == Qt::KeypadModifier) {
        EXPECT_EQ(Flat(1)->Expanded(), k.key == Qt::Key_Plus);
      }
      dataSet_.Cancel();
    }
  }
}

}  // namespace group_key_faults
}  // namespace velmora::grid
