// What the keyboard reaches in the main window: the item list's menu by the Menu key and
// Shift+F10 as a right click opens it, and the options page's number edits entered with Tab
// (which selects their value) and typed over, or typed below their minimum; a right click in
// the address box is no left click.
#include "tests/ui/main/window_fixture.h"

#include "foundation/settings/settings_store.h"
#include "grid/base/edits/number_edit.h"
#include "ui/main/window_commands.h"
#include "ui/options/options_page.h"
#include "tests/support/window_system.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace velmora::ui {
namespace {

class KeyboardReachTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[UPDATAINFO]\r\nDBThreadNum=7\r\n"));
    ASSERT_TRUE(Start());
  }
};

TEST_F(KeyboardReachTest, TheItemListsMenuOpensByTheMenuKeyAndShiftF10) {
  QString error;
  for (const char* name : {"甲", "乙"})
    ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(name), QStringLiteral("1.5"), QStringLiteral("http://a/1"),
                         window_->SaveFileText(), error),
              0);
  window_->Items().Requery(0, false);
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
  };
  for (const Key& key : {Key{Qt::Key_Menu, Qt::NoModifier, "Menu"}, Key{Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}}) {
    SCOPED_TRACE(key.name);
    window_->Items().setFocus();
    ASSERT_TRUE(ServeUntil([this] { return QApplication::focusWidget() == &window_->Items(); }));
    PressMenuRequestKey(QApplication::focusWidget(), key.key, key.mods);
    EXPECT_TRUE(ServeUntil([this] { return window_->GridPM->isVisible(); }, std::chrono::seconds(2)));
    window_->GridPM->close();
    ASSERT_TRUE(ServeUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

TEST_F(KeyboardReachTest, ALetterTypedOverATabbedIntoThreadCountLeavesTheCount) {
  QTabBar* bar = window_->DownloadPGC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  OptionsPage& page = *window_->Options;
  ASSERT_EQ(page.DBNEdit->Text(), QStringLiteral("7"));
  // Entered from the keyboard: the whole value is selected, ready to be typed over.
  page.DBNEdit->setFocus(Qt::TabFocusReason);
  page.DBNEdit->SelectAll();
  QTest::keyClick(page.DBNEdit->Body(), Qt::Key_Q);
  EXPECT_EQ(page.DBNEdit->Text(), QStringLiteral("7"));
  prompts_.ExpectMessageStarting(window_->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                                   PromptAnswer::Ok);
  page.SaveOptionsPage(0);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 7);
}

// The address box's menu opens from the keyboard too, on the selection the user made.
TEST_F(KeyboardReachTest, TheAddressMenuOpensByTheMenuKeyAndShiftF10) {
  QLineEdit* address = window_->AddressCmb->lineEdit();
  QMenu* menu = window_->Commands().CmbPm;
  address->setText(QStringLiteral("https://shop.example.cn/s?k=连衣裙"));
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
  };
  for (const Key& k : {Key{Qt::Key_Menu, Qt::NoModifier, "Menu"}, Key{Qt::Key_F10, Qt::ShiftModifier, "Shift+F10"}}) {
    SCOPED_TRACE(k.name);
    address->setFocus();
    ASSERT_TRUE(ServeUntil([address] { return address->hasFocus(); }));
    address->setSelection(0, 5);
    PressMenuRequestKey(address, k.key, k.mods);
    ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }, std::chrono::seconds(2)));
    EXPECT_EQ(address->selectedText(), QStringLiteral("https"));
    menu->close();
    ASSERT_TRUE(ServeUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  }
}

// A value typed below an edit's minimum never reaches the settings: the number edit keeps its
// range (1 to 20 threads, pages from 1).
TEST_F(KeyboardReachTest, CountsTypedBelowTheirMinimumAreNotSaved) {
  QTabBar* bar = window_->DownloadPGC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  OptionsPage& page = *window_->Options;
  for (grid::TDBNumberEditX* edit : {page.DBNEdit, page.DBListNEdit, page.BPageEdit, page.PageNumEdit}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setFocus(Qt::TabFocusReason);
    edit->SelectAll();
    QTest::keyClick(edit->Body(), Qt::Key_0);
    QTest::keyClick(edit->Body(), Qt::Key_Tab);
    QApplication::processEvents();
    bool ok = false;
    const int shown = edit->Text().toInt(&ok);
    EXPECT_TRUE(ok) << edit->Text().toStdString();
    EXPECT_GE(shown, 1) << edit->Text().toStdString();
  }
  prompts_.ExpectMessageStarting(window_->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                                 PromptAnswer::Ok);
  page.SaveOptionsPage(0);
  const auto s = Settings().Snapshot();
  EXPECT_GE(s->UPDATAINFO.DBThreadNum, 1);
  EXPECT_GE(s->UPDATAINFO.DBListThreadNum, 1);
  EXPECT_GE(s->UPDATAINFO.StartPage, 1);
  EXPECT_GE(s->UPDATAINFO.PageNum, 1);
}


