// The login and check-code pause against the fixture server, which every worker reaches as its
// proxy, so the marketplace's hosts are the fixture names: the login message only when due,
// one prompt for workers that meet the check-code page together, the page the main window
// delivers, finished and busy workers during a pause, and a stop in every wait.
#include "taobao_fixture.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "foundation/settings/settings_state.h"
#include "sites/taobao/taobao_login.h"
#include "sites/verify_pause.h"
#include "tests/runtime/worker/worker_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/fixture_server.h"

#include <QUrl>

#include <atomic>
#include <thread>

namespace velmora {

namespace {

using namespace std::chrono_literals;

const QString kLoginText = QStringLiteral(
    "下载过程自动跳转到淘宝登陆页面，请开启“登陆模式”，登陆成功请点击“继续下载宝贝”...");
const QString kCheckCodeText = QStringLiteral(
    "下载过程自动跳转到验证页面，请输入“验证码”确定后，再点击“继续下载宝贝”...");
const QString kReloadText = QStringLiteral("验证码输入完毕，软件需要重新下载产品...");
const QString kWaitText = QStringLiteral("等待输入验证码，软件需要重新下载宝贝...");

const QString kCheckCodePage = QStringLiteral("http://sec.tbfix.com/checkcodev3.php");
const QString kTmallCheckCodePage = QStringLiteral("http://sec.tmfix.com/checkcodev3.php");
const QString kQueryPage = QStringLiteral("http://110.tbfix.com/query.htm");

// What one worker's read of its page came to.
struct ReadResult {
  bool done = false;
  bool failed = false;  // the checks failed the attempt
  QString error;
  QString page;
  QString lastRedirect;
};

class TaobaoLoginTest : public TaobaoTest {
 protected:
  void SetUp() override {
    TaobaoTest::SetUp();
    server_.AcceptProxy();
    ListKind = 8;
    // The pages the workers read, on made-up hosts that only the proxy knows.
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/login"), [](const auto&) {
      return FixtureServer::Reply::Redirect(
          QStringLiteral("http://login.tmfix.com/login.htm?redirect=list"));
    });
    server_.On(QStringLiteral("login.tmfix.com"), QStringLiteral("/login.htm"),
               FixtureServer::Reply::Text("<html>login</html>"));
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/cc"), [this](const auto&) {
      ArriveTogether();
      return FixtureServer::Reply::Redirect(
          kCheckCodePage +
          QStringLiteral("?http_referer=http%3A%2F%2Fshop1.tbfix.com%2Flist.htm%3Fs%3D1"));
    });
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/ccslow"), [](const auto&) {
      FixtureServer::Reply reply = FixtureServer::Reply::Redirect(kCheckCodePage);
      reply.Delay = 300ms;  // every other worker of the test has finished by then
      return reply;
    });
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/tmcc"), [](const auto&) {
      return FixtureServer::Reply::Redirect(kTmallCheckCodePage +
                                            QStringLiteral("?http_referer=http%3A%2F%2Fx.tmfix.com%2Fa"));
    });
    server_.On(QStringLiteral("sec.tbfix.com"), QStringLiteral("/checkcodev3.php"),
               FixtureServer::Reply::Text("<html>check code</html>"));
    server_.On(QStringLiteral("sec.tmfix.com"), QStringLiteral("/checkcodev3.php"),
               FixtureServer::Reply::Text("<html>check code</html>"));
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/json"), [](const auto&) {
      return FixtureServer::Reply::Text(
          R"({"url":"http://110.tbfix.com/query.htm?action=checkcode&smReturn=http%3A%2F%2Flist.tbfix.com%2Fcat.htm"})",
          "application/json");
    });
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/jsonlogin"), [](const auto&) {
      return FixtureServer::Reply::Text(R"({"url":"https://110.tbfix.com/query.htm?checklogin=1"})",
                                        "application/json");
    });
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/script"), [](const auto&) {
      return FixtureServer::Reply::Redirect(kQueryPage + QStringLiteral("?from=list"));
    });
    server_.On(QStringLiteral("110.tbfix.com"), QStringLiteral("/query.htm"), [](const auto&) {
      return FixtureServer::Reply::Text(
          "<script>location.href='http://110.tbfix.com/query.htm?action=QueryAction&smReturn="
          "http%3A%2F%2Flist.tbfix.com%2Fcat.htm';</script>");
    });
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/list"),
               FixtureServer::Reply::Text("<html>a list</html>"));
    server_.On(QStringLiteral("shop1.tbfix.com"), QStringLiteral("/slow"), [](const auto&) {
      FixtureServer::Reply reply = FixtureServer::Reply::Text("<html>slow</html>");
      reply.Hold = true;
      return reply;
    });
  }
  void TearDown() override {
    if (run_) {
      run_->Stop();
      EXPECT_TRUE(run_->WaitUntilNoWorkerRuns(30s));
    }
    server_.ReleaseHeld();
    TaobaoTest::TearDown();
  }

  // Both check-code requests of a test get their answer together.
  void ArriveTogether() {
    std::unique_lock<std::mutex> lock(arriveLock_);
    ++arrived_;
    arriveCv_.notify_all();
    arriveCv_.wait_for(lock, 2s, [this] { return arrived_ >= together_; });
  }

  RunSettings Settings(const SettingsState& options) const {
    RunSettings settings;
    settings.Options = std::make_shared<const SettingsState>(options);
    settings.Http.UseProxy = 2;
    settings.Http.PServer = QStringLiteral("127.0.0.1");
    settings.Http.PPort = QString::number(server_.Port());
    settings.Http.PageTimeout = 20s;
    return settings;
  }

  // One read of the worker's address as a Taobao list reader makes it: the default cookie of
  // the kind, the fetch, then the checks of that fetch.
  ReadResult Read(TMyThread& worker, bool firstPage) {
    SetDefaultCookie_Tb(worker);
    worker.LastRedirect = worker.CurrentUrl;
    worker.ErrorText.clear();
    ReadResult result;
    QString error;
    HttpGetText(worker.Http(), worker.CurrentUrl, result.page, error);
    result.failed = CheckFetchRedirects_Tb(worker, result.page, firstPage);
    result.error = worker.ErrorText;
    result.lastRedirect = worker.LastRedirect;
    result.done = true;
    return result;
  }

  // A run whose list workers read their address once; the page workers are numbered from 1.
  void StartRun(const SettingsState& options, const QStringList& urls, bool firstPage) {
    WorkerProcedures procedures;
    const auto read = [this](bool first) {
      return [this, first](TMyThread& w) {
        if (w.CurrentUrl.endsWith(QStringLiteral("/busy"))) return KeepWorking(w);
        const ReadResult result = Read(w, first);
        std::lock_guard<std::mutex> guard(resultsLock_);
        results_[w.ThreadNo] = result;
      };
    };
    procedures.DownFirstPage = read(true);
    procedures.DownOtherPage = read(false);
    run_ = NewRun(gui_, counter_, Settings(options), procedures);
    if (!firstPage) run_->StartPageWorkers(int(urls.size()), 0);
    std::vector<std::shared_ptr<TMyThread>> workers;
    for (int i = 0; i < urls.size(); ++i) {
      auto worker = run_->AddWorker(kListTask, i + 1, nullptr, QStringLiteral("save.csv"));
      worker->CurrentUrl = urls[i];
      workers.push_back(worker);
    }
    for (const auto& worker : workers) worker->Resume();
  }

  // A worker that never meets a check-code page: it passes a step boundary every few
  // milliseconds until the test lets it end.
  void KeepWorking(TMyThread& worker) {
    while (!busyMayEnd_) {
      worker.Run().Control.Boundary();
      ++busySteps_;
      std::this_thread::sleep_for(5ms);
    }
  }

  QString Url(const char* path) const { return QStringLiteral("http://shop1.tbfix.com") + QString::fromUtf8(path); }

  bool WaitForMessage(QEvent::Type type, int count = 1) {
    return ServeUntil([&] { return counter_.Delivered(type) >= count; }, 20s);
  }
  bool WaitForEnd() {
    return ServeUntil(
        [&] { return counter_.Delivered(worker_message::ListFinished) > 0 &&
                     run_->WaitUntilNoWorkerRuns(0ms); },
        20s);
  }
  ReadResult Result(int threadNo) {
    std::lock_guard<std::mutex> guard(resultsLock_);
    return results_[threadNo];
  }
  template <typename T>
  T Locked(T DownloadState::*field) {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    return (*run_).*field;
  }

  FixtureServer server_;
  RecordingView* gui_ = nullptr;
  MessageCounter counter_;
  std::shared_ptr<DownloadState> run_;
  std::mutex resultsLock_;
  std::map<int, ReadResult> results_;
  std::mutex arriveLock_;
  std::condition_variable arriveCv_;
  int arrived_ = 0;
  std::atomic<int> together_{1};
  std::atomic<bool> busyMayEnd_{false};
  std::atomic<int> busySteps_{0};
};

