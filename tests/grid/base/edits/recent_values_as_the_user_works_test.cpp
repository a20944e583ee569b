// The edit's recent-values list worked the way a user's input arrives: keys and input-method
// text through the window (where the open list's grab routes them), a click into the edit's own
// text, a look setter that rebuilds the edit, a filter that raises, texts hard to compare or to
// keep, and values a bound field refuses.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/form_data.h"
#include "grid/base/tools/mru_listbox.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/grid/base/edits/edit_window.h"
#include "tests/support/event_wait.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <functional>
#include <stdexcept>
#include <utility>

using namespace velmora;
using namespace velmora::grid;

namespace {

class RecentValuesWorked : public RecentValuesEditWindow {
 protected:
  RecentValuesWorked()
      : RecentValuesEditWindow({QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("banana"),
                                QStringLiteral("Apex")}) {}
  // A key as the platform delivers it: to the window, from where an open popup takes it.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(window_.windowHandle(), key, mods);
    QApplication::processEvents();
  }
  void Type(const QString& text) {
    for (const QChar ch : text) QTest::keyClick(window_.windowHandle(), ch.toLatin1());
    QApplication::processEvents();
  }
  // Committed input-method text, sent where the platform sends it: the application's focus object.
  void Commit(const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QObject* target = QGuiApplication::focusObject();
    ASSERT_NE(target, nullptr);
    QApplication::sendEvent(target, &commit);
    QApplication::processEvents();
  }
};

