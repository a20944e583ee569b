// The freight template editor on a real item database, worked on its data grid with real keys:
// rows typed in place and posted when the focus leaves the grid, an untouched new row dropped,
// a delete that asks nothing and one the database refuses, a refresh that shows another connection's rows, a refused post that keeps
// what was typed, the choice handed to the field override dialog, a one-line editor on one-line
// cells and navigator buttons that follow the current row.
#include "tests/ui/item_options/item_dialog_fixture.h"
#include "tests/support/context_menu.h"
#include "tests/support/ui/layout_check.h"

#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid.h"
#include "grid/base/axis/axis_inplace_edit.h"
#include "ui/item_options/set_detail_form.h"
#include "ui/item_options/template_id_form.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace velmora::ui {
namespace {

using grid::TDBGridX;

class TemplateIdTest : public ItemDialogTest {
 protected:
  TemplateIdTest() {
    QString error;
    db_ = StartItemDatabase(dir_.filePath(QStringLiteral("DB9.db")), error);
    EXPECT_TRUE(db_) << error.toStdString();
  }

  // Rows as "shop|free|paid" in ID order, read through a connection of their own.
  QStringList Rows() const {
    SqlConnection other(db_->Path());
    QStringList rows;
    SqlStatement st = other.Prepare(QStringLiteral("SELECT ShopName, ByID, BbyID FROM SetTemId ORDER BY ID"));
    while (st.Next()) rows << st.Text(0) + u'|' + st.Text(1) + u'|' + st.Text(2);
    return rows;
  }
  void InsertElsewhere(const QString& shop, const QString& free, const QString& paid) {
    SqlConnection other(db_->Path());
    other.Exec(QStringLiteral("INSERT INTO SetTemId (ShopName, ByID, BbyID) VALUES (?, ?, ?)"), {shop, free, paid});
  }
  static TDBGridX* Grid(TTemplateIDFrm& editor) { return editor.TemIdGrid; }
  // Typed into the current cell and the ones after it, Tab between them: the first character
  // on the grid opens the cell's editor, the rest go where the focus is then.
  static void TypeCells(TTemplateIDFrm& editor, const QStringList& cells) {
    TDBGridX* grid = Grid(editor);
    Activate(grid);
    if (!grid->IsFocusInside()) grid->setFocus();
    for (qsizetype i = 0; i < cells.size(); ++i) {
      if (i > 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      for (const QChar ch : cells[i]) {
        TypeText(QApplication::focusWidget(), QString(ch));
        QApplication::processEvents();
      }
    }
  }
  // The focus leaves the grid for the next button, as a Tab out of it would.
  static void LeaveGrid(TTemplateIDFrm& editor) { editor.SelectBtn->setFocus(Qt::TabFocusReason); }
  static QPoint CellPoint(TTemplateIDFrm& editor, int row, int column) {
    TDBGridX* grid = Grid(editor);
    return grid->CellRect(column + grid->IndicatorOffset(), row + grid->TitleOffset()).center();
  }
  static void ClickCell(TTemplateIDFrm& editor, int row, int column) {
    QTest::mouseClick(Grid(editor)->viewport(), Qt::LeftButton, {}, CellPoint(editor, row, column));
  }
  // What a row shows, read through the grid's record window.
  static QString Cell(TTemplateIDFrm& editor, int row, int column) {
    TDBGridX* grid = Grid(editor);
    grid::ScopedRowReadX read(*grid, row);
    return grid->GetColumn(column)->GetField()->AsString();
  }
  static QStringList Footer(TTemplateIDFrm& editor) {
    QString text, count;
    Grid(editor)->GetFooterValue(0, Grid(editor)->GetColumn(0), text);
    Grid(editor)->GetFooterValue(0, Grid(editor)->GetColumn(1), count);
    return {text, count};
  }

  std::unique_ptr<SqlConnection> db_;
};

TEST_F(TemplateIdTest, TypedRowsArePostedWhenTheFocusLeavesTheGrid) {
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("选择店铺对应的运费模板ID"));
  TDBGridX* grid = Grid(editor);
  EXPECT_EQ(grid->GetColumn(0)->Title().Caption(), QStringLiteral("店铺名称"));
  EXPECT_EQ(grid->GetColumn(2)->Title().Caption(), QStringLiteral("不包邮运费模板ID"));
  EXPECT_EQ(grid->GetColumn(1)->Title().Alignment(), taCenter);
  EXPECT_EQ(Footer(editor), (QStringList{QStringLiteral("合计："), QStringLiteral("0")}));

