// The proxy dialog and its connection test against the fixture server: the replies that count as
// connected, a custom HTTP proxy that demands its user and password, an unreachable proxy, the
// port edit and the enabling of the four edits.
#include "tests/ui/options/dialog_fixture.h"

#include "foundation/settings/hosts.h"
#include "tests/support/fixture_server.h"
#include "ui/options/inet_checker.h"
#include "ui/options/set_proxy_form.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace velmora::ui {
namespace {

// The tip text a finished test leaves behind. Each run is compared against one of these two,
// chosen by whether its reply counted as connected.
const QString kConnected = QStringLiteral("网络连接成功，软件可以正常使用！");
const QString kFailed = QStringLiteral("网络连接失败，请尝试使用其它方式！");

// Every case starts with the fixture server serving /ok, /moved and /missing, and with the hosts
// file pointing the connection test at /ok.
class ProxyTest : public DialogTest {
 protected:
  void SetUp() override {
    // Three routes: a 200 with a small body, a bare 302 and a bare 404. One dialog can then be
    // driven through each status in turn.
    server_.On(QStringLiteral("/ok"), FixtureServer::Reply::Text("<html>ok</html>"));
    FixtureServer::Reply moved;
    moved.Status = 302;
    server_.On(QStringLiteral("/moved"), moved);
    FixtureServer::Reply missing;
    missing.Status = 404;
    server_.On(QStringLiteral("/missing"), missing);
    // Done after the routes exist. The proxy cases rely on /ok being the connection test's target.
    TestPage(QStringLiteral("/ok"));
  }
  void TestPage(const QString& path) {
    // Rewrites the hosts file with a single [common] section whose ConnectionTest key holds the
    // server's full URL for path, for example server_.Url("/moved").
    WriteBytes(HostsIniPath(), (QStringLiteral("[common]\nConnectionTest=") + server_.Url(path) + QLatin1Char('\n')).toUtf8());
    // Confirms the host lookup reads the file just written, so the next run really targets path
    // and not the previous row's route.
    ASSERT_EQ(HostOf(HostRole::ConnectionTest), server_.Url(path));
  }
  // Clicks "&T测 试" and waits for the button to come back.
  void RunTest(TSetProxyFrm& dialog) {
    // The three checks after the click only hold if the test is still running when the click
    // returns, so the check must not finish synchronously.
    QTest::mouseClick(dialog.TestBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.TestBtn->isEnabled());
    EXPECT_EQ(dialog.TipText(), QStringLiteral("正在测试网络连接..."));
    EXPECT_EQ(dialog.TipColor(), QColor(Qt::blue));
    // Pumps events until the button is enabled again, which marks the end of the test. A timeout
    // is fatal and surfaces through the caller's ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(ServeEventsUntil([&] { return dialog.TestBtn->isEnabled(); }));
  }
  void UseCustomProxy(TSetProxyFrm& dialog, int port, const QString& user, const QString& password) {
    // Clicks at x=8, over the radio's indicator, so the custom choice is selected and the four
    // edits are enabled before anything is typed.
    QTest::mouseClick(dialog.rbUserProxy, Qt::LeftButton, {}, QPoint(8, dialog.rbUserProxy->height() / 2));
    for (auto [edit, text] : {std::pair{dialog.PServerEdt, QStringLiteral("127.0.0.1")},
                              std::pair{dialog.PPortEdt, QString::number(port)}, std::pair{dialog.PUserEdt, user},
                              std::pair{dialog.PPassWEdt, password}}) {
      // Each edit is emptied first, so the helper can be called again in a loop. An empty user or
      // password leaves its edit empty.
      edit->selectAll();
      edit->del();
      QTest::keyClicks(edit, text);
    }
  }