// While the list is open the keys still come from the window: typing refilters, the arrows and
// Ctrl+End move the choice, Enter takes it and selects it, Esc closes and keeps what was typed.
TEST_F(RecentValuesWorked, KeysFromTheWindowWorkTheOpenList) {
  Type(QStringLiteral("a"));
  ASSERT_TRUE(Open());
  Type(QStringLiteral("p"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("Apex"), QStringLiteral("apple"), QStringLiteral("apricot")}));
  TMRUListboxX* list = edit_->MRUListbox();
  Key(Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 2);
  Key(Qt::Key_Up);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QStringLiteral("apple"));
  EXPECT_EQ(edit_->SelLength(), 5);
  EXPECT_TRUE(edit_->Body()->hasFocus());

  Key(Qt::Key_Delete);
  ASSERT_EQ(edit_->Text(), QString());
  Key(Qt::Key_Backspace);
  ASSERT_TRUE(Open());
  EXPECT_EQ(list->Count(), 4);
  Key(Qt::Key_PageDown);
  EXPECT_GE(list->ItemIndex(), 0);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QString());
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// In a window with no default or cancel button, Enter and Esc with no entry chosen still close
// the list and leave the typed text.
TEST_F(RecentValuesWorked, EnterAndEscWithNoEntryChosenCloseTheList) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
    edit_->SetText(QString());
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    ASSERT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
    Key(key);
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Only the list's own keys move its choice: with Alt, or Home and End without Ctrl, the keys are
// the edit's.
TEST_F(RecentValuesWorked, KeysWithAltOrWithoutCtrlLeaveTheChoice) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{Qt::Key_Up, Qt::AltModifier},       {Qt::Key_Down, Qt::AltModifier},
              {Qt::Key_PageUp, Qt::AltModifier},   {Qt::Key_PageDown, Qt::AltModifier},
              {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier}};
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(QKeyCombination(k.mods, k.key)).toString().toStdString());
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down);
    ASSERT_EQ(list->ItemIndex(), 1);
    Key(k.key, k.mods);
    ASSERT_TRUE(Open());
    EXPECT_EQ(list->ItemIndex(), 1);
  }
  Key(Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Leaving the edit while its list is open, with an entry chosen, closes the list without taking
// the entry, whichever way the user leaves: Tab, a click on another control, another window.
TEST_F(RecentValuesWorked, LeavingTheEditClosesTheListWithoutTakingTheEntry) {
  QWidget elsewhere;
  elsewhere.resize(120, 80);
  elsewhere.move(window_.geometry().right() + 40, window_.y());
  const struct {
    const char* what;
    std::function<void()> leave;
  } ways[] = {
      {"Tab", [this] { Key(Qt::Key_Tab); }},
      {"click on another control",
       [this] {
         QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, other_->mapTo(&window_, other_->rect().center()));
       }},
      {"another window",
       [&elsewhere] {
         elsewhere.show();
         QApplication::setActiveWindow(&elsewhere);
         (void)QTest::qWaitForWindowActive(&elsewhere);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    window_.show();
    window_.windowHandle()->requestActivate();
    QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    edit_->SetText(QString());
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    Key(Qt::Key_Down);
    way.leave();
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit_->MRUListbox()->isVisible(); }));
    EXPECT_FALSE(edit_->MRUList().DroppedDown);
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
    elsewhere.hide();
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A mnemonic of the window typed while the list is open reaches the window as it does with
// the list closed: a label's moves the focus to its field, a button's clicks it; the list closes
// without taking the chosen entry and the letter is not typed into the edit.
TEST_F(RecentValuesWorked, AWindowsMnemonicReachesTheWindowWhileTheListIsOpen) {
  AddOtherLabel(window_, other_);
  QPushButton* button = AddGoButton(window_);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  const struct {
    Qt::Key key;
    std::function<bool()> reached;
  } mnemonics[] = {{Qt::Key_O, [this] { return other_->hasFocus(); }}, {Qt::Key_G, [&clicks] { return clicks == 1; }}};
  for (const auto& m : mnemonics) {
    SCOPED_TRACE(QKeySequence(m.key).toString().toStdString());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return edit_->Body()->hasFocus(); }));
    edit_->SetText(QString());
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    Key(Qt::Key_Down);
    Key(m.key, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor(m.reached));
    EXPECT_FALSE(edit_->MRUList().DroppedDown);
    EXPECT_FALSE(edit_->MRUListbox()->isVisible());
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Right to left, with buttons at the text's end, the list still lies under the text area,
// as wide as it.
TEST_F(RecentValuesWorked, RightToLeftTheListLiesUnderTheTextArea) {
  edit_->EditButton().SetVisible(true);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    window_.setLayoutDirection(direction);
    QApplication::processEvents();
    edit_->SetText(QString());
    Type(QStringLiteral("a"));
    ASSERT_TRUE(Open());
    const QRect area = edit_->GetEditRect();
    const QRect onScreen(edit_->Body()->mapToGlobal(area.topLeft()), area.size());
    const QRect list = edit_->MRUListbox()->frameGeometry();
    EXPECT_EQ(list.left(), onScreen.left());
    EXPECT_EQ(list.width(), onScreen.width());
    EXPECT_EQ(list.top(), edit_->mapToGlobal(QPoint(0, edit_->height())).y());
    Key(Qt::Key_Escape);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The program changing the text under an open list (a record scrolled, a field cleared): the list
// follows the new text, closing when it is empty or nothing matches.
TEST_F(RecentValuesWorked, TheProgramsTextChangeRefiltersTheOpenList) {
  const struct {
    QString text;
    bool open;
    QStringList shown;
  } cases[] = {
      {QString(), false, {}},
      {QStringLiteral("zzz"), false, {}},
      {QStringLiteral("ban"), true, {QStringLiteral("banana")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    edit_->SetText(QString());
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    edit_->SetText(c.text);
    QApplication::processEvents();
    EXPECT_EQ(Open(), c.open);
    EXPECT_EQ(edit_->MRUList().DroppedDown, edit_->MRUListbox()->isVisible());
    if (c.open) {
      EXPECT_EQ(Shown(), c.shown);
    }
    Key(Qt::Key_Escape);
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Chinese typed through an input method while the list is open goes into the edit and refilters.
TEST_F(RecentValuesWorked, InputMethodTextWhileTheListIsOpenRefiltersIt) {
  edit_->MRUList().SetItems({QStringLiteral("苹果汁"), QStringLiteral("苹果"), QStringLiteral("苹安"), QStringLiteral("香蕉")});
  Commit(QStringLiteral("苹"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(edit_->MRUListbox()->Count(), 3);
  Commit(QStringLiteral("果"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("苹果"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(edit_->MRUListbox()->Count(), 2);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A click into the edit's own text places the caret and leaves the list open; a click elsewhere
// in the window closes it without taking an entry.
TEST_F(RecentValuesWorked, AClickIntoTheEditKeepsTheListOpen) {
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "word-wrapped" : "single line");
    edit_->SetWordWrap(wrap);
    edit_->SetText(QString());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    Key(Qt::Key_Down);
    QWidget* text = wrap ? static_cast<QPlainTextEdit*>(edit_->Body())->viewport() : edit_->Body();
    QWidget* window = &window_;
    const QPoint front(1, wrap ? QFontMetrics(edit_->font()).height() / 2 : text->height() / 2);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, text->mapTo(window, front));
    QApplication::processEvents();
    EXPECT_TRUE(Open()) << "a click into the edit closed its list";
    EXPECT_EQ(edit_->SelStart(), 0);
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
    EXPECT_TRUE(edit_->Body()->hasFocus());
    // Typed at the caret's new place, the text refilters the open list.
    Type(QStringLiteral("b"));
    EXPECT_EQ(edit_->Text(), QStringLiteral("bap"));
    EXPECT_FALSE(Open());
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(Open());

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(window->width() - 5, window->height() / 2));
    QApplication::processEvents();
    EXPECT_FALSE(Open());
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Other presses on the edit while its list is open: a double click into the text selects there,
// a click on the edit's button clicks it once, both with the list left open and no entry taken;
// a click on the list's scroll bar scrolls it and chooses nothing.
TEST_F(RecentValuesWorked, OtherPressesOnTheEditAndTheListsBar) {
  edit_->EditButton().SetVisible(true);
  int clicks = 0;
  edit_->OnButtonClick = [&](QObject*, bool&) { ++clicks; };
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  QWindow* window = window_.windowHandle();
  const auto reopen = [&] {
    edit_->SetText(QString());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
  };

  reopen();
  const QPoint inText = edit_->Body()->mapTo(&window_, QPoint(edit_->GetEditRect().left() + 3, edit_->Body()->height() / 2));
  QTest::mouseDClick(window, Qt::LeftButton, {}, inText);
  QApplication::processEvents();
  EXPECT_TRUE(Open()) << "a double click into the text closed the list";
  EXPECT_EQ(edit_->SelLength(), 2);
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
  Key(Qt::Key_Escape);

  // The main button's press drops its own drop-down down, which ends the list; an extra
  // button's leaves it open. Either way the press is the button's and it clicks once.
  TEditButtonX* extra = edit_->EditButtons().Add();
  extra->SetVisible(true);
  int extraClicks = 0;
  extra->OnClick = [&](QObject*, bool& handled) {
    ++extraClicks;
    handled = true;
  };
  const struct {
    const char* what;
    int index;
    const int* counted;
    bool staysOpen;
  } buttons[] = {{"main button", 0, &clicks, false}, {"extra button", 1, &extraClicks, true}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.what);
    clicks = extraClicks = 0;
    reopen();
    Key(Qt::Key_Down);
    TEditButtonControlX* button = edit_->ButtonControl(b.index);
    ASSERT_TRUE(button && button->isVisible());
    const QPoint onButton = button->mapTo(&window_, button->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, onButton);
    QApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, onButton);
    QApplication::processEvents();
    EXPECT_EQ(*b.counted, 1) << "the click on the button was lost to the list";
    EXPECT_EQ(clicks + extraClicks, 1);
    EXPECT_EQ(Open(), b.staysOpen);
    EXPECT_EQ(edit_->MRUList().DroppedDown, edit_->MRUListbox()->isVisible());
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
    if (Open()) Key(Qt::Key_Escape);
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  }

  reopen();
  TMRUListboxX* list = edit_->MRUListbox();
  QScrollBar* bar = list->ScrollBar();
  ASSERT_TRUE(bar && bar->isVisible());
  const int top = list->TopIndex();
  const QPoint nearEnd(bar->width() / 2, bar->height() - 3);
  QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, bar->mapTo(list, nearEnd));
  QApplication::processEvents();
  EXPECT_TRUE(Open()) << "a click on the list's scroll bar closed it";
  EXPECT_GT(list->TopIndex(), top);
  EXPECT_EQ(list->ItemIndex(), -1);
  Key(Qt::Key_Escape);
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A spin button among the edit's buttons held while the list is open steps on while it is held,
// as it does with the list closed: the open list forwards the press and will forward the release.
TEST_F(RecentValuesWorked, AHeldSpinButtonRepeatsWhileTheListIsOpen) {
  TEditButtonX* spin = edit_->EditButtons().Add();
  spin->SetStyle(ebsUpDownX);
  spin->SetVisible(true);
  int steps = 0;
  spin->OnDown = [&](QObject*, bool topButton, bool&, bool& handled) {
    if (topButton) ++steps;
    handled = true;
  };
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TEditButtonControlX* button = edit_->ButtonControl(1);
  ASSERT_TRUE(button && button->isVisible());
  QWindow* window = window_.windowHandle();
  const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
  QTest::mousePress(window, Qt::LeftButton, {}, upper);
  const bool repeated = QTest::qWaitFor([&] { return steps >= 3; }, 5000);
  QTest::mouseRelease(window, Qt::LeftButton, {}, upper);
  QApplication::processEvents();
  EXPECT_TRUE(repeated) << "the held spin stepped " << steps << " time(s)";
  EXPECT_TRUE(Open());
  const int afterRelease = steps;
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(250)));
  EXPECT_EQ(steps, afterRelease) << "the spin stepped on after its release";
  if (Open()) Key(Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A spin held through the open list while the list closes by a key (Esc, Enter taking an entry,
// a typed letter nothing matches): the release, wherever the pointer lets go, ends the press;
// the spin steps no more, looks up, and the next click on it steps once.
TEST_F(RecentValuesWorked, AHeldSpinLetsGoWhenTheListClosesUnderIt) {
  TEditButtonX* spin = edit_->EditButtons().Add();
  spin->SetStyle(ebsUpDownX);
  spin->SetVisible(true);
  int steps = 0;
  spin->OnDown = [&](QObject*, bool topButton, bool&, bool& handled) {
    if (topButton) ++steps;
    handled = true;
  };
  TEditButtonControlX* button = edit_->ButtonControl(1);
  ASSERT_TRUE(button);
  QWindow* window = window_.windowHandle();
  const struct {
    const char* what;
    std::function<void()> close;
  } closings[] = {
      {"Esc", [&] { Key(Qt::Key_Escape); }},
      {"Enter on an entry", [&] { Key(Qt::Key_Down); Key(Qt::Key_Return); }},
      {"a letter nothing matches", [&] { Type(QStringLiteral("z")); }},
  };
  const struct {
    const char* what;
    bool onButton;
  } releases[] = {{"released on the spin", true}, {"released on another control", false}};
  for (const auto& c : closings) {
    for (const auto& r : releases) {
      SCOPED_TRACE(std::string(c.what) + ", " + r.what);
      edit_->SetText(QString());
      Type(QStringLiteral("ap"));
      ASSERT_TRUE(Open());
      ASSERT_TRUE(button->isVisible());
      const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
      steps = 0;
      QTest::mousePress(window, Qt::LeftButton, {}, upper);
      ASSERT_EQ(steps, 1);
      c.close();
      ASSERT_FALSE(Open());
      const QPoint away = other_->mapTo(&window_, other_->rect().center());
      const QPoint at = r.onButton ? upper : away;
      if (!r.onButton) QTest::mouseMove(window, away);
      QTest::mouseRelease(window, Qt::LeftButton, {}, at);
      QApplication::processEvents();
      const int afterRelease = steps;
      // Long enough for the first repeat and a few more.
      ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(700)));
      EXPECT_EQ(steps, afterRelease) << "the spin stepped on after its release";
      EXPECT_FALSE(button->isDown());
      EXPECT_FALSE(button->RepeatTimer().isActive());
      steps = 0;
      QTest::mouseClick(window, Qt::LeftButton, {}, upper);
      QApplication::processEvents();
      EXPECT_EQ(steps, 1);
      EXPECT_FALSE(button->isDown());
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    }
  }

  // A button that does not repeat, held through the list as Esc closes it, looks up again and
  // clicks once on the next click.
  TEditButtonX* extra = edit_->EditButtons().Add();
  extra->SetStyle(ebsEllipsisX);
  extra->SetVisible(true);
  int clicks = 0;
  extra->OnClick = [&](QObject*, bool& handled) {
    ++clicks;
    handled = true;
  };
  TEditButtonControlX* ellipsis = edit_->ButtonControl(2);
  ASSERT_TRUE(ellipsis);
  edit_->SetText(QString());
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  ASSERT_TRUE(ellipsis->isVisible());
  const QPoint on = ellipsis->mapTo(&window_, ellipsis->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, on);
  ASSERT_TRUE(ellipsis->isDown());
  Key(Qt::Key_Escape);
  ASSERT_FALSE(Open());
  QTest::mouseRelease(window, Qt::LeftButton, {}, on);
  QApplication::processEvents();
  EXPECT_FALSE(ellipsis->isDown()) << "the button still looks pressed after its release";
  clicks = 0;
  QTest::mouseClick(window, Qt::LeftButton, {}, on);
  QApplication::processEvents();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ellipsis->isDown());
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A spin held through the open list while something other than a key closes the list: the
// program clearing the text or moving the focus, another window taking over; or a right press
// while it is held, which is the held press's (the list stays open) before Esc closes the list;
// right to left as well. Once the left button is let go the spin steps no more and looks up, and
// the next click on it steps once.
TEST_F(RecentValuesWorked, AHeldSpinLetsGoWhicheverWayTheListCloses) {
  TEditButtonX* spin = edit_->EditButtons().Add();
  spin->SetStyle(ebsUpDownX);
  spin->SetVisible(true);
  int steps = 0;
  spin->OnDown = [&](QObject*, bool topButton, bool&, bool& handled) {
    if (topButton) ++steps;
    handled = true;
  };
  TEditButtonControlX* button = edit_->ButtonControl(1);
  ASSERT_TRUE(button);
  QWindow* window = window_.windowHandle();
  QWidget elsewhere;
  elsewhere.resize(120, 80);
  elsewhere.move(window_.geometry().right() + 40, window_.y());
  const QPoint free(250, 150);
  const struct {
    const char* what;
    std::function<void()> close;
  } closings[] = {
      {"the program clears the text", [&] { edit_->SetText(QString()); }},
      {"the program moves the focus", [&] { other_->setFocus(); }},
      {"a right press on the window's free space",
       [&] {
         QTest::mousePress(window, Qt::RightButton, {}, free);
         QTest::mouseRelease(window, Qt::RightButton, {}, free);
         EXPECT_TRUE(Open()) << "a right press while the spin is held closed the list";
         Key(Qt::Key_Escape);
       }},
      {"a right press on the spin",
       [&] {
         const QPoint on = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
         QTest::mousePress(window, Qt::RightButton, {}, on);
         QTest::mouseRelease(window, Qt::RightButton, {}, on);
         EXPECT_TRUE(Open()) << "a right press while the spin is held closed the list";
         Key(Qt::Key_Escape);
       }},
      {"another window",
       [&] {
         elsewhere.show();
         QApplication::setActiveWindow(&elsewhere);
         (void)QTest::qWaitForWindowActive(&elsewhere);
       }},
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    window_.setLayoutDirection(direction);
    QApplication::processEvents();
    for (const auto& c : closings) {
      SCOPED_TRACE(std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : ""));
      elsewhere.hide();
      window_.show();
      window_.windowHandle()->requestActivate();
      QApplication::setActiveWindow(&window_);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      edit_->SetText(QString());
      Type(QStringLiteral("ap"));
      ASSERT_TRUE(Open());
      ASSERT_TRUE(button->isVisible());
      const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
      steps = 0;
      QTest::mousePress(window, Qt::LeftButton, {}, upper);
      ASSERT_EQ(steps, 1);
      c.close();
      QApplication::processEvents();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !Open(); }));
      QTest::mouseRelease(window, Qt::LeftButton, {}, upper);
      QApplication::processEvents();
      const int afterRelease = steps;
      // Long enough for the first repeat and a few more.
      ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(700)));
      EXPECT_EQ(steps, afterRelease) << "the spin stepped on after its release";
      EXPECT_FALSE(button->isDown());
      EXPECT_FALSE(button->RepeatTimer().isActive());
      elsewhere.hide();
      window_.show();
      window_.windowHandle()->requestActivate();
      QApplication::setActiveWindow(&window_);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
      steps = 0;
      QTest::mouseClick(window, Qt::LeftButton, {}, upper);
      QApplication::processEvents();
      EXPECT_EQ(steps, 1);
      EXPECT_FALSE(button->isDown());
    }
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Other buttons worked quickly while a spin is held through the open list: a right double click,
// a middle click, in both directions. They are the held press's: the list stays open, and the
// left release ends the spin's press there and then.
TEST_F(RecentValuesWorked, OtherButtonsClickedTwiceDuringAHeldSpinStayWithIt) {
  TEditButtonX* spin = edit_->EditButtons().Add();
  spin->SetStyle(ebsUpDownX);
  spin->SetVisible(true);
  int steps = 0;
  spin->OnDown = [&](QObject*, bool topButton, bool&, bool& handled) {
    if (topButton) ++steps;
    handled = true;
  };
  TEditButtonControlX* button = edit_->ButtonControl(1);
  ASSERT_TRUE(button);
  QWindow* window = window_.windowHandle();
  const struct {
    const char* what;
    std::function<void(const QPoint&)> other;
  } others[] = {
      {"a right double click on the spin", [&](const QPoint& at) { QTest::mouseDClick(window, Qt::RightButton, {}, at); }},
      {"a right double click on the list",
       [&](const QPoint&) {
         TMRUListboxX* list = edit_->MRUListbox();
         const QPoint on = window_.mapFromGlobal(list->mapToGlobal(list->rect().center()));
         QTest::mouseDClick(window, Qt::RightButton, {}, on);
       }},
      {"a middle double click", [&](const QPoint& at) { QTest::mouseDClick(window, Qt::MiddleButton, {}, at); }},
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    window_.setLayoutDirection(direction);
    QApplication::processEvents();
    for (const auto& o : others) {
      SCOPED_TRACE(std::string(o.what) + (direction == Qt::RightToLeft ? ", right to left" : ""));
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      edit_->SetText(QString());
      Type(QStringLiteral("ap"));
      ASSERT_TRUE(Open());
      ASSERT_TRUE(button->isVisible());
      const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
      steps = 0;
      QTest::mousePress(window, Qt::LeftButton, {}, upper);
      ASSERT_EQ(steps, 1);
      o.other(upper);
      QApplication::processEvents();
      EXPECT_TRUE(Open()) << "the other button closed the list";
      QTest::mouseRelease(window, Qt::LeftButton, {}, upper);
      QApplication::processEvents();
      const int afterRelease = steps;
      // Long enough for the first repeat and a few more.
      ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(700)));
      EXPECT_EQ(steps, afterRelease) << "the spin stepped on after its release";
      EXPECT_FALSE(button->isDown());
      EXPECT_FALSE(button->RepeatTimer().isActive());
      if (Open()) Key(Qt::Key_Escape);
      steps = 0;
      QTest::mouseClick(window, Qt::LeftButton, {}, upper);
      QApplication::processEvents();
      EXPECT_EQ(steps, 1);
      EXPECT_FALSE(button->isDown());
    }
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The program hiding, disabling or freeing the edit while its spin is held through the open list:
// the list goes, the spin steps no more, and (hidden or disabled) shown or enabled again it is up
// and a click steps once.
TEST_F(RecentValuesWorked, AHeldSpinLetsGoWhenTheProgramTakesTheEditAway) {
  TEditButtonX* spin = edit_->EditButtons().Add();
  spin->SetStyle(ebsUpDownX);
  spin->SetVisible(true);
  int steps = 0;
  spin->OnDown = [&](QObject*, bool topButton, bool&, bool& handled) {
    if (topButton) ++steps;
    handled = true;
  };
  QWindow* window = window_.windowHandle();
  const struct {
    const char* what;
    std::function<void(bool)> take;
  } ways[] = {
      {"hidden", [&](bool away) { edit_->setVisible(!away); }},
      {"disabled", [&](bool away) { edit_->setEnabled(!away); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    TEditButtonControlX* button = edit_->ButtonControl(1);
    ASSERT_TRUE(button);
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    edit_->SetText(QString());
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
    steps = 0;
    QTest::mousePress(window, Qt::LeftButton, {}, upper);
    ASSERT_EQ(steps, 1);
    w.take(true);
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Open(); }));
    QTest::mouseRelease(window, Qt::LeftButton, {}, upper);
    QApplication::processEvents();
    // Long enough for the first repeat and a few more.
    ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(700)));
    EXPECT_EQ(steps, 1) << "the spin stepped on after the edit was taken away";
    w.take(false);
    QApplication::processEvents();
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    EXPECT_FALSE(button->isDown());
    EXPECT_FALSE(button->RepeatTimer().isActive());
    steps = 0;
    QTest::mouseClick(window, Qt::LeftButton, {}, upper);
    QApplication::processEvents();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(button->isDown());
  }

  // Freed while held: the release finds nothing of it, and nothing is reported.
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  edit_->SetText(QString());
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TEditButtonControlX* button = edit_->ButtonControl(1);
  const QPoint upper = button->mapTo(&window_, QPoint(button->width() / 2, button->height() / 4));
  QTest::mousePress(window, Qt::LeftButton, {}, upper);
  delete edit_;
  edit_ = nullptr;
  QApplication::processEvents();
  QTest::mouseRelease(window, Qt::LeftButton, {}, upper);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The pointer over the open list's entries, at their very edges: moving onto an entry's first
