// The cell editor's drop-downs as a user meets them: a list closed by a press beside it, the
// recent values' order, a pick list over a key list, and the calendar and calculator opened on
// cells whose text cannot be read.
#include "paint_fixture.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"

#include "data/field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

// A shown, editing grid over the items, one record at a time.
class DropDownGrid : public EditingAxisGrid {
 public:
  DropDownGrid()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price, Qty, State, Made FROM items ORDER BY ID"), 800,
                        [](AxisDb& d) {
                          d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
                          d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
                        }) {}
};

// A press on the editor's text while a popup is open, sent through the popup's window as the
// platform delivers it (the popup takes every press while it is open).
void PressBesidePopup(QWidget* popup, TDBAxisGridInplaceEdit* editor) {
  const QPoint global = editor->Body()->mapToGlobal(QPoint(3, 3));
  QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(global));
}

// A press beside an open list (here on the editor's own text) closes that list: the editor must
// know it, so that its button comes up, Alt+Down opens the list again and Enter is the editor's
// again, not a choice of the item the pointer last passed over.
TEST(EditorDropDowns, AListClosedByAPressBesideItIsClosedForTheEditorToo) {
  DropDownGrid g;
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{"Y", "N", "Maybe"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  PressBesidePopup(list, editor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 1000));
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_FALSE(editor->ButtonControl(0)->AlwaysDown());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(list->isVisible());
  g.Key(Qt::Key_Escape);
}

TEST(EditorDropDowns, ARecentValuesBoxClosedByAPressBesideItOpensAgainOnTyping) {
  DropDownGrid g;
  TAxisBarX* name = g.Column("Name");
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apple", "Apricot", "Banana"});
  g.Keys(QStringLiteral("A"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  PressBesidePopup(box, editor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 1000));
  EXPECT_FALSE(name->MRUList().DroppedDown);
  // The window system gives the grid's window back its focus once the popup is gone.
  ASSERT_TRUE(ShowActive(editor->Body()));
  editor->SetCursorPosition(int(editor->Text().size()));
  g.Keys(QStringLiteral("p"));
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->Count(), 2);
}

// A cell's pick list and its recent values, scrolled, left to right and right to left: every
// visible entry answers the pointer on its first and last pixel row, and a click on the last
// row of the last visible entry puts that entry into the cell.
TEST(EditorDropDowns, EachEntrysEdgeRowsAreItsOwnInACellsLists) {
  QStringList values;
  for (int i = 0; i < 9; ++i) values << QStringLiteral("Av%1").arg(i);
  for (const bool pick : {true, false}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(testing::Message() << (pick ? "pick list" : "recent values") << ", "
                                      << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      DropDownGrid g;
      g.grid.setLayoutDirection(direction);
      TAxisBarX* column = g.Column("Name");
      TPopupListboxX* list = nullptr;
      TDBAxisGridInplaceEdit* editor = nullptr;
      if (pick) {
        column->PickList() = values;
        column->DropDownRows = 4;
        editor = g.Edit(column);
        ASSERT_TRUE(editor);
        g.Key(Qt::Key_Down, Qt::AltModifier);
        list = editor->PickListBox();
      } else {
        column->MRUList().SetRows(4);
        editor = g.EditRemembering(column, values);
        ASSERT_TRUE(editor);
        g.Keys(QStringLiteral("A"));
        list = editor->MRUListBox();
      }
      ASSERT_TRUE(list && list->isVisible());
      list->SetTopIndex(3);
      ASSERT_EQ(list->TopIndex(), 3);
      QWidget* view = list->viewport();
      int last = -1;
      for (int row = 0; row < list->Count(); ++row) {
        const QRect entry = list->visualRect(list->model()->index(row, 0)) & view->rect();
        if (entry.height() < list->ItemHeight()) continue;
        last = row;
        for (const int y : {entry.top(), entry.bottom()}) {
          QTest::mouseMove(list->windowHandle(), view->mapTo(list, QPoint(entry.center().x(), y)));
          QApplication::processEvents();
          EXPECT_EQ(list->ItemIndex(), row) << "pointer on row " << y - entry.top() << " of entry " << row;
        }
      }
      ASSERT_EQ(last, 6);
      const QRect entry = list->visualRect(list->model()->index(last, 0));
      QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, view->mapTo(list, QPoint(entry.center().x(), entry.bottom())));
      QApplication::processEvents();
      EXPECT_FALSE(list->isVisible());
      EXPECT_EQ(editor->Text(), values[last]);
      g.Key(Qt::Key_Escape);
    }
  }
}

