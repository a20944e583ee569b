// The import error box: a value a field refused, with Yes (go on), No (stop the import) and
// All (go on without asking again). The window layer installs a handler that puts it through
// its prompt service; without one it shows as a message box. The grids' OK/Cancel
// confirmations go through GridConfirm.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velmora::grid {

enum class GridAnswerX { Yes, No, All };

using GridIgnoreErrorX = std::function<GridAnswerX(QWidget* owner, const QString& text)>;

// Answers the previous handler; an empty one restores the message box.
GridIgnoreErrorX SetGridIgnoreErrorQuestion(GridIgnoreErrorX handler);
GridAnswerX AskGridIgnoreError(QWidget* owner, const QString& text);

}  // namespace velmora::grid
