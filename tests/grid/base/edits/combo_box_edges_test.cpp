// The combo box edit at its edges, worked as a user works it: whole characters beyond the first
// plane in a list search, the item following every change of the text, a keyed list with more
// names than keys, the open list when the combo is disabled or hidden, its items change, a
// press, a key, a mnemonic or another window closes it, right to left, and keyed and text combos
// over a real SQLite record that refuses or cannot take a value.
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/grid/base/wheel_turn.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora;
using namespace velmora::grid;

namespace {

class ComboEdges : public EditWindow<TDBComboBoxX> {
 protected:
  ComboEdges() { combo_ = edit_; }
  void OpenByButton() {
    PressButton();
    ASSERT_TRUE(combo_->ListDropped());
    ASSERT_TRUE(combo_->PopupListbox()->isVisible());
  }
  void ClickItem(int index) {
    TPopupListboxX* list = combo_->PopupListbox();
    const QPoint p = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  }
  TDBComboBoxX* combo_;
};

// A character beyond the first plane arrives whole, as one key press carrying both halves of
// its pair, or as an input method's commit; the list is searched for the whole character, not
// for the first half that two different faces share.
TEST_F(ComboEdges, AListLimitedComboSearchesForTheWholeTypedCharacter) {
  const QString laugh = QStringLiteral("😂 laugh");
  const QString smile = QStringLiteral("😀 smile");
  const QString mark = QStringLiteral("™ mark");
  combo_->SetItems({laugh, smile, mark});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  ASSERT_TRUE(combo_->LimitTextToListValues());
  const struct {
    const char* way;
    std::function<void(const QString&)> type;
  } ways[] = {
      {"key press",
       [this](const QString& text) {
         QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
         QApplication::sendEvent(combo_->Body(), &press);
       }},
      {"input method",
       [this](const QString& text) {
         QInputMethodEvent commit;
         commit.setCommitString(text);
         QApplication::sendEvent(combo_->Body(), &commit);
       }},
  };
  const struct {
    QString typed;
    QString text;
    const char* value;
  } cases[] = {{QStringLiteral("😀"), smile, "2"}, {QStringLiteral("😂"), laugh, "1"}, {QStringLiteral("™"), mark, "3"}};
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.way) + " " + c.typed.toStdString());
      combo_->SetValue(Variant::Null());
      combo_->SetCursorPosition(0);
      way.type(c.typed);
      EXPECT_EQ(combo_->Text(), c.text);
      EXPECT_EQ(combo_->Value(), Variant(c.value));
      // The rest of the item, beyond the whole character, stays selected for typing on.
      EXPECT_EQ(combo_->SelStart(), c.typed.size());
      EXPECT_EQ(combo_->SelLength(), c.text.size() - c.typed.size());
    }
    // Backspace gives back the whole character, and another one typed finds its own item.
    combo_->SetValue(Variant("2"));
    combo_->SetCursorPosition(0);
    way.type(QStringLiteral("😀"));
    QTest::keyClick(combo_->Body(), Qt::Key_Backspace);
    EXPECT_EQ(combo_->SelStart(), 0);
    way.type(QStringLiteral("😂"));
    EXPECT_EQ(combo_->Value(), Variant("1"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A keyed combo with more names than keys lists only the names that have a key: a name without
// one could not be chosen.
TEST_F(ComboEdges, AKeyedListShowsOnlyTheNamesThatHaveAKey) {
  combo_->SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("2")});
  combo_->SetValue(Variant("2"));
  OpenByButton();
  TPopupListboxX* list = combo_->PopupListbox();
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(combo_->Value(), Variant("2"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("two"));
  // A key added while the list is open brings its name in.
  OpenByButton();
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  EXPECT_EQ(list->Count(), 3);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The item of a text combo follows its text however the text changes: deleted, cut, pasted,
// undone. The arrow keys then step on from the item the text is, and the write-back asks about
// a text not in the list only when it is not.
TEST_F(ComboEdges, TheItemFollowsTheTextHoweverItChanges) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  QStringList notInList;
  combo_->OnNotInList = [&](TCustomDBComboBoxX*, const QString& text, bool&) { notInList << text; };
  const struct {
    const char* way;
    std::function<void()> change;
    const char* text;
    int index;
  } ways[] = {
      {"Delete", [this] { combo_->SelectAll(); QTest::keyClick(combo_->Body(), Qt::Key_Delete); }, "", -1},
      {"Ctrl+X", [this] { combo_->SelectAll(); QTest::keyClick(combo_->Body(), Qt::Key_X, Qt::ControlModifier); }, "", -1},
      {"Ctrl+V",
       [this] {
         QApplication::clipboard()->setText(QStringLiteral("blue"));
         combo_->SelectAll();
         QTest::keyClick(combo_->Body(), Qt::Key_V, Qt::ControlModifier);
       },
       "blue", 2},
      {"Ctrl+V of a text not in the list",
       [this] {
         QApplication::clipboard()->setText(QStringLiteral("pink"));
         combo_->SelectAll();
         QTest::keyClick(combo_->Body(), Qt::Key_V, Qt::ControlModifier);
       },
       "pink", -1},
      {"Ctrl+Z",
       [this] {
         combo_->SetCursorPosition(int(combo_->EditText().size()));
         QTest::keyClick(combo_->Body(), Qt::Key_X);
         QTest::keyClick(combo_->Body(), Qt::Key_Z, Qt::ControlModifier);
       },
       "green", 1},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    combo_->SetItemIndex(1);
    notInList.clear();
    way.change();
    EXPECT_EQ(combo_->Text(), QString::fromUtf8(way.text));
    EXPECT_EQ(combo_->ItemIndex(), way.index);
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
    EXPECT_EQ(notInList.size(), way.index < 0 ? 1 : 0) << notInList.join(u',').toStdString();
  }
  // Up from a text that is no item goes to the last item.
  combo_->Body()->setFocus();
  combo_->SetItemIndex(1);
  combo_->SelectAll();
  QTest::keyClick(combo_->Body(), Qt::Key_Delete);
  QTest::keyClick(combo_->Body(), Qt::Key_Up);
  EXPECT_EQ(combo_->Text(), QStringLiteral("blue"));
  // On the X11 desktop the middle button pastes the selection.
  if (desktop_editing::HasDesktopEditingWays()) {
    combo_->SetText(QString());
    QApplication::clipboard()->setText(QStringLiteral("red"), QClipboard::Selection);
    QTest::mouseClick(combo_->Body(), Qt::MiddleButton, {}, QPoint(2, combo_->Body()->height() / 2));
    EXPECT_EQ(combo_->Text(), QStringLiteral("red"));
    EXPECT_EQ(combo_->ItemIndex(), 0);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// An up-down main button steps through the items: its upper half to the previous one, its
// lower half to the next, and no list opens.
TEST_F(ComboEdges, TheUpDownButtonStepsThroughTheItems) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  combo_->EditButton().SetStyle(ebsUpDownX);
  combo_->SetItemIndex(1);
  TEditButtonControlX* button = combo_->ButtonControl(0);
  const QPoint upper(button->width() / 2, 2);
  const QPoint lower(button->width() / 2, button->height() - 3);
  const struct {
    QPoint at;
    int index;
  } presses[] = {{upper, 0}, {upper, 0}, {lower, 1}, {lower, 2}, {lower, 2}};
  for (const auto& press : presses) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, press.at);
    EXPECT_EQ(combo_->ItemIndex(), press.index);
    EXPECT_EQ(combo_->Text(), combo_->Items().at(press.index));
    EXPECT_FALSE(combo_->ListDropped());
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A combo disabled or hidden while its list is open leaves no list behind to choose from.
TEST_F(ComboEdges, DisabledOrHiddenWhileOpenTheListClosesUnaccepted) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  const struct {
    const char* what;
    std::function<void(bool)> set;
  } ways[] = {{"disabled", [this](bool on) { combo_->setEnabled(on); }},
              {"hidden", [this](bool on) { combo_->setVisible(on); }}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    combo_->SetItemIndex(0);
    combo_->Body()->setFocus();
    OpenByButton();
    TPopupListboxX* list = combo_->PopupListbox();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->ItemIndex(), 1);
    way.set(false);
    QApplication::processEvents();
    EXPECT_FALSE(combo_->ListDropped());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo_->Text(), QStringLiteral("red"));
    way.set(true);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Items the program changes while the list is open show in it at once, and the row the user
// then clicks is the item of that row.
TEST_F(ComboEdges, ItemsChangedWhileTheListIsOpenAreTheOnesChosen) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  combo_->SetItemIndex(1);
  OpenByButton();
  TPopupListboxX* list = combo_->PopupListbox();
  const QStringList more = {QStringLiteral("one"), QStringLiteral("green"), QStringLiteral("three"),
                            QStringLiteral("four"), QStringLiteral("five")};
  combo_->SetItems(more);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_EQ(list->ItemIndex(), 1);
  list->scrollTo(list->model()->index(4, 0));
  ASSERT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(4, 0)).center()));
  ClickItem(4);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(combo_->Text(), QStringLiteral("five"));
  EXPECT_EQ(combo_->ItemIndex(), 4);
  // Fewer items: the open list keeps no row beyond them.
  OpenByButton();
  combo_->SetItems({QStringLiteral("five")});
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->ItemIndex(), 0);
  QTest::keyClick(combo_->Body(), Qt::Key_Return);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(combo_->Text(), QStringLiteral("five"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The press into the text of a list-limited combo opens its list; the next press there closes
// it, and the list stays closed.
TEST_F(ComboEdges, APressIntoTheTextOfAnOpenListLimitedComboClosesIt) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
  combo_->SetValue(Variant(1));
  const QPoint inText(10, combo_->Body()->height() / 2);
  QTest::mouseClick(combo_->Body(), Qt::LeftButton, Qt::NoModifier, inText);
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  // Through the list's window, as the platform delivers a press to an open popup.
  const QPoint global = combo_->Body()->mapToGlobal(inText);
  QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->mapFromGlobal(global));
  QApplication::processEvents();
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(combo_->Value(), Variant("1"));
}

