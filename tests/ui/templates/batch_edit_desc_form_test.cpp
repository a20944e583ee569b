// The template list dialog driven by clicks and typing on real template folders: the rows as
// placed, adding through the rule editor, cancelling, moving, deleting, failed saves that keep
// the files and show the list in memory, equal OrderIDs, and a reload behind the dialog.
#include "tests/ui/templates/template_fixture.h"

#include "foundation/desc_rules.h"
#include "ui/templates/batch_edit_desc_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace velmora::ui {
namespace {

// Collects each row's visible label text in row order, so a test can compare what the dialog shows
// with one list literal.
QStringList RowLabels(const TBatchEditDescFrm& form) {
  QStringList labels;
  for (const auto& row : form.Rows()) labels << row.label->text();
  return labels;
}

// Collects each row's template name, its folder such as desc1_9, in row order; unlike RowLabels it
// tells apart rows whose labels are equal, as in the equal-OrderID test.
QStringList RowNames(const TBatchEditDescFrm& form) {
  QStringList names;
  for (const auto& row : form.Rows()) names << row.name;
  return names;
}

// Exact error text the prompt double expects with PromptIcon::Error whenever writing the settings
// fails; it must match the form's message character for character.
const QString kSaveFailed =
    QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
// Exact warning text the form shows before deleting a template; the answer queued with it decides
// whether the delete goes ahead.
const QString kDeleteQuestion = QStringLiteral("删除模板会将该模板的所有描述编辑内容都删除，是否继续？");

// Built on TemplatesTest, which supplies the settings folders, the prompt double and the file
// helpers used below.
class BatchEditDescFormTest : public TemplatesTest {
 protected:
  // Expected dialog caption, built from ItemWord() so it follows the fixture's item word; message
  // boxes raised by the list dialog carry the same caption.
  QString Caption() const { return ItemWord() + QStringLiteral("描述 批量编辑 模板选择"); }
};

TEST_F(BatchEditDescFormTest, AddingThePlainReplacementGivesOneRowAndItsFiles) {
  TBatchEditDescFrm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), Caption());
  EXPECT_TRUE(form.Rows().isEmpty());
  EXPECT_EQ(form.btnAddNew->pos(), QPoint(10, 8)) << "only the add button, at the top";

  // The callback runs while the editor is open inside the add click below; each ExpectMessage in
  // it is queued before the click that raises that prompt.
  prompts_.ExpectModal([&](QDialog& dialog) {
    auto& editor = static_cast<TEditDescFrm&>(dialog);
    EXPECT_EQ(editor.windowTitle(), EditorTitle(QStringLiteral("★普通替换1★")));
    EXPECT_EQ(editor.cbbDescEditMode->currentText(), QStringLiteral("普通替换"));
    TypeInto(editor.Memos[0], QStringLiteral("<b>old</b>"));
    TypeInto(editor.Memos[1], QStringLiteral("<i>new</i>"));
    QTest::mouseClick(editor.findChild<QCheckBox*>(QStringLiteral("chkPTDXX")), Qt::LeftButton);
    prompts_.ExpectMessage(editor.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                           PromptAnswer::Ok);
    QTest::mouseClick(editor.SaveBtn, Qt::LeftButton);
  });
  // The click returns only after the callback has closed the editor; Pending() of 0 then shows
  // that every queued prompt was used.
  QTest::mouseClick(form.btnAddNew, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);

  ASSERT_EQ(form.Rows().size(), 1);
  const auto& row = form.Rows()[0];
  EXPECT_EQ(row.label->text(), QStringLiteral("★普通替换1★"));
  EXPECT_EQ(row.edit->text(), QStringLiteral("修改"));
  EXPECT_EQ(row.remove->text(), QStringLiteral("删除"));
  // A single row is both first and last, so it gets neither move button.
  EXPECT_EQ(row.up, nullptr);
  EXPECT_EQ(row.down, nullptr);
  EXPECT_EQ(form.btnAddNew->y(), 8 + form.RowPitch()) << "the add button one row lower";
  EXPECT_GE(form.RowPitch(), 40);
  // The label stays whole left of the buttons.
  EXPECT_LT(row.label->geometry().right(), row.edit->x());
  EXPECT_GE(row.label->width(), row.label->sizeHint().width());

  // The new template takes the name desc1_9 and the main file lists it as the only id; its Tips
  // holds the row label and PTDXX holds the ticked checkbox as "1".
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QStringLiteral("desc1_9"));
  EXPECT_EQ(TemplateValue(QStringLiteral("desc1_9"), "Tips"), QStringLiteral("★普通替换1★"));
  EXPECT_EQ(TemplateValue(QStringLiteral("desc1_9"), "PTDXX"), QStringLiteral("1"));
  // Only the two list files of the plain replacement mode are written, next to the template's own
  // settings file.
  EXPECT_EQ(FolderFiles(QStringLiteral("desc1_9")),
            (QStringList{"PT1ReplaceList.txt", "PT2ReplaceList.txt", SettingsIniName()}));
  // List files end each line with CRLF, so a one-line memo gives its text plus "\r\n".
  EXPECT_EQ(ReadBytes(PT1ReplaceListPath(QStringLiteral("desc1_9"), false)), QByteArray("<b>old</b>\r\n"));
  // The in-memory snapshot is updated as well as the files.
  ASSERT_EQ(Settings().Snapshot()->DescEditTemplates.size(), 1u);
  EXPECT_EQ(Settings().Snapshot()->DescEditTemplates[0].PT2ReplaceList, QStringList{"<i>new</i>"});
}