  FixtureServer server_;
};

TEST_F(ProxyTest, ADirectTestCountsTwoHundredAndThreeOhTwoAsConnected) {
  struct Row {
    const char* path;
    bool connected;
  };
  const Row rows[] = {{"/ok", true}, {"/moved", true}, {"/missing", false}};
  TSetProxyFrm dialog;
  dialog.show();
  ASSERT_TRUE(dialog.rbNoProxy->isChecked());
  // All rows reuse one dialog, so what one run leaves behind must not change the next row's
  // result.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ASSERT_NO_FATAL_FAILURE(TestPage(QString::fromLatin1(row.path)));
    // The hit count is read before each run, so the check below proves that exactly one request
    // reached this row's route.
    const int hits = server_.Hits(QString::fromLatin1(row.path));
    ASSERT_NO_FATAL_FAILURE(RunTest(dialog));
    EXPECT_EQ(server_.Hits(QString::fromLatin1(row.path)), hits + 1);
    EXPECT_EQ(dialog.TipText(), row.connected ? kConnected : kFailed);
    EXPECT_EQ(dialog.TipColor(), row.connected ? QColor(Qt::darkGreen) : QColor(Qt::red));
  }
}

TEST_F(ProxyTest, ACustomProxyIsTestedWithTheUserAndPasswordTheDownloadsUse) {
  // The fixture server also acts as an HTTP proxy that accepts only this user and password.
  server_.AcceptProxy("seller", "s3cret");
  struct Row {
    QString password;
    bool connected;
  };
  const Row rows[] = {{QStringLiteral("s3cret"), true}, {QStringLiteral("wrong"), false}};
  TSetProxyFrm dialog;
  dialog.show();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.password.toStdString());
    UseCustomProxy(dialog, server_.Port(), QStringLiteral("seller"), row.password);
    // A wrong password still reaches the proxy once; only the answer differs. Both rows therefore
    // expect the proxy count to rise by exactly one.
    const int proxied = server_.ProxyHits();
    ASSERT_NO_FATAL_FAILURE(RunTest(dialog));
    EXPECT_EQ(server_.ProxyHits(), proxied + 1);
    EXPECT_EQ(dialog.TipText(), row.connected ? kConnected : kFailed);
  }
  // The request the checker made for /ok arrived through the proxy, not directly.
  EXPECT_TRUE(server_.LastRequest(QStringLiteral("/ok")).ViaProxy);
}

TEST_F(ProxyTest, AnUnreachableProxyFailsInRedAndTheButtonComesBack) {
  // Finds a local port that nothing listens on: the probe binds a free port, and it closes when
  // the block ends.
  int closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  TSetProxyFrm dialog;
  dialog.show();
  UseCustomProxy(dialog, closedPort, QString(), QString());
  ASSERT_NO_FATAL_FAILURE(RunTest(dialog));
  EXPECT_EQ(dialog.TipText(), kFailed);
  EXPECT_EQ(dialog.TipColor(), QColor(Qt::red));
  EXPECT_TRUE(dialog.TestBtn->isEnabled());
  // The target route was never reached either, since the proxy did not answer.
  EXPECT_EQ(server_.Hits(QStringLiteral("/ok")), 0);
}

