// The window's answer to the marketplace's login and check-code requests, on whole Taobao list
// runs through the fixture server as the workers' proxy: the run is held as the pause button
// holds it, the login text is shown once, the verification address goes to the desktop's
// browser, and continue or stop lets the run go on or end.
#include "tests/ui/main/window_fixture.h"

#include "tests/sites/taobao/taobao_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/fixture_server.h"
#include "foundation/text/search.h"
#include "sites/site_members.h"
#include "ui/main/window_commands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <set>

namespace velmora::ui {
namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QString kShop = QStringLiteral("shop1.tbfix.com");
const QString kSearch = QStringLiteral("/search.htm");
const QString kLoginText =
    QStringLiteral("下载过程自动跳转到淘宝登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载宝贝”...");
const QString kCheckCodeAddress = QStringLiteral("http://sec.tbfix.com/checkcodev3.php?http_referer=x");

// The fixture pages state their page numbers: "<!--page C of L-->".
void FixturePageNumbers(DownloadState& run, const QString& page, const QString&, const QString&, QStringList&) {
  const QString current = RegExtractFirst(page, QStringLiteral("<!--page (\\d+) of"), QStringLiteral("$1"));
  const QString last = RegExtractFirst(page, QStringLiteral("of (\\d+)-->"), QStringLiteral("$1"));
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.CurrentListPage = current.isEmpty() ? 1 : current.toInt();
  run.LastListPage = last.isEmpty() ? 1 : last.toInt();
}

// A shop's one-page list of items 11 and 12.
QByteArray ShopListPage() {
  QString html = QStringLiteral("<html><!--page 1 of 1--><div class=\"page-info\"></div><ul class=\"shop-list\">");
  for (int id : {11, 12})
    html += QStringLiteral("<li class=\"item\"><a href=\"x\"><img></a><a href=\"http://item.tbfix.com/item.htm?id=%1\">宝贝%1</a>"
                           "<strong>%1.00</strong></li>")
                .arg(id);
  html += QStringLiteral("</ul><div class=\"pagination\"></form></html>");
  return html.toUtf8();
}

class LoginPauseTest : public WindowTest {
 protected:
  void SetUp() override {
    OverrideSiteCodeForTests(SiteTaobao);
    ListKind = 0;
    ASSERT_NO_FATAL_FAILURE(WriteFixtureHosts());
    row_ = SiteMembersOf(SiteTaobao);
    row_.GetTruePage = FixturePageNumbers;
    OverrideSiteMembersForTests(SiteTaobao, &row_);
    server_.AcceptProxy();
    // Until the user has logged in or typed the check code, the shop's list sends the worker
    // elsewhere; afterwards it is served. The message reaches the window while the worker goes
    // on, so a later read is answered only once the window holds the run.
    server_.On(kShop, kSearch, [this](const FixtureServer::Request&) {
      if (userDone_) return FixtureServer::Reply::Text(ShopListPage(), kHtml);
      if (++reads_ > 1) {
        for (int i = 0; i < 1000 && !held_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return FixtureServer::Reply::Redirect(redirect_);
    });
    server_.On(QStringLiteral("login.tmfix.com"), QStringLiteral("/login.htm"),
               FixtureServer::Reply::Text("<html>login</html>", kHtml));
    server_.On(QStringLiteral("sec.tbfix.com"), QStringLiteral("/checkcodev3.php"),
               FixtureServer::Reply::Text("<html>check code</html>", kHtml));

    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME]\r\nWelcomeNotice=0\r\n"));
    ASSERT_TRUE(Start());
    SettingsState state = *Settings().Snapshot();
    state.ProxyOption.UseProxy = 2;
    state.ProxyOption.PServer = QStringLiteral("127.0.0.1");
    state.ProxyOption.PPort = QString::number(server_.Port());
    state.UPDATAINFO.StartPage = 1;
    state.UPDATAINFO.EndPage = 100000;
    state.UPDATAINFO.ListError = 2;
    state.UPDATAINFO.ForbidCheckCode = false;
    state.UPDATAINFO.SoundTips = false;
    Settings().Publish(state);
  }
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
      ServeUntilIdle();
    }
    if (window_ && window_->Runs().Run()) window_->Runs().Run()->WaitUntilNoWorkerRuns(std::chrono::seconds(20));
    OverrideSiteMembersForTests(SiteTaobao, nullptr);
    ClearSiteCodeOverride();
    ListKind = 0;
  }

  void StartShopList() {
    window_->AddressCmb->setFocus();
    QTest::keyClicks(window_->AddressCmb->lineEdit(), QStringLiteral("http://shop1.tbfix.com/search.htm?search=y"));
    QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
    ASSERT_EQ(window_->RunMode(), 1);
  }
  // The run is held as the pause button holds it.
  void ExpectHeld() {
    EXPECT_EQ(window_->RunMode(), 1);
    EXPECT_EQ(window_->PauseTag(), 1);
    EXPECT_EQ(window_->PauseBtn->text(), QStringLiteral("&H继续"));
    EXPECT_TRUE(window_->AddBtn->isEnabled());  // the paused list run's controls
    EXPECT_TRUE(window_->LogMemo->toPlainText().contains(QStringLiteral("  正在暂停程序...")));
  }
  bool LoginArmed() {
    DownloadState& run = *window_->Runs().Run();
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    return run.LoginPromptArmed;
  }
  std::set<QString> Links() {
    std::set<QString> links;
    SqlStatement s = dm_.Adc->Prepare(QStringLiteral("Select %1 from baby").arg(ItemLinkColumn()));
    while (s.Next()) links.insert(s.Text(0));
    return links;
  }
  static std::set<QString> ListedLinks() {
    return {QStringLiteral("http://item.tbfix.com/item.htm?id=11"), QStringLiteral("http://item.tbfix.com/item.htm?id=12")};
  }

