// Alt+letter typed while one of an edit's drop-downs is open (recent values, the combo's list,
// the calendar, the calculator), in a dialog over a main window that has a mnemonic of the same
// letter, the edit on a tab page: the key reaches the dialog as with the drop-down closed, the
// drop-down closes without taking what it shows; the keys that work the drop-down stay its own.
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::grid;

namespace {

// One kind of drop-down: how to make its edit, open it and move what it shows.
struct DropDownKind {
  const char* name;
  std::function<TCustomDBEditX*()> make;
  // Opens the drop-down with keys sent to `window`; the edit has the focus.
  std::function<void(TCustomDBEditX*, QWindow*)> open;
  std::function<bool(TCustomDBEditX*)> isOpen;
};

void Click(QWindow* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(window, key, mods);
  QApplication::processEvents();
}

const DropDownKind kKinds[] = {
    {"recent values",
     [] {
       auto* edit = new TCustomDBEditX;
       edit->MRUList().SetItems({QStringLiteral("apple"), QStringLiteral("apricot")});
       edit->MRUList().SetActive(true);
       return edit;
     },
     [](TCustomDBEditX*, QWindow* window) {
       Click(window, Qt::Key_A);
       Click(window, Qt::Key_P);
     },
     [](TCustomDBEditX* edit) { return edit->MRUList().DroppedDown && edit->MRUListbox()->isVisible(); }},
    {"combo list",
     [] {
       auto* combo = new TDBComboBoxX;
       combo->SetItems({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")});
       combo->SetItemIndex(0);
       return combo;
     },
     [](TCustomDBEditX*, QWindow* window) { Click(window, Qt::Key_Down, Qt::AltModifier); },
     [](TCustomDBEditX* edit) {
       auto* combo = static_cast<TDBComboBoxX*>(edit);
       return combo->ListDropped() && combo->PopupListbox()->isVisible();
     }},
    {"calendar",
     [] {
       auto* date = new TDBDateTimeEditX;
       date->SetText(QStringLiteral("2026-04-10"));
       return date;
     },
     [](TCustomDBEditX*, QWindow* window) { Click(window, Qt::Key_Down, Qt::AltModifier); },
     [](TCustomDBEditX* edit) {
       auto* date = static_cast<TDBDateTimeEditX*>(edit);
       return date->CalendarDropped() && date->Calendar()->isVisible();
     }},
    {"calculator",
     [] {
       auto* number = new TDBNumberEditX;
       number->EditButton().SetStyle(ebsDropDownX);
       number->EditButton().SetVisible(true);
       number->SetValue(Variant(8.0));
       return number;
     },
     [](TCustomDBEditX*, QWindow* window) { Click(window, Qt::Key_Down, Qt::AltModifier); },
     [](TCustomDBEditX* edit) {
       auto* number = static_cast<TDBNumberEditX*>(edit);
       return number->CalculatorDropped() && number->GetCalculator()->isVisible();
     }},
};

// A main window with an "&Other" label, and over it a dialog whose first tab page holds the edit
// (labelled "&Edit"), its own "&Other" field and a "&1" button; its second page "&Second".
struct DialogOverMainWindow {
  explicit DialogOverMainWindow(const DropDownKind& kind)
      : previous(SetErrorReporter([this](const QString& message) { errors << message; })) {
    auto* central = new QWidget;
    auto* mainLayout = new QVBoxLayout(central);
    auto* mainLabel = new QLabel(QStringLiteral("&Other"));
    mainLabel->setBuddy(mainOther);
    mainLayout->addWidget(mainLabel);
    mainLayout->addWidget(mainOther);
    main.setCentralWidget(central);
    main.resize(400, 300);

    dialog = new QDialog(&main);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    edit = kind.make();
    auto* editLabel = new QLabel(QStringLiteral("&Edit"));
    editLabel->setBuddy(edit);
    layout->addWidget(editLabel);
    layout->addWidget(edit);
    auto* nearLabel = new QLabel(QStringLiteral("&Other"));
    nearLabel->setBuddy(near);
    layout->addWidget(nearLabel);
    layout->addWidget(near);
    auto* one = new QPushButton(QStringLiteral("&1"));
    QObject::connect(one, &QPushButton::clicked, [this] { ++ones; });
    layout->addWidget(one);
    auto* second = new QWidget;
    (new QVBoxLayout(second))->addWidget(secondField);
    tabs->addTab(page, QStringLiteral("&First"));
    tabs->addTab(second, QStringLiteral("&Second"));
    (new QVBoxLayout(dialog))->addWidget(tabs);
    dialog->resize(300, 260);
  }
  ~DialogOverMainWindow() {
    dialog->hide();
    main.hide();
    SetErrorReporter(previous);
  }
  DialogOverMainWindow(const DialogOverMainWindow&) = delete;
  DialogOverMainWindow& operator=(const DialogOverMainWindow&) = delete;

  bool ShowWithTheEditFocused() {
    main.show();
    if (!QTest::qWaitForWindowExposed(&main)) return false;
    dialog->show();
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog)) return false;
    edit->Body()->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([this] { return edit->Body()->hasFocus(); });
  }
  QWindow* Keys() const { return dialog->windowHandle(); }

  QStringList errors;
  ErrorReporter previous;
  QMainWindow main;
  QLineEdit* mainOther = new QLineEdit;
  QDialog* dialog = nullptr;
  QTabWidget* tabs = new QTabWidget;
  TCustomDBEditX* edit = nullptr;
  QLineEdit* near = new QLineEdit;
  QLineEdit* secondField = new QLineEdit;
  int ones = 0;
};

// Each mnemonic of the dialog, typed with the drop-down open and something else shown in it than
// the edit's value, does what it does with the drop-down closed; the edit's text stays.
TEST(WindowMnemonicsOverDropDowns, TheDialogsMnemonicReachesTheDialogAndTheDropDownTakesNothing) {
  const struct {
    const char* what;
    Qt::Key key;
    std::function<bool(DialogOverMainWindow&)> reached;
  } mnemonics[] = {
      {"a label's, the dialog's own rather than the main window's", Qt::Key_O,
       [](DialogOverMainWindow& w) { return w.near->hasFocus() && !w.mainOther->hasFocus(); }},
      {"a digit button's", Qt::Key_1, [](DialogOverMainWindow& w) { return w.ones == 1; }},
      {"a tab page's", Qt::Key_S, [](DialogOverMainWindow& w) { return w.tabs->currentIndex() == 1; }},
      {"the edit's own label's", Qt::Key_E, [](DialogOverMainWindow& w) { return w.edit->Body()->hasFocus(); }},
  };
  for (const DropDownKind& kind : kKinds) {
    for (const auto& m : mnemonics) {
      SCOPED_TRACE(std::string(kind.name) + ": " + m.what);
      DialogOverMainWindow w(kind);
      ASSERT_TRUE(w.ShowWithTheEditFocused());
      kind.open(w.edit, w.Keys());
      ASSERT_TRUE(QTest::qWaitFor([&] { return kind.isOpen(w.edit); }));
      const QString text = w.edit->Text();
      // Something other than the value is shown in the drop-down.
      Click(w.Keys(), Qt::Key_Down);
      ASSERT_TRUE(kind.isOpen(w.edit));
      Click(w.Keys(), m.key, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return m.reached(w); }));
      EXPECT_FALSE(kind.isOpen(w.edit));
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      EXPECT_EQ(w.edit->Text(), text);
      EXPECT_TRUE(w.dialog->isVisible());
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    }
  }
}

