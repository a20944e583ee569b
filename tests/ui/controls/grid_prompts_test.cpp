// The grids' OK/Cancel questions reach the prompt service once the program has installed it, so
// a delete question in any grid is answered by the script and never blocks.
#include "ui/controls/grid_prompts.h"

#include "foundation/site.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/tools/grid_tool_res.h"
#include "tests/support/ui/scripted_prompts.h"

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(GridPromptsTest, ConfirmationsGoThroughThePromptService) {
  InstallGridPrompts();
  ScriptedPrompts prompts;
  const QString question = QStringLiteral("删除选中的记录吗？");
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Question, question, PromptAnswer::Cancel);
  prompts.ExpectMessage(ProductTitle(), PromptIcon::Question, question, PromptAnswer::Ok);
  EXPECT_FALSE(grid::GridConfirm(nullptr, question));
  ASSERT_TRUE(bool(grid::TDBGridXRes::Instance().Confirm));
  EXPECT_TRUE(grid::TDBGridXRes::Instance().Confirm(nullptr, question));
  EXPECT_TRUE(bool(grid::TDBGridXRes::Instance().DeleteSelection));
}

}  // namespace
}  // namespace velmora::ui
