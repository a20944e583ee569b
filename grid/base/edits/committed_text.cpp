// Committed input-method text through an edit body's key path.
#include "grid/base/edits/committed_text.h"

#include "grid/base/tools/typed_text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <utility>

namespace velmora::grid {

namespace {

// Text the input method puts in place of text around the caret is typing over a selection:
// the replaced range is selected and the commit typed over it, or deleted when nothing is
// committed, so the typing rules judge it. False when the body holds no text.
bool ReplaceAsTyping(QWidget* body, const QInputMethodEvent& event) {
  auto range = [&event](qsizetype caret, qsizetype size) {
    const qsizetype start = std::clamp<qsizetype>(caret + event.replacementStart(), 0, size);
    return std::pair{start, std::clamp<qsizetype>(start + event.replacementLength(), start, size)};
  };
  qsizetype start = 0;
  qsizetype end = 0;
  if (auto* line = qobject_cast<QLineEdit*>(body)) {
    std::tie(start, end) = range(line->cursorPosition(), line->text().size());
    line->setSelection(int(start), int(end - start));
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(body)) {
    QTextCursor cursor = text->textCursor();
    const qsizetype size = cursor.document()->characterCount() - 1;
    std::tie(start, end) = range(cursor.position(), size);
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
  } else {
    return false;
  }
  if (!event.commitString().isEmpty()) {
    if (!SendTypedKeys(body, event.commitString())) return true;
  } else if (end > start) {
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(body, &del);
  }
  return true;
}

}  // namespace

bool DeliverCommitAsKeys(QWidget* body, QInputMethodEvent* event, const std::function<bool()>& mayCompose) {
  if (!body) return false;
  if (IsPlainCommit(*event)) {
    SendTypedKeys(body, event->commitString());
    event->accept();
    return true;
  }
  if (!mayCompose()) {
    event->accept();
    return true;
  }
  if (event->replacementLength() != 0) {
    if (!ReplaceAsTyping(body, *event)) {
      // No text to select in: the replacement is refused rather than let past the rules.
      event->accept();
      return true;
    }
  } else if (!event->commitString().isEmpty()) {
    if (!SendTypedKeys(body, event->commitString())) {
      event->accept();
      return true;
    }
  } else {
    return false;  // a composition alone is the input method's business
  }
  QInputMethodEvent composing(event->preeditString(), event->attributes());
  QCoreApplication::sendEvent(body, &composing);
  event->accept();
  return true;
}

bool BodyDeletesByPlatformBinding(int key, Qt::KeyboardModifiers modifiers) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers);
  for (const auto binding : {QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
                             QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord}) {
    if (event.matches(binding)) return true;
  }
  return false;
}

bool IsDeleteKey(int key, Qt::KeyboardModifiers modifiers) {
  return key == Qt::Key_Delete || QKeyEvent(QEvent::KeyPress, key, modifiers).matches(QKeySequence::Delete);
}

QClipboard::Mode ClipboardOfPasteKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool selectionKey = key == Qt::Key_Insert && (modifiers & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
  return selectionKey && QGuiApplication::platformName() == QLatin1String("xcb") ? QClipboard::Selection
                                                                                : QClipboard::Clipboard;
}

bool IsUndoOrRedoBinding(int key, Qt::KeyboardModifiers modifiers) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers);
  return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

}  // namespace velmora::grid
