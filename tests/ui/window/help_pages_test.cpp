// The about and help windows over the fixture server: the page shown, an unreachable server
// named with the address and the reason, "通过IE查看" handing the address to the desktop, one
// window each, and its reference cleared when it closes. F1 and Ctrl+F1 on the main window open them.
#include "foundation/core/site_code.h"
#include "tests/support/fixture_server.h"
#include "tests/ui/controls/refusing_desktop.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/desc_options/desc_image_fail_form.h"
#include "ui/main/about_form.h"

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace velmora::ui {
namespace {

// PointHelpAt writes HelpBase into settings/hosts.ini. Page addresses are formed as that base
// followed by the page's relative URL, so the base passed in ends with "/".
class HelpPagesTest : public WindowTest {
 protected:
  void PointHelpAt(const QString& base) {
    WriteBytes(HomePath(QStringLiteral("settings/hosts.ini")),
               (QStringLiteral("[common]\nHelpBase=") + base + QStringLiteral("\n")).toUtf8());
  }
  FixtureServer server_;
};

TEST_F(HelpPagesTest, PagesFromTheServerAndTheirButtons) {
  PointHelpAt(server_.BaseUrl() + QStringLiteral("/"));
  // Routes are "/" plus each page URL, which matches the base plus the page URL the windows ask
  // for.
  server_.On(QStringLiteral("/") + AboutPageUrl(), FixtureServer::Reply::Text("<html><body><p>关于本软件</p></body></html>",
                                                                                "text/html; charset=utf-8"));
  server_.On(QStringLiteral("/") + HelpPageUrl(), FixtureServer::Reply::Text("<html><body><p>使用方法</p></body></html>",
                                                                               "text/html; charset=utf-8"));
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
  ASSERT_TRUE(Start());

  // Ctrl+F1 on the main window opens the about window and plain F1 opens the help window.
  QTest::keyClick(window_.get(), Qt::Key_F1, Qt::ControlModifier);
  THelpPageFrm* about = AboutForm();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), QStringLiteral("关于软件"));
  // Pages load asynchronously, so events are served until Loaded reports done.
  ASSERT_TRUE(ServeUntil([about] { return about->Loaded(); }));
  EXPECT_TRUE(about->Browser->toPlainText().contains(QStringLiteral("关于本软件")));
  // Calling ShowAboutForm again gives back the open window rather than a second one.
  EXPECT_EQ(ShowAboutForm(window_.get()), about);

  // The main window is made active again so that F1 is handled there and not by the about window
  // just shown.
  QApplication::setActiveWindow(window_.get());
  QTest::keyClick(window_.get(), Qt::Key_F1);
  THelpPageFrm* help = HelpForm();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle(), QStringLiteral("使用说明"));
  ASSERT_TRUE(ServeUntil([help] { return help->Loaded(); }));
  EXPECT_TRUE(help->Browser->toPlainText().contains(QStringLiteral("使用方法")));

  // Button2 hands the page address to the desktop. The scripted prompts record it in place of
  // opening a browser.
  QTest::mouseClick(help->Button2, Qt::LeftButton);
  EXPECT_EQ(prompts_.OpenedAddresses(), QList<QUrl>{QUrl(server_.BaseUrl() + QStringLiteral("/") + HelpPageUrl())});

  // Button1 closes help and about is closed directly. Each test waits until its reference reads
  // null.
  QTest::mouseClick(help->Button1, Qt::LeftButton);
  ASSERT_TRUE(ServeUntil([] { return HelpForm() == nullptr; }));
  about->close();
  ASSERT_TRUE(ServeUntil([] { return AboutForm() == nullptr; }));
}

TEST_F(HelpPagesTest, AnUnreachableServerSaysThePageCouldNotBeLoaded) {
  // A port nothing listens on: the server's, after it has gone.
  QString base;
  {
    // The port is freed when this server goes out of scope, leaving an address nothing answers on.
    FixtureServer gone;
    base = gone.BaseUrl() + QStringLiteral("/");
  }
  PointHelpAt(base);
  THelpPageFrm* help = ShowHelpForm(nullptr);
  ASSERT_TRUE(ServeUntil([help] { return help->Loaded(); }));
  const QString shown = help->Browser->toPlainText();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("无法打开页面：") + base + HelpPageUrl())) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("原因："))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("通过IE查看"))) << shown.toStdString();
  // A screenshot of the error page is saved only when VELMORA_SCREENSHOTS names a folder.
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) help->grab().save(folder + QStringLiteral("/help_unreachable.png"));
  help->close();
  ASSERT_TRUE(ServeUntil([] { return HelpForm() == nullptr; }));
}

// A desktop where no browser takes an address: the help window's "通过IE查看" and a dialog's help
// button say so instead of doing nothing.
TEST_F(HelpPagesTest, AnAddressNoBrowserTakesIsSaidInABox) {
  PointHelpAt(server_.BaseUrl() + QStringLiteral("/"));
  server_.On(QStringLiteral("/") + HelpPageUrl(), FixtureServer::Reply::Text("<p>使用方法</p>", "text/html; charset=utf-8"));
  // Addresses sent to this desktop are refused and recorded in refused.
  RefusingDesktop desktop(prompts_);
  const auto said = [](const QString& address) {
    return QStringLiteral("无法打开网址：") + address +
           QStringLiteral("\r\n\r\n请检查电脑是否已安装并设置了默认浏览器，也可以把上面的网址复制到浏览器中打开。");
  };
  THelpPageFrm* help = ShowHelpForm(nullptr);
  ASSERT_TRUE(ServeUntil([help] { return help->Loaded(); }));
  const QString page = server_.BaseUrl() + QStringLiteral("/") + HelpPageUrl();
  prompts_.ExpectMessage(QStringLiteral("使用说明"), PromptIcon::Error, said(page), PromptAnswer::Ok);
  QTest::mouseClick(help->Button2, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  help->close();
  ASSERT_TRUE(ServeUntil([] { return HelpForm() == nullptr; }));

  TDescImageFailFrm dialog;
  dialog.show();
  // The dialog's help button builds its address from HelpBaseAddress, DescImageHelpUrl and a
  // fragment. The expected text uses QUrl's string form of that address.
  const QString anchor = HelpBaseAddress() + DescImageHelpUrl() + QStringLiteral("#Downloadfailedoption");
  prompts_.ExpectMessage(dialog.windowTitle(), PromptIcon::Error, said(QUrl(anchor).toString()), PromptAnswer::Ok);
  QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
  EXPECT_EQ(prompts_.Pending(), 0);
  // Two refusals: the help window's button and the dialog's help button both reached the desktop.
  EXPECT_EQ(desktop.refused.size(), 2);
}

}  // namespace
}  // namespace velmora::ui
