#include "ui/controls/push_button_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace velmora::ui {
namespace {

// Owned by its button, so it goes with it.
class EnterClicks final : public QObject {
 public:
  explicit EnterClicks(QPushButton& button) : QObject(&button), button_(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_ || event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // A held key clicks once: a repeated save would ask its question again and again.
    if (!key.isAutoRepeat() && button_.isEnabled()) button_.click();
    return true;
  }

 private:
  QPushButton& button_;
};

}  // namespace

void PressOnEnter(QPushButton& button) {
  // Not an automatic default: a dialog would press such a button on Enter in any of its text boxes.
  button.setAutoDefault(false);
  button.installEventFilter(new EnterClicks(button));
}

}  // namespace velmora::ui
