// The combo box edit worked as a user works it: keyed and text combos with typed keys, arrow
// keys and the wheel, the list opened by the button or a press into the text and chosen from
// with clicks and keys, its width and a grip resize kept for the next opening, and a keyed
// combo bound to a real SQLite dataset.
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace velmora;

using namespace velmora::grid;

namespace {

class ComboWindow : public EditWindow<TDBComboBoxX> {
 protected:
  ComboWindow() {
    combo_ = edit_;
    combo_->resize(120, combo_->height());
  }
  void ClickItem(int index) {
    TPopupListboxX* list = combo_->PopupListbox();
    const QPoint p = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  }

  TDBComboBoxX* combo_;
};

TEST_F(ComboWindow, KeyedComboShowsNamesKeepsUnknownKeysAndSearchesWhileTyping) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
  EXPECT_TRUE(combo_->LimitTextToListValues());
  EXPECT_TRUE(combo_->NativeReadOnly());
  combo_->SetValue(Variant(0));
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  EXPECT_EQ(combo_->ItemIndex(), 1);
  // A key that is no item shows nothing but stays the value.
  combo_->SetValue(Variant("7"));
  EXPECT_EQ(combo_->Text(), QString());
  EXPECT_EQ(combo_->ItemIndex(), -1);
  EXPECT_EQ(combo_->Value(), Variant("7"));
  combo_->SetText(QStringLiteral("yes"));
  EXPECT_EQ(combo_->Value(), Variant("1"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("Yes"));
  // A text that is no item changes nothing.
  combo_->SetText(QStringLiteral("Maybe"));
  EXPECT_EQ(combo_->Value(), Variant("1"));
  // Typing searches the list: the rest of the found name stays selected.
  combo_->SetCursorPosition(0);
  QTest::keyClick(combo_->Body(), Qt::Key_N);
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  EXPECT_EQ(combo_->Value(), Variant("0"));
  EXPECT_EQ(combo_->SelStart(), 1);
  EXPECT_EQ(combo_->SelLength(), 1);
  // A letter that finds nothing leaves the value.
  QTest::keyClick(combo_->Body(), Qt::Key_Z);
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  // Delete empties an unbound keyed combo.
  QTest::keyClick(combo_->Body(), Qt::Key_Delete);
  EXPECT_TRUE(combo_->Value().IsNull());
  EXPECT_EQ(combo_->Text(), QString());
  // With OnNotInList the keyed combo is no longer limited unless told so.
  QStringList notInList;
  combo_->OnNotInList = [&](TCustomDBComboBoxX*, const QString& text, bool&) { notInList << text; };
  EXPECT_FALSE(combo_->LimitTextToListValues());
  combo_->SetLimitTextToListValuesStored(true);
  EXPECT_FALSE(combo_->LimitTextToListValues());
  combo_->SetLimitTextToListValuesStored(false);
  combo_->SetValue(Variant("9"));
  EXPECT_EQ(notInList, QStringList{QString()});
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(ComboWindow, UpAndDownStepThroughTheItemsWithoutWrapping) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  const struct {
    int start;
    Qt::Key key;
    int expected;
  } cases[] = {
      {0, Qt::Key_Up, 0}, {-1, Qt::Key_Up, 2}, {2, Qt::Key_Down, 2}, {-1, Qt::Key_Down, 0}, {1, Qt::Key_Up, 0},
      {1, Qt::Key_Down, 2},
  };
  for (const auto& c : cases) {
    combo_->SetItemIndex(c.start);
    ASSERT_EQ(combo_->ItemIndex(), c.start);
    QTest::keyClick(combo_->Body(), c.key);
    EXPECT_EQ(combo_->ItemIndex(), c.expected) << c.start << " " << c.key;
    EXPECT_EQ(combo_->Text(), combo_->Items().value(c.expected)) << c.start;
  }
  // The wheel steps the same way: up to the previous item.
  QWheelEvent wheel(QPointF(20, 10), combo_->Body()->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(combo_->Body(), &wheel);
  EXPECT_EQ(combo_->ItemIndex(), 1);
}

TEST_F(ComboWindow, TypingCompletesAtTheEndAndOnlyResyncsInside) {
  combo_->SetItems({QStringLiteral("cat"), QStringLiteral("dog")});
  QTest::keyClicks(combo_->Body(), QStringLiteral("ca"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("cat"));
  EXPECT_EQ(combo_->ItemIndex(), 0);
  EXPECT_EQ(combo_->SelStart(), 2);
  EXPECT_EQ(combo_->SelLength(), 1);
  // Backspace removes the completed tail and does not complete again.
  QTest::keyClick(combo_->Body(), Qt::Key_Backspace);
  EXPECT_EQ(combo_->Text(), QStringLiteral("ca"));
  EXPECT_EQ(combo_->ItemIndex(), -1);
  // Typing inside the text completes nothing; an exact match is taken.
  combo_->SetText(QStringLiteral("dg"));
  combo_->SetCursorPosition(1);
  QTest::keyClick(combo_->Body(), Qt::Key_O);
  EXPECT_EQ(combo_->Text(), QStringLiteral("dog"));
  EXPECT_EQ(combo_->ItemIndex(), 1);
  combo_->SetCursorPosition(1);
  QTest::keyClick(combo_->Body(), Qt::Key_X);
  EXPECT_EQ(combo_->Text(), QStringLiteral("dxog"));
  EXPECT_EQ(combo_->ItemIndex(), -1);
}

TEST_F(ComboWindow, ListChosenByClickOrKeysAndClosedOutside) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  int closes = 0;
  combo_->OnCloseUp = [&](TCustomDBComboBoxX*, bool) { ++closes; };
  PressButton();
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(list->width(), combo_->width());
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->y(), combo_->mapToGlobal(QPoint(0, combo_->height())).y());
  ClickItem(1);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(combo_->Text(), QStringLiteral("green"));
  // Keys go to the open list; Enter takes its item, Esc keeps the text.
  PressButton();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 2);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(combo_->Text(), QStringLiteral("blue"));
  PressButton();
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(combo_->Text(), QStringLiteral("blue"));
  // OnBeforeCloseUp may refuse the choice.
  combo_->OnBeforeCloseUp = [](TCustomDBComboBoxX*, bool& accept) { accept = false; };
  PressButton();
  ClickItem(0);
  EXPECT_EQ(combo_->Text(), QStringLiteral("blue"));
  combo_->OnBeforeCloseUp = nullptr;
  // A press outside closes without choosing.
  PressButton();
  QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(closes, 5);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A press that closes the open list over the combo's button is kept from the button, which
// would open the list again; a later closing press elsewhere still reaches what lies there.
TEST_F(ComboWindow, OnlyAClosingPressOverTheButtonIsKeptFromIt) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green")});
  int otherPresses = 0;
  struct PressCount : QObject {
    int& count;
    explicit PressCount(int& n) : count(n) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonPress) ++count;
      return false;
    }
  } counter(otherPresses);
  other_->installEventFilter(&counter);
  // Through the list's window, as the platform delivers a press to an open popup.
  const auto closeOver = [&](QWidget* target) {
    PressButton();
    TPopupListboxX* list = combo_->PopupListbox();
    ASSERT_TRUE(list->isVisible());
    const QPoint global = target->mapToGlobal(target->rect().center());
    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->mapFromGlobal(global));
    QApplication::processEvents();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    closeOver(edit_->ButtonControl(0));
    EXPECT_FALSE(combo_->ListDropped()) << "not opened again by the closing press";
    closeOver(other_);
    EXPECT_FALSE(combo_->ListDropped());
    // Whether the closing press goes on to the widget beneath is the platform's choice (the
    // offscreen one never replays it); it must never arrive twice.
    EXPECT_LE(otherPresses, round + 1);
    edit_->Body()->setFocus();
  }
  other_->removeEventFilter(&counter);
}

