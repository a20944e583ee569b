// A choice taken from a cell's pick list that the record refuses: the field cannot take the
// item, or the column's update hook raises.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/data_types.h"
#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class PickGrid : public EditingAxisGrid {
 public:
  PickGrid() : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State FROM items ORDER BY ID"), 700) {}
};

// The item is chosen and taken by Enter, by Alt+Up or by a click: the refusal is told once, the
// record keeps its value, and the key that took the item is used up by the list, so the editor
// stays on the cell (it does not go on to leave it and tell the refusal again).
TEST(RefusedListChoices, ARefusedPickIsToldOnceAndTheEditorStaysOnTheCell) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  const struct {
    const char* name;
    const char* field;
    bool hook;
  } refusals[] = {
      {"a value the field cannot hold", "Qty", false},
      {"the column's hook raises", "State", true},
  };
  enum Way { kEnter, kAltUp, kClick };
  for (const auto& r : refusals) {
    for (const Way way : {kEnter, kAltUp, kClick}) {
      SCOPED_TRACE(testing::Message() << r.name << ", way " << int(way));
      errors.clear();
      PickGrid g;
      TAxisBarX* column = g.Column(r.field);
      column->PickList() = QStringList{QStringLiteral("3"), QStringLiteral("lots")};
      if (r.hook) {
        column->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) {
          throw DataSetError(QStringLiteral("Not now"));
        };
      }
      const QString stored = g.d.items.FieldByName(QString::fromUtf8(r.field))->Text();
      TDBAxisGridInplaceEdit* editor = g.Edit(column);
      ASSERT_TRUE(editor);
      g.Key(Qt::Key_Down, Qt::AltModifier);
      TPopupListboxX* list = editor->PickListBox();
      ASSERT_TRUE(list && list->isVisible());
      if (way == kClick) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
      } else {
        while (list->ItemIndex() < 1) g.Key(Qt::Key_Down);
        if (way == kEnter) g.Key(Qt::Key_Return);
        else g.Key(Qt::Key_Up, Qt::AltModifier);
      }
      QApplication::processEvents();
      EXPECT_FALSE(list->isVisible());
      EXPECT_FALSE(editor->ListVisible());
      EXPECT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
      EXPECT_EQ(g.d.items.FieldByName(QString::fromUtf8(r.field))->Text(), stored);
      EXPECT_EQ(g.grid.AxisEditor(), editor);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(g.d.items.RecNo(), 1);
      EXPECT_EQ(g.grid.GetSelectedIndex(), column->Index());
      column->OnUpdateData = nullptr;
      if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
    }
  }
  SetErrorReporter(previous);
}

// The calendar's day and the calculator's result, refused by the column's hook: told once, the
// record keeps its value, and the editor stays on the cell with the keyboard.
TEST(RefusedListChoices, ARefusedDayOrResultIsToldOnce) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool calendar : {true, false}) {
    SCOPED_TRACE(calendar ? "calendar" : "calculator");
    errors.clear();
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price, Made FROM items ORDER BY ID"), 700, [](AxisDb& d) {
      d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
      d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
    });
    TAxisBarX* column = g.Column(calendar ? "Made" : "Price");
    if (!calendar) column->SetButtonStyle(cbsDropDown);
    column->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) {
      throw DataSetError(QStringLiteral("Not now"));
    };
    const QString stored = column->GetField()->Text();
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    QWidget* list = editor->ActiveList();
    ASSERT_TRUE(list && list->isVisible());
    if (calendar) {
      QTest::keyClick(list, Qt::Key_Right);
      QTest::keyClick(list, Qt::Key_Return);
    } else {
      g.Keys(QStringLiteral("7"));
      g.Key(Qt::Key_Return);
      if (list->isVisible()) g.Key(Qt::Key_Return);
    }
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Not now")});
    EXPECT_EQ(column->GetField()->Text(), stored);
    EXPECT_TRUE(editor->isVisible());
    // The window's focus stays in the cell (whether the window is active again is the platform's).
    EXPECT_EQ(editor->window()->focusWidget(), editor->Body());
    column->OnUpdateData = nullptr;
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  }
  SetErrorReporter(previous);
}

