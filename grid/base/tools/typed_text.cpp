// Committed input-method text as the key presses that would have typed it.
#include "grid/base/tools/typed_text.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QWidget>

namespace velmora::grid {

bool IsPlainCommit(const QInputMethodEvent& event) {
  return !event.commitString().isEmpty() && event.preeditString().isEmpty() && event.replacementLength() == 0;
}

bool StartsComposition(const QInputMethodEvent& event) {
  return !event.preeditString().isEmpty() && event.commitString().isEmpty() && event.replacementLength() == 0;
}

std::vector<std::unique_ptr<QKeyEvent>> TypedKeyEvents(const QString& text) {
  std::vector<std::unique_ptr<QKeyEvent>> keys;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype length = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) length = 2;
    const QString typed = text.mid(i, length);
    int key = 0;
    switch (typed.at(0).unicode()) {
      case u'\t': key = Qt::Key_Tab; break;
      case u'\r':
      case u'\n': key = Qt::Key_Return; break;
      case u'\b': key = Qt::Key_Backspace; break;
      default:
        // An ASCII character carries its key as a press of it would (letters as their capital);
        // anything else comes as text with no key.
        if (length == 1 && typed.at(0).unicode() < 0x80) key = typed.at(0).toUpper().unicode();
    }
    keys.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, typed));
    i += length - 1;
  }
  return keys;
}

bool SendTypedKeys(QWidget* target, const QString& text) {
  const QPointer<QWidget> alive(target);
  for (const auto& key : TypedKeyEvents(text)) {
    QCoreApplication::sendEvent(target, key.get());
    if (!alive) return false;
  }
  return true;
}

}  // namespace velmora::grid
