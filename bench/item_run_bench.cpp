// The item run over 200 items on 127.0.0.1 (pages of 300 KiB, three pictures and a description
// picture each, a real item database and package file) beside a plain libcurl fetch of the same
// addresses with the same thread count, one handle per thread that keeps its connection: the
// best a plain program does. The run closes its connection after every fetch, so the same plain
// fetch closing its connection after every request is measured too: the most a run that closes
// can reach. The server is a program of its own, so neither its CPU time nor its
// memory counts for the side it serves. Speed and CPU time per item, as absolute figures and as
// ratios to the plain fetch, at 1, 4 and 8 threads; the gain from 4 to 8 of both; the requests
// and bytes per item of both, which must match; and the peak memory of a run of 500 items and of
// one of 50, each in a process that holds nothing but that run.
#include "bench/median.h"
#include <benchmark/benchmark.h>

#include "bench/item_site.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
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

// The site's server program, started once per site and ended when the benchmark ends.
class Site {
 public:
  Site(int items, int kib) : items_(items) {
    server_.setProgram(QStringLiteral(VELMORA_ITEM_SITE_SERVER));
    server_.setArguments({QString::number(items), QString::number(kib)});
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start();
    // Building the pages takes a while on a loaded machine.
    while (server_.waitForReadyRead(120000) && !server_.canReadLine()) {
    }
    port_ = server_.readLine().trimmed().toInt();
  }
  ~Site() {
    server_.closeWriteChannel();
    if (!server_.waitForFinished(30000)) server_.kill();
  }
  bool Up() const { return port_ > 0; }
  int Port() const { return port_; }
  QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
  // The item pages of the first count items.
  QStringList Links(int count) const {
    QStringList links;
    for (int i = 0; i < count; ++i) links << Url(BenchItemPage(BenchItemId(i)));
    return links;
  }
  // Every address an item run of all items asks for.
  QStringList Fetches() const {
    QStringList urls;
    for (int i = 0; i < items_; ++i)
      for (const QString& path : BenchItemPaths(i)) urls << Url(path);
    return urls;
  }

 private:
  int items_;
  int port_ = 0;
  QProcess server_;
};

std::vector<std::unique_ptr<Site>>& Sites() {
  static std::vector<std::unique_ptr<Site>> sites;
  return sites;
}
Site& StartedSite(int items, int kib) {
  Sites().push_back(std::make_unique<Site>(items, kib));
  return *Sites().back();
}

void PointHostsAt(int port) {
  QDir().mkpath(QFileInfo(HostsIniPath()).absolutePath());
  QFile hosts(HostsIniPath());
  hosts.open(QIODevice::WriteOnly);
  hosts.write(QStringLiteral("[ama]\r\nMarketplace=127.0.0.1:%1\r\n").arg(port).toUtf8());
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }
size_t Keep(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Every address once, spread over threads; each thread reuses one handle, and its connection
// unless closeEach.
void PlainFetch(const QStringList& urls, int threads, bool closeEach) {
  std::vector<QByteArray> addresses;
  for (const QString& url : urls) addresses.push_back(url.toUtf8());
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      CURL* curl = curl_easy_init();
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
      curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, closeEach ? 1L : 0L);
      for (size_t i = next++; i < addresses.size(); i = next++) {
        curl_easy_setopt(curl, CURLOPT_URL, addresses[i].constData());
        curl_easy_perform(curl);
      }
      curl_easy_cleanup(curl);
    });
  for (auto& t : pool) t.join();
}