// pixel row chooses that entry, and a click on the first pixel column of the entries takes the
// entry under it (the release lies inside the list's client area).
TEST_F(RecentValuesWorked, TheEntryUnderThePointerAtItsEdgesIsTheOneTaken) {
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  ASSERT_EQ(list->Count(), 3);
  QWidget* view = list->viewport();
  const QRect second = list->visualRect(list->model()->index(1, 0));
  ASSERT_FALSE(second.isEmpty());
  QTest::mouseMove(list->windowHandle(), view->mapTo(list, QPoint(second.center().x(), second.top())));
  QApplication::processEvents();
  EXPECT_EQ(list->ItemIndex(), 1) << "frame " << list->frameWidth();
  const QPoint firstColumn = view->mapTo(list, QPoint(0, second.center().y()));
  QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, firstColumn);
  QApplication::processEvents();
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), QStringLiteral("apple")) << "the click on the entry's first column took nothing";
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Every visible entry answers the pointer on its first and its last pixel row, and a click on
// an entry's last row takes that entry: with the list under the edit or above it (the edit near
// the screen's bottom), left to right and right to left, and scrolled.
TEST_F(RecentValuesWorked, EachEntrysEdgeRowsAreItsOwnWhereverTheListOpens) {
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetRows(5);
  const QRect screen = window_.screen()->availableGeometry();
  const QPoint home = window_.pos();
  for (const bool above : {false, true}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      for (const int scrolled : {0, 4}) {
        SCOPED_TRACE(testing::Message() << (above ? "above" : "below") << ", "
                                        << (direction == Qt::RightToLeft ? "right to left" : "left to right")
                                        << ", scrolled by " << scrolled);
        window_.setLayoutDirection(direction);
        const QPoint at = above ? QPoint(home.x(), screen.bottom() - edit_->geometry().bottom() - 8) : home;
        window_.move(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_.pos() == at; }));
        edit_->SetText(QString());
        edit_->Body()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
        Type(QStringLiteral("ap"));
        ASSERT_TRUE(Open());
        TMRUListboxX* list = edit_->MRUListbox();
        const int editTop = edit_->mapToGlobal(QPoint(0, 0)).y();
        ASSERT_EQ(list->frameGeometry().bottom() <= editTop, above);
        list->SetTopIndex(scrolled);
        ASSERT_EQ(list->TopIndex(), scrolled);
        QWidget* view = list->viewport();
        int shown = 0;
        for (int row = 0; row < list->Count(); ++row) {
          const QRect entry = list->visualRect(list->model()->index(row, 0)) & view->rect();
          if (entry.height() < list->ItemHeight()) continue;
          ++shown;
          for (const int y : {entry.top(), entry.bottom()}) {
            QTest::mouseMove(list->windowHandle(), view->mapTo(list, QPoint(entry.center().x(), y)));
            QApplication::processEvents();
            EXPECT_EQ(list->ItemIndex(), row) << "pointer on row " << y - entry.top() << " of entry " << row;
          }
        }
        ASSERT_EQ(shown, 5);
        const int last = scrolled + shown - 1;
        const QRect entry = list->visualRect(list->model()->index(last, 0));
        QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, view->mapTo(list, QPoint(entry.center().x(), entry.bottom())));
        QApplication::processEvents();
        EXPECT_FALSE(Open());
        EXPECT_EQ(edit_->Text(), many[last]);
      }
    }
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  window_.move(home);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A drag that starts in the edit's text is the edit's to the end, also where it goes over the
// open list: the edit goes on selecting, the list chooses nothing under the passing pointer, and
// the release over an entry neither takes it nor closes the list.
TEST_F(RecentValuesWorked, ADragFromTheEditIntoTheListStaysTheEdits) {
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  QWidget* body = edit_->Body();
  QWindow* window = window_.windowHandle();
  const QPoint from = body->mapTo(&window_, QPoint(edit_->GetEditRect().left() + 1, body->height() / 2));
  const QRect entry = list->visualRect(list->model()->index(1, 0));
  const QPoint onEntry = window_.mapFromGlobal(list->viewport()->mapToGlobal(entry.center()));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QApplication::processEvents();
  QTest::mouseMove(window, onEntry);
  QApplication::processEvents();
  EXPECT_EQ(list->ItemIndex(), -1) << "the list followed a drag that is the edit's";
  QTest::mouseRelease(window, Qt::LeftButton, {}, onEntry);
  QApplication::processEvents();
  EXPECT_TRUE(Open()) << "the release of the edit's drag closed the list";
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_EQ(edit_->SelStart(), 0);
  EXPECT_EQ(edit_->SelLength(), 2);
  // The drag is over: the pointer over the list chooses again, Esc keeps the text.
  QTest::mouseMove(window, onEntry + QPoint(0, 1));
  QApplication::processEvents();
  EXPECT_EQ(list->ItemIndex(), 1);
  if (Open()) Key(Qt::Key_Escape);
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Wherever the edit's drag is let go, over an entry, the list's bar or grip or outside every
// window, in either direction, it ends in the edit: the edit selected up to the pointer, the list
// stayed open and took nothing. The wheel scrolls the list during the drag and after it, and
// after it the bar scrolls on a press and the pointer chooses again.
TEST_F(RecentValuesWorked, TheEditsDragEndsInTheEditWhereverItIsLetGo) {
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetRows(5);
  auto* line = qobject_cast<QLineEdit*>(edit_->Body());
  ASSERT_NE(line, nullptr);
  QWindow* window = window_.windowHandle();
  enum class Over { Entry, Bar, Grip, Nowhere };
  const struct {
    const char* what;
    Over over;
  } places[] = {{"an entry", Over::Entry}, {"the bar", Over::Bar}, {"the grip", Over::Grip}, {"no window", Over::Nowhere}};
  const auto wheel = [](QWidget* target, const QPoint& at, Qt::MouseButtons held, int delta) {
    QWheelEvent turn(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), held, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &turn);
    QApplication::processEvents();
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << "let go over " << place.what << ", "
                                      << (direction == Qt::RightToLeft ? "right to left" : "left to right"));
      window_.setLayoutDirection(direction);
      edit_->SetText(QString());
      edit_->Body()->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
      Type(QStringLiteral("ap"));
      ASSERT_TRUE(Open());
      TMRUListboxX* list = edit_->MRUListbox();
      QWidget* view = list->viewport();
      ASSERT_TRUE(list->ScrollBar()->isVisible());
      list->SetTopIndex(0);
      const QRect area = edit_->GetEditRect();
      const QPoint start(direction == Qt::RightToLeft ? area.right() - 1 : area.left() + 1, line->height() / 2);
      QTest::mousePress(window, Qt::LeftButton, {}, line->mapTo(&window_, start));
      QApplication::processEvents();
      // On the way: over the rows, where the wheel is turned.
      const QPoint onRow = list->visualRect(list->model()->index(2, 0)).center();
      QTest::mouseMove(window, window_.mapFromGlobal(view->mapToGlobal(onRow)));
      QApplication::processEvents();
      wheel(view, onRow, Qt::LeftButton, -120);
      EXPECT_EQ(list->TopIndex(), 1) << "the wheel did not scroll the list under the drag";
      EXPECT_EQ(list->ItemIndex(), -1) << "the list followed a drag that is the edit's";
      QPoint global;
      switch (place.over) {
        case Over::Entry: global = view->mapToGlobal(onRow + QPoint(0, 1)); break;
        case Over::Bar: global = list->ScrollBar()->mapToGlobal(list->ScrollBar()->rect().center()); break;
        case Over::Grip: global = list->SizeGrip()->mapToGlobal(list->SizeGrip()->rect().center()); break;
        case Over::Nowhere: {
          const QRect screen = window_.screen()->geometry();
          global = QPoint(screen.right() - 3, screen.bottom() - 3);
          ASSERT_EQ(QApplication::widgetAt(global), nullptr) << "no free place on the screen";
          break;
        }
      }
      ASSERT_TRUE(place.over == Over::Nowhere || list->childAt(list->mapFromGlobal(global)) != nullptr);
      QTest::mouseMove(window, window_.mapFromGlobal(global));
      QApplication::processEvents();
      EXPECT_EQ(list->ItemIndex(), -1) << "the list followed a drag that is the edit's";
      QTest::mouseRelease(window, Qt::LeftButton, {}, window_.mapFromGlobal(global));
      QApplication::processEvents();
      EXPECT_TRUE(Open()) << "the release of the edit's drag closed the list";
      EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
      const std::pair<int, int> selected(edit_->SelStart(), edit_->SelLength());
      EXPECT_GT(selected.second, 0);
      EXPECT_EQ(list->ItemIndex(), -1);
      if (!Open()) continue;
      // After the drag the wheel, the bar and the pointer work the list again.
      wheel(view, onRow, Qt::NoButton, -120);
      EXPECT_EQ(list->TopIndex(), 2);
      QScrollBar* bar = list->ScrollBar();
      QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, bar->mapTo(list, QPoint(bar->width() / 2, bar->height() - 3)));
      QApplication::processEvents();
      EXPECT_TRUE(Open()) << "a click on the bar closed the list";
      EXPECT_GT(list->TopIndex(), 2) << "a click on the bar did not scroll";
      EXPECT_EQ(list->ItemIndex(), -1);
      const int top = list->TopIndex();
      const QPoint next = view->mapTo(list, list->visualRect(list->model()->index(top + 1, 0)).center());
      for (const QPoint at : {next, next + QPoint(0, 1)}) QTest::mouseMove(list->windowHandle(), at);
      QApplication::processEvents();
      EXPECT_EQ(list->ItemIndex(), top + 1);
      Key(Qt::Key_Escape);
      EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
      // The edit selected what the same drag selects with no list open.
      ASSERT_FALSE(Open());
      QTest::mousePress(window, Qt::LeftButton, {}, line->mapTo(&window_, start));
      QTest::mouseMove(window, window_.mapFromGlobal(view->mapToGlobal(onRow)));
      QTest::mouseMove(window, window_.mapFromGlobal(global));
      QTest::mouseRelease(window, Qt::LeftButton, {}, window_.mapFromGlobal(global));
      QApplication::processEvents();
      EXPECT_EQ(std::make_pair(edit_->SelStart(), edit_->SelLength()), selected);
    }
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A drag that starts on an entry is the list's: over the edit it selects nothing there, and let
// go over the edit it closes the list without taking the entry, in either direction.
TEST_F(RecentValuesWorked, ADragFromTheListOntoTheEditTakesNothing) {
  auto* line = qobject_cast<QLineEdit*>(edit_->Body());
  ASSERT_NE(line, nullptr);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    window_.setLayoutDirection(direction);
    edit_->SetText(QString());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    Key(Qt::Key_Left);
    ASSERT_EQ(edit_->SelLength(), 0);
    TMRUListboxX* list = edit_->MRUListbox();
    QWidget* view = list->viewport();
    const QPoint onEntry = view->mapTo(list, list->visualRect(list->model()->index(1, 0)).center());
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, onEntry);
    QApplication::processEvents();
    EXPECT_EQ(list->ItemIndex(), 1);
    const QRect area = edit_->GetEditRect();
    const QPoint inText = list->mapFromGlobal(line->mapToGlobal(QPoint(area.center().x(), line->height() / 2)));
    QTest::mouseMove(list->windowHandle(), inText);
    QApplication::processEvents();
    EXPECT_EQ(edit_->SelLength(), 0) << "the list's drag selected in the edit";
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, inText);
    QApplication::processEvents();
    EXPECT_FALSE(Open()) << "let go outside, the list's drag left it open";
    EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
    EXPECT_EQ(edit_->SelLength(), 0);
    EXPECT_TRUE(edit_->Body()->hasFocus());
  }
  window_.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The list closing under the edit's drag (Esc with the button held) ends the drag's hold on the
