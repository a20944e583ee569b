// The item run over 200 items on 127.0.0.1 (pages of 300 KiB, three pictures and a description
// picture each, a real item database and package file) beside a plain libcurl fetch of the same
// addresses with the same thread count, one connection per request: speed and CPU time per item
// as ratios to the plain fetch at 1, 4 and 8 threads, the run's gain from 4 to 8 workers, and the
// peak memory of a run of 500 items over that of a run of 50.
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
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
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

// CPU time in seconds: the whole process's, or one thread's of this process by its id.
double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double ThreadCpu(pid_t tid) {
  // The kernel's per-thread scheduler clock, as pthread_getcpuclockid builds it from a thread id.
  const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6);
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
std::set<pid_t> ThreadIds() {
  std::set<pid_t> ids;
  for (const QString& name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    ids.insert(pid_t(name.toInt()));
  return ids;
}

// The fixture server's threads (the ones its start added), so that the CPU time of the fetching
// side is the process's less theirs.
std::set<pid_t>& ServerThreads() {
  static std::set<pid_t> ids;
  return ids;
}
double ServerCpu() {
  double sum = 0;
  for (pid_t tid : ServerThreads()) sum += ThreadCpu(tid);
  return sum;
}

// Wall and client CPU seconds of a measured part; the process's CPU less the server's.
struct Spent {
  double wall = 0;
  double cpu = 0;
};
class SpentClock {
 public:
  SpentClock() : wall_(std::chrono::steady_clock::now()), cpu_(ProcessCpu()), server_(ServerCpu()) {}
  Spent Read() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            (ProcessCpu() - cpu_) - (ServerCpu() - server_)};
  }

 private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
  double server_;
};

// The server and its items, made once for every run, with the ids of the threads it started.
Site& MadeSite(int items, std::vector<qsizetype> sizes) {
  const std::set<pid_t> before = ThreadIds();
  auto* site = new Site(items, std::move(sizes));  // lives as long as the process
  for (pid_t tid : ThreadIds())
    if (!before.count(tid)) ServerThreads().insert(tid);
  return *site;
}

// One whole item run over the given links, from its start to its end; wall < 0 when it does not
// write every item.
Spent ItemRun(const QStringList& links, int workers, const QString& folder) {
  PublishSettings(workers);
  const QString savePath = folder + QStringLiteral("/items.csv");
  SettingsState snapshot = *Settings().Snapshot();
  snapshot.SAVEIMAGE.DescImagePath = folder;
  Settings().Publish(snapshot);
  const Spent failed{-1, -1};
  QString error;
  auto db = StartItemDatabase(ItemDatabasePath(), error);
  if (!db || !DeleteAllRows(*db, error)) return failed;
  {
    SqlTransaction transaction(*db);
    for (const QString& link : links)
      if (AddListRow(*db, QStringLiteral("待定"), QStringLiteral("12.5"), link, savePath, error) <= 0) return failed;
    transaction.Commit();
  }
  if (!WritePackageHeader(*Settings().Snapshot(), PackageTaobaoV5, savePath, error)) return failed;
  ItemRunFolders folders;
  if (!PrepareItemRunFolders(*Settings().Snapshot(), savePath, folders, error)) return failed;
  auto store = std::make_shared<ItemStoreGateway>(ItemDatabasePath());
  QObject window;
  RunController controller(std::make_shared<QuietView>(), &window, store, nullptr);
  bool ended = false;
  RunResult result;
  // Waited for in an event loop, as the program waits: a loop polling for the end would add
  // its own CPU time to the run's.
  QEventLoop loop;
  QObject::connect(&controller, &RunController::Finished, [&](const RunResult& r) {
    ended = true;
    result = r;
    loop.quit();
  });
  const SpentClock clock;
  if (!controller.StartItemRun(savePath, QString(), folders, int(links.size()), error)) return failed;
  QTimer::singleShot(600s, &loop, &QEventLoop::quit);
  if (!ended) loop.exec();
  const bool whole = ended && controller.Run()->WaitUntilNoWorkerRuns(60s) && result.completed &&
                     result.itemsWritten == links.size();
  return whole ? clock.Read() : failed;
}

Spent TimedPlainFetch(const QStringList& urls, int threads) {
  const SpentClock clock;
  PlainFetch(urls, threads);
  return clock.Read();
}

// The item run with 1, 4 and 8 workers, each straight after the plain fetch of the same
// addresses with as many threads, so that a load on the machine falls on both alike. Counters:
// speedTn the plain fetch's time over the run's (1 = as fast as the raw fetch), cpuTn the run's
// CPU time per item over the plain fetch's (the fixture server's threads left out of both),
// runCpuMsTn and plainCpuMsTn those per item, and workers8over4 the run's speed at 8 workers
// over its speed at 4.
void BM_ItemRunVsPlainFetch(benchmark::State& state) {
  static Site& site = MadeSite(kItems, {300});
  PointHostsAt(site);
  const int counts[] = {1, 4, 8};
  std::map<int, Spent> run, plain;
  for (auto _ : state) {
    for (int workers : counts) {
      QTemporaryDir folder;
      const Spent fetched = TimedPlainFetch(site.fetches, workers);
      const Spent ran = ItemRun(site.links, workers, folder.path());
      if (ran.wall < 0) {
        state.SkipWithError("the item run did not write every item");
        return;
      }
      run[workers].wall += ran.wall;
      run[workers].cpu += ran.cpu;
      plain[workers].wall += fetched.wall;
      plain[workers].cpu += fetched.cpu;
    }
  }
  const double items = double(state.iterations()) * kItems;
  for (int workers : counts) {
    const std::string n = std::to_string(workers);
    state.counters["speedT" + n] = plain[workers].wall / run[workers].wall;
    state.counters["cpuT" + n] = run[workers].cpu / plain[workers].cpu;
    state.counters["runCpuMsT" + n] = run[workers].cpu * 1000 / items;
    state.counters["plainCpuMsT" + n] = plain[workers].cpu * 1000 / items;
  }
  state.counters["workers8over4"] = run[4].wall / run[8].wall;
}
BENCHMARK(BM_ItemRunVsPlainFetch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's peak resident memory in KiB since the last reset.
long PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}
// Starts a new peak from the memory in use now.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// The peak memory of a run of 500 items over that of a run of 50 (pages of 100 KiB, all served
// from this process, the peak started anew before each): a run must not hold what it has
// written, so the ratio stays near 1.
void BM_ItemRunPeakMemory(benchmark::State& state) {
  static Site& site = MadeSite(500, {100});
  PointHostsAt(site);
  long small = 0, large = 0;
  for (auto _ : state) {
    for (const int items : {50, 500}) {
      QTemporaryDir folder;
      ResetPeak();
      if (ItemRun(site.links.mid(0, items), 4, folder.path()).wall < 0) {
        state.SkipWithError("the item run did not write every item");
        return;
      }
      (items == 50 ? small : large) = PeakKiB();
    }
  }
  state.counters["peakMiB50"] = double(small) / 1024.0;
  state.counters["peakMiB500"] = double(large) / 1024.0;
  state.counters["peak500over50"] = double(large) / double(std::max(1L, small));
}
BENCHMARK(BM_ItemRunPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
