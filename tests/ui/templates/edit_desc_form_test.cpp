// The rule editor worked as a user works it: the page and drop-down a template opens with, the
// mode that a page click or a drop-down choice saves, the start-over button, the token bar and
// its insertion at the caret, the proportions kept on resizing, and a picture of every page.
#include "tests/ui/templates/template_fixture.h"

#include "ui/controls/vl_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace velmora::ui {
namespace {

class EditDescFormTest : public TemplatesTest {
 protected:
  // The editor shown for a template of that mode, its window active.
  void Open(int mode) {
    TEditDescInfo t;
    t.Name = QStringLiteral("desc1_9");
    t.OrderID = 1;
    t.DescEditMode = mode;
    t.Tips = TemplateModeLabel(mode, 1);
    t.TZ1ReplaceList = QStringList{QStringLiteral("<div>")};
    t.QSTZYM = true;
    t.DelKG2 = true;
    editor_.SetTemplate(t);
    editor_.show();
    QApplication::setActiveWindow(&editor_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor_));
  }
  void ClickTab(int index) {
    QTabBar* bar = editor_.pgcEdit->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  void Save() {
    prompts_.ExpectMessage(editor_.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                           PromptAnswer::Ok);
    QTest::mouseClick(editor_.SaveBtn, Qt::LeftButton);
    EXPECT_EQ(editor_.result(), QDialog::Accepted);
    EXPECT_FALSE(editor_.isVisible());
  }
  QPlainTextEdit* Memo(const char* name) { return editor_.findChild<QPlainTextEdit*>(QLatin1String(name)); }

  TEditDescFrm editor_;
};

TEST_F(EditDescFormTest, ATemplateOpensOnItsModesPageWithItsValues) {
  ASSERT_NO_FATAL_FAILURE(Open(3));
  EXPECT_EQ(editor_.windowTitle(), EditorTitle(QStringLiteral("★首尾添加内容1★")));
  EXPECT_EQ(editor_.pgcEdit->tabText(editor_.pgcEdit->currentIndex()), QStringLiteral("首尾添加内容"));
  EXPECT_EQ(editor_.cbbDescEditMode->currentText(), QStringLiteral("首尾添加内容"));
  EXPECT_EQ(Memo("mmoTZYMKS")->toPlainText(), QStringLiteral("<div>"));
  EXPECT_TRUE(editor_.findChild<QCheckBox*>(QStringLiteral("chkQSTZYM"))->isChecked());
  EXPECT_TRUE(editor_.findChild<QCheckBox*>(QStringLiteral("chkDelKG2"))->isChecked());
  EXPECT_FALSE(editor_.findChild<QCheckBox*>(QStringLiteral("chkDelKG1"))->isChecked());
  for (QPlainTextEdit* memo : editor_.Memos) {
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  }
  EXPECT_EQ(editor_.Checks.size(), 24);
}

// A stored mode with no page of its own (6 or more) opens on the first page with no mode in the
// drop-down, whichever template was edited before it.
TEST_F(EditDescFormTest, AModeWithoutAPageOpensOnTheFirstPageNotTheLastTemplatesPage) {
  for (const int mode : {6, 9}) {
    SCOPED_TRACE(mode);
    ASSERT_NO_FATAL_FAILURE(Open(3));
    ASSERT_EQ(editor_.pgcEdit->currentIndex(), 3);
    editor_.hide();
    ASSERT_NO_FATAL_FAILURE(Open(mode));
    EXPECT_EQ(editor_.pgcEdit->currentIndex(), 0);
    EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), -1);
    editor_.hide();
  }
}

TEST_F(EditDescFormTest, ThePageClickedAndTheDropDownChosenAreTheModeSaved) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  // The drop-down set to another mode first, then the regex page clicked: the page wins.
  editor_.cbbDescEditMode->setFocus();
  QTest::keyClick(editor_.cbbDescEditMode, Qt::Key_Down);
  QTest::keyClick(editor_.cbbDescEditMode, Qt::Key_Down);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 2);
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 0) << "the drop-down does not change the page";
  ClickTab(5);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 5);
  TypeInto(Memo("mmoZZ1"), QStringLiteral("a(\\d+)"));
  QTest::keyClick(Memo("mmoZZ1"), Qt::Key_Return);
  QTest::keyClicks(Memo("mmoZZ1"), QStringLiteral("b"));
  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(editor_.Template().DescEditMode, 5);
  EXPECT_EQ(editor_.Template().ZZ1ReplaceList, (QStringList{"a(\\d+)", "b"}));

  // On the regex page, the drop-down's first item chosen: mode 0 is saved.
  editor_.show();
  QApplication::setActiveWindow(&editor_);
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 5);
  editor_.cbbDescEditMode->setFocus();
  QTest::keyClick(editor_.cbbDescEditMode, Qt::Key_Home);
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 5);
  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(editor_.Template().DescEditMode, 0);
}

