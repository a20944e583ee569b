// The grids' questions through the prompt service.
#include "ui/controls/grid_prompts.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"

#include <QApplication>

namespace velmora::ui {

namespace {

bool AskOkCancel(QWidget* owner, const QString& text) {
  return Prompts().Message(owner, ProductTitle(), PromptIcon::Question, text,
                           PromptButtons::OkCancel) == PromptAnswer::Ok;
}

}  // namespace

void InstallGridPrompts() {
  grid::SetGridConfirm(AskOkCancel);
  // What a grid's handler could not do (a refused post, a value the field rejects) is said in a
  // box, as the program says its other failures.
  grid::SetErrorReporter([](const QString& message) {
    ErrorBox(QApplication::activeWindow(), ProductTitle(), message);
  });
  grid::TDBGridXRes& res = grid::TDBGridXRes::Instance();
  res.Confirm = AskOkCancel;
  res.DeleteSelection = [](grid::TCustomDBGridX& grid, bool deleteAll) {
    grid::GridClipboardDelete(grid, deleteAll);
  };
}

}  // namespace velmora::ui
