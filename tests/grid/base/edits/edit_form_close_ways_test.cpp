// An edit's drop-down form closed every way a user closes it, with a close handler that frees the
// edit or frees the form.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"

#include "tests/support/active_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace velmora;
using namespace velmora::grid;

namespace {

// A form with a value to click and Enter to take the value, as the application's forms have.
class PickingForm : public TCustomDropDownFormX {
 public:
  explicit PickingForm(QWidget* owner) : TCustomDropDownFormX(owner) {
    resize(180, 100);
    pick_ = new QPushButton(QStringLiteral("Pick"), this);
    pick_->setGeometry(10, 30, 80, 24);
    pick_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(pick_, &QPushButton::clicked, pick_, [this] { SetModalResult(mrOkX); });
  }
  QPushButton* Pick() const { return pick_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) SetModalResult(mrOkX);
    else TCustomDropDownFormX::keyPressEvent(event);
  }

 private:
  QPushButton* pick_;
};

void RegisterPickingForm() {
  RegisterDropDownFormClassX(QStringLiteral("PickingFormOfTheOpening"),
                             DropDownFormClassX{[](QWidget* owner) -> QWidget* { return new PickingForm(owner); },
                                                nullptr});
}

// A press at a screen point while the form is open: the popup's window takes it first, as the
// platform delivers it.
void PressThroughForm(QWidget* form, const QPoint& global) {
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, form->mapFromGlobal(global));
}

struct Scene {
  Scene() : previous(SetErrorReporter([this](const QString& message) { errors << message; })) {
    window.setGeometry(40, 40, 320, 200);
    edit = new TCustomDBEditX(&window);
    edit->setGeometry(10, 10, 240, 26);
    other.setGeometry(400, 300, 120, 60);
  }
  ~Scene() { SetErrorReporter(previous); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The button's form, or a form of the registered class made for the opening.
  void GiveForm(bool madeForOpening) {
    TEditButtonX& button = edit->EditButton();
    button.SetVisible(true);
    button.DropDownFormParams().PassParams = pspFieldValueX;
    if (madeForOpening) {
      button.DropDownFormParams().SetDropDownFormClassName(QStringLiteral("PickingFormOfTheOpening"));
    } else {
      named = new PickingForm(&window);
      button.DropDownFormParams().SetDropDownForm(named);
    }
  }
  // Opens the form by a click on the main button; the form shown.
  PickingForm* Open() {
    TEditButtonControlX* control = edit->ButtonControl(0);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    PickingForm* form = named ? named.data() : edit->findChild<PickingForm*>();
    if (!form || !QTest::qWaitFor([form] { return form->isVisible(); })) return nullptr;
    return form;
  }

  QStringList errors;
  ErrorReporter previous;
  QWidget window;
  QWidget other;
  QPointer<TCustomDBEditX> edit;
  QPointer<PickingForm> named;
};

struct CloseWay {
  const char* name;
  std::function<void(Scene&, PickingForm*)> close;
  bool accepted;
};

const std::vector<CloseWay>& CloseWays() {
  static const std::vector<CloseWay> ways{
      {"a value clicked", [](Scene&, PickingForm* form) {
         QTest::mouseClick(form->Pick(), Qt::LeftButton, Qt::NoModifier, form->Pick()->rect().center());
       }, true},
      {"Enter", [](Scene&, PickingForm* form) { QTest::keyClick(form, Qt::Key_Return); }, true},
      {"Esc", [](Scene&, PickingForm* form) { QTest::keyClick(form, Qt::Key_Escape); }, false},
      {"a click outside", [](Scene& s, PickingForm* form) {
         PressThroughForm(form, s.window.mapToGlobal(QPoint(150, 150)));
       }, false},
      {"the button pressed again", [](Scene& s, PickingForm* form) {
         TEditButtonControlX* control = s.edit->ButtonControl(0);
         PressThroughForm(form, control->mapToGlobal(control->rect().center()));
       }, false},
      {"another window activated", [](Scene& s, PickingForm*) {
         s.other.show();
         s.other.raise();
         s.other.activateWindow();
       }, false},
      {"the form's own close button", [](Scene&, PickingForm* form) {
         TSpeedButtonX* close = form->CloseButton()->Button();
         QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
       }, false},
      {"the edit hidden, then Esc", [](Scene& s, PickingForm* form) {
         s.edit->hide();
         if (form && form->isVisible()) QTest::keyClick(form, Qt::Key_Escape);
       }, false},
      // A form the edit made goes disabled with it: the edit must not leave it up, deaf to
      // the keys and the mouse.
      {"the edit disabled (then Esc and a click outside)", [](Scene& s, PickingForm* form) {
         const QPointer<PickingForm> shown(form);
         s.edit->setEnabled(false);
         if (shown && shown->isVisible()) QTest::keyClick(shown, Qt::Key_Escape);
         if (shown && shown->isVisible()) PressThroughForm(shown, s.window.mapToGlobal(QPoint(150, 150)));
       }, false},
  };
  return ways;
}

// The application, told that the form closed, frees the edit (its window closes on the value
// picked): however the form was closed, the close ends without touching the freed edit or form,
// and the handler hears it once.
TEST(EditFormCloseWays, AHandlerFreeingTheEditEndsEveryKindOfClose) {
  RegisterPickingForm();
  for (const bool madeForOpening : {false, true}) {
    for (const CloseWay& way : CloseWays()) {
      SCOPED_TRACE(std::string(madeForOpening ? "a form made for the opening, " : "the button's form, ") + way.name);
      Scene s;
      s.GiveForm(madeForOpening);
      int closes = 0;
      bool acceptedSeen = false;
      s.edit->OnCloseDropDownForm = [&](TCustomDBEditX* closing, TEditButtonX*, bool accept, QWidget*, TDynVarsX*) {
        ++closes;
        acceptedSeen = accept;
        delete closing;
      };
      ASSERT_TRUE(ShowActive(s.edit->Body()));
      const QPointer<PickingForm> form = s.Open();
      ASSERT_TRUE(form);
      way.close(s, form);
      ASSERT_TRUE(QTest::qWaitFor([&] { return s.edit.isNull(); })) << "the form did not close";
      QApplication::processEvents();
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(acceptedSeen, way.accepted);
      EXPECT_TRUE(madeForOpening ? form.isNull() : !form->isVisible());
      EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
    }
  }
}

// A close handler that frees the edit and then fails: the failure is reported once and the
// report reaches neither the freed edit nor the form that went with it.
TEST(EditFormCloseWays, AHandlerThatFreesTheEditAndThenFailsIsReported) {
  RegisterPickingForm();
  for (const bool madeForOpening : {false, true}) {
    SCOPED_TRACE(madeForOpening ? "a form made for the opening" : "the button's form");
    Scene s;
    s.GiveForm(madeForOpening);
    s.edit->OnCloseDropDownForm = [](TCustomDBEditX* closing, TEditButtonX*, bool, QWidget*, TDynVarsX*) {
      delete closing;
      throw std::runtime_error("window gone");
    };
    ASSERT_TRUE(ShowActive(s.edit->Body()));
    const QPointer<PickingForm> form = s.Open();
    ASSERT_TRUE(form);
    QTest::keyClick(form, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(s.edit.isNull());
    EXPECT_EQ(s.errors.size(), 1) << s.errors.join(u'\n').toStdString();
    EXPECT_TRUE(madeForOpening ? form.isNull() : !form->isVisible());
  }
}

// The handler frees the button's form (the application makes a new one for the next time): the
// edit's button comes up and the edit goes on working.
TEST(EditFormCloseWays, AHandlerFreeingTheFormLeavesTheButtonFree) {
  Scene s;
  s.GiveForm(false);
  int closes = 0;
  s.edit->OnCloseDropDownForm = [&](TCustomDBEditX*, TEditButtonX*, bool, QWidget* form, TDynVarsX*) {
    ++closes;
    delete form;
  };
  ASSERT_TRUE(ShowActive(s.edit->Body()));
  const QPointer<PickingForm> form = s.Open();
  ASSERT_TRUE(form);
  QTest::keyClick(form, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
  QApplication::processEvents();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
  ASSERT_TRUE(s.edit);
  EXPECT_FALSE(s.edit->ButtonControl(0)->AlwaysDown());
  EXPECT_FALSE(s.edit->ButtonControl(0)->isDown());
}

}  // namespace