// list: opened again, the list follows the pointer and a click takes an entry.
TEST_F(RecentValuesWorked, AListClosedUnderTheEditsDragWorksWhenItOpensAgain) {
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  QWidget* body = edit_->Body();
  QWindow* window = window_.windowHandle();
  const QPoint from = body->mapTo(&window_, QPoint(edit_->GetEditRect().left() + 1, body->height() / 2));
  QWidget* view = list->viewport();
  const QPoint onEntry = window_.mapFromGlobal(view->mapToGlobal(list->visualRect(list->model()->index(1, 0)).center()));
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  QApplication::processEvents();
  QTest::mouseMove(window, onEntry);
  QApplication::processEvents();
  Key(Qt::Key_Escape);
  ASSERT_FALSE(Open());
  QTest::mouseRelease(window, Qt::LeftButton, {}, onEntry);
  QApplication::processEvents();
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  edit_->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
  Key(Qt::Key_End);
  Type(QStringLiteral("r"));
  ASSERT_TRUE(Open());
  Key(Qt::Key_Backspace);
  ASSERT_TRUE(Open());
  ASSERT_EQ(list->Count(), 3);
  const QPoint third = view->mapTo(list, list->visualRect(list->model()->index(2, 0)).center());
  QTest::mouseMove(list->windowHandle(), third);
  QApplication::processEvents();
  EXPECT_EQ(list->ItemIndex(), 2) << "the reopened list did not follow the pointer";
  QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, third);
  QApplication::processEvents();
  EXPECT_FALSE(Open());
  EXPECT_EQ(edit_->Text(), list->ItemText(2));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// Filled again, by reopening or by typing into the open list, the list shows its entries from the