// The server's count of requests and bytes it has served.
struct Served {
  double requests = 0;
  double bytes = 0;
};
Served ServedBy(int port) {
  std::string text;
  CURL* curl = curl_easy_init();
  const QByteArray url = QStringLiteral("http://127.0.0.1:%1/stats").arg(port).toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  Served served;
  std::sscanf(text.c_str(), "%lf %lf", &served.requests, &served.bytes);
  return served;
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

// This process's CPU time in seconds: with the server elsewhere, all of it is the client's.
double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall and CPU seconds of a measured part, with what the server served meanwhile.
struct Spent {
  double wall = 0;
  double cpu = 0;
  Served served;
};
class SpentClock {
 public:
  explicit SpentClock(int port)
      : port_(port), served_(ServedBy(port)), wall_(std::chrono::steady_clock::now()), cpu_(ProcessCpu()) {}
  Spent Read() const {
    Spent spent{std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
                ProcessCpu() - cpu_, {}};
    const Served now = ServedBy(port_);
    spent.served = {now.requests - served_.requests, now.bytes - served_.bytes};
    return spent;
  }

 private:
  int port_;
  Served served_;
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// One whole item run over the given links, from its start to its end; wall < 0 when it does not
// write every item.
Spent ItemRun(int port, const QStringList& links, int workers, const QString& folder) {
  PublishSettings(workers);
  const QString savePath = folder + QStringLiteral("/items.csv");
  SettingsState snapshot = *Settings().Snapshot();
  snapshot.SAVEIMAGE.DescImagePath = folder;
  Settings().Publish(snapshot);
  Spent failed;
  failed.wall = failed.cpu = -1;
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
  const SpentClock clock(port);
  if (!controller.StartItemRun(savePath, QString(), folders, int(links.size()), error)) return failed;
  QTimer::singleShot(600s, &loop, &QEventLoop::quit);
  if (!ended) loop.exec();
  const bool whole = ended && controller.Run()->WaitUntilNoWorkerRuns(60s) && result.completed &&
                     result.itemsWritten == links.size();
  return whole ? clock.Read() : failed;
}

// The plain fetch of every address, rounds times over, as the time of one round: a single round
// of the kept connections lasts a few tens of milliseconds, in which the threads' start and the
// first connections would count as much as the fetching.
Spent TimedPlainFetch(int port, const QStringList& urls, int threads, bool closeEach, int rounds) {
  const SpentClock clock(port);
  for (int round = 0; round < rounds; ++round) PlainFetch(urls, threads, closeEach);
  Spent spent = clock.Read();
  spent.wall /= rounds;
  spent.cpu /= rounds;
  spent.served.requests /= rounds;
  spent.served.bytes /= rounds;
  return spent;
}

void Add(Spent& sum, const Spent& part) {
  sum.wall += part.wall;
  sum.cpu += part.cpu;
  sum.served.requests += part.served.requests;
  sum.served.bytes += part.served.bytes;
}

// The item run with 1, 4 and 8 workers, each straight after the plain fetch of the same
// addresses with as many threads, so that a load on the machine falls on both alike. Counters
// per thread count n: itemsPerSecRunTn and itemsPerSecRawTn, the items per second of the run and
// of the plain fetch, and speedTn the first over the second (1 = as fast as the plain fetch; this
// and the other ratios are medians over the rounds);
// cpuMsRunTn and cpuMsRawTn, the CPU time per item of each side, and cpuTn the first over the
// second; requestsPerItemRunTn and requestsPerItemRawTn, kibPerItemRunTn and kibPerItemRawTn as
// the server counted them, to show both fetch the same. The same of the plain fetch that closes
// every connection: itemsPerSecCloseTn, cpuMsCloseTn, speedCloseTn and cpuCloseTn (the run over
// it). workers8over4 is the run's speed at 8 workers over its speed at 4, raw8over4 the same of
// the plain fetch.
void BM_ItemRunVsPlainFetch(benchmark::State& state) {
  static Site& site = StartedSite(kItems, 300);
  if (!site.Up()) {
    state.SkipWithError("the site's server did not start");
    return;
  }
  PointHostsAt(site.Port());
  const QStringList links = site.Links(kItems);
  const QStringList fetches = site.Fetches();
  const int counts[] = {1, 4, 8};
  std::map<int, Spent> run, plain, closing;
  // The ratios of each round, each side measured straight after the other: their medians are
  // the figures, so one round disturbed by the machine's other load does not move them.
  std::map<int, std::vector<double>> speed, cpu, speedClose, cpuClose;
  for (auto _ : state) {
    for (int workers : counts) {
      QTemporaryDir folder;
      const Spent fetched = TimedPlainFetch(site.Port(), fetches, workers, false, 5);
      const Spent closed = TimedPlainFetch(site.Port(), fetches, workers, true, 1);
      const Spent ran = ItemRun(site.Port(), links, workers, folder.path());
      if (ran.wall < 0) {
        state.SkipWithError("the item run did not write every item");
        return;
      }
      Add(run[workers], ran);
      Add(plain[workers], fetched);
      Add(closing[workers], closed);
      speed[workers].push_back(fetched.wall / ran.wall);
      cpu[workers].push_back(ran.cpu / fetched.cpu);
      speedClose[workers].push_back(closed.wall / ran.wall);
      cpuClose[workers].push_back(ran.cpu / closed.cpu);
    }
  }
  const double items = double(state.iterations()) * kItems;
  for (int workers : counts) {
    const std::string n = std::to_string(workers);
    state.counters["itemsPerSecRunT" + n] = items / run[workers].wall;
    state.counters["itemsPerSecRawT" + n] = items / plain[workers].wall;
    state.counters["speedT" + n] = Median(speed[workers]);
    state.counters["cpuMsRunT" + n] = run[workers].cpu * 1000 / items;
    state.counters["cpuMsRawT" + n] = plain[workers].cpu * 1000 / items;
    state.counters["cpuT" + n] = Median(cpu[workers]);
    state.counters["requestsPerItemRunT" + n] = run[workers].served.requests / items;
    state.counters["requestsPerItemRawT" + n] = plain[workers].served.requests / items;
    state.counters["kibPerItemRunT" + n] = run[workers].served.bytes / 1024 / items;
    state.counters["kibPerItemRawT" + n] = plain[workers].served.bytes / 1024 / items;
    state.counters["itemsPerSecCloseT" + n] = items / closing[workers].wall;
    state.counters["cpuMsCloseT" + n] = closing[workers].cpu * 1000 / items;
    state.counters["speedCloseT" + n] = Median(speedClose[workers]);
    state.counters["cpuCloseT" + n] = Median(cpuClose[workers]);
  }
  state.counters["workers8over4"] = run[4].wall / run[8].wall;
  state.counters["raw8over4"] = plain[4].wall / plain[8].wall;
}
BENCHMARK(BM_ItemRunVsPlainFetch)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// This process's peak resident memory in KiB.
long PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

constexpr char kOneRun[] = "--one-item-run";

// The peak memory in KiB of a process of this program that makes one run of the first items of
// the site with 4 workers and nothing else; 0 when the run failed.
long PeakOfOneRun(const Site& site, int items) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QString::fromLatin1(kOneRun), QString::number(site.Port()), QString::number(items)});
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start();
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return 0;
  return child.readAllStandardOutput().trimmed().toLong();
}

