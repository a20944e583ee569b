// Chinese typed into the freight template editor's grid through an input method: the composition
// opens the cell's editor, and the committed text, also text committed with no composition
// before it, is stored whole.
#include "tests/ui/item_options/item_dialog_fixture.h"

#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/data/grid/db_grid.h"
#include "ui/item_options/template_id_form.h"

#include <QInputMethodEvent>

namespace velmora::ui {
namespace {

class TemplateIdInputMethodTest : public ItemDialogTest {
 protected:
  TemplateIdInputMethodTest() {
    QString error;
    db_ = StartItemDatabase(dir_.filePath(QStringLiteral("DB9.db")), error);
    EXPECT_TRUE(db_) << error.toStdString();
  }
  QStringList ShopNames() const {
    SqlConnection other(db_->Path());
    QStringList names;
    SqlStatement st = other.Prepare(QStringLiteral("SELECT ShopName FROM SetTemId ORDER BY ID"));
    while (st.Next()) names << st.Text(0);
    return names;
  }
  static void Send(QWidget* target, QInputMethodEvent& event) { QApplication::sendEvent(target, &event); }

  std::unique_ptr<SqlConnection> db_;
};

TEST_F(TemplateIdInputMethodTest, ACommittedChineseShopNameOpensTheEditorAndIsStoredWhole) {
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  grid::TDBGridX* grid = editor.TemIdGrid;
  const QString names[] = {QStringLiteral("旗舰店™（北京）\\{}"), QStringLiteral("专卖店😀")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    Click(editor.AddBtn);
    Activate(grid);
    ASSERT_TRUE(grid->hasFocus());
    ASSERT_TRUE(grid->inputMethodQuery(Qt::ImEnabled).toBool());
    if (&name == &names[0]) {
      // The first letter of the pinyin starts a composition on the grid.
      QInputMethodEvent composing(QStringLiteral("q"), {});
      Send(grid, composing);
      ASSERT_TRUE(grid->IsEditorVisible());
      QWidget* body = grid->AxisEditor()->Body();
      ASSERT_TRUE(body->hasFocus());
      QInputMethodEvent more(QStringLiteral("qijian"), {});
      Send(body, more);
      QInputMethodEvent commit;
      commit.setCommitString(name);
      Send(body, commit);
    } else {
      // Committed at once, with no composition shown first.
      QInputMethodEvent commit;
      commit.setCommitString(name);
      Send(grid, commit);
      ASSERT_TRUE(grid->IsEditorVisible());
    }
    EXPECT_EQ(grid->AxisEditor()->Text(), name);
    editor.SelectBtn->setFocus(Qt::TabFocusReason);
  }
  EXPECT_EQ(ShopNames(), (QStringList{names[0], names[1]}));
}

}  // namespace
}  // namespace velmora::ui
