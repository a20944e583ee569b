// The item run over 200 items on 127.0.0.1 (pages of 100 KiB to 1 MiB, three pictures and a
// description picture each, a real item database and package file) beside a plain libcurl fetch
// of the same addresses with the same thread count, one connection per request. Counters:
// items/s of each and their ratio; and the process's peak memory after runs of 50 and 500 items.
#include <benchmark/benchmark.h>

#include "bench/amazon_padding.h"
#include "engine/runs/item_run.h"
#include "engine/package/package_writer.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/run_view.h"
#include "foundation/core/app_home.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "sites/list_kind.h"
#include "tests/support/fixture_server.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr int kItems = 200;

class QuietView : public RunView {
 public:
  void AddLogLines(const LogOrigin&, const StateLogLines&) override {}
  void OpenWorkerTabs(int) override {}
  void RefreshGrid(int) override {}
  void CloseGridQuery() override {}
  void ShowErrorBox(const QString&) override {}
  void SetAddressText(const QString&) override {}
};

QByteArray Jpeg() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return jpeg;
}

// The server and its items, made once for every run; sizes cycle through the page sizes.
struct Site {
  Site(int items, std::vector<qsizetype> sizes) {
    const QByteArray jpeg = Jpeg();
    for (int i = 0; i < items; ++i) {
      const QString id = QStringLiteral("B00RUN%1").arg(i, 4, 10, QChar(u'0'));
      QString page = BenchFixture("item_full.html");
      page.replace(QStringLiteral("B00ACME001"), id);
      page.replace(QStringLiteral("1.7L 不锈钢"), id);
      page.replace(QStringLiteral("http://img.example/I/"), server.Url(QStringLiteral("/p/%1/").arg(id)));
      page.replace(QStringLiteral("<p>第二段</p>"),
                   QStringLiteral("<p>第二段<img src=\"%1\"></p>").arg(server.Url(QStringLiteral("/d/%1.jpg").arg(id))));
      const qsizetype kib = sizes[size_t(i) % sizes.size()];
      const QString link = server.Url(QStringLiteral("/dp/") + id);
      server.On(QStringLiteral("/dp/") + id,
                FixtureServer::Reply::Text(PaddedPage(page, kib).toUtf8(), "text/html; charset=utf-8"));
      for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        server.On(QStringLiteral("/p/%1/%2").arg(id, QString::fromLatin1(name)), FixtureServer::Reply::Text(jpeg, "image/jpeg"));
      server.On(QStringLiteral("/d/%1.jpg").arg(id), FixtureServer::Reply::Text(jpeg, "image/jpeg"));
      links << link;
      fetches << link;
      for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        fetches << server.Url(QStringLiteral("/p/%1/%2").arg(id, QString::fromLatin1(name)));
      fetches << server.Url(QStringLiteral("/d/%1.jpg").arg(id));
    }
  }
  FixtureServer server;
  QStringList links;    // the item pages
  QStringList fetches;  // every address an item run asks for
};

Site& SpeedSite() {
  static Site site(kItems, {100, 300, 1024});
  return site;
}

void PointHostsAt(const Site& site) {
  QDir().mkpath(QFileInfo(HostsIniPath()).absolutePath());
  QFile hosts(HostsIniPath());
  hosts.open(QIODevice::WriteOnly);
  hosts.write(QStringLiteral("[ama]\r\nMarketplace=127.0.0.1:%1\r\n").arg(site.server.Port()).toUtf8());
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// Every address once, spread over threads, each request on a connection of its own.
void PlainFetch(const QStringList& urls, int threads) {
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i = next++; i < urls.size(); i = next++) {
        CURL* curl = curl_easy_init();
        const QByteArray url = urls[i].toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
      }
    });
  for (auto& t : pool) t.join();
}

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void PublishSettings(int workers) {
  SettingsState state;
  for (const KeyDef& key : SettingsKeys()) SetSettingDefault(key, state);
  state.UPDATAINFO.StartPage = 1;
  state.USERDEFINE.UDPrice = 0;
  state.UPDATAINFO.DBThreadNum = workers;
  state.UPDATAINFO.BabyError = 2;
  state.UPDATAINFO.DownLoadImageMode = 0;
  state.UPDATAINFO.DownLoadImage = true;
  state.UPDATAINFO.DownLoadImage_Wap = false;
  state.USERDEFINE.UserDetail = 0;
  state.RENAMETBI.TbiNominate1 = 1;
  state.RENAMEIMAGE.ImageNominate = 0;
  state.SAVEIMAGE.ImageSubfolder = 0;
  state.OtherINFO.SaveDataType = PackageTaobaoV5;
  Settings().Publish(state);
}