// The peak memory of a run of 500 items over that of a run of 50 (pages of 100 KiB), each in a
// process of its own that holds only the run: a run must not hold what it has written, so the
// ratio stays near 1. peakMiB50 and peakMiB500 are the absolute figures.
void BM_ItemRunPeakMemory(benchmark::State& state) {
  static Site& site = StartedSite(500, 100);
  if (!site.Up()) {
    state.SkipWithError("the site's server did not start");
    return;
  }
  long small = 0, large = 0;
  for (auto _ : state) {
    small = PeakOfOneRun(site, 50);
    large = PeakOfOneRun(site, 500);
    if (small == 0 || large == 0) {
      state.SkipWithError("the item run did not write every item");
      return;
    }
  }
  state.counters["peakMiB50"] = double(small) / 1024.0;
  state.counters["peakMiB500"] = double(large) / 1024.0;
  state.counters["peak500over50"] = double(large) / double(small);
}
BENCHMARK(BM_ItemRunPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The child of BM_ItemRunPeakMemory: one run, then its peak memory in KiB on standard output.
int OneItemRun(int port, int items) {
  PointHostsAt(port);
  QStringList links;
  for (int i = 0; i < items; ++i)
    links << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(BenchItemPage(BenchItemId(i)));
  QTemporaryDir folder;
  if (ItemRun(port, links, 4, folder.path()).wall < 0) return 1;
  std::printf("%ld\n", PeakKiB());
  return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int code = 0;
  if (argc == 4 && std::string(argv[1]) == velmora::kOneRun) {
    code = velmora::OneItemRun(std::atoi(argv[2]), std::atoi(argv[3]));
  } else {
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    velmora::Sites().clear();
  }
  return code;
}