// The login message goes out only while armed and while the worker's cookie is still the kind's
// default (or the captured login cookie); the attempt fails with the login text either way.
TEST_F(TaobaoLoginTest, LoginTextAndMessageOnlyWhenDue) {
  struct Case {
    int kind;
    bool firstPage;
    const char* cookie;  // the client's cookie before the kind's default is set
    const char* login;   // SockMonitor.LoginCookie
    bool posted;
  } cases[] = {
      {5, true, "", "", true},              // the default cookie
      {5, true, "", "sess=1", true},        // first page: the default is enough
      {5, false, "", "", true},             // page worker without a login cookie: the default
      {5, false, "", "sess=1", false},      // page worker with one: only that cookie
      {11, true, "", "", true},             // the group list's own default
      {8, true, "x=1", "", true},           // a kind without a default: always on the first page
      {8, false, "x=1", "", false},         // page worker: only the login cookie
      {8, false, "sess=1", "sess=1", true},
  };
  for (const Case& c : cases) {
    SettingsState options;
    options.SockMonitor.LoginCookie = QString::fromUtf8(c.login);
    MessageCounter counter;
    RecordingView* gui = nullptr;
    auto run = NewRun(gui, counter, Settings(options), WorkerProcedures{});
    auto worker = run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"));
    ListKind = std::uint8_t(c.kind);
    worker->Http().SetCookie(QByteArray(c.cookie));
    worker->CurrentUrl = Url("/login");
    const ReadResult result = Read(*worker, c.firstPage);
    EXPECT_TRUE(result.failed) << c.kind << ' ' << c.firstPage << ' ' << c.cookie;
    EXPECT_EQ(result.error, kLoginText);
    EXPECT_EQ(result.lastRedirect, worker->CurrentUrl);  // set back after the checks
    EXPECT_EQ(counter.Delivered(worker_message::LoginNeeded), c.posted ? 1 : 0)
        << c.kind << ' ' << c.firstPage << ' ' << c.cookie << ' ' << c.login;
  }
}