TEST_F(BatchEditDescFormTest, AReturnAfterTheLastLineOfAMemoIsNoRuleLine) {
  // Every rule memo finished with Return, as a user ends a line; the rule must still match.
  struct Case {
    // Tab index of the editor's mode page, clicked before typing; it must come back as the saved
    // DescEditMode.
    int mode;
    std::vector<std::pair<int, QString>> memos;  // memo index and the line typed into it
    QString description, expected;
  };
  // The expectations trace each mode: the regex case turns "n12 n3" into "#12 #3" through $1, the
  // mode 2 case drops everything up to and including "<hr>", and the mode 1 case replaces
  // "<em>b</em>" with "-".
  const std::vector<Case> cases = {
      {0, {{0, "<b>abc</b>"}, {1, "<i>xyz</i>"}}, "<p><b>abc</b></p>", "<p><i>xyz</i></p>"},
      {1, {{2, "<em>"}, {3, "</em>"}, {4, "-"}}, "a<em>b</em>c", "a-c"},
      {2, {{5, "<hr>"}}, "head<hr>body", "body"},
      {5, {{10, "n(\\d+)"}, {11, "#$1"}}, "n12 n3", "#12 #3"},
  };
  TBatchEditDescFrm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // All four templates are added one after another in the same form, so the first case lands in
  // desc1_9 and the later ones in the folders that follow.
  for (const Case& c : cases) {
    prompts_.ExpectModal([&](QDialog& dialog) {
      auto& editor = static_cast<TEditDescFrm&>(dialog);
      // Clicks the tab's centre instead of setting the index, so the editor changes page as it
      // does for a user.
      QTest::mouseClick(editor.pgcEdit->tabBar(), Qt::LeftButton, {},
                        editor.pgcEdit->tabBar()->tabRect(c.mode).center());
      for (const auto& [memo, line] : c.memos) {
        TypeInto(editor.Memos[memo], line);
        // The Return leaves an empty last line in the memo; the checks below require it not to
        // become an empty rule line.
        QTest::keyClick(editor.Memos[memo], Qt::Key_Return);
      }
      prompts_.ExpectMessage(editor.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                             PromptAnswer::Ok);
      QTest::mouseClick(editor.SaveBtn, Qt::LeftButton);
    });
    QTest::mouseClick(form.btnAddNew, Qt::LeftButton);
    EXPECT_EQ(prompts_.Pending(), 0);
  }
  // Only one CRLF follows the text although Return was typed: the trailing empty line is not
  // saved.
  EXPECT_EQ(ReadBytes(PT1ReplaceListPath(QStringLiteral("desc1_9"), false)), QByteArray("<b>abc</b>\r\n"));

  // The list the program applies, as saved and as read back from the files.
  ASSERT_TRUE(Settings().ReadParam(30));
  const DescEditTemplateList read = Settings().Snapshot()->DescEditTemplates;
  ASSERT_EQ(read.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(read[i].DescEditMode, c.mode);
    // Each memo the case typed into must read back as exactly its one line, with no empty entry
    // after it.
    for (const auto& [memo, line] : c.memos) EXPECT_EQ(TemplateList(read[i], memo), QStringList{line});
    QString description = c.description;
    // The identity function as last argument leaves the text itself alone, so only the template's
    // rule can turn description into expected.
    ApplyDescEditRules(description, {read[i]}, [](const QString& t) { return t; });
    EXPECT_EQ(description, c.expected);
  }
}

