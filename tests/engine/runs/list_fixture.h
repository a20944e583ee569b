// Shared set-up of the list-run tests: Amazon search-results pages on a fixture server (the
// first page is the stored fixture, page N is made with the same markup), a real item database
// in the test home, and runs started through the run controller with a recording view, whose
// GUI thread is the test thread.
#pragma once

#include "tests/sites/amazon/amazon_fixture.h"

#include "engine/runs/list_run.h"
#include "runtime/record/url_edits.h"
#include "engine/runs/list_start.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "foundation/settings/key_table.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "sites/site_dispatch.h"
#include "tests/support/event_wait.h"
#include "tests/support/fixture_server.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include <atomic>
#include <map>
#include <set>

namespace velmora {

using namespace std::chrono_literals;

// The workers' item store on DB9.db, one of whose row inserts can be made to fail.
class FailingInsertStore : public ItemStoreGateway {
 public:
  using ItemStoreGateway::ItemStoreGateway;

  // The insert call with this number (from 1) fails once.
  std::atomic<int> failInsertAt{0};
  std::atomic<int> insertCalls{0};

  std::int64_t AddListRow(TMyThread& worker, const QString& name, const QString& priceText,
                          const QString& link, const QString& saveFilePath,
                          QString& errorText) override {
    if (++insertCalls == failInsertAt) {
      errorText = QStringLiteral("添加商品列表失败: disk I/O error");
      return 0;
    }
    return ItemStoreGateway::AddListRow(worker, name, priceText, link, saveFilePath, errorText);
  }
};

// How the server answers one page.
enum class PageAnswer { Normal, Fails, FailsOnce, Short, Held };

class ListRunTest : public AmazonTest {
 protected:
  static constexpr int kLastPage = 12;
  static constexpr int kPerPage = 3;

  void SetUp() override {
    AmazonTest::SetUp();
    SettingsState state;
    for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
    state.UPDATAINFO.DBListThreadNum = 3;
    state.UPDATAINFO.ListError = 1;
    Settings().Publish(state);
    ASSERT_NO_FATAL_FAILURE(SetMarketplaceHost(QStringLiteral("127.0.0.1:%1").arg(server_.Port())));
    ListKind = 0;

    QString error;
    db_ = StartItemDatabase(ItemDatabasePath(), error);
    ASSERT_TRUE(db_) << error.toStdString();
    ASSERT_TRUE(DeleteAllRows(*db_, error)) << error.toStdString();
    taskFile_ = AppHomeDir() + QStringLiteral("/out/list.csv");

    server_.On(QStringLiteral("/s/ref="), [this](const FixtureServer::Request&) {
      return Answer(1, AmazonFixtureBytes(QStringLiteral("results_atf.html")));
    });
    // A search address that opens on page 3 of 12.
    server_.On(QStringLiteral("/s/ref=p3"), [this](const FixtureServer::Request&) {
      QByteArray page = ResultsPage(3, kPerPage);
      page.replace("</body>",
                   "<div id=\"pagn\"><span class=\"pagnCur\">3</span><span class=\"pagnLink\"><a "
                   "href=\"/s/ref=sr_pg_2?rh=n%3A658390051&amp;page=4&amp;ie=UTF8\">4</a></span>"
                   "<span class=\"pagnDisabled\">12</span></div></body>");
      return Answer(3, page);
    });
    server_.On(QStringLiteral("/s/ref=sr_pg_2"), [this](const FixtureServer::Request& request) {
      const QUrlQuery query(QUrl::fromEncoded(request.Target).query());
      const int page = query.queryItemValue(QStringLiteral("page")).toInt();
      return Answer(page, ResultsPage(page, ItemsOn(page)));
    });
  }

  void TearDown() override {
    server_.ReleaseHeld();
    AmazonTest::TearDown();
  }

