// The cell editor against what a user and the program do around it: an input method replacing
// text next to the caret, the lookup dataset freed or reopened while its list is open, the
// grid's dataset closed under an open editor, and default columns across a layout change.
#include "paint_fixture.h"

#include "data/field.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::grid {
namespace {

class LifetimeGrid : public EditingAxisGrid {
 public:
  explicit LifetimeGrid(const QString& sql = QStringLiteral(
                         "SELECT ID, Name, Price, Qty, Note, CatID, Sub, State FROM items ORDER BY ID"))
      : EditingAxisGrid(sql, 900, [](AxisDb& d) { d.cats.Open(); }) {}
  // Turns the column's recent values on, then gives it these, and opens the editor on its cell.
  TDBAxisGridInplaceEdit* EditWithRecentValuesOn(TAxisBarX* column, const QStringList& values) {
    column->MRUList().SetActive(true);
    column->MRUList().SetItems(values);
    return Edit(column);
  }
  QString Stored(const char* column) {
    return d.db.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(column)));
  }
};

void UseLookup(TAxisBarX* column, DataSet* cats) {
  TDBLookupDataX& l = column->LookupParams();
  l.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
  l.SetLookupDataSet(cats);
  l.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
  l.SetLookupDisplayFieldName(QStringLiteral("Title"));
}

// An input method that replaces the character before the caret (reconversion) hands in text as
// a commit does: the field's valid characters and the list limit hold for it.
TEST(AxisEditorLifetime, ReplacingCommitKeepsTheTypingRules) {
  LifetimeGrid g;
  struct Case {
    const char* name;
    const char* field;
    std::function<void(TAxisBarX*)> setup;
    QString commit;
    QString text;  // the editor's text after the commit
  };
  const std::vector<Case> cases = {
      {"limited pick list", "State",
       [](TAxisBarX* c) {
         c->PickList() = QStringList{"Y", "N"};
         c->SetLimitTextToListValues(true);
       },
       QStringLiteral("茶"), QStringLiteral("Y")},
      {"integer field", "Qty", nullptr, QStringLiteral("中"), QStringLiteral("3")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TAxisBarX* column = g.Column(QString::fromLatin1(k.field));
    if (k.setup) k.setup(column);
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->Text(), k.text);
    editor->SetSelection(int(editor->Text().size()), 0);
    QInputMethodEvent event;
    event.setCommitString(k.commit, -1, 1);
    QApplication::sendEvent(g.Body(), &event);
    EXPECT_EQ(editor->Text(), k.text);
    g.grid.HideEditor();
    if (g.d.items.State() == dsEdit) g.d.items.Cancel();
    column->RestoreDefaults();
  }
}

// The lookup dataset is freed while the cell's list is open: the editor and the grid go on
// without it (run under valgrind for reads of freed memory).
TEST(AxisEditorLifetime, LookupDataSetFreedWhileItsListIsOpen) {
  LifetimeGrid g;
  auto cats = std::make_unique<SqliteQueryDataSet>(g.d.db.Main());
  cats->SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats ORDER BY ID"));
  cats->Open();
  TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
  UseLookup(cat, cats.get());
  TDBAxisGridInplaceEdit* editor = g.Edit(cat);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->EditStyle(), esDataListX);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  cats.reset();
  QApplication::processEvents();
  g.Keys(QStringLiteral("Te"));
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Return);
  g.Key(Qt::Key_Escape);
  g.grid.repaint();
  QApplication::processEvents();
  EXPECT_TRUE(cat->GetDisplayText().isEmpty() || !cat->GetDisplayText().isNull());
  if (g.d.items.State() == dsEdit) g.d.items.Cancel();
}