TEST_F(BatchEditDescFormTest, AddingBelowAFullScrollBoxScrollsToTheNewRow) {
  // Nine seeded templates, more than the scroll box shows at once, so the bar already has a range
  // before the add.
  ASSERT_NO_FATAL_FAILURE(Seed({0, 1, 2, 3, 4, 5, 0, 1, 2}));
  TBatchEditDescFrm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.Rows().size(), 9);
  QScrollBar* bar = form.ScrollBox->verticalScrollBar();
  EXPECT_EQ(bar->value(), 0);
  prompts_.ExpectModal([&](QDialog& dialog) {
    auto& editor = static_cast<TEditDescFrm&>(dialog);
    // Tab 4 picks the mode whose word appears in the new label; the new template's number is the
    // next count, 10.
    QTest::mouseClick(editor.pgcEdit->tabBar(), Qt::LeftButton, {},
                      editor.pgcEdit->tabBar()->tabRect(4).center());
    prompts_.ExpectMessage(editor.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                           PromptAnswer::Ok);
    QTest::mouseClick(editor.SaveBtn, Qt::LeftButton);
  });
  QTest::mouseClick(form.btnAddNew, Qt::LeftButton);
  ASSERT_EQ(form.Rows().size(), 10);
  EXPECT_EQ(form.Rows().back().label->text(), QStringLiteral("★使用新内容10★"));
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Ten ids joined by commas give nine commas.
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID").count(u','), 9);
}

TEST_F(BatchEditDescFormTest, CancellingTheEditorLeavesListRowsAndFilesAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(Seed({3}));
  // Byte copies taken before the dialog opens; both must match afterwards, so even a rewrite with
  // equal values would fail.
  const QByteArray mainBefore = ReadBytes(SettingsIniPath(false));
  const QByteArray templateBefore = ReadBytes(TemplateIniPath(QStringLiteral("desc1_9"), false));
  TBatchEditDescFrm form;
  form.show();
  ASSERT_EQ(form.Rows().size(), 1);

  // A new template left without saving.
  prompts_.ExpectModal([&](QDialog& dialog) {
    auto& editor = static_cast<TEditDescFrm&>(dialog);
    TypeInto(editor.Memos[0], QStringLiteral("abc"));
    QTest::mouseClick(editor.ExitBtn, Qt::LeftButton);
  });
  QTest::mouseClick(form.btnAddNew, Qt::LeftButton);
  // An existing one changed in the editor and left without saving.
  prompts_.ExpectModal([&](QDialog& dialog) {
    auto& editor = static_cast<TEditDescFrm&>(dialog);
    // The editor opens on the page of the stored mode, 3 for the seeded template.
    EXPECT_EQ(editor.pgcEdit->currentIndex(), 3);
    TypeInto(editor.Memos[7], QStringLiteral("zzz"));
    QTest::mouseClick(editor.ExitBtn, Qt::LeftButton);
  });
  QTest::mouseClick(form.Rows()[0].edit, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);

  EXPECT_EQ(RowLabels(form), QStringList{"★首尾添加内容1★"});
  EXPECT_EQ(form.btnAddNew->y(), 8 + form.RowPitch());
  // The session list equals the snapshot, so a cancel leaves no change pending in memory either.
  EXPECT_EQ(form.Session().List(), Settings().Snapshot()->DescEditTemplates);
  EXPECT_EQ(ReadBytes(SettingsIniPath(false)), mainBefore);
  EXPECT_EQ(ReadBytes(TemplateIniPath(QStringLiteral("desc1_9"), false)), templateBefore);
  // No folder is made for a new template that was never saved.
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder(false) + QStringLiteral("/desc2_9")));
}