// first: a scroll left from before hides none of them.
TEST_F(RecentValuesWorked, AFilledListShowsItsFirstEntries) {
  QStringList many;
  for (int i = 0; i < 12; ++i) many << QStringLiteral("ap%1").arg(i, 2, 10, QLatin1Char('0'));
  edit_->MRUList().SetItems(many);
  edit_->MRUList().SetRows(4);
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  TMRUListboxX* list = edit_->MRUListbox();
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(list->TopIndex(), 0);
  Type(QStringLiteral("0"));
  ASSERT_TRUE(Open());
  ASSERT_EQ(list->Count(), 10);
  EXPECT_EQ(list->TopIndex(), 0) << "typing left the refilled list scrolled";
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(list->TopIndex(), 0);
  Key(Qt::Key_Escape);
  Key(Qt::Key_Backspace);
  Type(QStringLiteral("0"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(list->TopIndex(), 0) << "the list opened again scrolled";
  EXPECT_EQ(list->ItemIndex(), -1);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The pointer moving over the edit (where it rests after a click into it) chooses no entry: the
// list is not under it. Enter then keeps the typed text.
TEST_F(RecentValuesWorked, APointerOverTheEditChoosesNoEntry) {
  Type(QStringLiteral("ap"));
  ASSERT_TRUE(Open());
  QWidget* body = edit_->Body();
  QWindow* window = body->window()->windowHandle();
  for (const QPoint at : {QPoint(20, body->height() / 2), QPoint(40, body->height() / 2 + 1)})
    QTest::mouseMove(window, body->mapTo(body->window(), at));
  QApplication::processEvents();
  EXPECT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
  Key(Qt::Key_Down);
  EXPECT_EQ(edit_->MRUListbox()->ItemIndex(), 0);
  // Over the list the pointer does choose.
  TMRUListboxX* list = edit_->MRUListbox();
  const QPoint third = list->viewport()->mapTo(list, list->visualRect(list->model()->index(2, 0)).center());
  QTest::mouseMove(list->windowHandle(), third);
  QApplication::processEvents();
  EXPECT_EQ(list->ItemIndex(), 2);
  Key(Qt::Key_Escape);
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A drag over the edit's text selects in the edit, with the list left open.
TEST_F(RecentValuesWorked, ADragOverTheEditSelectsItsText) {
  Type(QStringLiteral("apr"));
  ASSERT_TRUE(Open());
  QWidget* body = edit_->Body();
  QWidget* window = body->window();
  const int y = body->height() / 2;
  const QPoint from = body->mapTo(window, QPoint(edit_->GetEditRect().left() + 1, y));
  const QPoint to = body->mapTo(window, QPoint(edit_->GetEditRect().left() + 60, y));
  QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, from);
  QTest::mouseMove(window->windowHandle(), to);
  QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, to);
  QApplication::processEvents();
  EXPECT_TRUE(Open());
  EXPECT_EQ(edit_->SelStart(), 0);
  EXPECT_EQ(edit_->SelLength(), 3);
  EXPECT_EQ(edit_->MRUListbox()->ItemIndex(), -1);
  EXPECT_EQ(edit_->Text(), QStringLiteral("apr"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A look setter rebuilds the edit's text window while the list is open: what stays open still
// answers the keys, or it is closed; it is never left showing for a text it no longer follows.
TEST_F(RecentValuesWorked, ALookSetterThatRebuildsTheEditLeavesAWorkingList) {
  const struct {
    const char* what;
    std::function<void(TCustomDBEditX*)> rebuild;
  } setters[] = {
      {"flat", [](TCustomDBEditX* e) { e->SetFlat(!e->Flat()); }},
      {"password char", [](TCustomDBEditX* e) { e->SetPasswordChar(QChar(u'*')); }},
      {"word wrap", [](TCustomDBEditX* e) { e->SetWordWrap(true); }},
  };
  for (const auto& setter : setters) {
    SCOPED_TRACE(setter.what);
    edit_->SetPasswordChar(QChar());
    edit_->SetWordWrap(false);
    edit_->SetText(QString());
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    Type(QStringLiteral("ap"));
    ASSERT_TRUE(Open());
    setter.rebuild(edit_);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    if (Open()) {
      Type(QStringLiteral("r"));
      EXPECT_EQ(edit_->Text(), QStringLiteral("apr"));
      EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
      Key(Qt::Key_Down);
      Key(Qt::Key_Return);
      EXPECT_FALSE(Open());
      EXPECT_EQ(edit_->Text(), QStringLiteral("apricot"));
    } else {
      EXPECT_FALSE(edit_->MRUList().DroppedDown);
      EXPECT_FALSE(edit_->MRUListbox()->isVisible());
      Type(QStringLiteral("r"));
      EXPECT_TRUE(Open());
      EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
      Key(Qt::Key_Escape);
    }
  }
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A filter handler that raises while the open list refills leaves no list showing the entries of
// the text before; the next key fills it again.
TEST_F(RecentValuesWorked, AFilterThatRaisesLeavesNoStaleListOpen) {
  Type(QStringLiteral("a"));
  ASSERT_TRUE(Open());
  ASSERT_EQ(edit_->MRUListbox()->Count(), 3);
  bool raise = true;
  edit_->MRUList().OnFilterItem = [&](const TMRUFilterSenderX&, const QString&, bool&) {
    if (raise) throw std::runtime_error("filter failed");
  };
  // No entry begins with "ax": the three shown belong to "a".
  Type(QStringLiteral("x"));
  EXPECT_EQ(edit_->Text(), QStringLiteral("ax"));
  EXPECT_EQ(errors_, QStringList{QStringLiteral("filter failed")});
  EXPECT_FALSE(edit_->MRUListbox()->isVisible()) << "still shows " << Shown().join(u'|').toStdString();
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  raise = false;
  Key(Qt::Key_Backspace);
  Type(QStringLiteral("pr"));
  EXPECT_TRUE(Open());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("apricot")});
}

// Texts that are hard to compare or to hold: Chinese whose code-page-936 second byte is a
// backslash or a brace, a trade mark sign, an emoji, a line break. Each is remembered as
// written, found by its first character and put back unchanged when chosen.
TEST_F(RecentValuesWorked, HardTextsAreRememberedFoundAndPutBackUnchanged) {
  const QString texts[] = {QStringLiteral("乗务员"), QStringLiteral("亄{x}"), QStringLiteral("亇\\路径"),
                           QStringLiteral("Acme™ Pro"), QStringLiteral("😀 smile"), QStringLiteral("Ｆｕｌｌ")};
  edit_->MRUList().SetItems({});
  for (const QString& text : texts) edit_->SetText(text);
  edit_->SetText(QString());
  ASSERT_EQ(edit_->MRUList().Items().size(), int(std::size(texts)));
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    edit_->SetText(QString());
    const QString first = text.left(QChar::isHighSurrogate(text.at(0).unicode()) ? 2 : 1);
    Commit(first);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Shown().contains(text)) << Shown().join(u'|').toStdString();
    Key(Qt::Key_End, Qt::ControlModifier);
    while (edit_->MRUListbox()->ItemText(edit_->MRUListbox()->ItemIndex()) != text &&
           edit_->MRUListbox()->ItemIndex() > 0)
      Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(edit_->Text(), text);
  }
  // The same texts again in another case add nothing.
  edit_->SetText(QStringLiteral("ACME™ PRO"));
  EXPECT_EQ(edit_->MRUList().Items().size(), int(std::size(texts)));
  EXPECT_EQ(edit_->MRUList().Items().last(), QStringLiteral("Acme™ Pro"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// A text with a line break, remembered by the word-wrapped edit, comes back whole.
TEST_F(RecentValuesWorked, ATextWithALineBreakComesBackWhole) {
  edit_->SetWordWrap(true);
  edit_->Body()->setFocus();
  edit_->MRUList().SetItems({QStringLiteral("line one\nline two"), QStringLiteral("lone")});
  Type(QStringLiteral("li"));
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("line one\nline two")});
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_EQ(edit_->Text(), QStringLiteral("line one\nline two"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The limit holds for texts the user writes: the oldest goes, a text written again in another
// case moves its entry to the newest place and keeps its first spelling.
TEST_F(RecentValuesWorked, TheLimitAndDuplicatesHoldForWrittenTexts) {
  edit_->MRUList().SetItems({});
  edit_->MRUList().SetLimit(3);
  for (const QString& text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                              QStringLiteral("TWO"), QStringLiteral("four")}) {
    edit_->Body()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit_->Body()->hasFocus(); }));
    edit_->SelectAll();
    Type(text);
    // Leaving writes the text back; an open list closes without taking an entry.
    other_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other_->hasFocus(); }));
    EXPECT_FALSE(Open());
  }
  EXPECT_EQ(edit_->MRUList().Items(), (QStringList{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("four")}));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// An edit freed while its list is open (its window closed by a mnemonic while the list shows)