TEST_F(TaobaoLoginTest, OneLoginMessagePerArmedPeriodAlsoForForbiddenCheckCodes) {
  SettingsState options;
  options.UPDATAINFO.ForbidCheckCode = true;
  MessageCounter counter;
  RecordingView* gui = nullptr;
  auto run = NewRun(gui, counter, Settings(options), WorkerProcedures{});
  auto worker = run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"));
  for (const char* path : {"/login", "/cc", "/tmcc", "/jsonlogin"}) {
    worker->CurrentUrl = Url(path);
    const ReadResult result = Read(*worker, true);
    EXPECT_TRUE(result.failed) << path;
    EXPECT_EQ(result.error, kLoginText) << path;
  }
  EXPECT_EQ(counter.Delivered(worker_message::LoginNeeded), 1);
  EXPECT_EQ(counter.Delivered(worker_message::ShowVerifyPage), 0);
  run->Continue();
  worker->CurrentUrl = Url("/cc");
  EXPECT_TRUE(Read(*worker, true).failed);
  EXPECT_EQ(counter.Delivered(worker_message::LoginNeeded), 2);
}

TEST_F(TaobaoLoginTest, RedirectTests) {
  RecordingView* gui = nullptr;
  auto run = NewRun(gui, counter_, RunSettings{}, WorkerProcedures{});
  auto worker = run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"));
  struct Case {
    const char* location;
    bool login, checkCode;
  } cases[] = {
      {"https://login.tbfix.com/member/login.jhtml?x=1", true, false},
      {"http://login.tbfix.com/member/login.jhtml", false, false},  // the Taobao login is HTTPS
      {"HTTP://LOGIN.TMFIX.COM/login.htm", true, false},
      {"https://110.tbfix.com/query.htm?action=checklogin", true, false},
      {"http://110.tbfix.com/query.htm?action=checkcode", false, true},
      {"http://sec.tbfix.com/checkcodev3.php?x=1", false, true},
      {"http://sec.tmfix.com/checkcodev3.php", false, true},
      {"https://sec.tbfix.com/checkcodev3.php", false, false},  // check-code pages are HTTP
      {"http://shop1.tbfix.com/checkcode", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    worker->LastRedirect = QString::fromUtf8(c.location);
    EXPECT_EQ(IsLoginRedirect(*worker), c.login) << c.location;
    EXPECT_EQ(IsCheckCodeRedirect(*worker), c.checkCode) << c.location;
  }
  EXPECT_EQ(DefaultCookie_Tb(6).value_or(QByteArray()),
            QByteArray("tracknick=;t=5e0c7a91d24b6f38a0e1c9d75b2f4a86;_tb_token_=0;cookie2=0"));
  EXPECT_EQ(DefaultCookie_Tb(11).value_or(QByteArray()), QByteArray("mt=; cookie2=; _tb_token_="));
  EXPECT_FALSE(DefaultCookie_Tb(8).has_value());
}

// Two page workers redirected to the check-code page together: one prompt; the worker that did
// not raise it fails with the waiting text, the one that did with the reload text.
TEST_F(TaobaoLoginTest, TwoWorkersMeetingTheCheckCodePageRaiseOnePrompt) {
  together_ = 2;
  StartRun(SettingsState{}, {Url("/cc"), Url("/cc")}, false);
  ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
  const int owner = Locked(&DownloadState::PauseOwner);
  ASSERT_TRUE(owner == 1 || owner == 2);
  EXPECT_TRUE(Locked(&DownloadState::PauseActive));
  EXPECT_EQ(Locked(&DownloadState::VerifyFormUrl), kCheckCodePage);
  EXPECT_EQ(Locked(&DownloadState::VerifyReturnPath), QStringLiteral("/list.htm"));
  EXPECT_TRUE(Locked(&DownloadState::VerifyStartUrl).startsWith(kCheckCodePage + u'?'));
  SetUserActionDone(*run_);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(counter_.Delivered(worker_message::ShowVerifyPage), 1);
  EXPECT_EQ(counter_.Delivered(worker_message::ListFinished), 1);
  EXPECT_EQ(Result(owner).error, kReloadText);
  EXPECT_TRUE(Result(owner).failed);
  EXPECT_EQ(Result(3 - owner).error, kWaitText);
  EXPECT_TRUE(Result(3 - owner).failed);
  EXPECT_EQ(gui_->CountState(-5), 2);  // both logged the check-code text
  for (const RecordingView::Line& line : gui_->log)
    if (line.state == -5) {
      EXPECT_TRUE(line.lines.main.contains(kCheckCodeText));
    }
  EXPECT_FALSE(Locked(&DownloadState::PauseActive));
  EXPECT_TRUE(Locked(&DownloadState::VerifyPromptFree));
  for (const TThreadInfo& slot : run_->ThreadInfos) EXPECT_EQ(slot.paused, 0);
}

// The first-page worker goes on with the page the main window delivers; without one it reads
// the page again. The Tmall form of the check-code page is named to the window.
TEST_F(TaobaoLoginTest, APageDeliveredByTheWindowIsUsed) {
  for (bool deliver : {true, false}) {
    counter_.counts.clear();
    results_.clear();
    StartRun(SettingsState{}, {Url("/tmcc")}, true);
    ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
    EXPECT_EQ(Locked(&DownloadState::VerifyFormUrl), kTmallCheckCodePage);
    EXPECT_EQ(Locked(&DownloadState::VerifyReturnPath), QStringLiteral("/a"));
    if (deliver) {
      std::lock_guard<std::mutex> guard(run_->WorkerLock);
      run_->VerifiedPage = QStringLiteral("<html>delivered</html>");
      run_->VerifyNeedsReload = false;
    }
    SetUserActionDone(*run_);
    ASSERT_TRUE(WaitForEnd());
    const ReadResult result = Result(1);
    EXPECT_EQ(result.failed, !deliver);
    EXPECT_EQ(result.page, deliver ? QStringLiteral("<html>delivered</html>")
                                   : QStringLiteral("<html>check code</html>"));
    EXPECT_EQ(result.error, deliver ? kCheckCodeText : kReloadText);
  }
}

// A JSON answer that names the query page, and a query page whose script names the
// verification address: the window gets the query page as the form and the return path.
TEST_F(TaobaoLoginTest, TheQueryPageNamedByJsonOrByScript) {
  ListKind = 10;
  StartRun(SettingsState{}, {Url("/json")}, true);
  ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
  EXPECT_EQ(Locked(&DownloadState::VerifyFormUrl), kQueryPage);
  EXPECT_EQ(Locked(&DownloadState::VerifyReturnPath), QStringLiteral("/cat.htm"));
  EXPECT_EQ(Locked(&DownloadState::VerifyStartUrl),
            kQueryPage + QStringLiteral("?action=checkcode&smReturn=http%3A%2F%2Flist.tbfix.com%2Fcat.htm"));
  SetUserActionDone(*run_);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(Result(1).failed);
  EXPECT_EQ(Result(1).error, kReloadText);

  // The script's address: the page is not read again, the delivered one (none here) is used.
  counter_.counts.clear();
  results_.clear();
  ListKind = 3;  // a shop kind: the window is guided back by the shop's path
  StartRun(SettingsState{}, {Url("/script")}, true);
  ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
  EXPECT_EQ(Locked(&DownloadState::VerifyStartUrl),
            kQueryPage + QStringLiteral("?action=QueryAction&smReturn=http%3A%2F%2Flist.tbfix.com%2Fcat.htm"));
  EXPECT_EQ(Locked(&DownloadState::VerifyShopPath), QStringLiteral("/script"));
  EXPECT_EQ(Locked(&DownloadState::VerifyReturnPath), QStringLiteral("/query.htm?action=QueryAction"));
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    run_->VerifiedPage = QStringLiteral("<html>after the query</html>");
  }
  SetUserActionDone(*run_);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_FALSE(Result(1).failed);
  EXPECT_EQ(Result(1).page, QStringLiteral("<html>after the query</html>"));
  EXPECT_EQ(Result(1).lastRedirect, Url("/script"));
}

