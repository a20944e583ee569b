// The edit-button control held by the mouse as the platform delivers it (presses, moves and
// releases queued into the window, so the release goes wherever Qt sends it): what a held spin
// button does when it is hidden, disabled or double-clicked.
#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"

#include "tests/support/active_window.h"
#include "tests/support/event_wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace velmora;
using namespace velmora::grid;

namespace {

// A shown window with a 16 x 20 button; the mouse worked through the window.
class HeldButton : public ::testing::Test {
 protected:
  HeldButton() : previous_(SetErrorReporter([this](const QString& message) { errors_ << message; })) {
    window_.resize(80, 60);
    other_.setGeometry(300, 300, 80, 60);
    button_ = new TEditButtonControlX(&window_);
    button_->setGeometry(10, 10, 16, 20);
    button_->SetButtonStyle(ebsUpDownX);
    button_->OnDown = [this](QObject*, bool top, bool&, bool&) { downs_.push_back(top); };
    button_->OnClick = [this](TEditButtonControlX*) { ++clicks_; };
  }
  ~HeldButton() override {
    // Whatever a probe left, no button stays held for the next one.
    if (held_) Release();
    SetErrorReporter(previous_);
  }
  void SetUp() override { ASSERT_TRUE(ShowActive(&window_)); }
  // The window shown again and the active one, as the user's click on it makes it.
  void BringBack() {
    ASSERT_TRUE(ShowActive(&window_));
    // Offscreen, a window shown again may stay unnamed as the active one.
    if (!window_.isActiveWindow()) QApplication::setActiveWindow(&window_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.isActiveWindow(); }));
  }

  QPoint InWindow(QPoint atButton) const { return button_->mapTo(&window_, atButton); }
  void Press(QPoint at) {
    at_ = at;
    held_ = true;
    QTest::mousePress(window_.windowHandle(), Qt::LeftButton, {}, InWindow(at));
  }
  void Release() {
    held_ = false;
    QTest::mouseRelease(window_.windowHandle(), Qt::LeftButton, {}, InWindow(at_));
  }
  // Repeat ticks as the held button's timer would give them.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) button_->RepeatTick();
  }

  QStringList errors_;
  ErrorReporter previous_;
  QWidget window_;
  QWidget other_;
  TEditButtonControlX* button_ = nullptr;
  std::vector<bool> downs_;
  int clicks_ = 0;
  QPoint at_;
  bool held_ = false;
};

const QPoint kUpper(8, 3);

// A held spin button that goes out of sight (its own hiding or its owner's), is disabled or
// loses the mouse to another window no longer steps: the press ends there, no click comes of it, and shown or enabled again it looks
// up and answers a new press as before.
TEST_F(HeldButton, HidingOrDisablingEndsThePress) {
  struct Case {
    const char* name;
    std::function<void()> away, back;
  };
  const Case cases[] = {
      {"hidden", [&] { button_->hide(); }, [&] { button_->show(); }},
      {"owner hidden", [&] { window_.hide(); }, [&] { BringBack(); }},
      {"disabled", [&] { button_->setEnabled(false); }, [&] { button_->setEnabled(true); }},
      // Another window comes forward (a message box of a finished run): the press is lost to it.
      {"window left",
       [&] {
         other_.show();
         ASSERT_TRUE(ShowActive(&other_));
       },
       [&] {
         other_.hide();
         BringBack();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    downs_.clear();
    clicks_ = 0;
    ASSERT_TRUE(window_.isActiveWindow());
    Press(kUpper);
    ASSERT_EQ(downs_.size(), 1u);
    c.away();
    EXPECT_FALSE(button_->RepeatTimer().isActive());
    Ticks(3);
    EXPECT_EQ(downs_.size(), 1u) << "no steps while away";
    // Released while away, wherever Qt delivers it.
    Release();
    c.back();
    EXPECT_FALSE(button_->isDown());
    EXPECT_EQ(button_->PressedPart(), 0);
    Ticks(3);
    EXPECT_EQ(downs_.size(), 1u);
    EXPECT_EQ(clicks_, 0);
    // A new press steps, repeats and clicks as before.
    Press(kUpper);
    EXPECT_EQ(downs_.size(), 2u);
    EXPECT_TRUE(button_->RepeatTimer().isActive());
    Release();
    EXPECT_EQ(clicks_, 1);
    EXPECT_FALSE(button_->RepeatTimer().isActive());
  }
}

// A spin button whose own step hides it (its owner dropped the button) starts no repeat: nothing
// is left ticking behind it, and shown again it is up.
TEST_F(HeldButton, HiddenByItsOwnStepLeavesNoRepeatRunning) {
  button_->OnDown = [this](QObject*, bool top, bool&, bool&) {
    downs_.push_back(top);
    button_->hide();
  };
  Press(kUpper);
  EXPECT_EQ(downs_.size(), 1u);
  EXPECT_FALSE(button_->RepeatTimer().isActive());
  Release();
  button_->show();
  EXPECT_FALSE(button_->isDown());
  EXPECT_EQ(clicks_, 0);
}

// A double click is two presses: two steps, not three.
TEST_F(HeldButton, DoubleClickStepsTwice) {
  QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, InWindow(kUpper));
  EXPECT_EQ(downs_, (std::vector<bool>{true, true}));
  EXPECT_EQ(clicks_, 2);
  EXPECT_FALSE(button_->RepeatTimer().isActive());
}

}  // namespace

namespace {

// The options' number edits sit on tab pages: a spin held while Ctrl+Tab turns the page stops
// stepping the value it no longer shows, and shows no pressed half when the page comes back.
TEST(HeldSpinOfANumberEdit, StopsWhenItsPageIsTurned) {
  QWidget window;
  auto* tabs = new QTabWidget;
  (new QVBoxLayout(&window))->addWidget(tabs);
  auto* page = new QWidget;
  auto* edit = new TDBNumberEditX(page);
  edit->setGeometry(10, 10, 160, 24);
  edit->EditButton().SetStyle(ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(0);
  edit->SetMaxValue(100);
  edit->SetValue(Variant(5.0));
  tabs->addTab(page, QStringLiteral("one"));
  tabs->addTab(new QLineEdit, QStringLiteral("two"));
  window.resize(300, 150);
  ASSERT_TRUE(ShowActive(edit->Body()));
  TEditButtonControlX* spin = edit->ButtonControl(0);
  ASSERT_TRUE(spin && spin->isVisible());
  const QPoint upper = spin->mapTo(&window, QPoint(spin->width() / 2, 2));
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, upper);
  ASSERT_EQ(edit->Value(), Variant(6.0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(tabs->currentIndex(), 1);
  EXPECT_FALSE(spin->RepeatTimer().isActive());
  for (int tick = 0; tick < 5; ++tick) spin->RepeatTick();
  EXPECT_EQ(edit->Value(), Variant(6.0));
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, upper);
  tabs->setCurrentIndex(0);
  EXPECT_FALSE(spin->isDown());
  EXPECT_EQ(spin->PressedPart(), 0);
  EXPECT_EQ(edit->Value(), Variant(6.0));
}

}  // namespace

namespace {

// Held on its lower half and moved over the upper half, a spin button shows no pressed half at
// any paint: moving on over that half does not flash the pressed look back for a moment.
TEST_F(HeldButton, MovesOverTheOtherHalfNeverPaintItPressed) {
  const QPoint lower(8, 17);
  Press(lower);
  ASSERT_EQ(button_->PressedPart(), 2);
  std::vector<bool> paintedDown;
  struct PaintSpy : QObject {
    std::function<void()> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) seen();
      return false;
    }
  } spy;
  spy.seen = [&] { paintedDown.push_back(button_->isDown()); };
  button_->installEventFilter(&spy);
  for (const int y : {8, 6, 4, 2}) {
    QTest::mouseMove(window_.windowHandle(), InWindow(QPoint(8, y)));
    QApplication::processEvents();
  }
  button_->removeEventFilter(&spy);
  EXPECT_FALSE(button_->isDown());
  EXPECT_EQ(std::count(paintedDown.begin(), paintedDown.end(), true), 0);
  at_ = QPoint(8, 2);
  Release();
  EXPECT_EQ(clicks_, 0);
  EXPECT_EQ(downs_.size(), 1u);
}

}  // namespace

namespace {

// A window with one edit whose main button opens a popup, worked through the window as the
// platform delivers presses (the release of the opening press goes to the open popup).
struct PopupEditCase {
  const char* name;
  std::function<TCustomDBEditX*(QWidget*)> make;
  std::function<bool(TCustomDBEditX*)> open;
};

TEST(HeldDropDownButton, StaysPressedWhileItsPopupIsOpenAndTogglesIt) {
  const PopupEditCase cases[] = {
      {"pick list",
       [](QWidget* parent) {
         auto* combo = new TDBComboBoxX(parent);
         combo->SetItems({QStringLiteral("red"), QStringLiteral("green")});
         return combo;
       },
       [](TCustomDBEditX* e) { return static_cast<TDBComboBoxX*>(e)->ListDropped(); }},
      {"calculator",
       [](QWidget* parent) {
         auto* number = new TDBNumberEditX(parent);
         number->EditButton().SetStyle(ebsDropDownX);
         number->EditButton().SetVisible(true);
         return number;
       },
       [](TCustomDBEditX* e) { return static_cast<TDBNumberEditX*>(e)->CalculatorDropped(); }},
  };
  for (const PopupEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 200);
    TCustomDBEditX* edit = c.make(&window);
    edit->setGeometry(10, 10, 160, 24);
    ASSERT_TRUE(ShowActive(edit->Body()));
    TEditButtonControlX* button = edit->ButtonControl(0);
    ASSERT_TRUE(button && button->isVisible());
    const QPoint at = button->mapTo(&window, button->rect().center());
    // Pressed and released where the press was: through the popup once it is open.
    const auto click = [&] {
      QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
      QWidget* popup = QApplication::activePopupWidget();
      QWindow* target = popup ? popup->windowHandle() : window.windowHandle();
      const QPoint global = window.mapToGlobal(at);
      QTest::mouseRelease(target, Qt::LeftButton, {}, popup ? popup->mapFromGlobal(global) : at);
      QApplication::processEvents();
    };
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return c.open(edit); }));
      QApplication::processEvents();
      EXPECT_TRUE(button->AlwaysDown());
      EXPECT_EQ(button->GetImageState(), 3) << "pressed look while open";
      EXPECT_EQ(button->PressedPart(), 1);
      // The press over the button closes it, and the button is up.
      click();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !c.open(edit); }));
      QApplication::processEvents();
      EXPECT_FALSE(button->AlwaysDown());
      EXPECT_FALSE(button->isDown());
      EXPECT_EQ(button->PressedPart(), 0);
    }
  }
}

// A held spin whose edit opens its context menu (the Menu key while the mouse is down): the
// release goes to the menu, which the spin never sees; it lets go while the menu is open and
// steps no more, nor looks pressed, once the menu is gone.
TEST(HeldSpinOfANumberEdit, StopsWhenAMenuTakesTheRelease) {
  QWidget window;
  window.resize(300, 150);
  auto* edit = new TDBNumberEditX(&window);
  edit->setGeometry(10, 10, 160, 24);
  edit->EditButton().SetStyle(ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(0);
  edit->SetMaxValue(1000);
  edit->SetValue(Variant(5.0));
  ASSERT_TRUE(ShowActive(edit->Body()));
  TEditButtonControlX* spin = edit->ButtonControl(0);
  ASSERT_TRUE(spin && spin->isVisible());
  const QPoint upper = spin->mapTo(&window, QPoint(spin->width() / 2, 2));
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, upper);
  ASSERT_EQ(edit->Value(), Variant(6.0));
  {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(2, 2), focus->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(focus, &byKey);
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spin->RepeatTimer().isActive(); }));
  EXPECT_EQ(edit->Value(), Variant(6.0)) << "no steps behind the menu";
  const QPoint global = window.mapToGlobal(upper);
  QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, menu->mapFromGlobal(global));
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  const Variant after = edit->Value();
  for (int tick = 0; tick < 5; ++tick) spin->RepeatTick();
  EXPECT_EQ(edit->Value(), after);
  EXPECT_FALSE(spin->RepeatTimer().isActive());
  EXPECT_FALSE(spin->isDown());
}

}  // namespace

namespace {

// Hidden, disabled or left while held and back before the mouse is let go: moving over the
// button and releasing there gives no pressed look, no step and no click.
TEST_F(HeldButton, BackWhileStillHeldGivesNoPressOrClick) {
  struct Case {
    const char* name;
    std::function<void()> away, back;
  };
  const Case cases[] = {
      {"hidden", [&] { button_->hide(); }, [&] { button_->show(); }},
      {"disabled", [&] { button_->setEnabled(false); }, [&] { button_->setEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    downs_.clear();
    clicks_ = 0;
    Press(kUpper);
    ASSERT_EQ(downs_.size(), 1u);
    c.away();
    c.back();
    QTest::mouseMove(window_.windowHandle(), InWindow(QPoint(8, 4)));
    QApplication::processEvents();
    EXPECT_FALSE(button_->isDown());
    Ticks(3);
    Release();
    EXPECT_EQ(downs_.size(), 1u);
    EXPECT_EQ(clicks_, 0);
    EXPECT_FALSE(button_->RepeatTimer().isActive());
  }
}

// A held spin whose step starts failing (the value refused, the record locked): the failure is
// told once and the spin stops trying, rather than retrying and telling it ten times a second;
// the release ends the press as usual and the next press steps again.
TEST_F(HeldButton, AFailingRepeatStepIsToldOnceAndEndsTheRepeat) {
  int calls = 0;
  button_->OnDown = [&](QObject*, bool top, bool&, bool&) {
    downs_.push_back(top);
    if (++calls >= 2) throw std::runtime_error("refused");
  };
  Press(kUpper);
  ASSERT_EQ(downs_.size(), 1u);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !errors_.isEmpty(); }, 5000));
  // Long enough for several more repeats.
  ASSERT_TRUE(ServeTimersDue(std::chrono::milliseconds(500)));
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(downs_.size(), 2u);
  EXPECT_FALSE(button_->RepeatTimer().isActive());
  Release();
  QApplication::processEvents();
  EXPECT_FALSE(button_->isDown());
  calls = 0;
  downs_.clear();
  Press(kUpper);
  EXPECT_EQ(downs_.size(), 1u);
  Release();
}

// A right press and release during a held left is no press of its own: no step, and the left
// release still ends the press with its click.
TEST_F(HeldButton, RightPressDuringAHeldLeftIsNoStep) {
  Press(kUpper);
  QTest::mousePress(window_.windowHandle(), Qt::RightButton, {}, InWindow(kUpper));
  QTest::mouseRelease(window_.windowHandle(), Qt::RightButton, {}, InWindow(kUpper));
  QApplication::processEvents();
  EXPECT_EQ(downs_.size(), 1u);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Release();
  EXPECT_EQ(clicks_, 1);
  EXPECT_FALSE(button_->isDown());
  EXPECT_FALSE(button_->RepeatTimer().isActive());
}

}  // namespace

namespace {

// A held button that does not repeat (an edit's extra ellipsis button) whose edit opens its
// context menu before the release: the release goes to the menu, so the button lets go while the
// menu is open, looks up once it is gone, and the next click on it clicks once.
TEST(HeldButtonOfAnEdit, LetsGoWhenAMenuTakesTheRelease) {
  QWidget window;
  window.resize(300, 150);
  auto* edit = new TDBNumberEditX(&window);
  edit->setGeometry(10, 10, 160, 24);
  TEditButtonX* extra = edit->EditButtons().Add();
  extra->SetStyle(ebsEllipsisX);
  extra->SetVisible(true);
  int clicks = 0;
  extra->OnClick = [&](QObject*, bool& handled) {
    ++clicks;
    handled = true;
  };
  ASSERT_TRUE(ShowActive(edit->Body()));
  TEditButtonControlX* button = edit->ButtonControl(1);
  ASSERT_TRUE(button && button->isVisible());
  const QPoint on = button->mapTo(&window, button->rect().center());
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, on);
  ASSERT_TRUE(button->isDown());
  {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(2, 2), focus->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(focus, &byKey);
  }
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  QWidget* menu = QApplication::activePopupWidget();
  QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, menu->mapFromGlobal(window.mapToGlobal(on)));
  // The menu stays open while the user reads it; the button lets go meanwhile.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }))
      << "the button still looks pressed after the menu took its release";
  QTest::keyClick(menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isDown());
  EXPECT_NE(button->GetImageState(), 3);
  QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, on);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isDown());
}

}  // namespace