// takes the list with it; a later key or click reaches nothing freed.
TEST_F(RecentValuesWorked, AnEditFreedWithItsListOpenTakesTheListAlong) {
  auto* edit = new TCustomDBEditX(&window_);
  edit->setGeometry(10, 100, 180, 24);
  edit->MRUList().SetItems({QStringLiteral("apple"), QStringLiteral("apricot")});
  edit->MRUList().SetActive(true);
  edit->show();
  edit->Body()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
  Type(QStringLiteral("a"));
  ASSERT_TRUE(edit->MRUList().DroppedDown);
  QPointer<TMRUListboxX> list = edit->MRUListbox();
  delete edit;
  QApplication::processEvents();
  EXPECT_TRUE(list.isNull());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, QPoint(20, 110));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

// The recent values kept in a file and read back by a new edit: hard texts come back as they
// were written; a damaged file, or one an older run wrote in another shape, leaves the list as
// it was and never gives it entries that are no texts.
TEST_F(RecentValuesWorked, AKeptListComesBackAndADamagedFileLeavesItAlone) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString path = home.filePath(QStringLiteral("recent.json"));
  const QStringList hard = {QStringLiteral("乗务员"), QStringLiteral("亄{x}"), QStringLiteral("亇\\路径"),
                            QStringLiteral("Acme™"), QStringLiteral("😀"), QStringLiteral("two\nlines"),
                            QStringLiteral("\"quoted\"")};
  edit_->MRUList().SetItems(hard);
  edit_->MRUList().SetLimit(10);
  {
    FormData data;
    edit_->MRUList().WriteFormData(data);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data.ToText());
  }
  const auto readBack = [&](const QByteArray* replaced) {
    if (replaced) {
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(*replaced);
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto* edit = new TCustomDBEditX(&window_);
    edit->MRUList().SetItems({QStringLiteral("kept")});
    edit->MRUList().ReadFormData(FormData::FromText(file.readAll()));
    const QStringList items = edit->MRUList().Items();
    delete edit;
    return items;
  };
  EXPECT_EQ(readBack(nullptr), hard);
  const struct {
    const char* what;
    QByteArray text;
    QStringList items;
  } files[] = {
      {"cut short", QByteArrayLiteral("{\"Items\": [\"one\", \"tw"), {QStringLiteral("kept")}},
      {"not JSON", QByteArrayLiteral("Items=one;two"), {QStringLiteral("kept")}},
      {"one text, not a list", QByteArrayLiteral("{\"Items\": \"one\"}"), {QStringLiteral("kept")}},
      {"entries that are no texts", QByteArrayLiteral("{\"Items\": [\"one\", 2, null, {}, \"three\"]}"),
       {QStringLiteral("one"), QStringLiteral("three")}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(readBack(&f.text), f.items);
  }
}

class RecentValuesOfACombo : public EditWindow<TDBComboBoxX> {};

// A press on the combo's button while its recent values show, delivered where the platform
// sends it (to the open list): the combo's own list opens in place of the recent values and the
// press's release leaves it open; the next click on the button closes it again.
TEST_F(RecentValuesOfACombo, ThePressOnTheButtonOpensTheCombosListInPlaceOfTheRecentValues) {
  edit_->SetItems({QStringLiteral("cherry"), QStringLiteral("banana")});
  edit_->MRUList().SetItems({QStringLiteral("apricot"), QStringLiteral("apex")});
  edit_->MRUList().SetActive(true);
  QWindow* window = window_.windowHandle();
  QTest::keyClicks(edit_->Body(), QStringLiteral("ap"));
  ASSERT_TRUE(edit_->MRUList().DroppedDown && edit_->MRUListbox()->isVisible());
  TEditButtonControlX* button = edit_->ButtonControl(0);
  const QPoint onButton = button->mapTo(&window_, button->rect().center());
  QTest::mousePress(window, Qt::LeftButton, {}, onButton);
  QApplication::processEvents();
  EXPECT_FALSE(edit_->MRUList().DroppedDown);
  EXPECT_FALSE(edit_->MRUListbox()->isVisible());
  EXPECT_TRUE(edit_->ListDropped());
  QTest::mouseRelease(edit_->PopupListbox()->windowHandle(), Qt::LeftButton, {},
                      edit_->PopupListbox()->mapFromGlobal(button->mapToGlobal(button->rect().center())));
  QApplication::processEvents();
  EXPECT_TRUE(edit_->ListDropped()) << "the release of the opening press closed the combo's list";
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  QTest::mouseClick(edit_->PopupListbox()->windowHandle(), Qt::LeftButton, {},
                    edit_->PopupListbox()->mapFromGlobal(button->mapToGlobal(button->rect().center())));
  QApplication::processEvents();
  EXPECT_FALSE(edit_->ListDropped());
  EXPECT_EQ(edit_->Text(), QStringLiteral("ap"));
  EXPECT_TRUE(errors_.isEmpty()) << Errors();
}

class RecentValuesOfAField : public ::testing::Test {
 protected:
  RecentValuesOfAField() : ds_(db_.Main()), source_(&ds_) {
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer)"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('alpha', 3)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank FROM items"));
    ds_.Open();
    name_ = new TCustomDBEditX(&dialog_);
    name_->setGeometry(10, 10, 160, 24);
    name_->SetDataSource(&source_);
    name_->SetDataField(QStringLiteral("Name"));
    rank_ = new TCustomDBEditX(&dialog_);
    rank_->setGeometry(10, 40, 160, 24);
    rank_->SetDataSource(&source_);
    rank_->SetDataField(QStringLiteral("Rank"));
    save_ = new QPushButton(QStringLiteral("&Save"), &dialog_);
    save_->setGeometry(10, 70, 80, 26);
    QObject::connect(save_, &QPushButton::clicked, [this] {
      ++saves_;
      GuardedCall([this] {
        ds_.UpdateRecord();
        if (ds_.State() != dsBrowse) ds_.Post();
      });
    });
    for (TCustomDBEditX* e : {name_, rank_}) e->MRUList().SetActive(true);
    dialog_.resize(200, 110);
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }
  ~RecentValuesOfAField() override { SetErrorReporter(previous_); }
  QString Stored(const char* column) {
    return db_.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = 1").arg(QLatin1String(column)));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(dialog_.windowHandle(), key, mods);
    QApplication::processEvents();
  }
  bool Open(TCustomDBEditX* e) { return e->MRUList().DroppedDown && e->MRUListbox()->isVisible(); }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
  QDialog dialog_;
  TCustomDBEditX* name_;
  TCustomDBEditX* rank_;
  QPushButton* save_;
  int saves_ = 0;
  QStringList errors_;
  ErrorReporter previous_;
};