// Alt alone is no window's mnemonic: the drop-down stays open and the edit keeps the focus.
// Over the combo's list Alt+Down is no mnemonic either: it closes the list and opens it again.
TEST(WindowMnemonicsOverDropDowns, AltAloneAndAltDownStayTheDropDownsKeys) {
  for (const DropDownKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    DialogOverMainWindow w(kind);
    ASSERT_TRUE(w.ShowWithTheEditFocused());
    kind.open(w.edit, w.Keys());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind.isOpen(w.edit); }));
    const QString text = w.edit->Text();
    Click(w.Keys(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(kind.isOpen(w.edit));
    EXPECT_TRUE(w.edit->Body()->hasFocus());
    EXPECT_EQ(w.edit->Text(), text);
    EXPECT_EQ(w.tabs->currentIndex(), 0);
    if (&kind == &kKinds[1]) {
      Click(w.Keys(), Qt::Key_Down, Qt::AltModifier);
      EXPECT_FALSE(kind.isOpen(w.edit));
      EXPECT_EQ(w.edit->Text(), text);
      Click(w.Keys(), Qt::Key_Down, Qt::AltModifier);
      EXPECT_TRUE(kind.isOpen(w.edit));
      Click(w.Keys(), Qt::Key_Escape);
      EXPECT_FALSE(kind.isOpen(w.edit));
    }
    EXPECT_TRUE(w.edit->Body()->hasFocus());
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
}

// A letter that comes with AltGr (Ctrl+Alt on some desktops, or a layout's own level switch) is
// typed, not taken for a mnemonic: the recent values and the combo's list stay open.
TEST(WindowMnemonicsOverDropDowns, ALetterTypedWithAltGrStaysText) {
  for (const DropDownKind& kind : {kKinds[0], kKinds[1]}) {
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier), Qt::KeyboardModifiers(Qt::GroupSwitchModifier)}) {
      SCOPED_TRACE(std::string(kind.name) + (mods & Qt::AltModifier ? ": Ctrl+Alt" : ": level switch"));
      DialogOverMainWindow w(kind);
      ASSERT_TRUE(w.ShowWithTheEditFocused());
      kind.open(w.edit, w.Keys());
      ASSERT_TRUE(QTest::qWaitFor([&] { return kind.isOpen(w.edit); }));
      // "@" as AltGr+Q gives it on several layouts; the dialog has no mnemonic for it.
      QTest::keyClick(w.Keys(), Qt::Key_At, mods);
      QApplication::processEvents();
      EXPECT_FALSE(w.near->hasFocus());
      EXPECT_TRUE(w.edit->Body()->hasFocus());
      EXPECT_EQ(w.tabs->currentIndex(), 0);
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    }
  }
}

