// Committed input-method text through an edit body's key path.
#include "grid/base/edits/committed_text.h"

#include "grid/base/tools/typed_text.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QWidget>

namespace velmora::grid {

namespace {

void SendAsKeys(QWidget* body, const QString& text) {
  for (const auto& key : TypedKeyEvents(text)) QCoreApplication::sendEvent(body, key.get());
}

}  // namespace

bool DeliverCommitAsKeys(QWidget* body, QInputMethodEvent* event, const std::function<bool()>& mayCompose) {
  if (!body) return false;
  if (IsPlainCommit(*event)) {
    SendAsKeys(body, event->commitString());
    event->accept();
    return true;
  }
  if (!mayCompose()) {
    event->accept();
    return true;
  }
  // Replacing text around the caret is the input method's own editing: the body does it.
  if (event->commitString().isEmpty() || event->replacementLength() != 0) return false;
  SendAsKeys(body, event->commitString());
  QInputMethodEvent composing(event->preeditString(), event->attributes());
  QCoreApplication::sendEvent(body, &composing);
  event->accept();
  return true;
}

}  // namespace velmora::grid
