// The questions the grid's clipboard and delete operations ask: a confirmation with OK and
// Cancel, and the import error box with Yes, No and All. The window layer installs a handler
// that puts them through its prompt service; without one they show as message boxes.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velmora::grid {

enum class GridQuestionKindX { Confirm, IgnoreError };
enum class GridAnswerX { Ok, Cancel, Yes, No, All };

using GridQuestionHandlerX = std::function<GridAnswerX(QWidget* owner, GridQuestionKindX kind, const QString& text)>;

// Answers the previous handler; an empty one restores the message boxes.
GridQuestionHandlerX SetGridQuestionHandler(GridQuestionHandlerX handler);
GridAnswerX AskGridQuestion(QWidget* owner, GridQuestionKindX kind, const QString& text);

}  // namespace velmora::grid