TEST_F(ProxyTest, TheEditsFollowTheChoiceAndTheSaveStoresTheirTexts) {
  // UseProxy=2 selects the custom radio when the dialog opens; the other keys fill the four edits.
  WriteSettings(QStringLiteral("[ProxyOption]\r\nUseProxy=2\r\nPServer=10.0.0.8\r\nPPort=3128\r\nPUser=u\r\nPPassW=pw\r\n"));
  TSetProxyFrm dialog;
  dialog.show();
  ASSERT_TRUE(dialog.rbUserProxy->isChecked());
  EXPECT_TRUE(dialog.PPortEdt->isEnabled());
  // The port takes digits only; the password echoes stars.
  dialog.PPortEdt->selectAll();
  dialog.PPortEdt->del();
  // Letters are dropped as they are typed: "8a0b8x0" leaves 8080.
  QTest::keyClicks(dialog.PPortEdt, QStringLiteral("8a0b8x0"));
  EXPECT_EQ(dialog.PPortEdt->text(), QStringLiteral("8080"));
  // Committed by an input method, as typed: letters and Chinese stay out.
  for (const QString& committed : {QStringLiteral("端口"), QStringLiteral("x1"), QStringLiteral("８０")}) {
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(dialog.PPortEdt, &commit);
    EXPECT_EQ(dialog.PPortEdt->text(), QStringLiteral("8080")) << committed.toStdString();
  }
  // Two stars, one for each character of the stored password "pw".
  EXPECT_EQ(dialog.PPassWEdt->displayText(), QStringLiteral("**"));

  // Choosing this radio disables all four edits but keeps their texts.
  QTest::mouseClick(dialog.rbIEProxy, Qt::LeftButton, {}, QPoint(8, dialog.rbIEProxy->height() / 2));
  for (QLineEdit* e : {dialog.PServerEdt, dialog.PPortEdt, dialog.PUserEdt, dialog.PPassWEdt}) EXPECT_FALSE(e->isEnabled());
  EXPECT_EQ(dialog.PServerEdt->text(), QStringLiteral("10.0.0.8"));
  prompts_.ExpectMessage(QStringLiteral("设置代理服务器"), PromptIcon::Information, QStringLiteral("保存成功！"),
                         PromptAnswer::Ok);
  QTest::mouseClick(dialog.SaveBtn, Qt::LeftButton);
  // UseProxy follows the radio chosen last, and the port stored is the edited 8080.
  EXPECT_EQ(Stored("ProxyOption", "UseProxy"), QStringLiteral("1"));
  EXPECT_EQ(Stored("ProxyOption", "PServer"), QStringLiteral("10.0.0.8"));
  EXPECT_EQ(Stored("ProxyOption", "PPort"), QStringLiteral("8080"));
  // The password is checked in the in-memory snapshot, not in the file.
  EXPECT_EQ(Settings().Snapshot()->ProxyOption.PPassW, QStringLiteral("pw"));
}

TEST_F(ProxyTest, TheCheckerReportsOnTheOwnersThreadAndRefusesAnEmptyAddress) {
  TVeZInetChecker checker;
  QSignalSpy started(&checker, &TVeZInetChecker::Start);
  QSignalSpy status(&checker, &TVeZInetChecker::StatusChange);
  QSignalSpy done(&checker, &TVeZInetChecker::Complete);
  // Url is still empty, so Check returns false and Start is never emitted.
  EXPECT_FALSE(checker.Check());
  EXPECT_EQ(started.count(), 0);

  checker.Url = server_.Url(QStringLiteral("/ok"));
  QThread* owner = QThread::currentThread();
  QThread* reported = nullptr;
  // The checker is the context object, so the lambda runs in the checker's thread. reported
  // records which thread Complete was delivered on.
  QObject::connect(&checker, &TVeZInetChecker::Complete, &checker, [&] { reported = QThread::currentThread(); });
  ASSERT_TRUE(checker.Check());
  EXPECT_EQ(started.count(), 1);
  ASSERT_TRUE(ServeEventsUntil([&] { return done.count() == 1; }));
  EXPECT_TRUE(done.at(0).at(0).toBool());
  EXPECT_EQ(reported, owner);
  ASSERT_GE(status.count(), 1);
  // The last status emitted is the request-complete code.
  EXPECT_EQ(status.last().at(0).toUInt(), TVeZInetChecker::kStatusRequestComplete);

  // Without AsynRequest the result is in when Check returns.
  TVeZInetChecker blocking;
  QSignalSpy blockingDone(&blocking, &TVeZInetChecker::Complete);
  blocking.Url = server_.Url(QStringLiteral("/missing"));
  // With AsynRequest off, Check blocks, so Complete has fired once by the time it returns. The 404
  // from /missing reports false.
  blocking.AsynRequest = false;
  ASSERT_TRUE(blocking.Check());
  ASSERT_EQ(blockingDone.count(), 1);
  EXPECT_FALSE(blockingDone.at(0).at(0).toBool());
}

}  // namespace
}  // namespace velmora::ui