// A click, its press and its release both coming through the window as the platform sends them,
// on the button or into the text of a list-limited combo, leaves the list open; a press into
// the text dragged onto an item and released there chooses it.
TEST_F(ComboEdges, AClickThroughTheWindowLeavesTheListOpenAndADragChooses) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Never")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-1")});
  QWindow* window = window_.windowHandle();
  const auto at = [this](QWidget* w, const QPoint& p) { return w->mapTo(&window_, p); };
  const struct {
    const char* where;
    std::function<QPoint()> point;
  } places[] = {
      {"button", [&] { return at(combo_->ButtonControl(0), combo_->ButtonControl(0)->rect().center()); }},
      {"text", [&] { return at(combo_->Body(), QPoint(10, combo_->Body()->height() / 2)); }},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    combo_->SetValue(Variant(1));
    const QPoint p = place.point();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    QApplication::processEvents();
    EXPECT_TRUE(combo_->ListDropped());
    EXPECT_TRUE(combo_->PopupListbox()->isVisible());
    QTest::keyClick(combo_->PopupListbox(), Qt::Key_Escape);
    ASSERT_FALSE(combo_->ListDropped());
  }
  const QPoint text = at(combo_->Body(), QPoint(10, combo_->Body()->height() / 2));
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, text);
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  const QPoint item = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(2, 0)).center());
  QTest::mouseMove(list->windowHandle(), list->mapFromGlobal(item));
  QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->mapFromGlobal(item));
  QApplication::processEvents();
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(combo_->Value(), Variant("-1"));
}