// Alt+Enter names no control and is no Enter of the combo's list: the open list stays open with
// what it shows, and the Enter after it takes that.
TEST(WindowMnemonicsOverDropDowns, AltEnterLeavesTheCombosOpenListAsItIs) {
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "keypad Enter");
    const DropDownKind& kind = kKinds[1];
    DialogOverMainWindow w(kind);
    ASSERT_TRUE(w.ShowWithTheEditFocused());
    kind.open(w.edit, w.Keys());
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind.isOpen(w.edit); }));
    Click(w.Keys(), Qt::Key_Down);
    const QString text = w.edit->Text();
    Click(w.Keys(), enter, Qt::AltModifier);
    EXPECT_TRUE(kind.isOpen(w.edit));
    EXPECT_EQ(w.edit->Text(), text);
    EXPECT_TRUE(w.edit->Body()->hasFocus());
    Click(w.Keys(), Qt::Key_Return);
    EXPECT_FALSE(kind.isOpen(w.edit));
    EXPECT_EQ(w.edit->Text(), QStringLiteral("green"));
    EXPECT_TRUE(w.dialog->isVisible());
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
  }
}

}  // namespace

namespace {

// Alt+Enter names no control and is no Enter typed into the open calendar or calculator: the
// drop-down stays open with what it shows, the edit's text as it was, and the dialog stays.
TEST(WindowMnemonicsOverDropDowns, AltEnterLeavesAnOpenCalendarOrCalculatorAsItIs) {
  for (const DropDownKind& kind : {kKinds[2], kKinds[3]}) {
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::string(kind.name) + (enter == Qt::Key_Return ? " Return" : " keypad Enter"));
      DialogOverMainWindow w(kind);
      ASSERT_TRUE(w.ShowWithTheEditFocused());
      kind.open(w.edit, w.Keys());
      ASSERT_TRUE(QTest::qWaitFor([&] { return kind.isOpen(w.edit); }));
      Click(w.Keys(), Qt::Key_Down);
      const QString text = w.edit->Text();
      Click(w.Keys(), enter, Qt::AltModifier);
      EXPECT_TRUE(kind.isOpen(w.edit));
      EXPECT_EQ(w.edit->Text(), text);
      EXPECT_TRUE(w.dialog->isVisible());
      EXPECT_EQ(w.ones, 0);
      EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(u'\n').toStdString();
    }
  }
}

}  // namespace