// One whole item run over the given links: the seconds from its start to its end, or a negative
// number when it does not write every item.
double ItemRun(const QStringList& links, int workers, const QString& folder) {
  PublishSettings(workers);
  const QString savePath = folder + QStringLiteral("/items.csv");
  SettingsState snapshot = *Settings().Snapshot();
  snapshot.SAVEIMAGE.DescImagePath = folder;
  Settings().Publish(snapshot);
  QString error;
  auto db = StartItemDatabase(ItemDatabasePath(), error);
  if (!db || !DeleteAllRows(*db, error)) return -1;
  {
    SqlTransaction transaction(*db);
    for (const QString& link : links)
      if (AddListRow(*db, QStringLiteral("待定"), QStringLiteral("12.5"), link, savePath, error) <= 0) return -1;
    transaction.Commit();
  }
  if (!WritePackageHeader(*Settings().Snapshot(), PackageTaobaoV5, savePath, error)) return -1;
  ItemRunFolders folders;
  if (!PrepareItemRunFolders(*Settings().Snapshot(), savePath, folders, error)) return -1;
  auto store = std::make_shared<ItemStoreGateway>(ItemDatabasePath());
  QObject window;
  RunController controller(std::make_shared<QuietView>(), &window, store, nullptr);
  bool ended = false;
  RunResult result;
  QObject::connect(&controller, &RunController::Finished, [&](const RunResult& r) {
    ended = true;
    result = r;
  });
  const auto start = std::chrono::steady_clock::now();
  if (!controller.StartItemRun(savePath, QString(), folders, int(links.size()), error)) return -1;
  const auto limit = std::chrono::steady_clock::now() + 600s;
  while (!ended && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const bool whole = ended && controller.Run()->WaitUntilNoWorkerRuns(60s) && result.completed &&
                     result.itemsWritten == links.size();
  return whole ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

void BM_ItemRunVsPlainFetch(benchmark::State& state) {
  const int workers = int(state.range(0));
  Site& site = SpeedSite();
  PointHostsAt(site);
  double runSeconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    QTemporaryDir folder;
    const double run = ItemRun(site.links, workers, folder.path());
    if (run < 0) {
      state.SkipWithError("the item run did not write every item");
      return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    PlainFetch(site.fetches, workers);
    runSeconds += run;
    plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double n = double(state.iterations()) * kItems;
  state.counters["runItemsPerS"] = n / runSeconds;
  state.counters["plainItemsPerS"] = n / plainSeconds;
  state.counters["ratio"] = plainSeconds / runSeconds;
}
BENCHMARK(BM_ItemRunVsPlainFetch)->Arg(4)->Arg(8)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory of the process after a run of 50 items, then after one of 500 (pages of 100 KiB,
// all served from this process): a run must not hold what it has written.
void BM_ItemRunPeakMemory(benchmark::State& state) {
  static Site site(500, {100});
  PointHostsAt(site);
  const QStringList links = site.links.mid(0, state.range(0));
  for (auto _ : state) {
    QTemporaryDir folder;
    if (ItemRun(links, 4, folder.path()) < 0) {
      state.SkipWithError("the item run did not write every item");
      return;
    }
  }
  state.counters["peakRssMiB"] = double(PeakRssKiB()) / 1024.0;
}
BENCHMARK(BM_ItemRunPeakMemory)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  return 0;
}