TEST_F(EditDescFormTest, LeavingKeepsTheTemplateAsGiven) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  const TEditDescInfo before = editor_.Template();
  TypeInto(Memo("mmoTZTH"), QStringLiteral("x"));
  QTest::mouseClick(editor_.findChild<QCheckBox*>(QStringLiteral("chkJSTZHH")), Qt::LeftButton);
  QTest::mouseClick(editor_.ExitBtn, Qt::LeftButton);
  EXPECT_EQ(editor_.result(), QDialog::Rejected);
  EXPECT_EQ(editor_.Template(), before);
}

TEST_F(EditDescFormTest, SavingUnchangedMemosKeepsEveryListAsItWas) {
  // Lists as stored files give them: empty lines inside and at the end are lines of the rule.
  const std::vector<QStringList> lists = {
      {}, {QString()}, {"abc"}, {"abc", QString()}, {"abc", QString(), QString()}, {QString(), "x", QString()}};
  for (const QStringList& list : lists) {
    SCOPED_TRACE(list.join(u'|').toStdString() + " /" + std::to_string(list.size()));
    TEditDescInfo t;
    t.Name = QStringLiteral("desc1_9");
    t.OrderID = 1;
    t.Tips = TemplateModeLabel(0, 1);
    t.PT1ReplaceList = list;
    t.NewContentList = list;
    editor_.SetTemplate(t);
    editor_.show();
    QApplication::setActiveWindow(&editor_);
    ASSERT_NO_FATAL_FAILURE(Save());
    EXPECT_EQ(editor_.Template().PT1ReplaceList, list);
    EXPECT_EQ(editor_.Template().NewContentList, list);
  }
}

TEST_F(EditDescFormTest, RestoringTheMinimisedEditorKeepsWhatWasTyped) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  TypeInto(Memo("mmoTZTH"), QStringLiteral("<p>typed"));
  QTest::mouseClick(editor_.findChild<QCheckBox*>(QStringLiteral("chkJSTZHH")), Qt::LeftButton);
  ClickTab(5);
  editor_.showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(editor_.isMinimized()); })) << "editor_.isMinimized()";
  editor_.showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!editor_.isMinimized()); })) << "!editor_.isMinimized()";
  EXPECT_EQ(Memo("mmoTZTH")->toPlainText(), QStringLiteral("<p>typed"));
  EXPECT_TRUE(editor_.findChild<QCheckBox*>(QStringLiteral("chkJSTZHH"))->isChecked());
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 5);
  EXPECT_EQ(editor_.cbbDescEditMode->currentIndex(), 5);
  // A new showing after it was hidden loads the template again.
  editor_.hide();
  editor_.show();
  EXPECT_EQ(Memo("mmoTZTH")->toPlainText(), QString());
  EXPECT_EQ(editor_.pgcEdit->currentIndex(), 1);
}

TEST_F(EditDescFormTest, StartOverEmptiesTheMemosOfTheActivePageOnly) {
  ASSERT_NO_FATAL_FAILURE(Open(1));
  for (const char* name : {"mmoTZYMKS", "mmoTZYMJS", "mmoTZTH"}) TypeInto(Memo(name), QStringLiteral("<p>"));
  QStringList tzChecks;
  for (QCheckBox* box : editor_.pgcEdit->currentWidget()->findChildren<QCheckBox*>()) {
    QTest::mouseClick(box, Qt::LeftButton);
    tzChecks << box->objectName();
  }
  EXPECT_EQ(tzChecks.size(), 10);
  Memo("mmoPT1")->setPlainText(QStringLiteral("other page"));

  QTest::mouseClick(editor_.btnRep, Qt::LeftButton);
  for (const char* name : {"mmoTZYMKS", "mmoTZYMJS", "mmoTZTH"})
    EXPECT_TRUE(Memo(name)->toPlainText().isEmpty()) << name;
  for (const QString& name : tzChecks)
    EXPECT_EQ(editor_.findChild<QCheckBox*>(name)->isChecked(), name != QLatin1String("chkQSTZYM"))
        << name.toStdString() << ": the boxes keep what they showed";
  EXPECT_EQ(Memo("mmoPT1")->toPlainText(), QStringLiteral("other page"));
}

