// A worker's own HTTP client: the run's stop aborts its transfer in flight, and its redirects
// reach the worker's location event.
#include "worker_fixture.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "tests/support/fixture_server.h"

#include <gtest/gtest.h>

#include <atomic>

namespace velmora {

using namespace std::chrono_literals;

namespace {

// Starts a run of one item worker and one writer worker on the same save file. Both are resumed
// inside the constructor, so the detail procedure may already be running when the object is
// complete, and the test thread can only wait on the run or stop it.
struct OneItemRun {
  RecordingView* gui = nullptr;
  MessageCounter counter;
  std::shared_ptr<DownloadState> run;
  // The detail procedure is the item worker's whole loop; here it fetches url once.
  explicit OneItemRun(const QString& url, std::function<void(TMyThread&)> detail) {
    RunSettings settings;
    settings.DBThreadNum = 1;
    settings.BabyError = 0;
    settings.Http.PageTimeout = std::chrono::seconds(30);
    WorkerProcedures procedures;
    // The url is copied into the closure, which outlives the constructor's arguments. CurrentUrl
    // is set before the test's procedure runs, so the procedure fetches w.CurrentUrl rather than a
    // captured address.
    procedures.DownLoadDetail = [url, detail = std::move(detail)](TMyThread& w) {
      w.CurrentUrl = url;
      detail(w);
    };
    run = NewRun(gui, counter, settings, procedures);
    run->BeginItemRun(1);
    auto item = run->AddWorker(kItemTask, 1, nullptr, QStringLiteral("save.csv"));
    auto writer = run->AddWorker(kWriterTask, 2, nullptr, QStringLiteral("save.csv"));
    item->Resume();
    writer->Resume();
  }
};

TEST(WorkerHttp, StopAbortsTheTransferInFlightAndTheRunEndsOnce) {
  FixtureServer server;
  FixtureServer::Reply held = FixtureServer::Reply::Text("late");
  held.Hold = true;
  server.On(QStringLiteral("/slow"), held);

  // Starting at true means the expectation below passes only if the fetch really returned false.
  std::atomic<bool> fetched{true};
  QString error;
  OneItemRun item(server.Url(QStringLiteral("/slow")), [&](TMyThread& w) {
    QString text;
    fetched = HttpGetWideText(w.Http(), w.CurrentUrl, text, error);
  });
  // Stopping only after the server has counted the request makes sure the transfer is in flight,
  // held open by the server, when Stop arrives.
  ASSERT_TRUE(server.WaitForHits(QStringLiteral("/slow"), 1, 10s));
  item.run->Stop();
  ASSERT_TRUE(item.run->WaitUntilNoWorkerRuns(30s));
  EXPECT_FALSE(fetched.load());
  EXPECT_EQ(error, FetchStoppedText());
  EXPECT_EQ(item.counter.Delivered(worker_message::ItemsFinished), 1);
}

TEST(WorkerHttp, RedirectsPassThroughTheWorkersLocationEvent) {
  FixtureServer server;
  server.On(QStringLiteral("/final"), FixtureServer::Reply::Text("<title>ok</title>"));
  server.On(QStringLiteral("/start"), FixtureServer::Reply::Redirect(server.Url(QStringLiteral("/final"))));

  QString lastRedirect, page;
  OneItemRun item(server.Url(QStringLiteral("/start")), [&](TMyThread& w) {
    QString error;
    HttpGetWideText(w.Http(), w.CurrentUrl, page, error);
    // Copied inside the procedure, while the worker still exists.
    lastRedirect = w.LastRedirect;
  });
  ASSERT_TRUE(item.run->WaitUntilNoWorkerRuns(30s));
  EXPECT_EQ(page, QStringLiteral("<title>ok</title>"));
  EXPECT_EQ(lastRedirect, server.Url(QStringLiteral("/final")));
  EXPECT_EQ(item.counter.Delivered(worker_message::ItemsFinished), 1);
}

}  // namespace

}  // namespace velmora