TEST_F(ComboWindow, AWheelNotchMovesOneItemOrScrollsTheOpenListOneRowHoweverItIsSent) {
  QStringList items;
  for (int i = 0; i < 30; ++i) items << QStringLiteral("item %1").arg(i);
  combo_->SetItems(items);
  combo_->SetItemIndex(0);
  // One notch down as eight events of 15: the next item, not the eighth.
  TurnWheel(combo_->Body(), -1, 8);
  EXPECT_EQ(combo_->ItemIndex(), 1);
  TurnWheel(combo_->Body(), 1, 8);
  EXPECT_EQ(combo_->ItemIndex(), 0);
  // The open list takes the wheel, also one turned over the combo, and scrolls a row per
  // notch; the item stays.
  PressButton();
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  ASSERT_LT(list->RowCount(), items.size());
  TurnWheelOver(combo_->Body(), -1, 8);
  EXPECT_EQ(list->TopIndex(), 1);
  TurnWheel(list->viewport(), -2, 4);
  EXPECT_EQ(list->TopIndex(), 3);
  EXPECT_EQ(combo_->ItemIndex(), 0);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(ComboWindow, ListLimitedComboOpensOnAPressIntoTheText) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
  combo_->SetValue(Variant(1));
  QTest::mouseClick(combo_->Body(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(combo_->ListDropped());
  EXPECT_EQ(combo_->PopupListbox()->ItemIndex(), 0);
  ClickItem(1);
  EXPECT_EQ(combo_->Value(), Variant("0"));
}

TEST_F(ComboWindow, ADragFromTheButtonIntoTheListChoosesTheItemAndPasteSearches) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Never")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-1")});
  TEditButtonControlX* button = combo_->ButtonControl(0);
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  const QPoint item = list->visualRect(list->model()->index(2, 0)).center();
  QMouseEvent move(QEvent::MouseMove, item, list->viewport()->mapToGlobal(item), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(combo_->Value(), Variant("-1"));
  // Pasting into a list-limited combo searches the list with the pasted text.
  QApplication::clipboard()->setText(QStringLiteral("no"));
  combo_->SetCursorPosition(0);
  QTest::keyClick(combo_->Body(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  EXPECT_EQ(combo_->Value(), Variant("0"));
}

// On the X11 desktop the middle button pastes the selection: into a list-limited combo it
// searches the list as Ctrl+V does, and never leaves a text that is no item.
TEST_F(ComboWindow, TheMiddleButtonsSelectionPasteSearchesAListLimitedCombo) {
  if (!desktop_editing::HasDesktopEditingWays()) GTEST_SKIP() << desktop_editing::kNoDesktopEditingWays;
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Never")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-1")});
  combo_->SetValue(Variant(1));
  combo_->Body()->setFocus();
  const auto middlePaste = [&](const QString& selection) {
    QApplication::clipboard()->setText(selection, QClipboard::Selection);
    combo_->SetCursorPosition(0);
    QTest::mouseClick(combo_->Body(), Qt::MiddleButton, {}, QPoint(2, combo_->Body()->height() / 2));
  };
  middlePaste(QStringLiteral("no"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  EXPECT_EQ(combo_->Value(), Variant("0"));
  middlePaste(QStringLiteral("xyz"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("No"));
  EXPECT_EQ(combo_->Value(), Variant("0"));
}

TEST_F(ComboWindow, WidestItemWidthAndAGripResizeKeptForTheNextOpening) {
  const QString wide = QStringLiteral("a rather long item text, wider than the combo");
  combo_->SetItems({QStringLiteral("one"), wide, QStringLiteral("two"), QStringLiteral("three")});
  combo_->DropDownBox().Width = -1;
  combo_->DropDownBox().Sizable = true;
  PressButton();
  TPopupListboxX* list = combo_->PopupListbox();
  EXPECT_GE(list->viewport()->width(), combo_->fontMetrics().horizontalAdvance(wide));
  EXPECT_GT(list->width(), combo_->width());
  EXPECT_EQ(list->RowCount(), 4);
  // Drag the grip two rows up and narrower.
  TSizeGripX* grip = list->SizeGrip();
  ASSERT_TRUE(grip->isVisible());
  DragGrip(grip, QPoint(-40, -2 * list->ItemHeight()));
  const int resizedWidth = list->width();
  EXPECT_EQ(list->RowCount(), 2);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(combo_->DropDownBox().Rows, 2);
  EXPECT_EQ(combo_->DropDownBox().Width, resizedWidth);
  PressButton();
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->width(), resizedWidth);
  QTest::keyClick(list, Qt::Key_Escape);
}

// A list sized to its widest item gives the rows that width whether or not it scrolls: a scroll
// bar beside the rows makes the list wider, it does not cut the widest item.
TEST_F(ComboWindow, AListSizedToItsWidestItemKeepsItWholeBesideItsScrollBar) {
  const QString wide = QStringLiteral("a rather long item text, wider than the combo");
  combo_->DropDownBox().Width = -1;
  TPopupListboxX* list = combo_->PopupListbox();
  int unscrolledRows = 0;
  for (const int count : {4, 12}) {
    SCOPED_TRACE(count);
    QStringList items;
    for (int i = 0; i < count; ++i) items << QStringLiteral("item %1").arg(i);
    items[1] = wide;
    combo_->SetItems(items);
    PressButton();
    ASSERT_TRUE(combo_->ListDropped());
    EXPECT_EQ(list->verticalScrollBar()->isVisible(), count > combo_->DropDownBox().Rows);
    EXPECT_GE(list->viewport()->width(), combo_->fontMetrics().horizontalAdvance(wide));
    if (unscrolledRows == 0) unscrolledRows = list->viewport()->width();
    EXPECT_EQ(list->viewport()->width(), unscrolledRows);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(combo_->ListDropped());
  }
}

class ComboBound : public ComboWindow {
 protected:
  ComboBound() : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Active integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Active) VALUES (0)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Active FROM items"));
    ds_.Open();
    combo_->SetItems({QStringLiteral("在售"), QStringLiteral("下架")});
    combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
    combo_->SetDataSource(&source_);
    combo_->SetDataField(QStringLiteral("Active"));
  }
  QString Stored() { return db_.Text(QStringLiteral("SELECT Active FROM items WHERE ID = 1")); }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
};