TEST_F(EditDescFormTest, TheTokenBarOfThisMarketplaceInsertsAtTheCaretOfTheFocusedMemo) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  QStringList shown;
  for (TVlURLLabel* token : editor_.Tokens)
    if (token->isVisible()) shown << token->text();
  EXPECT_EQ(shown, (QStringList{"【标题】", "【价格】", "【第一张图片】", "【电话】", "【链接】", "【编号】"}));
  for (TVlURLLabel* token : editor_.Tokens) EXPECT_EQ(token->focusPolicy(), Qt::NoFocus);

  // No memo has the focus: nothing changes anywhere.
  QStringList before;
  for (QPlainTextEdit* memo : editor_.Memos) before << memo->toPlainText();
  editor_.cbbDescEditMode->setFocus();
  QTest::mouseClick(editor_.Tokens[0], Qt::LeftButton);
  QStringList after;
  for (QPlainTextEdit* memo : editor_.Memos) after << memo->toPlainText();
  EXPECT_EQ(after, before);
  EXPECT_TRUE(prompts_.OpenedAddresses().isEmpty()) << "a token opens nothing";

  // The selection at the caret is replaced; the memo keeps the focus.
  QPlainTextEdit* memo = Memo("mmoPT2");
  TypeInto(memo, QStringLiteral("abXYef"));
  QTest::keyClick(memo, Qt::Key_Left);
  QTest::keyClick(memo, Qt::Key_Left);
  QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
  QTest::mouseClick(editor_.Tokens[0], Qt::LeftButton);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab【标题】ef"));
  EXPECT_TRUE(memo->hasFocus());
  QTest::mouseClick(editor_.Tokens[3], Qt::LeftButton);
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab【标题】【电话】ef"));
  EXPECT_TRUE(Memo("mmoPT1")->toPlainText().isEmpty());

  // The token under the mouse shows red.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(editor_.Tokens[1], &enter);
  EXPECT_EQ(editor_.Tokens[1]->TextColor(), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(editor_.Tokens[1], &leave);
  EXPECT_EQ(editor_.Tokens[1]->TextColor(), QColor(Qt::blue));
}

TEST_F(EditDescFormTest, OnTaobaoTheShopTokensShow) {
  OverrideSiteCodeForTests(0);
  ASSERT_NO_FATAL_FAILURE(Open(0));
  EXPECT_TRUE(editor_.Tokens[6]->isVisible());
  EXPECT_TRUE(editor_.Tokens[7]->isVisible());
  EXPECT_EQ(editor_.Tokens[3]->text(), u'【' + ContactToolWord(true) + u'】');
}

// Heights (or widths) of two panels that share their page: equal within a pixel.
void ExpectHalves(QWidget* a, QWidget* b, bool widths, const char* what) {
  ASSERT_TRUE(a && b) << what;
  const int x = widths ? a->width() : a->height(), y = widths ? b->width() : b->height();
  EXPECT_LE(std::abs(x - y), 1) << what << " " << x << " / " << y;
}

TEST_F(EditDescFormTest, ResizingKeepsTheProportionsAndEveryPageIsPictured) {
  ASSERT_NO_FATAL_FAILURE(Open(0));
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  auto find = [this](const char* name) { return editor_.findChild<QWidget*>(QLatin1String(name)); };
  for (const QSize size : {QSize(834, 602), QSize(1100, 820), QSize(900, 640)}) {
    editor_.resize(size);
    for (int page = 0; page < 6; ++page) {
      ClickTab(page);
      QApplication::processEvents();
      if (page == 0) ExpectHalves(find("pnlPT1"), find("pnlPT2"), false, "PT");
      if (page == 1) {
        ExpectHalves(find("pnlTZYM"), find("pnlTZTH"), true, "TZ");
        ExpectHalves(find("pnlTZYMKS"), find("pnlTZYMJS"), false, "TZYM");
      }
      if (page == 2) ExpectHalves(find("pnlDel1"), find("pnlDel2"), false, "Del");
      if (page == 3) ExpectHalves(find("pnlAdd1"), find("pnlAdd2"), false, "Add");
      if (page == 5) ExpectHalves(find("pnlZZ1"), find("pnlZZ2"), false, "ZZ");
      // The buttons keep their place at the right edge; help stands at the left beside the mode.
      EXPECT_LE(editor_.width() - editor_.ExitBtn->geometry().right(), 30);
      EXPECT_LT(editor_.HelpBtn->geometry().right(), editor_.width() / 2);
      // A panel's check boxes stand above its memo.
      for (QPlainTextEdit* memo : editor_.pgcEdit->currentWidget()->findChildren<QPlainTextEdit*>()) {
        for (QCheckBox* box : memo->parentWidget()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly))
          EXPECT_LE(box->geometry().bottom(), memo->geometry().top()) << box->objectName().toStdString();
      }
      // Every check box and caption of the page is whole.
      for (QWidget* w : editor_.pgcEdit->currentWidget()->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w)) {
          EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        }
      }
      if (!folder.isEmpty() && size == QSize(834, 602))
        editor_.grab().save(folder + QStringLiteral("/rule_editor_page%1.png").arg(page));
    }
  }
}

}  // namespace
}  // namespace velmora::ui