// The lookup dataset is closed and opened on another layout while the list is open; typing
// then completes from the new records.
TEST(AxisEditorLifetime, LookupDataSetReopenedWhileItsListIsOpen) {
  LifetimeGrid g;
  TAxisBarX* cat = g.Column(QStringLiteral("CatID"));
  UseLookup(cat, &g.d.cats);
  TDBAxisGridInplaceEdit* editor = g.Edit(cat);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  g.d.cats.Close();
  g.d.cats.SetSql(QStringLiteral("SELECT Title, Sub, Code, ID FROM cats ORDER BY ID DESC"));
  g.d.cats.Open();
  QApplication::processEvents();
  editor->SelectAll();
  g.Keys(QStringLiteral("Cu"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Cups"));
  g.Key(Qt::Key_Return);
  g.grid.repaint();
  QApplication::processEvents();
  if (g.d.items.State() == dsEdit) g.d.items.Post();
  EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT CatID || '/' || Sub FROM items WHERE ID = 1")), QStringLiteral("10/2"));
}

// The grid's dataset closes under an open, modified editor; the editor's keys and the grid's
// painting must not reach the freed fields.
TEST(AxisEditorLifetime, GridDataSetClosedUnderAnOpenEditor) {
  LifetimeGrid g;
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  state->PickList() = QStringList{"Y", "N"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  g.d.items.Cancel();
  g.d.items.Close();
  QApplication::processEvents();
  g.Keys(QStringLiteral("N"));
  g.Key(Qt::Key_Up);
  g.Key(Qt::Key_Return);
  g.grid.repaint();
  QApplication::processEvents();
  (void)name;
  g.d.items.Open();
  QApplication::processEvents();
  g.grid.repaint();
  EXPECT_EQ(g.Stored("State"), QStringLiteral("Y"));
}

// A layout change while the dataset stays open frees the default column of a hidden field while
// the editor (with its recent-values box) is open on it; the kept columns keep their settings.
TEST(AxisEditorLifetime, EditedDefaultColumnFreedByALayoutChange) {
  LifetimeGrid g(QStringLiteral("SELECT ID, Name, Price, State FROM items ORDER BY ID"));
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  ASSERT_TRUE(name && state);
  name->SetColor(TColor(0x00FFFF));
  state->MRUList().SetActive(true);
  state->MRUList().SetItems(QStringList{"Yes", "Yellow"});
  state->PickList() = QStringList{"Y", "N"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  g.Key(Qt::Key_Delete);
  g.Keys(QStringLiteral("Ye"));
  g.d.items.FieldByName(QStringLiteral("State"))->SetVisible(false);
  g.grid.LayoutChanged();
  QApplication::processEvents();
  if (g.grid.AxisEditor() && g.grid.AxisEditor()->Body()) {
    QTest::keyClick(g.grid.AxisEditor()->Body(), Qt::Key_Down);
    QTest::keyClick(g.grid.AxisEditor()->Body(), Qt::Key_Return);
    QTest::keyClicks(g.grid.AxisEditor()->Body(), QStringLiteral("x"));
  }
  g.grid.repaint();
  QApplication::processEvents();
  QStringList fields;
  for (int i = 0; i < g.grid.Columns().Count(); ++i) fields << g.grid.Columns().At(i)->FieldName();
  EXPECT_EQ(fields, (QStringList{"ID", "Name", "Price"}));
  ASSERT_TRUE(g.Column(QStringLiteral("Name")));
  EXPECT_EQ(g.Column(QStringLiteral("Name"))->Color(), TColor(0x00FFFF));
  if (g.d.items.State() == dsEdit) g.d.items.Cancel();
}

// The recent-values box of a cell is open when its (designed) column is deleted: the editor
// and its box go on without the column (run under valgrind for reads of freed memory).
TEST(AxisEditorLifetime, RecentValuesBoxOutlivesItsDeletedColumn) {
  LifetimeGrid g(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"));
  g.grid.Columns().Clear();
  for (const char* f : {"ID", "Name", "State"}) g.grid.Columns().Add()->SetFieldName(QString::fromLatin1(f));
  g.grid.LayoutChanged();
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  ASSERT_TRUE(state);
  TDBAxisGridInplaceEdit* editor = g.EditWithRecentValuesOn(state, QStringList{"Yes", "Yellow", "No"});
  ASSERT_TRUE(editor);
  editor->SelectAll();
  g.Keys(QStringLiteral("Y"));
  QApplication::processEvents();
  const bool dropped = editor->MRUListBox() && editor->MRUListBox()->isVisible();
  EXPECT_TRUE(dropped);
  g.grid.Columns().Delete(state->Index());
  QApplication::processEvents();
  if (TDBAxisGridInplaceEdit* now = g.grid.AxisEditor(); now && now->Body() && now->Body()->isVisible()) {
    QTest::keyClicks(now->Body(), QStringLiteral("Y"));
    QTest::keyClick(now->Body(), Qt::Key_Down);
    QTest::keyClick(now->Body(), Qt::Key_Return);
    QTest::keyClick(now->Body(), Qt::Key_Backspace);
  }
  g.grid.repaint();
  QApplication::processEvents();
  if (g.d.items.State() == dsEdit) g.d.items.Cancel();
}

// The current column's input-method mode reaches the grid when it takes the focus, and the
// editor when it shows; focus from the grid's own editor does not reload it.
TEST(AxisEditorLifetime, ColumnInputMethodModeFollowsTheFocus) {
  LifetimeGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"));
  TAxisBarX* name = g.Column(QStringLiteral("Name"));
  name->SetImeMode(imDisable);
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  g.grid.HideEditor();
  g.grid.clearFocus();
  QApplication::processEvents();
  g.grid.setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(g.grid.hasFocus());
  EXPECT_EQ(int(g.grid.ImeMode), int(imDisable));
  EXPECT_FALSE(g.grid.inputMethodQuery(Qt::ImEnabled).toBool());
  g.grid.ShowEditor();
  ASSERT_TRUE(g.grid.AxisEditor());
  EXPECT_FALSE(g.grid.AxisEditor()->Body()->testAttribute(Qt::WA_InputMethodEnabled));
  if (g.d.items.State() == dsEdit) g.d.items.Cancel();
}

// Backspace in an emptied cell opens the recent-values box with every item.
TEST(AxisEditorLifetime, BackspaceInAnEmptiedCellOpensTheRecentValues) {
  LifetimeGrid g(QStringLiteral("SELECT ID, Name, State FROM items ORDER BY ID"));
  TAxisBarX* state = g.Column(QStringLiteral("State"));
  ASSERT_TRUE(state);
  TDBAxisGridInplaceEdit* editor = g.EditWithRecentValuesOn(state, QStringList{"Yes", "Yellow", "No"});
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Text(), QStringLiteral("Y"));
  editor->SetSelection(1, 0);
  g.Key(Qt::Key_Backspace);
  QApplication::processEvents();
  ASSERT_EQ(editor->Text(), QString());
  g.Key(Qt::Key_Backspace);
  QApplication::processEvents();
  ASSERT_TRUE(editor->MRUListBox());
  EXPECT_TRUE(editor->MRUListBox()->isVisible());
  if (g.d.items.State() == dsEdit) g.d.items.Cancel();
}

// With the calculator of a numeric cell open, typed characters and what an input method commits
// go to the calculator; the editor's text stays.
TEST(AxisEditorLifetime, TypedAndCommittedTextGoToTheOpenCalculator) {
  for (const bool ime : {false, true}) {
    SCOPED_TRACE(ime ? "input method" : "keys");
    LifetimeGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"));
    TAxisBarX* price = g.Column(QStringLiteral("Price"));
    price->SetButtonStyle(cbsDropDown);
    TDBAxisGridInplaceEdit* editor = g.Edit(price);
    ASSERT_TRUE(editor);
    const QString before = editor->Text();
    g.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->Calculator() && editor->Calculator()->isVisible());
    auto* focus = qobject_cast<QWidget*>(QGuiApplication::focusObject());
    ASSERT_TRUE(focus);
    if (ime) {
      QInputMethodEvent event;
      event.setCommitString(QStringLiteral("7"));
      QApplication::sendEvent(focus, &event);
    } else {
      QTest::keyClicks(focus, QStringLiteral("7"));
    }
    EXPECT_EQ(editor->Calculator()->DisplayText(), QStringLiteral("7")) << focus->metaObject()->className();
    EXPECT_EQ(editor->Text(), before);
    editor->CloseUp(false);
    if (g.d.items.State() == dsEdit) g.d.items.Cancel();
  }
}

}  // namespace
}  // namespace velmora::grid