// A finished worker does not hold the prompt back, and a worker that never meets the page
// holds at its next step boundary, counted as paused, until the user is done.
TEST_F(TaobaoLoginTest, FinishedWorkersNeverBlockAndBusyOnesHoldAtTheirNextStep) {
  StartRun(SettingsState{}, {Url("/ccslow"), Url("/list"), Url("/busy")}, false);
  ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
  EXPECT_TRUE(Result(2).done);  // the list worker had finished
  int held = 0;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    held = run_->Control.VerifyHeldCountLocked();
  }
  EXPECT_EQ(held, 1);
  // Held while the prompt is shown: still counted in the hold after its steps are read, it took
  // none in between.
  const int steps = busySteps_;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    EXPECT_EQ(run_->Control.VerifyHeldCountLocked(), 1);
  }
  EXPECT_EQ(busySteps_, steps);
  SetUserActionDone(*run_);
  ASSERT_TRUE(ServeUntil([&] { return busySteps_ > steps; }, 10s));
  busyMayEnd_ = true;
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(Result(1).error, kReloadText);
  EXPECT_EQ(counter_.Delivered(worker_message::ShowVerifyPage), 1);
}

// Stop while the prompting worker waits for the user and the other queues behind the pause,
// and stop while it waits for a worker still fetching: the run ends once, nobody hangs.
TEST_F(TaobaoLoginTest, StopDuringThePauseEndsTheRunOnce) {
  together_ = 2;
  StartRun(SettingsState{}, {Url("/cc"), Url("/cc")}, false);
  ASSERT_TRUE(WaitForMessage(worker_message::ShowVerifyPage));
  run_->Stop();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(counter_.Delivered(worker_message::ListFinished), 1);
  EXPECT_FALSE(Result(1).done);  // both attempts ended as stopped
  EXPECT_FALSE(Result(2).done);

  counter_.counts.clear();
  together_ = 1;
  StartRun(SettingsState{}, {Url("/cc"), Url("/slow")}, false);
  ASSERT_TRUE(ServeUntil([&] { return Locked(&DownloadState::PauseActive); }, 10s));
  // Still waiting: the fetching worker is neither paused nor held, so the prompt cannot be on its
  // way; what was posted before is served.
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    EXPECT_EQ(run_->Control.VerifyHeldCountLocked(), 0);
    EXPECT_EQ(run_->ThreadInfos[1].paused, 0);
    EXPECT_EQ(run_->ThreadInfos[1].finished, 0);
  }
  ASSERT_TRUE(ServePosted());
  EXPECT_EQ(counter_.Delivered(worker_message::ShowVerifyPage), 0);
  run_->Stop();
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(counter_.Delivered(worker_message::ListFinished), 1);
}