// The recent-values box is a sorted list: its entries show in alphabetical order, whatever order
// they were remembered in.
TEST(EditorDropDowns, RecentValuesShowInAlphabeticalOrder) {
  DropDownGrid g;
  TAxisBarX* name = g.Column("Name");
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apricot", "apple", "Banana", "Apex"});
  g.Keys(QStringLiteral("a"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  QStringList shown;
  for (int i = 0; i < box->Count(); ++i) shown << box->ItemText(i);
  EXPECT_EQ(shown, (QStringList{"Apex", "apple", "Apricot"}));
  g.Key(Qt::Key_Escape);
}

// Chinese comes through an input method: its commit opens the box with the matches as typing does.
TEST(EditorDropDowns, AnInputMethodCommitOpensTheRecentValues) {
  DropDownGrid g;
  TAxisBarX* name = g.Column("Name");
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{QStringLiteral("苹果汁"), QStringLiteral("香蕉"), QStringLiteral("苹果")});
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("苹"));
  QApplication::sendEvent(editor->Body(), &commit);
  EXPECT_EQ(editor->Text(), QStringLiteral("苹"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  ASSERT_EQ(box->Count(), 2);
  EXPECT_EQ(box->ItemText(0), QStringLiteral("苹果"));
  g.Key(Qt::Key_Escape);
}

// A key already waiting when the box is refilled makes the filling give up and the box close;
// the waiting key then refills it.
TEST(EditorDropDowns, AKeyWaitingWhileTheRecentValuesFillClosesTheBox) {
  DropDownGrid g;
  TAxisBarX* name = g.Column("Name");
  TDBAxisGridInplaceEdit* editor = g.EditRemembering(name, QStringList{"Apple", "Apricot", "Banana"});
  g.Keys(QStringLiteral("A"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  QCoreApplication::postEvent(editor->Body(), new QKeyEvent(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier,
                                                            QStringLiteral("r")));
  g.Keys(QStringLiteral("p"));
  EXPECT_FALSE(box->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(editor->Text(), QStringLiteral("Apr"));
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->Count(), 1);
}

// Over a key list the box shows the pick texts, selects the one of the cell's key, and writes
// the chosen item's key; a cell with no value opens with nothing selected.
TEST(EditorDropDowns, APickListOverAKeyListShowsTextsAndWritesKeys) {
  DropDownGrid g;
  TAxisBarX* qty = g.Column("Qty");
  qty->PickList() = QStringList{"one", "three", "twelve", "extra"};
  qty->KeyList() = QStringList{"1", "3", "12"};
  TDBAxisGridInplaceEdit* editor = g.Edit(qty);
  ASSERT_EQ(editor->Text(), QStringLiteral("three"));
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ItemIndex(), 1);
  g.Key(Qt::Key_Down);
  g.Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("twelve"));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 12);
  g.d.items.Cancel();
  // The second item's quantity is empty.
  g.grid.HideEditor();
  g.d.items.Next();
  ASSERT_TRUE(g.d.items.FieldByName(QStringLiteral("Qty"))->IsNull());
  editor = g.Edit(qty);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(list->ItemIndex(), -1);
  g.Key(Qt::Key_Escape);
  EXPECT_TRUE(g.d.items.FieldByName(QStringLiteral("Qty"))->IsNull());
}

// The calendar opens on the cell's date, on today for an empty cell; the calculator on the
// cell's number, on 0 for an empty cell, and Esc leaves the cell as it was.
TEST(EditorDropDowns, CalendarAndCalculatorStartFromTheCell) {
  DropDownGrid g;
  TAxisBarX* made = g.Column("Made");
  TDBAxisGridInplaceEdit* editor = g.Edit(made);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->Calendar() && editor->Calendar()->isVisible());
  EXPECT_EQ(editor->Calendar()->Date(), QDate(2024, 3, 5));
  g.Key(Qt::Key_Escape);
  TAxisBarX* price = g.Column("Price");
  price->SetButtonStyle(cbsDropDown);
  editor = g.Edit(price);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupCalculatorX* calc = editor->Calculator();
  ASSERT_TRUE(calc && calc->isVisible());
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("12.5"));
  g.Keys(QStringLiteral("+1"));
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(calc->isVisible());
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 12.5);
  g.grid.HideEditor();
  if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
  g.d.items.Next();
  editor = g.Edit(made);
  ASSERT_TRUE(editor->Text().trimmed().isEmpty());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(editor->Calendar()->Date(), QDate::currentDate());
  g.Key(Qt::Key_Escape);
}

// Typed text that reads as no date opens the calendar on the cell's stored date (today when it
// has none), and text that reads as no number opens the calculator on 0.
TEST(EditorDropDowns, UnreadableTextOpensTheCalendarOnTheStoredDateAndTheCalculatorOnZero) {
  DropDownGrid g;
  TAxisBarX* made = g.Column("Made");
  for (const int record : {1, 2}) {
    SCOPED_TRACE(record);
    TDBAxisGridInplaceEdit* editor = g.Edit(made);
    ASSERT_TRUE(editor);
    editor->SelectAll();
    g.Keys(QStringLiteral("99"));
    ASSERT_EQ(editor->Text().trimmed(), QStringLiteral("99"));
    g.Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->Calendar() && editor->Calendar()->isVisible());
    EXPECT_EQ(editor->Calendar()->Date(), record == 1 ? QDate(2024, 3, 5) : QDate::currentDate());
    g.Key(Qt::Key_Escape);
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
    g.grid.HideEditor();
    g.d.items.Next();
  }
  g.d.items.First();
  TAxisBarX* price = g.Column("Price");
  price->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  g.Keys(QStringLiteral("1..2"));
  ASSERT_EQ(editor->Text(), QStringLiteral("1..2"));
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(editor->Calculator() && editor->Calculator()->isVisible());
  EXPECT_EQ(editor->Calculator()->DisplayText(), QStringLiteral("0"));
  g.Key(Qt::Key_Escape);
}