TEST_F(ComboBound, KeysAreWrittenAndDeleteGivesNull) {
  EXPECT_EQ(combo_->Text(), QStringLiteral("下架"));
  combo_->Body()->setFocus();
  QTest::keyClick(combo_->Body(), Qt::Key_Up);
  EXPECT_EQ(combo_->Text(), QStringLiteral("在售"));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored(), QStringLiteral("1"));
  combo_->Body()->setFocus();
  QTest::keyClick(combo_->Body(), Qt::Key_Delete);
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored(), QStringLiteral("<null>"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

TEST_F(ComboWindow, DeleteLeavesARequiredFieldAlone) {
  TMemTableDataX table;
  memtable_test::AddFields(table, {{"Code", mfcNumeric, ftInteger}, {"Other", mfcNumeric, ftInteger}});
  table.DataStruct().FieldByName(QStringLiteral("Code"))->SetRequired(true);
  memtable_test::AddRow(table, {Variant(0), Variant(0)});
  MemTableDataSet ds(&table);
  ds.Open();
  DataSource source(&ds);
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
  const struct {
    const char* field;
    bool keepsValue;
  } cases[] = {{"Code", true}, {"Other", false}};
  for (const auto& c : cases) {
    combo_->SetDataSource(&source);
    combo_->SetDataField(QString::fromUtf8(c.field));
    combo_->Body()->setFocus();
    EXPECT_EQ(combo_->Text(), QStringLiteral("No")) << c.field;
    QTest::keyClick(combo_->Body(), Qt::Key_Delete);
    EXPECT_EQ(combo_->Value().IsNull(), !c.keepsValue) << c.field;
    EXPECT_EQ(combo_->Text(), c.keepsValue ? QStringLiteral("No") : QString()) << c.field;
    other_->setFocus();
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QString::fromUtf8(c.field))->IsNull(), !c.keepsValue) << c.field;
  }
  combo_->SetDataSource(nullptr);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