TEST_F(BatchEditDescFormTest, MovingTheSecondRowUpSwapsRowsAndOnlyTheirOrderOnDisk) {
  ASSERT_NO_FATAL_FAILURE(Seed({0, 3, 5}));
  const QByteArray firstIni = ReadBytes(TemplateIniPath(QStringLiteral("desc1_9"), false));
  const QByteArray secondList = ReadBytes(AddContent1ListPath(QStringLiteral("desc2_9"), false));
  TBatchEditDescFrm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Labels are text stored with each template (its Tips), not derived from row position, so they
  // stay with their templates when rows move.
  ASSERT_EQ(RowLabels(form), (QStringList{"★普通替换1★", "★首尾添加内容2★", "★正则替换3★"}));
  // First row: no up; last row: no down, its up where the down button would be.
  EXPECT_EQ(form.Rows()[0].up, nullptr);
  EXPECT_NE(form.Rows()[0].down, nullptr);
  EXPECT_EQ(form.Rows()[2].down, nullptr);
  // The last row's up button takes the down button's place, while in a middle row up sits right of
  // down.
  EXPECT_EQ(form.Rows()[2].up->x(), form.Rows()[1].down->x());
  EXPECT_GT(form.Rows()[1].up->x(), form.Rows()[1].down->x());
  EXPECT_EQ(form.Rows()[1].label->y() - form.Rows()[0].label->y(), form.RowPitch());
  // The form's own face and size; whatever face stands in for it, every caption stays whole.
  EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
  EXPECT_EQ(form.font().pixelSize(), 15);
  for (const auto& row : form.Rows()) {
    EXPECT_EQ(row.label->font().pixelSize(), 15);
    EXPECT_GE(row.label->width(), row.label->sizeHint().width()) << row.name.toStdString();
    for (QPushButton* b : {row.edit, row.remove, row.up, row.down}) {
      if (!b) continue;
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
  }
  EXPECT_GE(form.btnAddNew->width(), form.btnAddNew->sizeHint().width());
  // Labels that fit left of the form's button column leave the buttons where the form has them.
  int labelsEnd = 0;
  for (const auto& row : form.Rows()) labelsEnd = std::max(labelsEnd, row.label->geometry().right());
  EXPECT_LT(labelsEnd, form.Rows()[0].edit->x());
  if (labelsEnd < 140) {
    EXPECT_EQ(form.Rows()[0].edit->x(), 149);
  }
  // Optional screenshot for checking the layout by eye; nothing is saved unless the environment
  // variable names a folder.
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) form.grab().save(folder + QStringLiteral("/template_list.png"));

  QTest::mouseClick(form.Rows()[1].up, Qt::LeftButton);
  EXPECT_EQ(RowLabels(form), (QStringList{"★首尾添加内容2★", "★普通替换1★", "★正则替换3★"}))
      << "both keep their labels";
  // The move swaps only the two OrderIDs; labels and list files keep their bytes.
  EXPECT_EQ(TemplateValue(QStringLiteral("desc1_9"), "OrderID"), QStringLiteral("2"));
  EXPECT_EQ(TemplateValue(QStringLiteral("desc2_9"), "OrderID"), QStringLiteral("1"));
  EXPECT_EQ(TemplateValue(QStringLiteral("desc1_9"), "Tips"), QStringLiteral("★普通替换1★"));
  // The expected template file is the old bytes with only the OrderID line changed, so key order
  // and other values must stay.
  QByteArray expected = firstIni;
  expected.replace("OrderID=1", "OrderID=2");
  EXPECT_EQ(ReadBytes(TemplateIniPath(QStringLiteral("desc1_9"), false)), expected);
  EXPECT_EQ(ReadBytes(AddContent1ListPath(QStringLiteral("desc2_9"), false)), secondList);
  // The main id list keeps its folder order after the move, so the row order comes from OrderID,
  // not from DescEditTemID.
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QStringLiteral("desc1_9,desc2_9,desc3_9"));

  // The top row cannot move up: it has no button; its down button moves it back.
  QTest::mouseClick(form.Rows()[0].down, Qt::LeftButton);
  EXPECT_EQ(RowLabels(form), (QStringList{"★普通替换1★", "★首尾添加内容2★", "★正则替换3★"}));
}