// A right click in the address box opens its menu on the text the user selected: the whole-text
// selection belongs to a left click, so "复制" copies the part the user chose.
TEST_F(KeyboardReachTest, ARightClickInTheAddressBoxKeepsThePartTheUserSelected) {
  QLineEdit* address = window_->AddressCmb->lineEdit();
  QMenu* menu = window_->Commands().CmbPm;
  address->setText(QStringLiteral("https://shop.example.cn/s?k=连衣裙"));
  address->setFocus();
  address->setSelection(address->text().indexOf(u'k'), 5);
  ASSERT_EQ(address->selectedText(), QStringLiteral("k=连衣裙"));
  const QPoint at(address->width() / 2, address->height() / 2);
  QTest::mousePress(address, Qt::RightButton, {}, at);
  QApplication::processEvents();
  ASSERT_EQ(address->selectedText(), QStringLiteral("k=连衣裙")) << "the press alone";
  QTest::mouseRelease(address, Qt::RightButton, {}, at);
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, address->mapToGlobal(at));
  QApplication::sendEvent(address, &request);
  ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }));
  ServeUntil([] { return false; }, std::chrono::milliseconds(50));
  // "复制" chosen with the keys: past "拍拍地址管理", "剪切".
  for (int i = 0; i < 3; ++i) QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), QStringLiteral("复制"));
  QTest::keyClick(menu, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("k=连衣裙"));
}

// A left click selects the whole address; a left drag keeps the part it selected, and a right
// click the user's selection.
TEST_F(KeyboardReachTest, OnlyALeftClickSelectsTheWholeAddress) {
  QLineEdit* address = window_->AddressCmb->lineEdit();
  const QString text = QStringLiteral("https://shop.example.cn/s?k=连衣裙");
  address->setText(text);
  address->setFocus();
  const QPoint middle(address->width() / 2, address->height() / 2);
  QTest::mouseClick(address, Qt::LeftButton, {}, middle);
  EXPECT_TRUE(ServeUntil([&] { return address->selectedText() == text; }));

  const QPoint from(6, middle.y());  // near the start of the text
  QTest::mousePress(address, Qt::LeftButton, {}, from);
  QTest::mouseMove(address, middle);
  QTest::mouseRelease(address, Qt::LeftButton, {}, middle);
  ServeUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(address->selectedText().isEmpty());
  EXPECT_NE(address->selectedText(), text);
  EXPECT_TRUE(text.contains(address->selectedText()));

  // A double click: its first click selects all, the second press selects the word under it.
  QTest::mouseClick(address, Qt::LeftButton, {}, from);
  ASSERT_TRUE(ServeUntil([&] { return address->selectedText() == text; }));
  QTest::mousePress(address, Qt::LeftButton, {}, from);
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(from), QPointF(address->mapToGlobal(from)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(address, &twice);
  QTest::mouseRelease(address, Qt::LeftButton, {}, from);
  ServeUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(address->selectedText(), QStringLiteral("https"));

  address->setSelection(0, 5);
  QTest::mouseClick(address, Qt::RightButton, {}, middle);
  ServeUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(address->selectedText(), QStringLiteral("https"));
}

// The options page's save button, reached from the keyboard, is pressed with Enter.
TEST_F(KeyboardReachTest, EnterPressesTheOptionsPagesFocusedSaveButton) {
  QTabBar* bar = window_->DownloadPGC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  OptionsPage& page = *window_->Options;
  page.DBNEdit->setFocus(Qt::TabFocusReason);
  page.DBNEdit->SelectAll();
  QTest::keyClicks(page.DBNEdit->Body(), QStringLiteral("9"));
  QTest::keyClick(page.DBNEdit->Body(), Qt::Key_Return);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 7) << "Enter in the edit saves nothing";
  prompts_.ExpectMessageStarting(window_->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                                 PromptAnswer::Ok);
  page.SaveBtn->setFocus(Qt::TabFocusReason);
  QTest::keyClick(page.SaveBtn, Qt::Key_Return);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.DBThreadNum, 9);
}

// The options page left from the keyboard (Ctrl+Tab) after a box was switched with the space bar
// asks once, and Yes saves what the page shows.
TEST_F(KeyboardReachTest, LeavingTheOptionsPageByCtrlTabAsksAndYesSaves) {
  QTabBar* bar = window_->DownloadPGC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  OptionsPage& page = *window_->Options;
  const bool before = page.Chk_Props->isChecked();
  page.Chk_Props->setFocus(Qt::TabFocusReason);
  QTest::keyClick(page.Chk_Props, Qt::Key_Space);
  ASSERT_NE(page.Chk_Props->isChecked(), before);
  EXPECT_TRUE(page.OptionsChanged);
  prompts_.ExpectMessage(window_->windowTitle(), PromptIcon::Question, QStringLiteral("选项已经有更改，是否先保存再跳转？"),
                         PromptAnswer::Yes);
  prompts_.ExpectMessageStarting(window_->windowTitle(), PromptIcon::Information, QStringLiteral("保存成功！"),
                                 PromptAnswer::Ok);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_NE(window_->DownloadPGC->currentIndex(), 1);
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(Settings().Snapshot()->UPDATAINFO.Isproperty, !before);
  EXPECT_FALSE(page.OptionsChanged);
}

}  // namespace
}  // namespace velmora::ui