// An entry chosen from the list is the edit's new value: saved by a click on the button or by
// its mnemonic with the focus still in the edit, it is stored and becomes the newest entry.
TEST_F(RecentValuesOfAField, AChosenEntryIsStoredAndBecomesTheNewest) {
  const struct {
    const char* what;
    std::function<void()> choose;
    std::function<void()> save;
    QString chosen, other;
  } ways[] = {
      {"keys, then a click",
       [this] {
         Key(Qt::Key_Down);
         Key(Qt::Key_Down);
         Key(Qt::Key_Return);
       },
       [this] { QTest::mouseClick(save_, Qt::LeftButton, {}, save_->rect().center()); }, QStringLiteral("gamma"),
       QStringLiteral("beta")},
      {"a click on the entry, then the mnemonic",
       [this] {
         TMRUListboxX* list = name_->MRUListbox();
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
       },
       [this] { Key(Qt::Key_S, Qt::AltModifier); }, QStringLiteral("beta"), QStringLiteral("gamma")},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    name_->MRUList().SetItems({QStringLiteral("beta"), QStringLiteral("gamma")});
    name_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    name_->SelectAll();
    Key(Qt::Key_Delete);
    Key(Qt::Key_Backspace);
    ASSERT_TRUE(Open(name_));
    way.choose();
    EXPECT_FALSE(Open(name_));
    ASSERT_EQ(name_->Text(), way.chosen);
    const int saves = saves_;
    way.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves_ > saves; }));
    EXPECT_EQ(Stored("Name"), way.chosen);
    EXPECT_EQ(name_->MRUList().Items(), (QStringList{way.other, way.chosen}));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Enter typed with the list open goes through the open list to the window's default button:
// with no entry chosen the list closes and the button clicks once, seeing the typed text; with
// one chosen Enter takes it and the button waits for the next Enter, which it sees the entry in.
TEST_F(RecentValuesOfAField, EnterReachesTheDefaultButtonOnceWithTheTextShown) {
  save_->setDefault(true);
  QStringList seen;
  QObject::connect(save_, &QPushButton::clicked, [this, &seen] { seen << name_->Text(); });
  name_->MRUList().SetItems({QStringLiteral("alpine"), QStringLiteral("alps")});
  name_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  name_->SelectAll();
  for (const char* typed : {"a", "l", "p"}) Key(Qt::Key(QChar::fromLatin1(typed[0]).toUpper().unicode()));
  ASSERT_EQ(name_->Text(), QStringLiteral("alp"));
  ASSERT_TRUE(Open(name_));
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open(name_));
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(seen, QStringList{QStringLiteral("alp")});
  EXPECT_EQ(Stored("Name"), QStringLiteral("alp"));

  Key(Qt::Key_Backspace);
  ASSERT_TRUE(Open(name_));
  // "alp" itself is remembered now: the second entry is "alpine".
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open(name_));
  EXPECT_EQ(saves_, 1) << "Enter that took the entry also clicked the button";
  ASSERT_EQ(name_->Text(), QStringLiteral("alpine"));
  Key(Qt::Key_Return);
  EXPECT_EQ(saves_, 2);
  EXPECT_EQ(seen.value(1), QStringLiteral("alpine"));
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpine"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Enter with no entry chosen, on a record that refuses its edit: the list closes, the default
// button clicks once, and no edit is asked for (nothing was taken, so nothing is refused).
TEST_F(RecentValuesOfAField, EnterWithNoEntryOnARefusingRecordOnlyReachesTheButton) {
  save_->setDefault(true);
  name_->MRUList().SetItems({QStringLiteral("alphabet"), QStringLiteral("alphanumeric")});
  name_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) -> void { throw std::runtime_error("refused"); });
  name_->MRUList().DropDown();
  ASSERT_TRUE(Open(name_));
  ASSERT_EQ(name_->MRUListbox()->ItemIndex(), -1);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open(name_));
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  // (The button's own save of a record in no edit may complain; the edit must not.)
  EXPECT_FALSE(errors_.contains(QStringLiteral("refused"))) << errors_.join(u'\n').toStdString();
}

// The program moving the record under an open list (the typed text posted on the way): the list
// follows the next record's text or closes, never shows a list it does not follow, and the typed
// text is stored in the record it was typed into.
TEST_F(RecentValuesOfAField, ARecordMovedUnderTheOpenListRefiltersIt) {
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('apex', 5)"));
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('zulu', 6)"));
  ds_.Close();
  ds_.Open();
  name_->MRUList().SetItems({QStringLiteral("apex one"), QStringLiteral("axe"), QStringLiteral("apexes")});
  const struct {
    const char* what;
    std::function<void()> move;
    bool open;
    QStringList shown;
    QString text;
  } moves[] = {
      {"to a record with matches", [this] { ds_.First(); ds_.Next(); }, true,
       {QStringLiteral("apex one"), QStringLiteral("apexes")}, QStringLiteral("apex")},
      {"to a record without", [this] { ds_.Last(); }, false, {}, QStringLiteral("zulu")},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    ds_.First();
    name_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
    name_->SelectAll();
    Key(Qt::Key_A);
    ASSERT_TRUE(Open(name_));
    m.move();
    QApplication::processEvents();
    EXPECT_EQ(name_->Text(), m.text);
    EXPECT_EQ(Open(name_), m.open);
    EXPECT_EQ(name_->MRUList().DroppedDown, name_->MRUListbox()->isVisible());
    if (m.open) {
      QStringList shown;
      for (int i = 0; i < name_->MRUListbox()->Count(); ++i) shown << name_->MRUListbox()->ItemText(i);
      EXPECT_EQ(shown, m.shown);
      // Esc here would be the dialog's: the text moved in is no change of the user's.
      name_->MRUList().CloseUp(false);
    }
    EXPECT_EQ(Stored("Name"), QStringLiteral("a"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A value the field refuses is not remembered; the entries stay as they were until a value is
// taken.
TEST_F(RecentValuesOfAField, ARefusedValueIsNotRemembered) {
  rank_->MRUList().SetItems({QStringLiteral("12x"), QStringLiteral("7")});
  rank_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rank_->Body()->hasFocus(); }));
  rank_->SelectAll();
  Key(Qt::Key_1);
  ASSERT_TRUE(Open(rank_));
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  ASSERT_EQ(rank_->Text(), QStringLiteral("12x"));
  QTest::mouseClick(save_, Qt::LeftButton, {}, save_->rect().center());
  QApplication::processEvents();
  EXPECT_FALSE(errors_.isEmpty());
  EXPECT_EQ(Stored("Rank"), QStringLiteral("3"));
  EXPECT_EQ(rank_->MRUList().Items(), (QStringList{QStringLiteral("12x"), QStringLiteral("7")}));
  // Corrected, it is written and remembered.
  rank_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rank_->Body()->hasFocus(); }));
  rank_->SelectAll();
  Key(Qt::Key_4);
  QTest::mouseClick(save_, Qt::LeftButton, {}, save_->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(Stored("Rank"), QStringLiteral("4"));
  EXPECT_EQ(rank_->MRUList().Items().last(), QStringLiteral("4"));
}

// A record that refuses its edit takes no entry: the text stays, the list closes, the record and
// the stored value are as they were.
TEST_F(RecentValuesOfAField, ARecordThatRefusesItsEditTakesNoEntry) {
  name_->MRUList().SetItems({QStringLiteral("alphabet"), QStringLiteral("alphanumeric")});
  name_->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return name_->Body()->hasFocus(); }));
  name_->SetCursorPosition(0);
  Subscription refuse = ds_.BeforeEdit.Subscribe([](DataSet&) -> void { throw std::runtime_error("refused"); });
  name_->MRUList().DropDown();
  ASSERT_TRUE(Open(name_));
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Open(name_));
  EXPECT_EQ(name_->Text(), QStringLiteral("alpha"));
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(Stored("Name"), QStringLiteral("alpha"));
  EXPECT_EQ(errors_, QStringList{QStringLiteral("refused")});
}

}  // namespace