// The right button over a list-limited combo still brings up the edit's menu.
TEST_F(ComboEdges, TheRightButtonOpensTheMenuOfAListLimitedCombo) {
  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0")});
  combo_->SetValue(Variant(1));
  const QPoint inText(10, combo_->Body()->height() / 2);
  QTest::mouseClick(combo_->Body()->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                    combo_->Body()->mapTo(combo_->Body()->window(), inText));
  ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  QWidget* menu = QApplication::activePopupWidget();
  EXPECT_FALSE(combo_->ListDropped());
  menu->close();
}

// Every way the list is opened and closed, as the keyboard and the mouse do it: Alt+Down or the
// button opens; Enter takes the highlighted item, Esc, Tab, a press elsewhere and another
// window leave the item as it was.
TEST_F(ComboEdges, EveryWayOfClosingTheListTakesOrLeavesTheHighlightedItem) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  QWidget another;
  another.setGeometry(400, 400, 100, 60);
  const struct {
    const char* way;
    std::function<void()> close;
    bool takes;
    bool keepsFocus;
  } ways[] = {
      {"Enter", [this] { QTest::keyClick(combo_->Body(), Qt::Key_Return); }, true, true},
      {"Esc", [this] { QTest::keyClick(combo_->Body(), Qt::Key_Escape); }, false, true},
      {"Alt+Down again", [this] { QTest::keyClick(combo_->Body(), Qt::Key_Down, Qt::AltModifier); }, false, true},
      {"Tab", [this] { QTest::keyClick(combo_->PopupListbox(), Qt::Key_Tab); }, false, false},
      {"press elsewhere",
       [this] {
         TPopupListboxX* list = combo_->PopupListbox();
         const QPoint global = other_->mapToGlobal(other_->rect().center());
         QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->mapFromGlobal(global));
       },
       false, false},
      {"another window",
       [&another] {
         another.show();
         another.activateWindow();
         QApplication::setActiveWindow(&another);
         another.setFocus();
       },
       false, false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    combo_->SetItemIndex(0);
    QTest::keyClick(combo_->Body(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo_->ListDropped());
    TPopupListboxX* list = combo_->PopupListbox();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->ItemIndex(), 1);
    way.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
    EXPECT_FALSE(combo_->ListDropped());
    EXPECT_EQ(combo_->Text(), way.takes ? QStringLiteral("green") : QStringLiteral("red"));
    if (way.keepsFocus) {
      EXPECT_TRUE(combo_->Body()->hasFocus());
    }
    another.hide();
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A label's mnemonic moves the focus on as a click on its field does, the list open or not: the
// list closes unaccepted and the combo's item stays.
TEST_F(ComboEdges, ALabelsMnemonicLeavesTheComboAsAClickDoes) {
  combo_->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
  AddOtherLabel(window_, other_);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "list open" : "list closed");
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    combo_->SetItemIndex(0);
    QTest::keyClick(combo_->Body(), Qt::Key_Down);
    ASSERT_EQ(combo_->Text(), QStringLiteral("green"));
    QWidget* typedInto = combo_->Body();
    if (open) {
      QTest::keyClick(combo_->Body(), Qt::Key_Down, Qt::AltModifier);
      ASSERT_TRUE(combo_->ListDropped());
      QTest::keyClick(combo_->PopupListbox(), Qt::Key_Down);
      typedInto = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : combo_->Body();
    }
    QTest::keyClick(typedInto, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return other_->hasFocus(); }));
    EXPECT_FALSE(combo_->ListDropped());
    EXPECT_EQ(combo_->Text(), QStringLiteral("green"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Enter and Esc that close the open list belong to the list alone: the dialog's default and
// cancel buttons do not get them.
TEST(ComboInADialog, EnterAndEscClosingTheListLeaveTheDialogOpen) {
  QDialog dialog;
  auto* combo = new TDBComboBoxX(&dialog);
  combo->setGeometry(10, 10, 150, 24);
  combo->SetItems({QStringLiteral("red"), QStringLiteral("green")});
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setGeometry(10, 60, 80, 24);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  int finished = 0;
  QObject::connect(&dialog, &QDialog::finished, [&finished](int) { ++finished; });
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  combo->Body()->setFocus();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    QTest::keyClick(combo->Body(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->ListDropped());
    QTest::keyClick(combo->PopupListbox(), Qt::Key_Down);
    QTest::keyClick(combo->PopupListbox(), key);
    QApplication::processEvents();
    EXPECT_FALSE(combo->ListDropped());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished, 0);
  }
  EXPECT_EQ(combo->Text(), QStringLiteral("red"));
}

// Typing with the list open goes on into the combo: a text combo that opens its list on the
// first character keeps every character typed, and a list-limited one moves its item and the
// list with each.
TEST_F(ComboEdges, TypingWithTheListOpenGoesOnIntoTheCombo) {
  combo_->SetItems({QStringLiteral("green"), QStringLiteral("grey"), QStringLiteral("red")});
  combo_->DropDownBox().AutoDrop = true;
  QTest::keyClicks(combo_->Body(), QStringLiteral("gre"));
  ASSERT_TRUE(combo_->ListDropped());
  TPopupListboxX* list = combo_->PopupListbox();
  QTest::keyClicks(list, QStringLiteral("y"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("grey"));
  EXPECT_EQ(combo_->ItemIndex(), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(combo_->ListDropped());

  combo_->SetItems({QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Never")});
  combo_->SetKeyItems({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-1")});
  combo_->SetValue(Variant(1));
  combo_->SetCursorPosition(0);
  QTest::keyClick(combo_->Body(), Qt::Key_N);
  ASSERT_TRUE(combo_->ListDropped());
  EXPECT_EQ(combo_->Value(), Variant("0"));
  QTest::keyClicks(list, QStringLiteral("e"));
  EXPECT_EQ(combo_->Value(), Variant("-1"));
  EXPECT_EQ(list->ItemIndex(), 2);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_EQ(combo_->Text(), QStringLiteral("Never"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Right to left, the list of a left-aligned box lines up with the box's right edge, where its
// text starts.
TEST_F(ComboEdges, RightToLeftTheListLinesUpWithTheStartOfTheText) {
  combo_->SetItems({QStringLiteral("一"), QStringLiteral("二")});
  combo_->DropDownBox().Width = 300;
  // Room on either side for a list wider than the box.
  window_.move(400, 200);
  ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->mapToGlobal(QPoint(0, 0)).x() >= 400; }));
  const struct {
    Qt::LayoutDirection direction;
    TDropDownAlign align;
    bool rightEdges;
  } cases[] = {{Qt::LeftToRight, daLeft, false}, {Qt::RightToLeft, daLeft, true},
               {Qt::LeftToRight, daRight, true}, {Qt::RightToLeft, daRight, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.direction) * 10 + int(c.align));
    window_.setLayoutDirection(c.direction);
    combo_->DropDownBox().Align = c.align;
    OpenByButton();
    TPopupListboxX* list = combo_->PopupListbox();
    const QRect box(combo_->mapToGlobal(QPoint(0, 0)), combo_->size());
    const QRect shown = list->frameGeometry();
    if (c.rightEdges) {
      EXPECT_EQ(shown.right(), box.right());
    } else {
      EXPECT_EQ(shown.left(), box.left());
    }
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(combo_->ListDropped());
  }
  window_.setLayoutDirection(Qt::LeftToRight);
}

class ComboOverARecord : public ComboEdges {
 protected:
  ComboOverARecord() : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code text, Count integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Code, Count) VALUES (NULL, 5)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Code, Count) VALUES ('b', 6)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Code, Count FROM items"));
    ds_.Open();
  }
  void Bind(const char* field) {
    combo_->SetDataSource(&source_);
    combo_->SetDataField(QString::fromUtf8(field));
  }
  QString Stored(const char* field) {
    return db_.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QString::fromUtf8(field)));
  }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
};

// A keyed combo over a text column shows the item of the stored key; a null reads as the empty
// text, so the item of an empty key shows for it, as the grid shows that column.
TEST_F(ComboOverARecord, ATextColumnShowsTheItemOfItsKeyAndANullThatOfTheEmptyKey) {
  combo_->SetItems({QStringLiteral("(none)"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  combo_->SetKeyItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
  Bind("Code");
  other_->setFocus();
  EXPECT_EQ(combo_->ItemIndex(), 0);
  EXPECT_EQ(combo_->Text(), QStringLiteral("(none)"));
  combo_->Body()->setFocus();
  QTest::keyClick(combo_->Body(), Qt::Key_Down);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Alpha"));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Code"), QStringLiteral("a"));
  ds_.Next();
  EXPECT_EQ(combo_->ItemIndex(), 2);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Beta"));
  EXPECT_EQ(combo_->Value(), Variant("b"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// An item the field refuses, chosen by the program, leaves the combo showing the stored value
// and its item, and the error goes to the caller.
TEST_F(ComboOverARecord, AnItemTheFieldRefusesShowsTheStoredValueAgain) {
  combo_->SetItems({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("many")});
  Bind("Count");
  ASSERT_EQ(combo_->Text(), QStringLiteral("5"));
  ASSERT_EQ(combo_->ItemIndex(), 1);
  EXPECT_ANY_THROW(combo_->SetItemIndex(2));
  EXPECT_EQ(combo_->Text(), QStringLiteral("5"));
  EXPECT_EQ(combo_->ItemIndex(), 1);
  EXPECT_FALSE(combo_->Modified());
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
  EXPECT_EQ(Stored("Count"), QStringLiteral("5"));
}

// An item the program chooses on a closed record raises before the combo shows it; reopened, the
// combo shows the stored item.
TEST_F(ComboOverARecord, AProgramItemOnAClosedRecordRaisesAndShowsNothingNew) {
  combo_->SetItems({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
  Bind("Count");
  ds_.Close();
  ASSERT_EQ(combo_->ItemIndex(), -1);
  EXPECT_THROW(combo_->SetItemIndex(2), DataSetError);
  EXPECT_EQ(combo_->ItemIndex(), -1);
  EXPECT_EQ(combo_->Text(), QString());
  ds_.Open();
  EXPECT_EQ(combo_->ItemIndex(), 1);
  EXPECT_EQ(Stored("Count"), QStringLiteral("5"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A key the field refuses, chosen from the list, is told once when the combo is left, and the
// record keeps what it stored.
TEST_F(ComboOverARecord, AKeyTheFieldRefusesIsToldOnceWhenLeft) {
  combo_->SetItems({QStringLiteral("five"), QStringLiteral("six"), QStringLiteral("many")});
  combo_->SetKeyItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("x")});
  Bind("Count");
  combo_->Body()->setFocus();
  ASSERT_EQ(combo_->Text(), QStringLiteral("five"));
  OpenByButton();
  ClickItem(2);
  ASSERT_EQ(combo_->Text(), QStringLiteral("many"));
  other_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !errors_.isEmpty(); }));
  QApplication::processEvents();
  EXPECT_EQ(errors_.size(), 1) << Errors();
  ds_.Cancel();
  EXPECT_EQ(Stored("Count"), QStringLiteral("5"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("five"));
}

// A read-only combo, or one over a field that cannot change, opens its list to look at but
// takes nothing from it, nor from the keys or the wheel.
TEST_F(ComboOverARecord, NothingIsTakenIntoAComboThatCannotChange) {
  combo_->SetItems({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
  const struct {
    const char* what;
    std::function<void(bool)> set;
  } ways[] = {
      {"read-only combo", [this](bool on) { combo_->SetReadOnly(on); }},
      {"read-only field", [this](bool on) { ds_.FieldByName(QStringLiteral("Count"))->SetReadOnly(on); }},
  };
  Bind("Count");
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    way.set(true);
    combo_->Body()->setFocus();
    ASSERT_EQ(combo_->Text(), QStringLiteral("5"));
    PressButton();
    if (combo_->ListDropped()) ClickItem(2);
    QTest::keyClick(combo_->Body(), Qt::Key_Down);
    QWheelEvent wheel(QPointF(20, 10), combo_->Body()->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo_->Body(), &wheel);
    EXPECT_EQ(combo_->Text(), QStringLiteral("5"));
    EXPECT_EQ(ds_.State(), dsBrowse);
    other_->setFocus();
    way.set(false);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A picture handler that raises while a typed search takes the found item leaves the item shown
// before whole: its key stays the value, so leaving the combo stores the key of the name shown.
TEST_F(ComboOverARecord, ASearchThatRaisesHalfwayKeepsTheKeyOfTheShownItem) {
  combo_->SetItems({QStringLiteral("(none)"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  combo_->SetKeyItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
  Bind("Code");
  combo_->Body()->setFocus();
  QTest::keyClick(combo_->Body(), Qt::Key_Down);
  ASSERT_EQ(combo_->Text(), QStringLiteral("Alpha"));
  combo_->OnGetItemImageIndex = [](TCustomDBComboBoxX*, int index, int&) {
    if (index == 2) throw std::runtime_error("no picture for it");
  };
  QTest::keyClick(combo_->Body(), Qt::Key_B);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Alpha"));
  EXPECT_EQ(combo_->ItemIndex(), 1);
  EXPECT_EQ(combo_->Value(), Variant("a"));
  other_->setFocus();
  ds_.Post();
  EXPECT_EQ(Stored("Code"), QStringLiteral("a"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The same handler raising while an arrow key, the wheel or the list takes the next item: the
// error is told, and the combo keeps the name it shows and that name's key, so leaving it stores
// what the user sees.
TEST_F(ComboOverARecord, AnItemTakenHalfwayByAKeyTheWheelOrTheListLeavesTheShownItemWhole) {
  combo_->SetItems({QStringLiteral("(none)"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  combo_->SetKeyItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
  Bind("Code");
  const struct {
    const char* way;
    std::function<void()> take;
  } ways[] = {
      {"Down", [this] { QTest::keyClick(combo_->Body(), Qt::Key_Down); }},
      {"wheel", [this] { TurnWheelOver(combo_->Body(), -1); }},
      {"list and Enter",
       [this] {
         QTest::keyClick(combo_->Body(), Qt::Key_Down, Qt::AltModifier);
         ASSERT_TRUE(combo_->ListDropped());
         QTest::keyClick(combo_->PopupListbox(), Qt::Key_Down);
         QTest::keyClick(combo_->Body(), Qt::Key_Return);
       }},
      {"list click",
       [this] {
         OpenByButton();
         ClickItem(2);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    combo_->OnGetItemImageIndex = nullptr;
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    combo_->SetItemIndex(1);
    ASSERT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    combo_->OnGetItemImageIndex = [](TCustomDBComboBoxX*, int index, int&) {
      if (index == 2) throw std::runtime_error("no picture for it");
    };
    errors_.clear();
    way.take();
    EXPECT_FALSE(combo_->ListDropped());
    EXPECT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    EXPECT_EQ(combo_->ItemIndex(), 1);
    EXPECT_EQ(combo_->Value(), Variant("a"));
    EXPECT_EQ(combo_->ItemImageIndex(), 1);
    EXPECT_FALSE(errors_.isEmpty());
    combo_->OnGetItemImageIndex = nullptr;
    other_->setFocus();
    ds_.Post();
    EXPECT_EQ(Stored("Code"), QStringLiteral("a"));
  }
}

// A change handler raising once the next item shows, however the item was taken: the combo's
// item and key stay those of the name it shows, so leaving it stores what the user sees.
TEST_F(ComboOverARecord, AChangeHandlerRaisingAfterTheTextShowsLeavesTheShownItemWhole) {
  combo_->SetItems({QStringLiteral("(none)"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  combo_->SetKeyItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
  Bind("Code");
  const struct {
    const char* way;
    std::function<void()> take;
  } ways[] = {
      {"typed", [this] { QTest::keyClick(combo_->Body(), Qt::Key_B); }},
      {"Down", [this] { QTest::keyClick(combo_->Body(), Qt::Key_Down); }},
      {"wheel", [this] { TurnWheelOver(combo_->Body(), -1); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    combo_->OnChange = nullptr;
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    combo_->SetItemIndex(1);
    ASSERT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    combo_->OnChange = [](TCustomDBEditX* edit) {
      if (edit->Text() == QStringLiteral("Beta")) throw std::runtime_error("not now");
    };
    errors_.clear();
    way.take();
    const int shown = int(combo_->Items().indexOf(combo_->Text()));
    EXPECT_EQ(combo_->ItemIndex(), shown) << combo_->Text().toStdString();
    EXPECT_EQ(combo_->Value(), Variant(combo_->KeyItems().value(shown)));
    combo_->OnChange = nullptr;
    const QString key = combo_->KeyItems().value(shown);
    other_->setFocus();
    ds_.Post();
    EXPECT_EQ(Stored("Code"), key);
  }
}

// The program's item, name or key that a picture handler stops: the error goes to the caller, the
// combo stays on the stored item whole, so the next Down steps from it, and nothing is written.
TEST_F(ComboOverARecord, AProgramItemAHandlerStopsLeavesTheStoredItemWhole) {
  combo_->SetItems({QStringLiteral("(none)"), QStringLiteral("Alpha"), QStringLiteral("Beta")});
  combo_->SetKeyItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
  Bind("Code");
  const struct {
    const char* way;
    std::function<void()> set;
  } ways[] = {
      {"item", [this] { combo_->SetItemIndex(2); }},
      {"name", [this] { combo_->SetText(QStringLiteral("Beta")); }},
  };
  const QString stored = Stored("Code");
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    ds_.Cancel();
    combo_->OnGetItemImageIndex = nullptr;
    ASSERT_EQ(combo_->Text(), QStringLiteral("(none)"));
    combo_->OnGetItemImageIndex = [](TCustomDBComboBoxX*, int index, int&) {
      if (index == 2) throw std::runtime_error("no picture");
    };
    EXPECT_ANY_THROW(way.set());
    EXPECT_EQ(combo_->Text(), QStringLiteral("(none)"));
    EXPECT_EQ(combo_->ItemIndex(), 0);
    EXPECT_EQ(combo_->Value(), Variant(QString()));
    EXPECT_FALSE(combo_->Modified());
    combo_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
    QTest::keyClick(combo_->Body(), Qt::Key_Down);
    EXPECT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    combo_->OnGetItemImageIndex = nullptr;
    ds_.Cancel();
    other_->setFocus();
    EXPECT_EQ(Stored("Code"), stored);
  }
}

// Typing on to a text that names no item leaves the combo on no item, whether or not a picture
// handler raises as it goes there: Down then takes the first item, not the one after the item
// the text named before.
TEST_F(ComboEdges, TypingOnToNoItemLeavesNoItemWhenThePictureHandlerRaises) {
  combo_->SetItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
  ASSERT_FALSE(combo_->LimitTextToListValues());
  combo_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return combo_->Body()->hasFocus(); }));
  for (const bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "handler raises" : "no handler");
    combo_->OnGetItemImageIndex = nullptr;
    combo_->SelectAll();
    QTest::keyClick(combo_->Body(), Qt::Key_A);
    ASSERT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    ASSERT_EQ(combo_->ItemIndex(), 0);
    if (raises)
      combo_->OnGetItemImageIndex = [](TCustomDBComboBoxX*, int index, int&) {
        if (index == -1) throw std::runtime_error("no picture for none");
      };
    QTest::keyClick(combo_->Body(), Qt::Key_End);
    QTest::keyClick(combo_->Body(), Qt::Key_Z);
    combo_->OnGetItemImageIndex = nullptr;
    EXPECT_EQ(combo_->Text(), QStringLiteral("Alphaz"));
    EXPECT_EQ(combo_->ItemIndex(), -1);
    QTest::keyClick(combo_->Body(), Qt::Key_Down);
    EXPECT_EQ(combo_->Text(), QStringLiteral("Alpha"));
    EXPECT_EQ(combo_->ItemIndex(), 0);
  }
}

// A picture handler that closes the combo's window and raises while a key, typing or the wheel
// takes the next item: nothing is touched after the combo is gone.
TEST_F(ComboEdges, AHandlerThatFreesTheComboAndRaisesIsSurvived) {
  const struct {
    const char* way;
    std::function<void(QWidget*)> take;
    bool told;  // a search reports nothing
  } ways[] = {
      {"Down", [](QWidget* body) { QTest::keyClick(body, Qt::Key_Down); }, true},
      {"typed", [](QWidget* body) { QTest::keyClick(body, Qt::Key_B); }, false},
      {"wheel", [](QWidget* body) { TurnWheelOver(body, -1); }, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    auto* combo = new TDBComboBoxX(&window_);
    combo->setGeometry(10, 40, 180, 24);
    combo->show();
    combo->SetItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    combo->SetKeyItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->SetValue(Variant("a"));
    combo->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->Body()->hasFocus(); }));
    QPointer<TDBComboBoxX> watched(combo);
    combo->OnGetItemImageIndex = [](TCustomDBComboBoxX* self, int index, int&) {
      if (index != 1) return;
      delete self;
      throw std::runtime_error("gone");
    };
    errors_.clear();
    way.take(combo->Body());
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(!errors_.isEmpty(), way.told) << Errors();
    delete watched.data();
  }
}

// Without the search that ignores case, typing finds only the items in the case typed.
TEST_F(ComboEdges, TheSearchIgnoresCaseOnlyWhenAllowed) {
  combo_->SetItems({QStringLiteral("Green"), QStringLiteral("grey")});
  const struct {
    bool ignoreCase;
    const char* typed;
    const char* text;
  } cases[] = {{true, "G", "Green"}, {true, "gre", "grey"}, {true, "GRE", "Green"}, {false, "GRE", "GRE"}, {false, "Gr", "Green"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.ignoreCase ? " ignoring case" : ""));
    combo_->CaseInsensitiveTextSearch = c.ignoreCase;
    combo_->SetText(QString());
    QTest::keyClicks(combo_->Body(), QString::fromUtf8(c.typed));
    EXPECT_EQ(combo_->Text(), QString::fromUtf8(c.text));
  }
}

}  // namespace

// The X11 desktop gives Delete the DEL character as its text: it deletes the completed tail as
// Backspace does, and types nothing that completes the text again or opens the list.
TEST_F(ComboEdges, TheDesktopsDeleteRemovesTheCompletedTailAndOpensNoList) {
  combo_->SetItems({QStringLiteral("cat"), QStringLiteral("dog")});
  combo_->DropDownBox().AutoDrop = true;
  QTest::keyClicks(combo_->Body(), QStringLiteral("ca"));
  ASSERT_EQ(combo_->Text(), QStringLiteral("cat"));
  ASSERT_TRUE(combo_->ListDropped());
  QTest::keyClick(combo_->PopupListbox(), Qt::Key_Escape);
  ASSERT_FALSE(combo_->ListDropped());
  ASSERT_EQ(combo_->SelLength(), 1);
  QTest::sendKeyEvent(QTest::Click, combo_->Body(), Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
  EXPECT_EQ(combo_->Text(), QStringLiteral("ca"));
  EXPECT_EQ(combo_->ItemIndex(), -1);
  EXPECT_FALSE(combo_->ListDropped());
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

namespace {

// The key presses and releases of one key that reach a widget itself (not its children).
class KeyCount : public QObject {
 public:
  KeyCount(QWidget* widget, int key) : widget_(widget), key_(key) { widget_->installEventFilter(this); }
  ~KeyCount() override { widget_->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == key_)
      ++(event->type() == QEvent::KeyPress ? presses : releases);
    return false;
  }
  int presses = 0;
  int releases = 0;

 private:
  QWidget* widget_;
  int key_;
};

// A key let go over the open list reaches the edit's text box once, as it does with the list
// closed, and the window behind it at most once.
TEST_F(ComboEdges, AKeyLetGoOverTheOpenListReachesTheEditOnce) {
  combo_->SetItems({QStringLiteral("alpha"), QStringLiteral("beta")});
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "list open" : "list closed");
    if (open) OpenByButton();
    KeyCount body(combo_->Body(), Qt::Key_Shift);
    KeyCount window(&window_, Qt::Key_Shift);
    QTest::keyPress(window_.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    QTest::keyRelease(window_.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_GE(body.presses, 1);
    EXPECT_EQ(body.releases, 1);
    EXPECT_LE(window.releases, 1);
    EXPECT_EQ(combo_->ListDropped(), open);
  }
  QTest::keyClick(window_.windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !combo_->PopupListbox()->isVisible(); }));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

}  // namespace