  Click(editor.AddBtn);
  EXPECT_TRUE(grid->hasFocus());
  TypeCells(editor, {QStringLiteral("旗舰店"), QStringLiteral("1001"), QStringLiteral("2002")});
  Picture(&editor, "freight_template_editing");
  LeaveGrid(editor);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("旗舰店|1001|2002")});
  EXPECT_EQ(editor.AdqTemId().State(), dsBrowse);
  EXPECT_EQ(Footer(editor).last(), QStringLiteral("1"));

  // A new row nobody typed in is dropped.
  Click(editor.AddBtn);
  EXPECT_EQ(editor.AdqTemId().RecordCount(), 2);
  LeaveGrid(editor);
  EXPECT_EQ(editor.AdqTemId().RecordCount(), 1);
  EXPECT_EQ(Rows().size(), 1);

  // "&E修 改 ": the current row's third cell typed over.
  Click(editor.EditBtn);
  ClickCell(editor, 0, 2);
  TypeCells(editor, {QStringLiteral("3003")});
  LeaveGrid(editor);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("旗舰店|1001|3003")});

  // Closing closes the query.
  Click(editor.ExitBtn);
  EXPECT_FALSE(editor.AdqTemId().Active());
}

TEST_F(TemplateIdTest, DeleteTakesTheCurrentRowAtOnceAndRefreshShowsOtherConnectionsRows) {
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  // Nothing to delete: nothing happens (the scripted service fails on any box).
  Click(editor.DeleteBtn);
  EXPECT_EQ(prompts_.Shown().size(), 0);

  InsertElsewhere(QStringLiteral("一店"), QStringLiteral("11"), QStringLiteral("12"));
  InsertElsewhere(QStringLiteral("二店"), QStringLiteral("21"), QStringLiteral("22"));
  InsertElsewhere(QStringLiteral("三店"), QStringLiteral("31"), QStringLiteral("32"));
  EXPECT_EQ(editor.AdqTemId().RecordCount(), 0);
  Click(editor.RefreshBtn);
  ASSERT_EQ(editor.AdqTemId().RecordCount(), 3);
  EXPECT_EQ(Cell(editor, 1, 0), QStringLiteral("二店"));
  EXPECT_EQ(Footer(editor).last(), QStringLiteral("3"));

  // The navigator moves the current row; the button deletes it without a question.
  Click(editor.LastBtn);
  EXPECT_EQ(Grid(editor)->Row() - Grid(editor)->TitleOffset(), 2);
  EXPECT_FALSE(editor.NextBtn->isEnabled());
  EXPECT_TRUE(editor.PriorBtn->isEnabled());
  Click(editor.DeleteBtn);
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("一店|11|12"), QStringLiteral("二店|21|22")}));
  EXPECT_EQ(Footer(editor).last(), QStringLiteral("2"));

  // A delete the database refuses: no box, the rows shown again as they are, the footer recounted.
  db_->Exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON SetTemId WHEN OLD.ShopName = '二店' "
                           "BEGIN SELECT RAISE(ABORT, 'shop kept'); END"));
  InsertElsewhere(QStringLiteral("四店"), QStringLiteral("41"), QStringLiteral("42"));
  // Added elsewhere: only the reopened query shows it.
  Click(editor.LastBtn);
  ASSERT_EQ(Cell(editor, Grid(editor)->Row() - Grid(editor)->TitleOffset(), 0), QStringLiteral("二店"));
  Click(editor.DeleteBtn);
  EXPECT_EQ(prompts_.Shown().size(), 0);
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_TRUE(editor.AdqTemId().Active());
  ASSERT_EQ(editor.AdqTemId().RecordCount(), 3);
  EXPECT_EQ(Cell(editor, 2, 0), QStringLiteral("四店"));
  EXPECT_EQ(Footer(editor).last(), QStringLiteral("3"));
}

