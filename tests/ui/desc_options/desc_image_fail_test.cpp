// The description-image failure dialog: each failure choice shows exactly its controls, hidden
// values are saved all the same, and an emptied retry edit falls back to 5.
#include "tests/ui/desc_options/desc_fixture.h"

#include "tests/support/event_wait.h"
#include "ui/desc_options/desc_image_fail_form.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>

#include <functional>
#include <utility>

namespace velmora::ui {
namespace {

class DescImageFailTest : public DescDialogTest {};

TEST_F(DescImageFailTest, EachChoiceShowsExactlyItsControls) {
  struct Row {
    int choice;
    bool deleteHtml, retries, tryRetries, tryDeleteHtml, labels;
    const char* word;
  };
  const Row rows[] = {
      {0, false, true, false, false, true, "次，直到成功为止"},
      {1, false, false, false, false, false, nullptr},
      {2, true, false, false, false, false, nullptr},
      {3, false, false, true, true, true, "次，仍失败"},
      // Back from retry-then-delete, the label reads plain retrying again.
      {0, false, true, false, false, true, "次，直到成功为止"},
  };
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=1\r\n"));
  TDescImageFailFrm dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("商品描述图片 下载失败选项"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.choice);
    Choose(dialog.FailDownloadCbb, row.choice);
    EXPECT_TRUE(dialog.FailDownloadCbb->isVisible());
    EXPECT_EQ(dialog.Chk_DeleteHtml->isVisible(), row.deleteHtml);
    EXPECT_EQ(dialog.RepeatTimesEdt->isVisible(), row.retries);
    EXPECT_EQ(dialog.TryRepeatTimesEdt->isVisible(), row.tryRetries);
    EXPECT_EQ(dialog.Chk_TryDeleteHtml->isVisible(), row.tryDeleteHtml);
    EXPECT_EQ(dialog.RepeatTimesLbl->isVisible(), row.labels);
    EXPECT_EQ(dialog.RepeatTimes1Lbl->isVisible(), row.labels);
    if (row.word) {
      EXPECT_EQ(dialog.RepeatTimes1Lbl->text(), QString::fromUtf8(row.word));
    }
  }
}

TEST_F(DescImageFailTest, HiddenValuesAreSavedAndAnEmptiedRetryEditGivesFive) {
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=9\r\nTryRepeatTimes=7\r\n"
                               "DeleteHtml=0\r\nTryDeleteHtml=1\r\n"));
  TDescImageFailFrm dialog;
  dialog.show();
  EXPECT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("9"));
  TypeInto(dialog.RepeatTimesEdt, QString());
  EXPECT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("5"));
  Choose(dialog.FailDownloadCbb, 3);
  TypeInto(dialog.TryRepeatTimesEdt, QStringLiteral("1200"));
  EXPECT_EQ(dialog.TryRepeatTimesEdt->Text(), QStringLiteral("999"));
  Click(dialog.Chk_TryDeleteHtml);
  Choose(dialog.FailDownloadCbb, 1);
  Save(dialog);
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "FailDownLoad"), QStringLiteral("1"));
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "RepeatTimes"), QStringLiteral("5"));
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "TryRepeatTimes"), QStringLiteral("999"));
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "TryDeleteHtml"), QStringLiteral("0"));
  EXPECT_EQ(Stored("DESCIMAGEFAIL", "DeleteHtml"), QStringLiteral("0"));
}