  // The first page's address and page N's address as the run makes them.
  QString FirstPageUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/s/ref=?keywords=kettle").arg(server_.Port());
  }
  QString PageThreeUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/s/ref=p3?keywords=kettle").arg(server_.Port());
  }
  QString PageAddress(int page) const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(server_.Port()) +
           QStringLiteral("/s/ref=sr_pg_2?rh=n%3A658390051&page=") + QString::number(page) +
           QStringLiteral("&ie=UTF8");
  }

  // The item ids of page N: the stored first page's three, made-up ones on the others.
  static QStringList ItemIds(int page) {
    if (page == 1) {
      return {QStringLiteral("B00KETTLE1"), QStringLiteral("B00MUG0002"), QStringLiteral("B00NOPRICE")};
    }
    QStringList ids;
    for (int i = 1; i <= ItemsOn(page); ++i) ids << QStringLiteral("B00P%1I%2").arg(page, 2, 10, QChar(u'0')).arg(i);
    return ids;
  }
  // The last page holds fewer items, as a real list's last page does.
  static int ItemsOn(int page) { return page == kLastPage ? 2 : kPerPage; }

  static QByteArray ResultsPage(int page, int items) {
    QString html = QStringLiteral("<html><body><ul class=\"s-result-list\">\n");
    for (int i = 1; i <= items; ++i) {
      const QString id = QStringLiteral("B00P%1I%2").arg(page, 2, 10, QChar(u'0')).arg(i);
      const QString n = QString::number(i);
      html += QStringLiteral("<li id=\"result_") + n +
              QStringLiteral("\" class=\"s-result-item\"><a class=\"a-link-normal "
                             "s-access-detail-page  a-text-normal\" title=\"第") +
              QString::number(page) + QStringLiteral("页 商品") + n +
              QStringLiteral("\" href=\"http://www.amazon.cn/dp/") + id + QStringLiteral("/ref=sr_1_") + n +
              QStringLiteral("\"><h2>x</h2></a><span class=\"a-color-price\">￥") + QString::number(page) +
              u'.' + n + QStringLiteral("0</span></li>\n");
    }
    html += QStringLiteral("</ul></body></html>");
    return html.toUtf8();
  }

  static FixtureServer::Reply Broken() {
    FixtureServer::Reply reply = FixtureServer::Reply::Text("broken");
    reply.Status = 500;
    return reply;
  }

  FixtureServer::Reply Answer(int page, const QByteArray& body) {
    int hit = 0;
    PageAnswer answer = PageAnswer::Normal;
    {
      std::lock_guard<std::mutex> guard(hitsLock_);
      hit = ++hits_[page];
      if (auto it = answers_.find(page); it != answers_.end()) answer = it->second;
    }
    const QByteArray type = "text/html; charset=utf-8";
    switch (answer) {
      case PageAnswer::Fails: return Broken();
      case PageAnswer::FailsOnce:
        if (hit == 1) return Broken();
        break;
      case PageAnswer::Short: return FixtureServer::Reply::Text(ResultsPage(page, kPerPage - 1), type);
      case PageAnswer::Held: {
        heldRequested_ = true;
        FixtureServer::Reply reply = FixtureServer::Reply::Text(body, type);
        reply.Hold = true;
        return reply;
      }
      case PageAnswer::Normal: break;
    }
    return FixtureServer::Reply::Text(body, type);
  }

  void SetAnswers(std::map<int, PageAnswer> answers) {
    std::lock_guard<std::mutex> guard(hitsLock_);
    answers_ = std::move(answers);
    hits_.clear();
  }

  std::map<int, int> Hits() {
    std::lock_guard<std::mutex> guard(hitsLock_);
    return hits_;
  }

  // The list command through the run controller over the current settings, with a fresh
  // recording view; then the GUI thread serves the workers until the run has ended and every
  // worker has left.
  void StartRun(const QString& address) {
    auto view = std::make_shared<RecordingView>();
    gui_ = view.get();
    store_ = std::make_shared<FailingInsertStore>(ItemDatabasePath());
    controller_ = std::make_unique<RunController>(view, nullptr, store_);
    QObject::connect(controller_.get(), &RunController::Finished,
                     [this](const RunResult& result) {
                       ++counter_.counts[worker_message::ListFinished];
                       result_ = result;
                     });
    store_->failInsertAt = failInsertAt;
    ASSERT_TRUE(controller_->StartListRun(address, taskFile_));
    run_ = controller_->Run();
  }
  void ServeUntilEnded() {
    ASSERT_TRUE(ServeUntil([this] {
      return counter_.counts[worker_message::ListFinished] > 0 && run_->WaitUntilNoWorkerRuns(0ms);
    }));
    // Whatever was posted by then reaches the window.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void RunList(const QString& address) {
    StartRun(address);
    ASSERT_NO_FATAL_FAILURE(ServeUntilEnded());
  }
  // The run's end as the window learns it.
  int EndMessages() { return counter_.Delivered(worker_message::ListFinished); }
  QStringList FailedPages() const { return result_.failedListPages; }

  struct Row {
    QString name;
    double price;
    QString link;
    QString file;
  };
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    SqlStatement statement = db_->Prepare(QStringLiteral("SELECT %1, %2, %3, FileName FROM baby ORDER BY ID")
                                              .arg(ItemNameColumn(), ItemPriceColumn(), ItemLinkColumn()));
    while (statement.Next()) {
      rows.push_back({statement.Text(0), statement.Double(1), statement.Text(2), statement.Text(3)});
    }
    return rows;
  }
  // How many rows carry each item id of the pages (ids of other pages must not be there).
  std::map<QString, int> RowsPerItem() {
    std::map<QString, int> counts;
    for (const Row& row : Rows()) {
      const QString id = RegExtract(row.link, QStringLiteral("/dp/(.*?)/"), QStringLiteral("$1"));
      ++counts[id];
    }
    return counts;
  }
  static std::map<QString, int> OncePerItem(const std::set<int>& pages) {
    std::map<QString, int> counts;
    for (int page : pages) {
      for (const QString& id : ItemIds(page)) counts[id] = 1;
    }
    return counts;
  }
  static std::set<int> PageRange(int from, int to) {
    std::set<int> pages;
    for (int page = from; page <= to; ++page) pages.insert(page);
    return pages;
  }

  template <typename Edit>
  void EditRunSettings(Edit edit) {
    SettingsState state = *Settings().Snapshot();
    edit(state);
    Settings().Publish(state);
  }

  FixtureServer server_;
  std::unique_ptr<SqlConnection> db_;
  QString taskFile_;
  MessageCounter counter_;
  RecordingView* gui_ = nullptr;
  std::shared_ptr<FailingInsertStore> store_;
  std::unique_ptr<RunController> controller_;
  RunResult result_;
  int failInsertAt = 0;  // the row insert (from 1) of the next run that fails once
  std::shared_ptr<DownloadState> run_;
  std::mutex hitsLock_;
  std::map<int, int> hits_;                // requests per page number (guarded by hitsLock_)
  std::map<int, PageAnswer> answers_;      // guarded by hitsLock_
  std::atomic<bool> heldRequested_{false};
};

}  // namespace velmora