TEST_F(TemplateIdTest, ARefusedPostKeepsWhatWasTyped) {
  db_->Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON SetTemId WHEN NEW.ShopName = '停用' "
                           "BEGIN SELECT RAISE(ABORT, 'shop closed'); END"));
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  Click(editor.AddBtn);
  TypeCells(editor, {QStringLiteral("停用"), QStringLiteral("9")});
  prompts_.ExpectMessageStarting(editor.windowTitle(), PromptIcon::Error, QString(), PromptAnswer::Ok);
  LeaveGrid(editor);
  ASSERT_EQ(prompts_.Shown().size(), 1);
  EXPECT_TRUE(prompts_.Shown().first().contains(QStringLiteral("shop closed"))) << prompts_.Shown().first().toStdString();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(editor.AdqTemId().State(), dsInsert);
  EXPECT_EQ(Cell(editor, 0, 0), QStringLiteral("停用"));
  EXPECT_EQ(Cell(editor, 0, 1), QStringLiteral("9"));
  // Put right, it goes in.
  ClickCell(editor, 0, 0);
  TypeCells(editor, {QStringLiteral("启用")});
  LeaveGrid(editor);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("启用|9|")});
}

// A button pressed by its mnemonic while the new row's last cell is still in the cell editor
// leaves the grid first, as a click on it does: the row is posted before the button's step runs,
// so "&S" hands over both ids and "&R" and "&T" keep the row.
TEST_F(TemplateIdTest, AMnemonicPostsTheRowStillInTheCellEditorFirst) {
  struct Row {
    const char* what;
    Qt::Key letter;
    bool hides;
  };
  const Row rows[] = {{"select", Qt::Key_S, true}, {"refresh", Qt::Key_R, false}, {"exit", Qt::Key_T, true}};
  QStringList stored;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TTemplateIDFrm editor(db_.get());
    QStringList chosen;
    editor.OnChoose = [&chosen](const QString& free, const QString& paid) { chosen = {free, paid}; };
    Show(editor);
    Click(editor.AddBtn);
    const QString shop = QStringLiteral("旗舰店") + QLatin1String(row.what);
    TypeCells(editor, {shop, QStringLiteral("31"), QStringLiteral("32")});
    ASSERT_NE(QApplication::focusWidget(), Grid(editor)) << "the last cell is in its editor";
    ASSERT_TRUE(Grid(editor)->IsFocusInside());
    PressMnemonic(&editor, row.letter);
    stored << shop + QStringLiteral("|31|32");
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isVisible() != row.hides; }));
    EXPECT_EQ(Rows(), stored);
    if (row.letter == Qt::Key_S) {
      EXPECT_EQ(chosen, (QStringList{QStringLiteral("31"), QStringLiteral("32")}));
    }
    if (!row.hides) {
      EXPECT_EQ(editor.AdqTemId().State(), dsBrowse);
      EXPECT_EQ(Footer(editor).last(), QString::number(stored.size()));
    }
  }
}

TEST_F(TemplateIdTest, ChoosingFillsTheFieldOverrideDialogWhichStoresOnlyOnItsSave) {
  InsertElsewhere(QStringLiteral("一店"), QStringLiteral("11"), QStringLiteral("12"));
  InsertElsewhere(QStringLiteral("二店"), QStringLiteral("21"), QStringLiteral("22"));
  TSetDetailFrm fields(db_.get());
  Show(fields);
  Click(fields.TemplateBtn);
  auto* editor = qobject_cast<TTemplateIDFrm*>(fields.TemplateEditor());
  ASSERT_TRUE(editor);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  Click(editor->NextBtn);
  Click(editor->SelectBtn);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(fields.edtPostage_id1->text(), QStringLiteral("21"));
  EXPECT_EQ(fields.edtPostage_id2->text(), QStringLiteral("22"));
  EXPECT_EQ(Stored("USERDEFINE", "UDPostage_id1"), QString());
  ExpectSaved(fields);
  Click(fields.SaveBtn);
  EXPECT_EQ(Stored("USERDEFINE", "UDPostage_id1"), QStringLiteral("21"));
  EXPECT_EQ(Stored("USERDEFINE", "UDPostage_id2"), QStringLiteral("22"));

  // A double click on a row chooses too, from the same editor.
  Show(fields);
  Click(fields.TemplateBtn);
  EXPECT_EQ(fields.TemplateEditor(), editor);
  // From the second row a double click on the first: its click moves there, the double click chooses.
  Click(editor->NextBtn);
  Activate(Grid(*editor));
  const QPoint first = CellPoint(*editor, 0, 0);
  QTest::mouseClick(Grid(*editor)->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(Grid(*editor)->viewport(), Qt::LeftButton, {}, first);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(fields.edtPostage_id1->text(), QStringLiteral("11"));

  // Without the dialog that wants the ids, choosing only closes.
  TTemplateIDFrm alone(db_.get());
  Show(alone);
  Click(alone.SelectBtn);
  EXPECT_FALSE(alone.isVisible());
  EXPECT_FALSE(alone.AdqTemId().Active());
}

// A cell one text line high opens a one-line editor: no wrapping, no scroll arrows beside the
// typed text. A row two lines high still opens the word-wrapped one.
// An id copied from elsewhere and pasted with the cell editor's own menu is kept like a typed one.
TEST_F(TemplateIdTest, APastedIdIsStored) {
  InsertElsewhere(QStringLiteral("一店"), QStringLiteral("11"), QStringLiteral("12"));
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  ClickCell(editor, 0, 1);
  Activate(Grid(editor));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  grid::TDBAxisGridInplaceEdit* cell = Grid(editor)->AxisEditor();
  ASSERT_TRUE(cell && cell->isVisible() && cell->LineBody());
  QLineEdit* line = cell->LineBody();
  line->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("7788{}™"));
  ASSERT_TRUE(ChooseFromContextMenu(line, QStringLiteral("Paste")));
  EXPECT_EQ(cell->Text(), QStringLiteral("7788{}™"));
  // Enter in the cell, the window active again once the menu is gone.
  Activate(line);
  QTest::keyClick(line, Qt::Key_Return);
  LeaveGrid(editor);
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("一店|7788{}™|12")});
}

