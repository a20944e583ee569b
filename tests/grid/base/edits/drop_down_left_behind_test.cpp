// An edit's open drop-down (calendar, calculator, list) goes with its edit: hidden with its page
// or window, or left for another control, the edit closes it without taking its choice, so no
// popup stays on the screen for an edit that is not there; and a drop-down handler that raises
// leaves no button pressed over nothing.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/date_time_edit.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "tests/grid/base/edits/edit_window.h"

#include <functional>

using namespace velmora;
using namespace velmora::grid;

namespace {

struct DropDownKind {
  const char* name;
  std::function<TCustomDBEditX*(QWidget*)> make;
  std::function<QWidget*(TCustomDBEditX*)> popup;
  // Gives the edit an OnDropDown that runs `handler`.
  std::function<void(TCustomDBEditX*, std::function<void()> handler)> onDropDown;
};

const DropDownKind kKinds[] = {
    {"calendar", [](QWidget* parent) -> TCustomDBEditX* { return new TDBDateTimeEditX(parent); },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBDateTimeEditX*>(e)->Calendar(); },
     [](TCustomDBEditX* e, std::function<void()> handler) {
       static_cast<TDBDateTimeEditX*>(e)->OnDropDown = [handler](TCustomDBDateTimeEditX*) { handler(); };
     }},
    {"calculator",
     [](QWidget* parent) -> TCustomDBEditX* {
       auto* number = new TDBNumberEditX(parent);
       number->EditButton().SetStyle(ebsDropDownX);
       number->EditButton().SetVisible(true);
       return number;
     },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBNumberEditX*>(e)->GetCalculator(); },
     [](TCustomDBEditX* e, std::function<void()> handler) {
       static_cast<TDBNumberEditX*>(e)->OnDropDown = [handler](TCustomDBNumberEditX*) { handler(); };
     }},
    {"list",
     [](QWidget* parent) -> TCustomDBEditX* {
       auto* combo = new TDBComboBoxX(parent);
       combo->SetItems({QStringLiteral("红色"), QStringLiteral("癨瞺鏱")});
       return combo;
     },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBComboBoxX*>(e)->PopupListbox(); },
     [](TCustomDBEditX* e, std::function<void()> handler) {
       static_cast<TDBComboBoxX*>(e)->OnDropDown = [handler](TCustomDBComboBoxX*) { handler(); };
     }},
};

struct LeavingWay {
  const char* name;
  std::function<void(QWidget* window, TCustomDBEditX* edit, QWidget* other)> leave;
  std::function<void(QWidget* window, TCustomDBEditX* edit)> back;
};

const LeavingWay kWays[] = {
    {"the edit hidden", [](QWidget*, TCustomDBEditX* edit, QWidget*) { edit->hide(); },
     [](QWidget*, TCustomDBEditX* edit) { edit->show(); }},
    {"the window hidden", [](QWidget* window, TCustomDBEditX*, QWidget*) { window->hide(); },
     [](QWidget* window, TCustomDBEditX*) { window->show(); }},
    {"the focus given to another control", [](QWidget*, TCustomDBEditX*, QWidget* other) { other->setFocus(); },
     [](QWidget*, TCustomDBEditX* edit) { edit->Body()->setFocus(); }},
};

// A window holding the kind's edit and a line edit to move the focus to, the library's error
// reports collected.
struct KindWindow {
  explicit KindWindow(const DropDownKind& kind)
      : previous(SetErrorReporter([this](const QString& message) { errors << message; })) {
    window.resize(320, 300);
    edit = kind.make(&window);
    edit->setGeometry(10, 10, 180, 24);
    other = new QLineEdit(&window);
    other->setGeometry(10, 260, 100, 24);
  }
  ~KindWindow() { SetErrorReporter(previous); }
  // Shown, active, the focus in the edit.
  bool Shown() {
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) return false;
    edit->Body()->setFocus();
    return true;
  }

  QStringList errors;
  ErrorReporter previous;
  QWidget window;
  TCustomDBEditX* edit = nullptr;
  QLineEdit* other = nullptr;
};

TEST(DropDownLeftBehind, TheEditClosesItsDropDownWhenItGoesOrLosesTheFocus) {
  for (const DropDownKind& kind : kKinds) {
    for (const LeavingWay& way : kWays) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
      KindWindow w(kind);
      ASSERT_TRUE(w.Shown());
      QWidget& window = w.window;
      TCustomDBEditX* edit = w.edit;
      QLineEdit* other = w.other;
      const QStringList& errors = w.errors;
      const Variant before = edit->Value();
      TEditButtonControlX* button = edit->ButtonControl(0);
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      QWidget* popup = kind.popup(edit);
      ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
      ASSERT_TRUE(edit->DroppedDown());
      way.leave(&window, edit, other);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
      EXPECT_FALSE(edit->DroppedDown());
      EXPECT_FALSE(button->AlwaysDown());
      // Back again, nothing comes back open and nothing was chosen.
      way.back(&window, edit);
      QApplication::processEvents();
      EXPECT_FALSE(popup->isVisible());
      EXPECT_FALSE(edit->DroppedDown());
      EXPECT_EQ(edit->Value(), before);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
  }
}

// An OnDropDown handler that raises opens nothing: the error is told once, and the main button,
// pressed on the way, is up again, so the next click opens the drop-down and the one after closes
// it.
TEST(DropDownLeftBehind, ADropDownHandlerThatRaisesLeavesTheButtonUp) {
  for (const DropDownKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    KindWindow w(kind);
    ASSERT_TRUE(w.Shown());
    TCustomDBEditX* edit = w.edit;
    bool refuse = true;
    kind.onDropDown(edit, [&refuse] {
      if (refuse) throw GridLibraryError(QStringLiteral("no list now"));
    });
    TEditButtonControlX* button = edit->ButtonControl(0);
    const auto click = [button] { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); };
    click();
    QApplication::processEvents();
    QWidget* popup = kind.popup(edit);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_FALSE(button->AlwaysDown());
    EXPECT_EQ(w.errors, QStringList{QStringLiteral("no list now")});
    refuse = false;
    click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    EXPECT_TRUE(button->AlwaysDown());
    click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_FALSE(button->AlwaysDown());
  }
}

}  // namespace
