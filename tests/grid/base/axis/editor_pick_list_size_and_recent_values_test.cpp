// The cell editor's pick list takes as many rows as it has items up to the column's row count, and
// the column's recent values close when the text is emptied and write the entry Enter takes.
#include "paint_fixture.h"

#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class EditorBench : public EditingAxisGrid {
 public:
  EditorBench()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID"), 800) {}
};

// Items below the row count give one row each; more items than rows give the row count; the
// frame adds 4 pixels.
TEST(EditorPickListSize, RowsFollowTheItemsUpToTheColumnsRowCount) {
  struct Case {
    const char* name;
    QStringList picks;
    unsigned rows;
    int shownRows;
  };
  const std::vector<Case> cases = {
      {"three items, seven rows", {"Y", "N", "Maybe"}, 7, 3},
      {"nine items, seven rows", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, 7, 7},
      {"seven items, seven rows", {"a", "b", "c", "d", "e", "f", "g"}, 7, 7},
      {"one item", {"Y"}, 7, 1},
  };
  for (const Case& k : cases) {
    EditorBench b;
    TAxisBarX* state = b.Column("State");
    state->PickList() = k.picks;
    state->DropDownRows = k.rows;
    TDBAxisGridInplaceEdit* editor = b.Edit(state);
    ASSERT_TRUE(editor) << k.name;
    b.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupListboxX* box = editor->PickListBox();
    ASSERT_TRUE(box && box->isVisible()) << k.name;
    EXPECT_EQ(box->height(), k.shownRows * box->ItemHeight() + 4) << k.name;
    EXPECT_GE(box->width(), editor->width()) << k.name;
    b.Key(Qt::Key_Escape);
  }
}

// Emptying the text by any means closes the open recent values: Backspace over the last
// character, Delete over the whole text, and cutting it.
TEST(EditorRecentValues, EmptyingTheTextClosesTheBox) {
  struct Case {
    const char* name;
    std::function<void(EditorBench&, TDBAxisGridInplaceEdit*)> empty;
  };
  const std::vector<Case> cases = {
      {"Backspace", [](EditorBench& b, TDBAxisGridInplaceEdit*) { b.Key(Qt::Key_Backspace); }},
      {"Delete over all",
       [](EditorBench& b, TDBAxisGridInplaceEdit* e) {
         e->SelectAll();
         b.Key(Qt::Key_Delete);
       }},
      {"Ctrl+X",
       [](EditorBench& b, TDBAxisGridInplaceEdit* e) {
         e->SelectAll();
         b.Key(Qt::Key_X, Qt::ControlModifier);
       }},
  };
  for (const Case& k : cases) {
    EditorBench b;
    TAxisBarX* name = b.Column("Name");
    name->MRUList().SetItems(QStringList{"Apple", "Apricot", "Banana"});
    name->MRUList().SetActive(true);
    TDBAxisGridInplaceEdit* editor = b.Edit(name);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    QTest::keyClicks(b.Body(), QStringLiteral("A"));
    TMRUListboxX* box = editor->MRUListBox();
    ASSERT_TRUE(box && box->isVisible()) << k.name;
    k.empty(b, editor);
    EXPECT_EQ(editor->Text(), QString()) << k.name;
    QApplication::processEvents();
    EXPECT_FALSE(box->isVisible()) << k.name;
    EXPECT_FALSE(name->MRUList().DroppedDown) << k.name;
  }
}

// Down typed into the editor chooses the first entry; Enter writes it as the cell's edit text,
// all of it selected; the box closes.
TEST(EditorRecentValues, EnterTakesTheChosenEntryIntoTheCell) {
  EditorBench b;
  TAxisBarX* name = b.Column("Name");
  name->MRUList().SetItems(QStringList{"Apricot", "Apple", "Banana"});
  name->MRUList().SetActive(true);
  TDBAxisGridInplaceEdit* editor = b.Edit(name);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  QTest::keyClicks(b.Body(), QStringLiteral("ap"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  b.Key(Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_TRUE(b.Body()->hasFocus());
  b.Key(Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Apple"));
  EXPECT_EQ(b.grid.EditText(), QStringLiteral("Apple"));
  EXPECT_EQ(editor->SelText(), QStringLiteral("Apple"));
  // Esc over an open box keeps the typed text.
  editor->SelectAll();
  QTest::keyClicks(b.Body(), QStringLiteral("b"));
  ASSERT_TRUE(box->isVisible());
  b.Key(Qt::Key_Down);
  b.Key(Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("b"));
}

// The recent values' filter handler of a cell editor is told the column it filters for, so one
// handler can serve several columns.
TEST(EditorRecentValues, TheFilterHandlerIsToldTheColumn) {
  EditorBench b;
  TAxisBarX* name = b.Column("Name");
  name->MRUList().SetItems(QStringList{"Apple", "Apricot", "Banana"});
  name->MRUList().SetActive(true);
  std::vector<TMRUFilterSenderX> senders;
  name->MRUList().OnFilterItem = [&](const TMRUFilterSenderX& sender, const QString&, bool&) {
    senders.push_back(sender);
  };
  TDBAxisGridInplaceEdit* editor = b.Edit(name);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  QTest::keyClicks(b.Body(), QStringLiteral("A"));
  ASSERT_FALSE(senders.empty());
  for (const TMRUFilterSenderX& sender : senders) {
    EXPECT_EQ(sender.Column, name);
    EXPECT_EQ(sender.List, &name->MRUList());
  }
  b.Key(Qt::Key_Escape);
}

}  // namespace
}  // namespace velmora::grid
