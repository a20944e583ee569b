// The grids' questions through the prompt service.
#include "ui/controls/grid_prompts.h"

#include "grid/data/export/grid_clipboard.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "foundation/site.h"
#include "ui/controls/prompt_service.h"

namespace velmora::ui {

namespace {

bool AskOkCancel(QWidget* owner, const QString& text) {
  return Prompts().Message(owner, ProductTitle(), PromptIcon::Question, text,
                           PromptButtons::OkCancel) == PromptAnswer::Ok;
}

}  // namespace

void InstallGridPrompts() {
  grid::SetGridConfirm(AskOkCancel);
  grid::TDBGridXRes& res = grid::TDBGridXRes::Instance();
  res.Confirm = AskOkCancel;
  res.DeleteSelection = [](grid::TCustomDBGridX& grid, bool deleteAll) {
    grid::GridClipboardDelete(grid, deleteAll);
  };
}

}  // namespace velmora::ui
