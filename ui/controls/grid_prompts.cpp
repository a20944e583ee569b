// The grids' questions through the prompt service.
#include "ui/controls/grid_prompts.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace velmora::ui {

namespace {

bool AskOkCancel(QWidget* owner, const QString& text) {
  return Prompts().Message(owner, ProductTitle(), PromptIcon::Question, text,
                           PromptButtons::OkCancel) == PromptAnswer::Ok;
}

// An error raised in a grid or edit's event handler, told as the default error box tells it:
// under the program's title, with a full stop after a message that has none. The box comes
// once the handler's event has ended, never inside a paint; the same error raised again before
// its box has closed (a repaint behind the box) is not told twice.
void ShowGridError(const QString& message) {
  static QStringList told;
  QString text = message;
  if (!text.isEmpty() && text.back() > u'.') text += u'.';
  if (told.contains(text)) return;
  told << text;
  QTimer::singleShot(0, qApp, [text, owner = QPointer<QWidget>(QApplication::activeWindow())] {
    const auto done = qScopeGuard([&] { told.removeOne(text); });
    ErrorBox(owner, ProductTitle(), text);
  });
}

}  // namespace

void InstallGridPrompts() {
  grid::SetErrorReporter(ShowGridError);
  grid::SetGridConfirm(AskOkCancel);
  grid::TDBGridXRes& res = grid::TDBGridXRes::Instance();
  res.Confirm = AskOkCancel;
  res.DeleteSelection = [](grid::TCustomDBGridX& grid, bool deleteAll) {
    grid::GridClipboardDelete(grid, deleteAll);
  };
}

}  // namespace velmora::ui
