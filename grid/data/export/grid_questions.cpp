// The import error box through the installed handler, or a message box without one.
#include "grid/data/export/grid_questions.h"

#include <QMessageBox>

namespace velmora::grid {

namespace {

GridIgnoreErrorX& Handler() {
  static GridIgnoreErrorX handler;
  return handler;
}

}  // namespace

GridIgnoreErrorX SetGridIgnoreErrorQuestion(GridIgnoreErrorX handler) {
  GridIgnoreErrorX previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

GridAnswerX AskGridIgnoreError(QWidget* owner, const QString& text) {
  if (Handler()) return Handler()(owner, text);
  switch (QMessageBox::critical(owner, QString(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll)) {
    case QMessageBox::Yes:
      return GridAnswerX::Yes;
    case QMessageBox::YesToAll:
      return GridAnswerX::All;
    default:
      return GridAnswerX::No;
  }
}

}  // namespace velmora::grid
