// The grid's questions through the installed handler, or a message box without one.
#include "grid/data/export/grid_questions.h"

#include <QMessageBox>

namespace velmora::grid {

namespace {

GridQuestionHandlerX& Handler() {
  static GridQuestionHandlerX handler;
  return handler;
}

GridAnswerX AskWithMessageBox(QWidget* owner, GridQuestionKindX kind, const QString& text) {
  if (kind == GridQuestionKindX::Confirm) {
    return QMessageBox::question(owner, QString(), text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok
               ? GridAnswerX::Ok
               : GridAnswerX::Cancel;
  }
  switch (QMessageBox::critical(owner, QString(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll)) {
    case QMessageBox::Yes:
      return GridAnswerX::Yes;
    case QMessageBox::YesToAll:
      return GridAnswerX::All;
    default:
      return GridAnswerX::No;
  }
}

}  // namespace

GridQuestionHandlerX SetGridQuestionHandler(GridQuestionHandlerX handler) {
  GridQuestionHandlerX previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

GridAnswerX AskGridQuestion(QWidget* owner, GridQuestionKindX kind, const QString& text) {
  if (Handler()) return Handler()(owner, kind, text);
  return AskWithMessageBox(owner, kind, text);
}

}  // namespace velmora::grid
