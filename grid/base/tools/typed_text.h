// Text committed by an input method goes the way of typed characters: Chinese arrives as a
// commit, never as key presses, and every rule that filters typing (read-only, valid characters,
// masks, list limits, completion, starting the data link's edit) must see it.
#pragma once

#include <QKeyEvent>
#include <QString>

#include <memory>
#include <vector>

class QInputMethodEvent;
class QWidget;

namespace velmora::grid {

// A commit with no composition under way and nothing of the text around it replaced: what a
// widget hands to its own key path. A composition (preedit) stays the input method's business.
bool IsPlainCommit(const QInputMethodEvent& event);

// A composition shown, with nothing committed and nothing of the text around it replaced.
bool StartsComposition(const QInputMethodEvent& event);

// The key presses a user would have made to type `text`: one per character, a surrogate pair kept
// whole, Tab, Return and Backspace as their keys.
std::vector<std::unique_ptr<QKeyEvent>> TypedKeyEvents(const QString& text);

// Sends those key presses to `target`; false once a character's handler freed it (its window
// closed): the rest goes nowhere.
bool SendTypedKeys(QWidget* target, const QString& text);

}  // namespace velmora::grid