// Only one drop-down at a time: typing while the pick list is open opens no recent values, and
// the pick list opening closes an open recent-values box. The main button stays down while its
// list is open.
TEST(EditorDropDowns, ThePickListAndTheRecentValuesNeverShowTogether) {
  DropDownGrid g;
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{"Yes", "No", "Maybe"};
  state->MRUList().SetItems(QStringList{"Yes sir", "Yesterday"});
  state->MRUList().SetActive(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  editor->SelectAll();
  g.Keys(QStringLiteral("Y"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(state->MRUList().DroppedDown);
  EXPECT_TRUE(editor->ButtonControl(0)->AlwaysDown());
  editor->SelectAll();
  g.Keys(QStringLiteral("Y"));
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(state->MRUList().DroppedDown);
  g.Key(Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(editor->ButtonControl(0)->AlwaysDown());
}

// The calculator worked with the mouse: its buttons compute, the editor keeps the focus, and
// the "Ok" button writes the result into the cell.
TEST(EditorDropDowns, CalculatorClickedThroughWritesItsResult) {
  DropDownGrid g;
  TAxisBarX* price = g.Column("Price");
  price->SetButtonStyle(cbsDropDown);
  TDBAxisGridInplaceEdit* editor = g.Edit(price);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupCalculatorX* calc = editor->Calculator();
  ASSERT_TRUE(calc && calc->isVisible());
  TSpeedButtonX* equal = calc->Button(QStringLiteral("Ok"));
  ASSERT_TRUE(equal);
  for (const char* caption : {"C", "7", "+", "1", "="}) {
    TSpeedButtonX* button = calc->Button(QString::fromUtf8(caption));
    ASSERT_TRUE(button) << caption;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(editor->Body()->hasFocus()) << caption;
  }
  EXPECT_EQ(calc->DisplayText(), QStringLiteral("8"));
  EXPECT_EQ(equal->text(), QStringLiteral("Ok"));
  // "=" computed; the same button, "Ok" now, closes and writes.
  QTest::mouseClick(equal, Qt::LeftButton, {}, equal->rect().center());
  EXPECT_FALSE(calc->isVisible());
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_DOUBLE_EQ(g.d.items.FieldByName(QStringLiteral("Price"))->AsFloat(), 8.0);
  EXPECT_EQ(editor->Text(), QStringLiteral("8"));
}

// A click on a pick-list item takes it into the cell; a press dragged off the list and released
// outside it closes the list and takes nothing.
TEST(EditorDropDowns, APickListItemIsTakenByAClickNotByAReleaseOutside) {
  DropDownGrid g;
  TAxisBarX* state = g.Column("State");
  state->PickList() = QStringList{"Y", "N", "Maybe"};
  TDBAxisGridInplaceEdit* editor = g.Edit(state);
  ASSERT_TRUE(editor);
  g.Key(Qt::Key_Down, Qt::AltModifier);
  TPopupListboxX* list = editor->PickListBox();
  ASSERT_TRUE(list && list->isVisible());
  QWidget* rows = list->viewport();
  const QPoint third = list->visualRect(list->model()->index(2, 0)).center();
  QTest::mouseClick(rows, Qt::LeftButton, {}, third);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->Text(), QStringLiteral("Maybe"));
  g.Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(list->isVisible());
  const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
  const QPoint outside(second.x(), rows->height() + 30);
  QTest::mousePress(rows, Qt::LeftButton, {}, second);
  QMouseEvent drag(QEvent::MouseMove, QPointF(outside), rows->mapToGlobal(QPointF(outside)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(rows, &drag);
  QTest::mouseRelease(rows, Qt::LeftButton, {}, outside);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("Maybe"));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("State"))->Text(), QStringLiteral("Maybe"));
}

// Whatever drop-down is open when its column is deleted, the keys and clicks that follow reach
// no freed column: the list closes and nothing is written.
TEST(EditorDropDowns, AnOpenListWhoseColumnIsDeletedTakesNoFurtherInput) {
  enum Kind { kPick, kCalculator, kCalendar, kRecent };
  for (const Kind kind : {kPick, kCalculator, kCalendar, kRecent}) {
    SCOPED_TRACE(int(kind));
    DropDownGrid g;
    const char* field = kind == kCalculator ? "Price" : kind == kCalendar ? "Made" : kind == kRecent ? "Name" : "State";
    TAxisBarX* column = g.Column(field);
    if (kind == kPick) column->PickList() = QStringList{"Y", "N"};
    if (kind == kCalculator) column->SetButtonStyle(cbsDropDown);
    if (kind == kRecent) {
      column->MRUList().SetItems(QStringList{"Kettle one", "Kettle two"});
      column->MRUList().SetActive(true);
    }
    const QString before = g.d.items.FieldByName(QString::fromUtf8(field))->Text();
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    if (kind == kRecent) {
      editor->SetCursorPosition(int(editor->Text().size()));
      g.Keys(QStringLiteral(" "));
      ASSERT_TRUE(editor->MRUListBox() && editor->MRUListBox()->isVisible());
    } else {
      g.Key(Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(editor->ListVisible());
    }
    g.grid.Columns().Delete(column->Index());
    QApplication::processEvents();
    if (TDBAxisGridInplaceEdit* now = g.grid.AxisEditor(); now && now->isVisible() && now->Body()) {
      QTest::keyClick(now->Body(), Qt::Key_Down);
      QTest::keyClick(now->Body(), Qt::Key_Return);
      QTest::keyClick(now->Body(), Qt::Key_Escape);
    }
    if (editor->PickListBox() && editor->PickListBox()->isVisible())
      QTest::mouseClick(editor->PickListBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    if (editor->MRUListBox() && editor->MRUListBox()->isVisible())
      QTest::mouseClick(editor->MRUListBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    if (g.d.items.State() != dsBrowse) g.d.items.Cancel();
    EXPECT_EQ(g.d.items.FieldByName(QString::fromUtf8(field))->Text(), before);
  }
}

// A form that hands back a new name when it closes with Ok.
class NamingForm : public TCustomDropDownFormX {
 public:
  NamingForm() {
    resize(160, 90);
    OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
      vars->DynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("Samovar")));
    };
  }
};

// The form opened for a read-only field is read-only, for another field not; the open event may
// put another form in its place; a size the user leaves is the next opening's.
TEST(EditorDropDowns, FormReadOnlyReplacementAndRememberedSize) {
  DropDownGrid g;
  TAxisBarX* name = g.Column("Name");
  NamingForm designed;
  NamingForm other;
  other.resize(200, 120);
  name->DropDownFormParams().SetDropDownForm(&designed);
  name->DropDownFormParams().PassParams = pspFieldValueX;
  QWidget* replacement = nullptr;
  name->OnOpenDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, QWidget*& form, TDynVarsX*) {
    if (replacement) form = replacement;
  };
  const struct {
    bool fieldReadOnly;
    QWidget* replace;
  } runs[] = {{true, nullptr}, {false, &other}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.fieldReadOnly);
    g.d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(r.fieldReadOnly);
    replacement = r.replace;
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    bool handled = false;
    editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
    ASSERT_TRUE(handled);
    auto* shown = static_cast<NamingForm*>(r.replace ? r.replace : &designed);
    ASSERT_TRUE(shown->isVisible());
    EXPECT_FALSE((r.replace ? &designed : &other)->isVisible());
    EXPECT_EQ(shown->GetReadOnly(), r.fieldReadOnly);
    shown->close();
    QApplication::processEvents();
  }
  g.d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(false);
  replacement = nullptr;
  // The size left by the user is kept for the next opening.
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  bool handled = false;
  editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
  ASSERT_TRUE(designed.isVisible());
  designed.resize(230, 140);
  QApplication::processEvents();
  designed.close();
  QApplication::processEvents();
  EXPECT_EQ(name->DropDownFormParams().FormWidth, 230);
  EXPECT_EQ(name->DropDownFormParams().FormHeight, 140);
  handled = false;
  editor = g.Edit(name);
  editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
  ASSERT_TRUE(designed.isVisible());
  EXPECT_EQ(designed.size(), QSize(230, 140));
  designed.close();
}