TEST_F(BatchEditDescFormTest, DeleteAsksFirstAndNoKeepsEverything) {
  ASSERT_NO_FATAL_FAILURE(Seed({0, 4}));
  // A file of the user's put into the second template's folder before the dialog opens.
  WriteBytes(SettingsFolder(false) + QStringLiteral("/desc2_9/mine.txt"), "kept");
  const QByteArray mainBefore = ReadBytes(SettingsIniPath(false));
  TBatchEditDescFrm form;
  form.show();

  // Answering No must leave the rows, the main file bytes and the template's files as they were.
  prompts_.ExpectMessage(Caption(), PromptIcon::Warning, kDeleteQuestion, PromptAnswer::No);
  QTest::mouseClick(form.Rows()[0].remove, Qt::LeftButton);
  EXPECT_EQ(RowNames(form), (QStringList{"desc1_9", "desc2_9"}));
  EXPECT_EQ(ReadBytes(SettingsIniPath(false)), mainBefore);
  EXPECT_TRUE(QFileInfo::exists(TemplateIniPath(QStringLiteral("desc1_9"), false)));

  prompts_.ExpectMessage(Caption(), PromptIcon::Warning, kDeleteQuestion, PromptAnswer::Yes);
  QTest::mouseClick(form.Rows()[0].remove, Qt::LeftButton);
  // Yes removes the row, the id and the whole desc1_9 folder, and the add button moves up by one
  // row.
  EXPECT_EQ(RowNames(form), QStringList{"desc2_9"});
  EXPECT_EQ(form.btnAddNew->y(), 8 + form.RowPitch());
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QStringLiteral("desc2_9"));
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder(false) + QStringLiteral("/desc1_9")));

  // A folder that also holds a file of the user's keeps that file.
  prompts_.ExpectMessage(Caption(), PromptIcon::Warning, kDeleteQuestion, PromptAnswer::Yes);
  QTest::mouseClick(form.Rows()[0].remove, Qt::LeftButton);
  EXPECT_TRUE(form.Rows().isEmpty());
  // Only the form's own files go; the folder stays because mine.txt is still in it.
  EXPECT_EQ(FolderFiles(QStringLiteral("desc2_9")), QStringList{"mine.txt"});
  // With no templates left the id value is empty.
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QString());
  EXPECT_EQ(form.btnAddNew->y(), 8);
}