// The grid's columns laid out anew while a cell's pick list is open (its column moved, the grid
// resized, a column before it widened): the choice taken next goes to the column the list was
// opened for, or nowhere, never into the column now standing at its place.
TEST(RefusedListChoices, AChoiceAfterTheColumnsMovedGoesToItsOwnColumnOnly) {
  const struct {
    const char* name;
    std::function<void(PickGrid&, TAxisBarX*)> change;
  } changes[] = {
      {"its column moved to the end", [](PickGrid&, TAxisBarX* c) { c->SetIndex(4); }},
      {"the column before it moved after it", [](PickGrid& g, TAxisBarX*) { g.Column("Name")->SetIndex(3); }},
      {"the grid resized", [](PickGrid& g, TAxisBarX*) { g.grid.resize(300, 100); }},
      {"a column before it widened", [](PickGrid& g, TAxisBarX*) { g.grid.SetColWidths(g.Column("Name")->Index() + 1, 200); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    PickGrid g;
    TAxisBarX* state = g.Column("State");
    state->PickList() = QStringList{QStringLiteral("Y"), QStringLiteral("N")};
    const QString others = QStringLiteral("SELECT ID || Name || Price || ifnull(Qty, '') FROM items WHERE ID = 1");
    const QString before = g.d.db.Text(others);
    TDBAxisGridInplaceEdit* editor = g.Edit(state);
    ASSERT_TRUE(editor);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    c.change(g, state);
    QApplication::processEvents();
    if (editor->ListVisible()) {
      editor->PickListBox()->SetItemIndex(1);
      g.Key(Qt::Key_Return);
    }
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(others), before);
    const QString stored = g.d.db.Text(QStringLiteral("SELECT State FROM items WHERE ID = 1"));
    EXPECT_TRUE(stored == QStringLiteral("Y") || stored == QStringLiteral("N")) << stored.toStdString();
  }
}

// After a refused pick the list opens again and its next item is taken as any other: written to
// the field, with nothing more told, whether the keyboard or the mouse took the refused one.
TEST(RefusedListChoices, TheNextPickAfterARefusalIsWritten) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "refused by a click" : "refused by Enter");
    errors.clear();
    PickGrid g;
    TAxisBarX* column = g.Column("Qty");
    column->PickList() = QStringList{QStringLiteral("lots"), QStringLiteral("3")};
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    g.Key(Qt::Key_Down, Qt::AltModifier);
    TPopupListboxX* list = editor->PickListBox();
    ASSERT_TRUE(list && list->isVisible());
    if (click) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    } else {
      list->SetItemIndex(0);
      g.Key(Qt::Key_Return);
    }
    QApplication::processEvents();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    ASSERT_TRUE(editor->isVisible());
    g.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(list->isVisible());
    list->SetItemIndex(1);
    g.Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_EQ(column->GetField()->AsInteger(), 3);
    EXPECT_EQ(editor->Text(), QStringLiteral("3"));
    // Leaving the cell writes nothing more and tells nothing.
    g.grid.setFocus();
    g.grid.MoveCurrentCell(column->Index(), 1, true, true, true);
    QApplication::processEvents();
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Qty FROM items WHERE ID = 1")), QStringLiteral("3"));
    EXPECT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
  }
  SetErrorReporter(previous);
}

// A record that will not enter edit refuses every list's choice before anything is written: told
// once, the cell shows what the record holds, and leaving the cell tells nothing more.
TEST(RefusedListChoices, ARecordThatWillNotEnterEditShowsItsOwnValue) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  enum Kind { kPick, kCalendar, kCalculator };
  for (const Kind kind : {kPick, kCalendar, kCalculator}) {
    SCOPED_TRACE(kind == kPick ? "pick list" : kind == kCalendar ? "calendar" : "calculator");
    errors.clear();
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price, State, Made FROM items ORDER BY ID"), 700, [](AxisDb& d) {
      d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
      d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
    });
    TAxisBarX* column = g.Column(kind == kPick ? "State" : kind == kCalendar ? "Made" : "Price");
    if (kind == kPick) column->PickList() = QStringList{QStringLiteral("Y"), QStringLiteral("N")};
    if (kind == kCalculator) column->SetButtonStyle(cbsDropDown);
    const Subscription refuse =
        g.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
    const QString stored = column->GetField()->Text();
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    const QString shown = editor->Text();
    g.Key(Qt::Key_Down, Qt::AltModifier);
    QWidget* list = editor->ActiveList();
    ASSERT_TRUE(list && list->isVisible());
    if (kind == kPick) {
      editor->PickListBox()->SetItemIndex(editor->PickListBox()->ItemIndex() == 1 ? 0 : 1);
      g.Key(Qt::Key_Return);
    } else if (kind == kCalendar) {
      QTest::keyClick(list, Qt::Key_Right);
      QTest::keyClick(list, Qt::Key_Return);
    } else {
      g.Keys(QStringLiteral("7"));
      g.Key(Qt::Key_Return);
      if (list->isVisible()) g.Key(Qt::Key_Return);
    }
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Not now")});
    EXPECT_EQ(g.d.items.State(), dsBrowse);
    EXPECT_EQ(column->GetField()->Text(), stored);
    ASSERT_EQ(g.grid.AxisEditor(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Text(), shown);
    g.grid.setFocus();
    g.grid.MoveCurrentCell(g.Column("Name")->Index() + 1, 1, true, true, true);
    QApplication::processEvents();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Not now")});
  }
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid
