#include "ui/controls/push_button_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>

namespace velmora::ui {
namespace {

bool IsPlainEnter(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Owned by its button, so it goes with it.
class EnterClicks final : public QObject {
 public:
  explicit EnterClicks(QPushButton& button) : QObject(&button), button_(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!IsPlainEnter(key)) return false;
    // A held key clicks once: a repeated save would ask its question again and again.
    if (!key.isAutoRepeat() && button_.isEnabled()) button_.click();
    return true;
  }

 private:
  QPushButton& button_;
};

// The visible default push button Enter presses in this dialog, as QDialog looks for it.
QPushButton* DefaultButton(QDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisible() && button->window() == &dialog) return button;
  return nullptr;
}

// The button takes the focus; the click follows once the focus change has settled, so an edit
// whose check refused the value and took the focus back (it does so right after the change)
// keeps the button from clicking.
void FocusThenClick(QAbstractButton& button, bool animated) {
  button.setFocus(Qt::ShortcutFocusReason);
  button.window()->setAttribute(Qt::WA_KeyboardFocusChange);
  QTimer::singleShot(0, &button, [target = QPointer<QAbstractButton>(&button), animated] {
    if (!target || !target->hasFocus() || !target->isEnabled() || !target->isVisible()) return;
    if (animated)
      target->animateClick();
    else
      target->click();
  });
}

// Whether a click by the keyboard should first move the focus to the button: not when it has the
// focus already, nor when it cannot take it (a tool button that takes no focus clicks as before).
bool MovesFocusFirst(const QAbstractButton& button) {
  return button.isEnabled() && !button.hasFocus() && button.focusPolicy() != Qt::NoFocus &&
         button.isActiveWindow();
}

class FocusFirstButtons final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut) return Shortcut(watched, static_cast<QShortcutEvent&>(*event));
    if (event->type() == QEvent::KeyPress) return Enter(watched, static_cast<QKeyEvent&>(*event));
    return false;
  }

 private:
  // A mnemonic or shortcut that clicks a button: an ambiguous one only moves the focus, which Qt
  // does itself.
  static bool Shortcut(QObject* watched, const QShortcutEvent& event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || event.isAmbiguous() || !MovesFocusFirst(*button)) return false;
    // A box's toggle is its value: a pressed look held back before it would let a Save or Enter
    // pressed meanwhile store the box untoggled. Push buttons keep the pressed look.
    FocusThenClick(*button, qobject_cast<QPushButton*>(button) != nullptr);
    return true;
  }

  // Enter that reaches a dialog with a default button, from a box that did not take the key.
  static bool Enter(QObject* watched, const QKeyEvent& key) {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !IsPlainEnter(key)) return false;
    QPushButton* button = DefaultButton(*dialog);
    if (!button || !MovesFocusFirst(*button)) return false;
    if (!key.isAutoRepeat()) FocusThenClick(*button, false);
    return true;
  }
};

}  // namespace

void PressOnEnter(QPushButton& button) {
  // Not an automatic default: a dialog would press such a button on Enter in any of its text boxes.
  button.setAutoDefault(false);
  button.installEventFilter(new EnterClicks(button));
}

void InstallFocusFirstButtons(QCoreApplication* app) {
  static const char kInstalled[] = "velmoraFocusFirstButtons";
  if (!app || app->property(kInstalled).toBool()) return;
  app->setProperty(kInstalled, true);
  app->installEventFilter(new FocusFirstButtons(app));
}

}  // namespace velmora::ui
