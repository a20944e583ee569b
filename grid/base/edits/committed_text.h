// What an edit body does with an input method's event: committed text goes in as the key
// presses that would have typed it, so the edit's typing rules see every character of it. And
// which keys the body itself turns into a change of its text.
#pragma once

#include <QClipboard>
#include <QtCore/qnamespace.h>

#include <functional>

class QInputMethodEvent;
class QWidget;

namespace velmora::grid {

// True when the event was taken here. A plain commit is sent to the body as key presses, whose
// path decides on every character. A composition stays with the body, its committed part going in
// as keys first, when mayCompose answers that the edit can be typed into now (it may start the
// data link's edit, as a typed character would); otherwise it is dropped. Text replacing text
// around the caret is typed over that range, selected first.
bool DeliverCommitAsKeys(QWidget* body, QInputMethodEvent* event, const std::function<bool()>& mayCompose);

// A key the body deletes by the platform's own bindings (on X11 Ctrl+K and Ctrl+U): a change of
// the text as Delete is, which the offscreen platform never shows.
bool BodyDeletesByPlatformBinding(int key, Qt::KeyboardModifiers modifiers);

// Delete or another key the platform binds to it (on X11 Ctrl+D): the body deletes the selection
// or the character after the caret by it.
bool IsDeleteKey(int key, Qt::KeyboardModifiers modifiers);

// The clipboard a paste key takes its text from: on X11 Ctrl+Shift+Insert pastes the selection, as
// the platform's line edit does; every other paste key the clipboard.
QClipboard::Mode ClipboardOfPasteKey(int key, Qt::KeyboardModifiers modifiers);

// The platform's undo or redo keys: the body takes its text back or forth by them, a change as
// typing is.
bool IsUndoOrRedoBinding(int key, Qt::KeyboardModifiers modifiers);

}  // namespace velmora::grid
