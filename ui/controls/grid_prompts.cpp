// The grids' questions through the prompt service.
#include "ui/controls/grid_prompts.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/export/grid_questions.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace velmora::ui {

namespace {

bool AskOkCancel(QWidget* owner, const QString& text) {
  return Prompts().Message(owner, ProductTitle(), PromptIcon::Question, text,
                           PromptButtons::OkCancel) == PromptAnswer::Ok;
}

// The errors whose box is up, and those whose box the user closed without working on since.
QStringList& ToldAndUp() {
  static QStringList told;
  return told;
}
QStringList& ToldAndClosed() {
  static QStringList told;
  return told;
}

// The import's error box has three answers, more than the service's message sets offer: it is
// a message box run as the service's modal form. Closed without an answer it stops the import.
// It lives on the heap: the owner's window may be closed, and the owner free it, while it is open.
grid::GridAnswerX AskIgnoreError(QWidget* owner, const QString& text) {
  const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, ProductTitle(), text,
                                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, owner);
  box->setObjectName(QStringLiteral("GridImportErrorBox"));
  box->setEscapeButton(QMessageBox::No);
  Prompts().RunModal(*box);
  if (!box) return grid::GridAnswerX::No;
  const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
  delete box.data();
  switch (clicked) {
    case QMessageBox::Yes: return grid::GridAnswerX::Yes;
    case QMessageBox::YesToAll: return grid::GridAnswerX::All;
    default: return grid::GridAnswerX::No;
  }
}

// Forgets the closed boxes' errors at the user's next key, click or wheel: an error raised
// again only by the repaints behind a closed box is not told again, or a paint that always
// raises would open its box without end.
class UserWorksOn final : public QObject {
 public:
  using QObject::QObject;

  static void Watch() {
    static QPointer<UserWorksOn> watch;
    if (!watch) watch = new UserWorksOn(qApp);
    qApp->installEventFilter(watch);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
        ToldAndClosed().clear();
        qApp->removeEventFilter(this);
        break;
      default: break;
    }
    return false;
  }
};

// The errors waiting for their box, each with the window that was active when it came.
struct WaitingError {
  QString text;
  QPointer<QWidget> owner;
};
QList<WaitingError>& Waiting() {
  static QList<WaitingError> waiting;
  return waiting;
}
bool& BoxUp() {
  static bool up = false;
  return up;
}

// One box at a time: an error that comes while another's box is up waits for it to close, so
// the boxes follow in the order the errors came and the later one never covers the earlier.
void TellNextError() {
  if (BoxUp() || Waiting().isEmpty()) return;
  const WaitingError next = Waiting().takeFirst();
  BoxUp() = true;
  const auto done = qScopeGuard([&] {
    BoxUp() = false;
    ToldAndUp().removeOne(next.text);
    ToldAndClosed() << next.text;
    UserWorksOn::Watch();
    if (!Waiting().isEmpty()) QTimer::singleShot(0, qApp, TellNextError);
  });
  ErrorBox(next.owner, ProductTitle(), next.text);
}

// An error raised in a grid or edit's event handler, told as the default error box tells it:
// under the program's title, with a full stop after a message that has none. The box comes
// once the handler's event has ended, never inside a paint; the same error raised again before
// its box has closed, or before the user works on after closing it, is not told twice.
void ShowGridError(const QString& message) {
  QString text = message;
  if (!text.isEmpty() && text.back() > u'.') text += u'.';
  if (ToldAndUp().contains(text) || ToldAndClosed().contains(text)) return;
  ToldAndUp() << text;
  Waiting().append({text, QPointer<QWidget>(QApplication::activeWindow())});
  QTimer::singleShot(0, qApp, TellNextError);
}

}  // namespace

void InstallGridPrompts() {
  grid::SetErrorReporter(ShowGridError);
  grid::SetGridConfirm(AskOkCancel);
  grid::SetGridIgnoreErrorQuestion(AskIgnoreError);
  grid::TDBGridXRes& res = grid::TDBGridXRes::Instance();
  res.Confirm = AskOkCancel;
  res.DeleteSelection = [](grid::TCustomDBGridX& grid, bool deleteAll) {
    grid::GridClipboardDelete(grid, deleteAll);
  };
}

}  // namespace velmora::ui