TEST_F(BatchEditDescFormTest, AFailedSaveKeepsTheFilesAndShowsTheListInMemory) {
  ASSERT_NO_FATAL_FAILURE(Seed({0, 3, 5}));
  TBatchEditDescFrm form;
  form.show();
  // Made read-only after the form has loaded, so only the dialog's saves fail.
  ASSERT_NO_FATAL_FAILURE(MakeSettingsReadOnly());

  // Both prompts are queued before the click: first the delete question, then the error after the
  // failed write.
  prompts_.ExpectMessage(Caption(), PromptIcon::Warning, kDeleteQuestion, PromptAnswer::Yes);
  prompts_.ExpectMessage(Caption(), PromptIcon::Error, kSaveFailed, PromptAnswer::Ok);
  QTest::mouseClick(form.Rows()[0].remove, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(RowNames(form), (QStringList{"desc2_9", "desc3_9"})) << "the rows show the list in memory";
  EXPECT_EQ(Settings().Snapshot()->DescEditTemplates, form.Session().List()) << "the list a run applies too";
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QStringLiteral("desc1_9,desc2_9,desc3_9"));
  EXPECT_EQ(FolderFiles(QStringLiteral("desc1_9")), (QStringList{"AddContent1List.txt", SettingsIniName()}))
      << "no file is deleted while the settings still name the template";

  prompts_.ExpectMessage(Caption(), PromptIcon::Error, kSaveFailed, PromptAnswer::Ok);
  // Row 1 is now desc3_9; this move fails to save too, yet rows and snapshot follow it while
  // desc3_9's OrderID on disk stays 3.
  QTest::mouseClick(form.Rows()[1].up, Qt::LeftButton);
  EXPECT_EQ(RowNames(form), (QStringList{"desc3_9", "desc2_9"}));
  EXPECT_EQ(Settings().Snapshot()->DescEditTemplates, form.Session().List());
  EXPECT_EQ(TemplateValue(QStringLiteral("desc3_9"), "OrderID"), QStringLiteral("3"));

  // The next save that succeeds writes the list in memory and only then deletes the files.
  ASSERT_NO_FATAL_FAILURE(MakeSettingsWritable());
  // Moving desc3_9 back down succeeds, writing the two-id list in memory and then removing the
  // desc1_9 folder left from the failed delete.
  QTest::mouseClick(form.Rows()[0].down, Qt::LeftButton);
  EXPECT_EQ(RowNames(form), (QStringList{"desc2_9", "desc3_9"}));
  EXPECT_EQ(MainValue("DESCBATCHEDIT", "DescEditTemID"), QStringLiteral("desc2_9,desc3_9"));
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder(false) + QStringLiteral("/desc1_9")));
}