// An error raised while the form's closing is handled is reported once; the form still closes,
// the button comes up, and the next press opens the form again.
TEST(EditorDropDowns, AnErrorInTheFormsClosingIsReportedOnceAndTheFormOpensAgain) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  {
    DropDownGrid g;
    TAxisBarX* name = g.Column("Name");
    NamingForm form;
    name->DropDownFormParams().SetDropDownForm(&form);
    name->DropDownFormParams().PassParams = pspFieldValueX;
    name->OnCloseDropDownForm = [](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
      throw GridLibraryError(QStringLiteral("closing failed"));
    };
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    bool handled = false;
    editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
    ASSERT_TRUE(form.isVisible());
    form.SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_EQ(errors, QStringList{QStringLiteral("closing failed")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(editor->ButtonControl(0)->AlwaysDown());
    handled = false;
    editor->ShowDropDownForm(nullptr, editor->ButtonControl(0), handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(form.isVisible());
    name->OnCloseDropDownForm = nullptr;
    form.close();
  }
  SetErrorReporter(previous);
}

// The column (with its edit buttons) is deleted while a form opened from it is still open: the
// form's closing must not reach the freed column or button, and writes nothing.
TEST(EditorDropDowns, AFormOutlivingItsColumnClosesWithoutReachingIt) {
  for (const bool fromEditButton : {false, true}) {
    SCOPED_TRACE(fromEditButton ? "edit button" : "main button");
    DropDownGrid g;
    TAxisBarX* name = g.Column("Name");
    NamingForm form;
    TEditButtonX* button = nullptr;
    if (fromEditButton) {
      button = name->EditButtons().Add();
      button->SetStyle(ebsEllipsisX);
      button->SetVisible(true);
      button->DropDownFormParams().SetDropDownForm(&form);
      button->DropDownFormParams().PassParams = pspFieldValueX;
    } else {
      name->DropDownFormParams().SetDropDownForm(&form);
      name->DropDownFormParams().PassParams = pspFieldValueX;
    }
    int closes = 0;
    name->OnCloseDropDownForm = [&](TCustomDBAxisGridX*, TAxisBarX*, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
      ++closes;
    };
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    bool handled = false;
    editor->ShowDropDownForm(button, editor->ButtonControl(fromEditButton ? 1 : 0), handled);
    ASSERT_TRUE(handled);
    ASSERT_TRUE(form.isVisible());
    g.grid.Columns().Delete(name->Index());
    form.SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Kettle"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid's window put away (a tray hide) while a cell's drop-down is open: the focus stays
// with the hidden window, so no leaving closes it; the editor's hiding does, without taking
// anything from it (typed text stays the user's), and nothing comes back open with the window.
TEST(EditorDropDowns, EveryOpenDropDownClosesWhenTheGridsWindowIsHidden) {
  struct Case {
    const char* field;
    std::function<void(TAxisBarX*)> prepare;
    std::function<void(DropDownGrid&)> open;
    std::function<QWidget*(TDBAxisGridInplaceEdit*)> popup;
    const char* typed = nullptr;
  };
  const auto altDown = [](DropDownGrid& g) { g.Key(Qt::Key_Down, Qt::AltModifier); };
  const Case cases[] = {
      {"State", [](TAxisBarX* c) { c->PickList() = QStringList{"Y", "N", "癨瞺鏱"}; }, altDown,
       [](TDBAxisGridInplaceEdit* e) -> QWidget* { return e->PickListBox(); }},
      {"Made", [](TAxisBarX*) {}, altDown, [](TDBAxisGridInplaceEdit* e) -> QWidget* { return e->Calendar(); }},
      {"Price", [](TAxisBarX* c) { c->SetButtonStyle(cbsDropDown); }, altDown,
       [](TDBAxisGridInplaceEdit* e) -> QWidget* { return e->Calculator(); }},
      {"Name",
       [](TAxisBarX* c) {
         c->MRUList().SetItems(QStringList{"Apple", "Apricot"});
         c->MRUList().SetActive(true);
       },
       [](DropDownGrid& g) {
         g.grid.AxisEditor()->SelectAll();
         g.Keys(QStringLiteral("A"));
       },
       [](TDBAxisGridInplaceEdit* e) -> QWidget* { return e->MRUListBox(); }, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    DropDownGrid g;
    TAxisBarX* column = g.Column(c.field);
    c.prepare(column);
    const Variant stored = c.typed ? Variant(c.typed) : g.d.items.FieldByName(QString::fromUtf8(c.field))->Value();
    TDBAxisGridInplaceEdit* editor = g.Edit(column);
    ASSERT_TRUE(editor);
    c.open(g);
    QWidget* popup = c.popup(editor);
    ASSERT_TRUE(popup && popup->isVisible());
    g.grid.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_FALSE(column->MRUList().DroppedDown);
    ASSERT_TRUE(ShowActive(&g.grid));
    EXPECT_EQ(QApplication::activeWindow(), &g.grid);
    EXPECT_FALSE(popup->isVisible());
    // The typed text reaches the field once the editor has the focus again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.d.items.FieldByName(QString::fromUtf8(c.field))->Value() == stored; }));
    EXPECT_EQ(g.d.items.FieldByName(QString::fromUtf8(c.field))->Value(), stored);
  }
}

// A list's choice whose writing frees the grid (the window closed on the value taken) or the
// cell's column, by the column's write handler or by a listener of the record's changes: the
// calendar's, the calculator's and the pick list's closing end without reaching the freed grid,
// column or editor, and the records stay usable.
TEST(EditorDropDowns, AChoiceWhoseWritingFreesTheGridOrColumnEndsSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  enum class List { Calendar, Calculator, PickList };
  enum class Way { HandlerFreesGrid, ListenerFreesGrid, HandlerDeletesColumn };
  for (const List kind : {List::Calendar, List::Calculator, List::PickList}) {
    for (const Way way : {Way::HandlerFreesGrid, Way::ListenerFreesGrid, Way::HandlerDeletesColumn}) {
      SCOPED_TRACE(testing::Message() << "list " << int(kind) << ", way " << int(way));
      AxisDb d;
      d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
      d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
      d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, State, Made FROM items ORDER BY ID"));
      auto grid = std::make_unique<PaintGrid>();
      grid->SetDataSource(&d.source);
      d.items.Open();
      grid->ShowRecords(1);
      grid->SetOptions(grid->GridOptions() | goEditing);
      grid->resize(600, 120);
      const QString fieldName = kind == List::Calendar     ? QStringLiteral("Made")
                                : kind == List::Calculator ? QStringLiteral("Price")
                                                           : QStringLiteral("State");
      TAxisBarX* column = grid->GetFieldAxisBars(fieldName);
      ASSERT_TRUE(column);
      if (kind == List::Calculator) column->SetButtonStyle(cbsDropDown);
      if (kind == List::PickList) column->PickList() = QStringList{"Y", "N", "Maybe"};
      const int columnCount = grid->Columns().Count();
      bool armed = false;
      int ran = 0;
      const auto strike = [&] {
        if (!armed || !grid || ran > 0) return;
        ++ran;
        if (way == Way::HandlerDeletesColumn) grid->Columns().Delete(column->Index());
        else grid.reset();
      };
      if (way != Way::ListenerFreesGrid)
        column->OnUpdateData = [&](TAxisBarX*, QString&, Variant&, bool&, bool&) { strike(); };
      const Subscription listener = d.source.OnDataChange.Subscribe([&](DataSource&, Field*) {
        if (way == Way::ListenerFreesGrid) strike();
      });
      ASSERT_TRUE(ShowActive(grid.get()));
      grid->setFocus();
      grid->MoveCurrentCell(column->Index() + 1, 1, true, true, true);
      grid->ShowEditor();
      TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
      ASSERT_TRUE(editor);
      const QPointer<QWidget> body(editor->Body());
      body->setFocus();
      QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
      if (kind == List::Calendar) {
        ASSERT_TRUE(editor->Calendar() && editor->Calendar()->isVisible());
        QTest::keyClick(body, Qt::Key_Right);
      } else if (kind == List::Calculator) {
        ASSERT_TRUE(editor->Calculator() && editor->Calculator()->isVisible());
        QTest::keyClicks(body, QStringLiteral("+1="));
      } else {
        ASSERT_TRUE(editor->PickListBox() && editor->PickListBox()->isVisible());
        QTest::keyClick(body, Qt::Key_Down);
      }
      armed = true;
      QTest::keyPress(body, Qt::Key_Return);
      if (body) QTest::keyRelease(body, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_EQ(ran, 1);
      if (way == Way::HandlerDeletesColumn) {
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->Columns().Count(), columnCount - 1);
        if (TDBAxisGridInplaceEdit* now = grid->AxisEditor(); now && now->isVisible() && now->Body())
          QTest::keyClick(now->Body(), Qt::Key_Escape);
      } else {
        EXPECT_FALSE(grid);
      }
      // The records outlive their grid: the edit begun for the choice can still end.
      if (d.items.State() != dsBrowse) d.items.Cancel();
      EXPECT_EQ(d.items.State(), dsBrowse);
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// What frees the grid or the column, or hides the grid, while a list's choice or a stepped value
// is written: the column's write handler, a listener of the record's change, or a listener of
// the record entering edit (the first write of the cell).
enum class Strike { HandlerFreesGrid, ListenerFreesGrid, EditStartFreesGrid, HandlerDeletesColumn, HandlerHidesGrid };

// A heap grid over the items with the striking handlers in place: Arm() lets the next write
// strike once.
class StrikeBench {
 public:
  StrikeBench(const char* fieldName, Strike strike) : strike_(strike) {
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
    d.db.Exec(QStringLiteral("UPDATE items SET Made = '2024-03-05 14:30:00' WHERE ID = 1"));
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, State, Made FROM items ORDER BY ID"));
    grid = std::make_unique<PaintGrid>();
    grid->SetDataSource(&d.source);
    d.items.Open();
    grid->ShowRecords(1);
    grid->SetOptions(grid->GridOptions() | goEditing);
    grid->resize(700, 120);
    column = grid->GetFieldAxisBars(QString::fromLatin1(fieldName));
    columnCount = grid->Columns().Count();
    if (strike == Strike::HandlerFreesGrid || strike == Strike::HandlerDeletesColumn || strike == Strike::HandlerHidesGrid)
      column->OnUpdateData = [this](TAxisBarX*, QString&, Variant&, bool&, bool&) { Hit(); };
    changed_ = d.source.OnDataChange.Subscribe([this](DataSource&, Field*) {
      if (strike_ == Strike::ListenerFreesGrid) Hit();
    });
    stateChanged_ = d.source.OnStateChange.Subscribe([this](DataSource&) {
      if (strike_ == Strike::EditStartFreesGrid && d.items.State() == dsEdit) Hit();
    });
  }
  ~StrikeBench() {
    grid.reset();
    if (d.items.State() != dsBrowse) d.items.Cancel();
  }
  StrikeBench(const StrikeBench&) = delete;
  StrikeBench& operator=(const StrikeBench&) = delete;

  TDBAxisGridInplaceEdit* Edit() {
    if (!ShowActive(grid.get())) return nullptr;
    grid->setFocus();
    grid->MoveCurrentCell(column->Index() + 1, 1, true, true, true);
    grid->ShowEditor();
    TDBAxisGridInplaceEdit* editor = grid->AxisEditor();
    if (editor) editor->Body()->setFocus();
    return editor;
  }
  void Arm() { armed_ = true; }
  // The strike ran once and left what it freed freed, and the records still end their edit.
  void ExpectStruck() {
    EXPECT_EQ(ran, 1);
    if (strike_ == Strike::HandlerHidesGrid) {
      ASSERT_TRUE(grid);
      EXPECT_FALSE(grid->isVisible());
      // Shown again, the grid edits its cell as before (whether the window is active again after
      // a popup is the platform's).
      grid->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
      grid->activateWindow();
      grid->setFocus();
      grid->ShowEditor();
      ASSERT_TRUE(grid->AxisEditor() && grid->AxisEditor()->isVisible());
      QTest::keyClick(grid->AxisEditor()->Body(), Qt::Key_Escape);
    } else if (strike_ == Strike::HandlerDeletesColumn) {
      ASSERT_TRUE(grid);
      EXPECT_EQ(grid->Columns().Count(), columnCount - 1);
      if (TDBAxisGridInplaceEdit* now = grid->AxisEditor(); now && now->isVisible() && now->Body())
        QTest::keyClick(now->Body(), Qt::Key_Escape);
    } else {
      EXPECT_FALSE(grid);
    }
    if (d.items.State() != dsBrowse) d.items.Cancel();
    EXPECT_EQ(d.items.State(), dsBrowse);
  }

  AxisDb d;
  std::unique_ptr<PaintGrid> grid;
  TAxisBarX* column = nullptr;
  int columnCount = 0;
  int ran = 0;

 private:
  void Hit() {
    if (!armed_ || !grid || ran > 0) return;
    ++ran;
    if (strike_ == Strike::HandlerDeletesColumn) grid->Columns().Delete(column->Index());
    else if (strike_ == Strike::HandlerHidesGrid) grid->hide();
    else grid.reset();
  }
  Strike strike_;
  bool armed_ = false;
  Subscription changed_;
  Subscription stateChanged_;
};

const std::pair<Strike, const char*> kStrikes[] = {
    {Strike::HandlerFreesGrid, "the write handler frees the grid"},
    {Strike::ListenerFreesGrid, "a change listener frees the grid"},
    {Strike::EditStartFreesGrid, "the record entering edit frees the grid"},
    {Strike::HandlerDeletesColumn, "the write handler deletes the column"},
    {Strike::HandlerHidesGrid, "the write handler hides the grid"},
};

// A left click that may free the widget it lands on between its press and its release.
void ClickThatMayFree(QWidget* target, const QPoint& at) {
  const QPointer<QWidget> alive(target);
  QTest::mousePress(target, Qt::LeftButton, {}, at);
  QWidget standIn;
  QTest::mouseRelease(alive ? alive.data() : &standIn, Qt::LeftButton, {}, at);
}

// Every way of taking a list's choice, whatever frees the grid or the column while it is
// written: the closing ends without reaching the freed grid, editor or column.
TEST(EditorDropDowns, AChoiceTakenAnyWayWhoseWritingFreesTheGridOrColumnEndsSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  enum class Take { PickClick, PickAltUp, CalendarClick, CalendarAltUp, CalculatorEquals, CalculatorOk, RecentEnter, RecentClick };
  const std::pair<Take, const char*> takes[] = {
      {Take::PickClick, "pick list, click"},        {Take::PickAltUp, "pick list, Alt+Up"},
      {Take::CalendarClick, "calendar, click"},     {Take::CalendarAltUp, "calendar, Alt+Up"},
      {Take::CalculatorEquals, "calculator, ="},    {Take::CalculatorOk, "calculator, Ok clicked"},
      {Take::RecentEnter, "recent values, Enter"},  {Take::RecentClick, "recent values, click"},
  };
  for (const auto& [take, takeName] : takes) {
    for (const auto& [strike, strikeName] : kStrikes) {
      const bool recent = take == Take::RecentEnter || take == Take::RecentClick;
      // Taking a recent value only fills the editor: the record entering edit is its one write.
      if (recent && strike != Strike::EditStartFreesGrid) continue;
      SCOPED_TRACE(testing::Message() << takeName << "; " << strikeName);
      const bool calendar = take == Take::CalendarClick || take == Take::CalendarAltUp;
      const bool calculator = take == Take::CalculatorEquals || take == Take::CalculatorOk;
      StrikeBench b(calendar ? "Made" : calculator ? "Price" : recent ? "Name" : "State", strike);
      if (calculator) b.column->SetButtonStyle(cbsDropDown);
      if (take == Take::PickClick || take == Take::PickAltUp) b.column->PickList() = QStringList{"Y", "N", "Maybe"};
      if (recent) {
        b.column->MRUList().SetItems({QStringLiteral("Kettle lid"), QStringLiteral("Kettle base")});
        b.column->MRUList().SetActive(true);
      }
      TDBAxisGridInplaceEdit* editor = b.Edit();
      ASSERT_TRUE(editor);
      const QPointer<QWidget> body(editor->Body());
      if (recent) {
        editor->SelectAll();
        QTest::keyClicks(body, QStringLiteral("Ket"));
        ASSERT_TRUE(editor->MRUListBox() && editor->MRUListBox()->isVisible());
        // The typing put the record into edit: it goes back to browsing for the taking to start it.
        b.d.items.Cancel();
        b.Arm();
        TMRUListboxX* box = editor->MRUListBox();
        if (take == Take::RecentEnter) {
          QTest::keyClick(body, Qt::Key_Down);
          QTest::keyClick(body, Qt::Key_Return);
        } else {
          ClickThatMayFree(box->viewport(), box->visualRect(box->model()->index(0, 0)).center());
        }
      } else {
        QTest::keyClick(body, Qt::Key_Down, Qt::AltModifier);
        QWidget* list = editor->ActiveList();
        ASSERT_TRUE(list && list->isVisible());
        if (take == Take::PickClick) {
          auto* pick = editor->PickListBox();
          b.Arm();
          ClickThatMayFree(pick->viewport(), pick->visualRect(pick->model()->index(2, 0)).center());
        } else if (take == Take::PickAltUp) {
          QTest::keyClick(body, Qt::Key_Down);
          b.Arm();
          QTest::keyClick(body, Qt::Key_Up, Qt::AltModifier);
        } else if (take == Take::CalendarClick) {
          auto* days = editor->Calendar()->findChild<QTableView*>();
          ASSERT_TRUE(days);
          QPoint at;
          for (int r = 1; r < days->model()->rowCount() && at.isNull(); ++r)
            for (int c = 0; c < days->model()->columnCount(); ++c)
              if (days->model()->index(r, c).data().toInt() == 20) at = days->visualRect(days->model()->index(r, c)).center();
          b.Arm();
          ClickThatMayFree(days->viewport(), at);
        } else if (take == Take::CalendarAltUp) {
          QTest::keyClick(body, Qt::Key_Right);
          b.Arm();
          QTest::keyClick(body, Qt::Key_Up, Qt::AltModifier);
        } else {
          // The result shown, the equals key is the calculator's Ok.
          QTest::keyClicks(body, QStringLiteral("+1="));
          ASSERT_TRUE(editor->Calculator()->GetOkShown());
          b.Arm();
          if (take == Take::CalculatorEquals) {
            QTest::keyPress(body, '=');
            if (body) QTest::keyRelease(body, '=');
          } else {
            QWidget* ok = nullptr;
            for (auto* button : editor->Calculator()->findChildren<QAbstractButton*>())
              if (button->text() == QStringLiteral("Ok")) ok = button;
            ASSERT_TRUE(ok);
            ClickThatMayFree(ok, ok->rect().center());
          }
        }
      }
      QApplication::processEvents();
      b.ExpectStruck();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// A value stepped by a double-click or by the up-down button (also over typed text), whatever
// frees the grid or the column while it is written: the step ends without reaching the freed
// grid, its data link, the editor or the column.
TEST(EditorDropDowns, AStepWhoseWritingFreesTheGridOrColumnEndsSafely) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  enum class Step { DoubleClick, UpDown, UpDownOverTyping };
  const std::pair<Step, const char*> steps[] = {
      {Step::DoubleClick, "double-click"}, {Step::UpDown, "up-down button"}, {Step::UpDownOverTyping, "up-down over typing"}};
  for (const auto& [step, stepName] : steps) {
    for (const auto& [strike, strikeName] : kStrikes) {
      // Typing put the record into edit already.
      if (step == Step::UpDownOverTyping && strike == Strike::EditStartFreesGrid) continue;
      SCOPED_TRACE(testing::Message() << stepName << "; " << strikeName);
      StrikeBench b(step == Step::DoubleClick ? "State" : "Qty", strike);
      if (step == Step::DoubleClick) {
        // From Y to M: an inner step, written through the column's write.
        b.column->PickList() = QStringList{"N", "Y", "M"};
        b.column->SetDblClickNextVal(true);
      } else {
        b.column->SetButtonStyle(cbsUpDown);
      }
      TDBAxisGridInplaceEdit* editor = b.Edit();
      ASSERT_TRUE(editor);
      const QPointer<QWidget> body(editor->Body());
      if (step == Step::DoubleClick) {
        const QPoint at(editor->GetEditRect().left() + 3, editor->height() / 2);
        QTest::mouseClick(body, Qt::LeftButton, {}, at);
        b.Arm();
        QTest::mousePress(body, Qt::LeftButton, {}, at);
        if (body) {
          QMouseEvent twice(QEvent::MouseButtonDblClick, at, body->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
          QApplication::sendEvent(body, &twice);
        }
        QWidget standIn;
        QTest::mouseRelease(body ? body.data() : &standIn, Qt::LeftButton, {}, at);
      } else {
        ASSERT_EQ(editor->EditStyle(), esUpDownX);
        if (step == Step::UpDownOverTyping) {
          editor->SelectAll();
          QTest::keyClicks(body, QStringLiteral("7"));
        }
        TEditButtonControlX* main = editor->ButtonControl(0);
        ASSERT_TRUE(main && main->isVisible());
        b.Arm();
        ClickThatMayFree(main, QPoint(main->width() / 2, 2));
      }
      QApplication::processEvents();
      b.ExpectStruck();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

// An open list, calendar, calculator or recent-values box whose editor goes while it shows (the
// grid freed, its window closed) is hidden at once and gone once the events are over. With the
// cell's column deleted under it, its choice goes into no other column's cell.
TEST(EditorDropDowns, AnOpenPopupGoesWithItsEditor) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  enum class Kind { Pick, Calendar, Calculator, Recent };
  enum class End { GridFreed, WindowClosed, ColumnDeleted };
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::Pick, "pick list"}, {Kind::Calendar, "calendar"}, {Kind::Calculator, "calculator"}, {Kind::Recent, "recent values"}};
  const std::pair<End, const char*> ends[] = {
      {End::GridFreed, "grid freed"}, {End::WindowClosed, "window closed"}, {End::ColumnDeleted, "column deleted"}};
  for (const auto& [kind, kindName] : kinds) {
    for (const auto& [end, endName] : ends) {
      SCOPED_TRACE(testing::Message() << kindName << "; " << endName);
      StrikeBench b(kind == Kind::Calendar ? "Made" : kind == Kind::Calculator ? "Price" : kind == Kind::Recent ? "Name" : "State",
                    Strike::ListenerFreesGrid);
      if (kind == Kind::Calculator) b.column->SetButtonStyle(cbsDropDown);
      if (kind == Kind::Pick) b.column->PickList() = QStringList{"Y", "N", "Maybe"};
      if (kind == Kind::Recent) {
        b.column->MRUList().SetItems({QStringLiteral("Kettle lid"), QStringLiteral("Kettle base")});
        b.column->MRUList().SetActive(true);
      }
      TDBAxisGridInplaceEdit* editor = b.Edit();
      ASSERT_TRUE(editor);
      QPointer<QWidget> popup;
      if (kind == Kind::Recent) {
        editor->SelectAll();
        QTest::keyClicks(editor->Body(), QStringLiteral("Ket"));
        popup = editor->MRUListBox();
      } else {
        QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
        popup = editor->ActiveList();
      }
      ASSERT_TRUE(popup && popup->isVisible());
      const QPointer<TDBAxisGridInplaceEdit> editorAlive(editor);
      if (end == End::GridFreed) {
        b.grid.reset();
      } else if (end == End::WindowClosed) {
        PaintGrid* window = b.grid.release();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->close();
      } else {
        b.grid->Columns().Delete(b.column->Index());
      }
      // A freed editor hides its popup at once.
      if (end != End::ColumnDeleted) {
        EXPECT_TRUE(!popup || !popup->isVisible());
      } else {
        // The keys that would have taken the choice write nothing into the column now under the
        // editor.
        const auto values = [&] {
          QStringList all;
          for (int i = 0; i < b.d.items.FieldCount(); ++i) all << b.d.items.Fields(i)->AsString();
          return all;
        };
        const QStringList before = values();
        if (TDBAxisGridInplaceEdit* now = b.grid->AxisEditor(); now && now->isVisible() && now->Body()) {
          QTest::keyClick(now->Body(), Qt::Key_Down);
          QTest::keyClick(now->Body(), Qt::Key_Return);
        }
        EXPECT_EQ(values(), before);
      }
      // Nothing shows it again while the events are handled; a freed editor's popups go.
      ASSERT_TRUE(QTest::qWaitFor([&] { return end == End::ColumnDeleted ? true : !editorAlive && !popup; }));
      QApplication::processEvents();
      if (end != End::ColumnDeleted) {
        EXPECT_FALSE(popup);
      }
      for (QWidget* shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->isVisible() && shown->windowType() == Qt::Popup) << "a popup still shows";
      if (b.d.items.State() != dsBrowse) b.d.items.Cancel();
    }
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  SetErrorReporter(previous);
}

}  // namespace
}  // namespace velmora::grid
