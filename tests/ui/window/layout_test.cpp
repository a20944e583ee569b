// The add-items dialog, the help page window and the three menus as laid out at their start
// size: every caption fits and no two siblings overlap. With VELMORA_SCREENSHOTS set the
// pictures are written there.
#include "tests/support/fixture_server.h"
#include "tests/support/ui/layout_check.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/about_form.h"
#include "ui/main/add_baby_form.h"
#include "ui/main/window_commands.h"
#include "ui/options/options_page.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace velmora::ui {
namespace {

// Settings are written before Start() so the window reads them when it starts, and SetUp stops the
// test if the window does not start.
class WindowLayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
  }
  // The menu pops up at (40, 40) in window coordinates and must be visible before its geometry is
  // measured. Each shown, non-separator item's box must be at least as wide as its caption's pixel
  // width. The '&' mnemonic marker is not drawn, so it is stripped before measuring. The picture
  // is taken while the menu is still open.
  void CheckMenu(QMenu* menu, const char* picture) {
    menu->popup(window_->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }));
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      EXPECT_GE(menu->actionGeometry(a).width(), menu->fontMetrics().horizontalAdvance(a->text().remove(u'&')))
          << a->text().toStdString();
    }
    Picture(menu, picture);
    // Closing the menu leaves only the next CheckMenu's menu open.
    menu->close();
  }
};

TEST_F(WindowLayoutTest, DialogsAndMenusFitTheirTexts) {
  QTest::mouseClick(window_->AddBtn, Qt::LeftButton);
  auto* add = window_->findChild<TAddBabyFrm*>();
  ASSERT_NE(add, nullptr);
  // The memo holds two links so its layout is checked with content in it.
  add->AddMemo->setPlainText(QStringLiteral("http://127.0.0.1/dp/B00X1/ref=sr_1\nhttp://127.0.0.1/dp/B00X2/ref=sr_1"));
  // Processing events applies the new text's layout before LayoutFaults reads any geometry.
  QApplication::processEvents();
  // Comparing the joined faults with "" lists every fault in the failure message.
  EXPECT_EQ(LayoutFaults(add).join(u'\n').toStdString(), "");
  Picture(add, "add_items_dialog");
  add->close();

  FixtureServer server;
  // The help base points at the fixture server and is written before either form opens, so its
  // page load goes to that server.
  WriteBytes(HomePath(QStringLiteral("settings/hosts.ini")),
             (QStringLiteral("[common]\nHelpBase=") + server.BaseUrl() + QStringLiteral("/\n")).toUtf8());
  server.On(QStringLiteral("/") + AboutPageUrl(),
            FixtureServer::Reply::Text("<html><body><h2>关于软件</h2><p>商品搬家工具，版本信息与联系方式。</p></body></html>",
                                       "text/html; charset=utf-8"));
  const char* const pages[] = {"about_window", "help_window"};
  for (const char* name : pages) {
    THelpPageFrm* form = QByteArray(name) == "about_window" ? ShowAboutForm(window_.get()) : ShowHelpForm(window_.get());
    // The layout is checked only once the page has loaded.
    ASSERT_TRUE(ServeUntil([form] { return form->Loaded(); }));
    EXPECT_EQ(LayoutFaults(form).join(u'\n').toStdString(), "") << name;
    Picture(form, name);
    form->close();
  }

  CheckMenu(window_->GridPM, "grid_menu");
  CheckMenu(window_->Commands().MemoPm, "log_menu");
  CheckMenu(window_->Commands().CmbPm, "address_menu");
  CheckMenu(window_->Commands().IconPM, "tray_menu");

  // Page 1 is made current and events are served before the Options layout is checked.
  window_->DownloadPGC->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(LayoutFaults(window_->Options).join(u'\n').toStdString(), "");
  Picture(window_.get(), "options_page_openers");
}

}  // namespace
}  // namespace velmora::ui