TEST_F(BatchEditDescFormTest, AnAddOrEditWhoseSaveFailsIsInTheListARunApplies) {
  ASSERT_NO_FATAL_FAILURE(Seed({3}));
  TBatchEditDescFrm form;
  form.show();
  ASSERT_NO_FATAL_FAILURE(MakeSettingsReadOnly());
  const QByteArray mainBefore = ReadBytes(SettingsIniPath(false));
  // Runs edit inside the editor and saves; the editor reports its own success, then the list
  // dialog shows the error because the settings cannot be written.
  auto saveInEditor = [&](const std::function<void(TEditDescFrm&)>& edit) {
    prompts_.ExpectModal([&](QDialog& dialog) {
      auto& editor = static_cast<TEditDescFrm&>(dialog);
      edit(editor);
      prompts_.ExpectMessage(editor.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                             PromptAnswer::Ok);
      prompts_.ExpectMessage(Caption(), PromptIcon::Error, kSaveFailed, PromptAnswer::Ok);
      QTest::mouseClick(editor.SaveBtn, Qt::LeftButton);
    });
  };

  saveInEditor([&](TEditDescFrm& editor) { TypeInto(editor.Memos[0], QStringLiteral("<b>x</b>")); });
  QTest::mouseClick(form.btnAddNew, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  // The added row shows although its save failed, with number 2 after the seeded template.
  EXPECT_EQ(RowLabels(form), (QStringList{"★首尾添加内容1★", "★普通替换2★"}));
  const DescEditTemplateList* inEffect = &Settings().Snapshot()->DescEditTemplates;
  ASSERT_EQ(inEffect->size(), 2u);
  // The list a run applies holds the new template with the typed rule.
  EXPECT_EQ((*inEffect)[1].PT1ReplaceList, QStringList{"<b>x</b>"});

  // Memo 8 of the seeded template's editor; its text lands in AddContent2List.
  saveInEditor([&](TEditDescFrm& editor) { TypeInto(editor.Memos[8], QStringLiteral("<i>tail</i>")); });
  QTest::mouseClick(form.Rows()[0].edit, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  const auto values = Settings().Snapshot();
  EXPECT_EQ(values->DescEditTemplates, form.Session().List());
  ASSERT_EQ(values->DescEditTemplates.size(), 2u);
  EXPECT_EQ(values->DescEditTemplates[0].AddContent2List, QStringList{"<i>tail</i>"});
  EXPECT_EQ(ReadBytes(SettingsIniPath(false)), mainBefore) << "nothing is written";
  // The dialog takes no failed save for a reload behind it: its rows stay.
  form.hide();
  form.show();
  EXPECT_EQ(RowLabels(form), (QStringList{"★首尾添加内容1★", "★普通替换2★"}));
}

TEST_F(BatchEditDescFormTest, EqualOrderIdsShowEachTemplateOnceAndMoveTheirOwn) {
  // Two names whose folders are missing: both load with OrderID 1.
  WriteBytes(SettingsIniPath(false), "[DESCBATCHEDIT]\r\nDescEditTemID=alpha,beta\r\n");
  ASSERT_TRUE(Settings().ReadParam(0));
  TBatchEditDescFrm form;
  form.show();
  EXPECT_EQ(RowNames(form), (QStringList{"alpha", "beta"}));
  // Both default templates carry the same label, so only RowNames tells the rows apart.
  EXPECT_EQ(RowLabels(form), (QStringList{"★普通替换1★", "★普通替换1★"}));

  // The move gives them distinct OrderIDs, 1 and 2, written for both names, so they no longer tie.
  QTest::mouseClick(form.Rows()[1].up, Qt::LeftButton);
  EXPECT_EQ(RowNames(form), (QStringList{"beta", "alpha"}));
  EXPECT_EQ(TemplateValue(QStringLiteral("beta"), "OrderID"), QStringLiteral("1"));
  EXPECT_EQ(TemplateValue(QStringLiteral("alpha"), "OrderID"), QStringLiteral("2"));
}

TEST_F(BatchEditDescFormTest, AReloadBehindTheDialogRebuildsItsRows) {
  ASSERT_NO_FATAL_FAILURE(Seed({0, 1}));
  TBatchEditDescFrm form;
  form.show();
  ASSERT_EQ(form.Rows().size(), 2);

  // The main window's restore: the settings file moves to the backup and every section is read.
  ASSERT_TRUE(QFile::rename(SettingsIniPath(false), SettingsBakIniPath(false)));
  ASSERT_TRUE(Settings().ReadParam(0));
  // The rows are checked only after pending events run, which is when the dialog has rebuilt them
  // from the reload.
  QApplication::processEvents();
  EXPECT_TRUE(form.Rows().isEmpty());
  // With the settings file moved away the reload finds no templates, and the add button returns to
  // the top.
  EXPECT_EQ(form.btnAddNew->y(), 8);

  // A click on a row the dialog still shows in the moment after a reload only brings the new
  // rows: nothing is asked or deleted.
  ASSERT_TRUE(QFile::rename(SettingsBakIniPath(false), SettingsIniPath(false)));
  ASSERT_TRUE(Settings().ReadParam(0));
  QApplication::processEvents();
  ASSERT_EQ(form.Rows().size(), 2);
  // Button kept from the rows shown before the next reload.
  QPushButton* stale = form.Rows()[0].remove;
  ASSERT_TRUE(QFile::rename(SettingsIniPath(false), SettingsBakIniPath(false)));
  ASSERT_TRUE(Settings().ReadParam(0));
  // No events run between the reload and the click, so the click lands on a row from before it;
  // the dialog only rebuilds its rows, with no question and no delete.
  QTest::mouseClick(stale, Qt::LeftButton);
  EXPECT_TRUE(form.Rows().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(TemplateIniPath(QStringLiteral("desc1_9"), false)));
}

TEST_F(BatchEditDescFormTest, HelpOpensTheBatchEditAnchor) {
  TBatchEditDescFrm form;
  form.show();
  // The prompt double records the address opened by this button instead of opening it, so exactly
  // one entry is expected.
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_TRUE(prompts_.OpenedAddresses()[0].toString().endsWith(QStringLiteral("#Babydescribebulkedit")));
}

}  // namespace
}  // namespace velmora::ui