// A lone "-" left in the retry edit and saved with the focus still there: the edit is left first,
// by a click and by the mnemonic alike, so the count takes its minimum and every choice is saved.
TEST_F(DescImageFailTest, ALoneMinusInTheRetryEditIsSavedAsItsMinimumByClickAndMnemonic) {
  QStringList stored;
  for (const bool byMnemonic : {false, true}) {
    SCOPED_TRACE(byMnemonic ? "mnemonic" : "click");
    WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=1\r\nRepeatTimes=9\r\nTryRepeatTimes=7\r\n"
                                 "DeleteHtml=0\r\nTryDeleteHtml=0\r\n"));
    TDescImageFailFrm dialog;
    Show(dialog);
    Choose(dialog.FailDownloadCbb, 3);
    Click(dialog.Chk_TryDeleteHtml);
    Choose(dialog.FailDownloadCbb, 0);
    TypeInto(dialog.RepeatTimesEdt, QStringLiteral("-"), false);
    ASSERT_EQ(dialog.RepeatTimesEdt->Text(), QStringLiteral("-"));
    prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"), PromptAnswer::Ok);
    SaveFromTheEdit(dialog, byMnemonic);
    EXPECT_EQ(prompts_.Pending(), 0);
    const auto values = Settings().Snapshot();
    EXPECT_EQ(values->DESCIMAGEFAIL.FailDownLoad, 0);
    EXPECT_EQ(values->DESCIMAGEFAIL.RepeatTimes, int(dialog.RepeatTimesEdt->MinValue()));
    EXPECT_EQ(values->DESCIMAGEFAIL.TryDeleteHtml, true);
    stored << SettingsText();
  }
  EXPECT_EQ(stored[1], stored[0]);
}

// Esc in the retry edit after typing brings the loaded count back and keeps the dialog open with
// the count selected; only an Esc in the unchanged edit closes the dialog, and nothing is written.
// A count committed by an input method with a line break in it takes the digits only and closes
// nothing.
TEST_F(DescImageFailTest, EscInATypedRetryEditBringsTheLoadedCountBackAndOnlyTheNextEscCloses) {
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=9\r\n"));
  const QString file = SettingsText();
  TDescImageFailFrm dialog;
  Show(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  grid::TDBNumberEditX* edit = dialog.RepeatTimesEdt;
  TypeInto(edit, QStringLiteral("42"), false);
  ASSERT_EQ(edit->Text(), QStringLiteral("42"));
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(edit->Text(), QStringLiteral("9"));
  EXPECT_TRUE(edit->Body()->hasFocus());
  EXPECT_EQ(edit->SelText(), QStringLiteral("9"));
  Commit(edit->Body(), QStringLiteral("1\n2\r\n"));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(edit->Text(), QStringLiteral("9"));
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  EXPECT_TRUE(ServeEventsUntil([&] { return !dialog.isVisible(); }));
  EXPECT_EQ(SettingsText(), file);
  EXPECT_EQ(Settings().Snapshot()->DESCIMAGEFAIL.RepeatTimes, 9);
}

// The retry edit's menu opens from the keyboard, by Shift+F10 and by the Menu key alike. Once the
// user types, its Paste puts the copied count in, taken as the edit's value; Esc then closes the
// dialog and nothing is written.
TEST_F(DescImageFailTest, TheRetryEditsMenuFromTheKeyboardPastesACountThatEscTakesBack) {
  WriteSettings(QStringLiteral("[DESCIMAGEFAIL]\r\nFailDownLoad=0\r\nRepeatTimes=9\r\n"));
  const QString file = SettingsText();
  TDescImageFailFrm dialog;
  grid::TDBNumberEditX* edit = dialog.RepeatTimesEdt;
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Shift+F10", [&] { QTest::keyClick(edit->Body(), Qt::Key_F10, Qt::ShiftModifier); }},
      {"Menu key", [&] { QTest::keyClick(edit->Body(), Qt::Key_Menu); }},
  };
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    Show(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(edit->Text(), QStringLiteral("9"));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Body()->hasFocus(); }));
    edit->SelectAll();
    QTest::keyClicks(edit->Body(), QStringLiteral("4"));
    edit->SelectAll();
    QApplication::clipboard()->setText(QStringLiteral("37"));
    open();
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) paste = action;
    ASSERT_TRUE(paste && paste->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
    EXPECT_EQ(edit->Text(), QStringLiteral("37"));
    EXPECT_TRUE(edit->Body()->hasFocus());
    QTest::keyClick(edit->Body(), Qt::Key_Escape);
    EXPECT_TRUE(ServeEventsUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(SettingsText(), file);
  }
}

}  // namespace
}  // namespace velmora::ui
