// An edit's open drop-down (calendar, calculator, list) goes with its edit: hidden with its page
// or window, or left for another control, the edit closes it without taking its choice, so no
// popup stays on the screen for an edit that is not there.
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
};

const DropDownKind kKinds[] = {
    {"calendar", [](QWidget* parent) -> TCustomDBEditX* { return new TDBDateTimeEditX(parent); },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBDateTimeEditX*>(e)->Calendar(); }},
    {"calculator",
     [](QWidget* parent) -> TCustomDBEditX* {
       auto* number = new TDBNumberEditX(parent);
       number->EditButton().SetStyle(ebsDropDownX);
       number->EditButton().SetVisible(true);
       return number;
     },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBNumberEditX*>(e)->GetCalculator(); }},
    {"list",
     [](QWidget* parent) -> TCustomDBEditX* {
       auto* combo = new TDBComboBoxX(parent);
       combo->SetItems({QStringLiteral("红色"), QStringLiteral("癨瞺鏱")});
       return combo;
     },
     [](TCustomDBEditX* e) -> QWidget* { return static_cast<TDBComboBoxX*>(e)->PopupListbox(); }},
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

TEST(DropDownLeftBehind, TheEditClosesItsDropDownWhenItGoesOrLosesTheFocus) {
  for (const DropDownKind& kind : kKinds) {
    for (const LeavingWay& way : kWays) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
      QStringList errors;
      const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
      QWidget window;
      window.resize(320, 300);
      TCustomDBEditX* edit = kind.make(&window);
      edit->setGeometry(10, 10, 180, 24);
      auto* other = new QLineEdit(&window);
      other->setGeometry(10, 260, 100, 24);
      window.show();
      QApplication::setActiveWindow(&window);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      edit->Body()->setFocus();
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
      SetErrorReporter(previous);
    }
  }
}

}  // namespace