TEST_F(TemplateIdTest, TheCellEditorWrapsOnlyWhenTheRowHoldsMoreThanOneLine) {
  InsertElsewhere(QStringLiteral("一店"), QStringLiteral("11"), QStringLiteral("12"));
  const struct {
    int rowLines;
    bool wraps;
  } cases[] = {{1, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowLines);
    TTemplateIDFrm editor(db_.get());
    Grid(editor)->SetRowLines(c.rowLines);
    Show(editor);
    ClickCell(editor, 0, 0);
    TypeCells(editor, {QStringLiteral("x")});
    grid::TDBAxisGridInplaceEdit* cell = Grid(editor)->AxisEditor();
    ASSERT_TRUE(cell && cell->isVisible());
    EXPECT_EQ(cell->WordWrapMode(), c.wraps);
    EXPECT_EQ(cell->WrapBody() != nullptr, c.wraps);
    EXPECT_EQ(cell->Text(), QStringLiteral("x"));
    if (c.wraps) continue;
    ASSERT_TRUE(cell->LineBody());
    EXPECT_EQ(QApplication::focusWidget(), cell->LineBody());
    // The editor's right end, where the wrapped editor showed its arrows, is bare background.
    QApplication::processEvents();
    const QImage shot = cell->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = cell->palette().color(QPalette::Base).rgb();
    int marked = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = shot.width() - 16; x < shot.width(); ++x) marked += shot.pixel(x, y) != background;
    }
    EXPECT_EQ(marked, 0);
    Picture(&editor, "freight_template_one_line_editor");
  }
}

// First and Prior go out on the first row and Next and Last on the last, whether the row was
// reached by a button, by the refresh or by the footer's count coming back to it.
TEST_F(TemplateIdTest, NavigatorButtonsFollowTheCurrentRow) {
  for (const char* shop : {"一店", "二店", "三店"}) InsertElsewhere(QString::fromUtf8(shop), QStringLiteral("1"), QStringLiteral("2"));
  TTemplateIDFrm editor(db_.get());
  Show(editor);
  const auto buttons = [&editor] {
    return QList<bool>{editor.FirstBtn->isEnabled(), editor.PriorBtn->isEnabled(), editor.NextBtn->isEnabled(),
                       editor.LastBtn->isEnabled()};
  };
  const QList<bool> atFirst{false, false, true, true}, between{true, true, true, true}, atLast{true, true, false, false};
  EXPECT_EQ(buttons(), atFirst);
  const struct {
    QAbstractButton* click;
    int row;
    QList<bool> enabled;
  } steps[] = {
      {editor.NextBtn, 1, between}, {editor.PriorBtn, 0, atFirst}, {editor.LastBtn, 2, atLast},
      {editor.PriorBtn, 1, between}, {editor.NextBtn, 2, atLast},  {editor.RefreshBtn, 0, atFirst},
      {editor.NextBtn, 1, between}, {editor.FirstBtn, 0, atFirst},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.click->objectName().toStdString() + " to row " + std::to_string(step.row));
    Click(step.click);
    EXPECT_EQ(editor.AdqTemId().RecNo(), step.row + 1);
    EXPECT_EQ(buttons(), step.enabled);
  }
}

}  // namespace
}  // namespace velmora::ui