// Each wait of the pause on its own: a stop throws the worker out of it.
TEST_F(TaobaoLoginTest, EveryWaitOfThePauseWakesOnStop) {
  enum class Wait { Queued, AllPaused, AllRunning };
  for (Wait wait : {Wait::Queued, Wait::AllPaused, Wait::AllRunning}) {
    RecordingView* gui = nullptr;
    MessageCounter counter;
    auto run = NewRun(gui, counter, Settings(SettingsState{}), WorkerProcedures{});
    run->StartPageWorkers(2, 0);
    auto first = run->AddWorker(kListTask, 1, nullptr, QStringLiteral("save.csv"));
    auto second = run->AddWorker(kListTask, 2, nullptr, QStringLiteral("save.csv"));
    {
      std::lock_guard<std::mutex> guard(run->WorkerLock);
      if (wait == Wait::Queued) run->PauseActive = true;
      if (wait == Wait::AllRunning) run->ThreadInfos[1].paused = 1;
    }
    std::atomic<bool> stopped{false}, returned{false};
    std::thread waiter([&] {
      try {
        if (wait == Wait::Queued) PauseForUserAction(*first, true, false);
        else WaitForAllWorkers(*first, wait == Wait::AllPaused);
        returned = true;
      } catch (const RunStopped&) {
        stopped = true;
      }
    });
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(stopped || returned) << int(wait);
    run->Stop();
    waiter.join();
    EXPECT_TRUE(stopped) << int(wait);
  }
}

}  // namespace

}  // namespace velmora