  FixtureServer server_;
  SiteMembers row_;
  std::atomic<bool> userDone_{false};
  std::atomic<bool> held_{false};
  std::atomic<int> reads_{0};
  QString redirect_;  // set before the run starts, read by the server's threads afterwards
};

TEST_F(LoginPauseTest, LoginRedirectHoldsTheRunShowsItsTextOnceAndContinueReadsThePage) {
  redirect_ = QStringLiteral("http://login.tmfix.com/login.htm?redirect=list");
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, kLoginText, PromptAnswer::Ok);
  ASSERT_NO_FATAL_FAILURE(StartShopList());
  ASSERT_TRUE(ServeUntil([this] { return prompts_.Pending() == 0; }));
  ExpectHeld();
  held_ = true;
  ASSERT_TRUE(window_->Runs().Run()->Control.WaitUntilHeld(1, std::chrono::seconds(20)));
  EXPECT_FALSE(LoginArmed());
  // Held at its next attempt: the worker's retry may have gone out before the window held the run
  // (then it was sent to the login page again and asked nothing more) or not yet. What it sent
  // the window before holding has been served.
  ASSERT_TRUE(ServePosted());
  const int readsWhileHeld = server_.Hits(kShop, kSearch);
  EXPECT_TRUE(readsWhileHeld == 1 || readsWhileHeld == 2) << readsWhileHeld;
  EXPECT_TRUE(prompts_.OpenedAddresses().isEmpty());

  userDone_ = true;  // the user has logged in
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_TRUE(LoginArmed());
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(Links(), ListedLinks());
  EXPECT_EQ(server_.Hits(kShop, kSearch), readsWhileHeld + 1);
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(prompts_.Shown().size(), 1);
  EXPECT_FALSE(window_->LogMemo->toPlainText().contains(QStringLiteral("读取失败的页面地址")));
}

TEST_F(LoginPauseTest, CheckCodeOpensTheVerificationAndContinueReadsThePageAgain) {
  redirect_ = kCheckCodeAddress;
  ASSERT_NO_FATAL_FAILURE(StartShopList());
  ASSERT_TRUE(ServeUntil([this] { return !prompts_.OpenedAddresses().isEmpty(); }));
  EXPECT_EQ(prompts_.OpenedAddresses(), QList<QUrl>{QUrl(kCheckCodeAddress)});
  ExpectHeld();
  EXPECT_TRUE(prompts_.Shown().isEmpty());
  // The worker waits for the user as long as it takes: it asked for the verification page after
  // its one read, and whatever it sent the window since has been served.
  ASSERT_TRUE(ServePosted());
  EXPECT_EQ(server_.Hits(kShop, kSearch), 1);
  EXPECT_TRUE(window_->Runs().Running());

  userDone_ = true;  // the user has typed the check code
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
  // No page was delivered: the worker read it again and listed its items.
  EXPECT_EQ(Links(), ListedLinks());
  EXPECT_EQ(server_.Hits(kShop, kSearch), 2);
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(prompts_.OpenedAddresses().size(), 1);
  const QString log = window_->LogMemo->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("下载过程自动跳转到验证页面，请输入“验证码”确定后，再点击“继续下载宝贝”...")))
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("读取失败的页面地址")));
}

TEST_F(LoginPauseTest, StopDuringTheVerificationWaitEndsTheRunOnce) {
  redirect_ = kCheckCodeAddress;
  ASSERT_NO_FATAL_FAILURE(StartShopList());
  ASSERT_TRUE(ServeUntil([this] { return !prompts_.OpenedAddresses().isEmpty(); }));
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
  ASSERT_TRUE(window_->Runs().Run()->WaitUntilNoWorkerRuns(std::chrono::seconds(20)));
  // Whatever the ended workers sent the window has been served: one end handling, not two.
  ASSERT_TRUE(ServePosted());
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(window_->LogMemo->toPlainText().count(QStringLiteral(" : 程序执行完毕")), 1);
  EXPECT_TRUE(Links().empty());
  EXPECT_EQ(server_.Hits(kShop, kSearch), 1);
  EXPECT_EQ(prompts_.OpenedAddresses().size(), 1);
}

// The verification address comes from a marketplace's redirect: only web addresses reach the
// browser, and a run already held stays held whatever comes.
TEST_F(WindowTest, VerificationAddressesOpenedOnlyForTheWeb) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
  ASSERT_TRUE(Start());
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"http://sec.tbfix.com/checkcodev3.php?http_referer=x", true},
      {"https://sec.tbfix.com/query.htm?action=QueryAction", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http:///no-host", false},
      {"", false},
  };
  qsizetype opened = 0;
  for (const Case& c : cases) {
    window_->Commands().AnswerVerifyRequest(QString::fromUtf8(c.address));
    opened += c.opened ? 1 : 0;
    EXPECT_EQ(prompts_.OpenedAddresses().size(), opened) << c.address;
    EXPECT_EQ(window_->PauseTag(), 1) << c.address;
  }
  EXPECT_EQ(window_->LogMemo->toPlainText().count(QStringLiteral("  正在暂停程序...")), 1);

  // Once the run has ended, a late request asks nothing of the user.
  run.Finish();
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
  window_->Commands().AnswerLoginRequest(kLoginText);
  window_->Commands().AnswerVerifyRequest(kCheckCodeAddress);
  EXPECT_TRUE(prompts_.Shown().isEmpty());
  EXPECT_EQ(prompts_.OpenedAddresses().size(), opened);
  EXPECT_EQ(window_->RunMode(), 0);
}

}  // namespace
}  // namespace velmora::ui
