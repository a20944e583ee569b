// Every text step of the five adapters on crafted pages of 1 MiB made of each site's own fixture
// pages over and over, so every marker a step looks for stands there hundreds of times: the
// list parser and the page numbers under each list kind of the site, the paging links, and every
// item member with the description and picture members. One benchmark per site and family; its
// "worst_ms" counter is the slowest single step and its label says which. Beside them, the plain
// program: one search of the page for a marker it lacks, and one pass of a lazy pattern that
// ends at once. Goal: every step under 50 ms on 1 MiB. Reads of the network go to a closed port.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/item_worker.h"
#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/text/regex.h"
#include "runtime/record/detail_var.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "sites/alibaba/alibaba_list.h"
#include "sites/amazon/amazon_list.h"
#include "sites/jd/jd_list.h"
#include "sites/list_kind.h"
#include "sites/paipai/paipai_address.h"
#include "sites/site_members.h"
#include "sites/taobao/taobao_address.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <exception>
#include <functional>
#include <vector>

namespace velmora {
namespace {

constexpr qsizetype kPageChars = 1 << 20;

struct SitePages {
  int site;
  const char* name;
  QStringList listFolders;  // under tests/fixtures, with a file-name start ("jd/list_")
  QStringList itemFolders;
  std::vector<std::uint8_t> kinds;
};

const std::vector<SitePages>& Sites() {
  static const std::vector<SitePages> sites = {
      {SiteTaobao, "taobao", {"taobao/list/"}, {"taobao/item/"},
       {kTbKindShopCategory, kTbKindTmallShopCategory, kTbKindShopSearch, kTbKindTmallShopSearch,
        kTbKindShop, kTbKindTmallShop, kTbKindLegacySearch, kTbKindSearch, kTbKindOverseasSearch,
        kTbKindCategoryList, kTbKindJsonCategoryList, kTbKindMarketAuction, kTbKindFashionMarket,
        kTbKindSleepwearMarket, kTbKindLoveTag, kTbKindReviewList, kTbKindPetMarket,
        kTbKindOverseasBrand, kTbKindDigitalMarket, kTbKindPictureList, kTbKindWedding,
        kTbKindSportList, kTbKindShopRecommend, kTbKindPhoneContract, kTbKindTmallSearch,
        kTbKindTmallSupermarket, kTbKindElectronicsList, kTbKindElectronicsSearch,
        kTbKindLandingSearch, kTbKindAffiliateSearch, kTbKindLegacyMarketSearch, kTbKindHotSale,
        kTbKindBargain, kKindTaobaoMarket}},
      {SitePaipai, "paipai", {"paipai/list_", "paipai/shop_", "paipai/online_", "paipai/cps"},
       {"paipai/item"},
       {kPpKindShop, kPpKindSearch, kPpKindCategory, kPpKindShopList, kPpKindShopPaged,
        kPpKindSaleChannel, kPpKindCps, kPpKindOnlineCategory, kPpKindOnlineSearch,
        kPpKindFirstChannel, kPpKindLastChannel, kKindPaipaiOneThread}},
      {SiteAlibaba, "alibaba",
       {"alibaba/factory", "alibaba/industry", "alibaba/purchasing", "alibaba/sample",
        "alibaba/search", "alibaba/shop", "alibaba/sourcing", "alibaba/async"},
       {"alibaba/offers/"},
       {kAliKindShopOfferList, kAliKindShop, kAliKindSearch, kAliKindCategory, kAliKindSourcing,
        kAliKindPurchasing, kAliKindIndustryBelt, kAliKindSample, kAliKindFactory}},
      {SiteJd, "jd", {"jd/list_", "jd/shop_"}, {"jd/item", "jd/desc", "jd/price", "jd/promo"},
       {kJdKindShop, kJdKindSearch, kJdKindCategory, kJdKindShopCategory, kJdKindShopSearch}},
      {SiteAmazon, "amazon", {"amazon/results_"}, {"amazon/item_"}, {kAmaKindShop, kAmaKindSearch}},
  };
  return sites;
}

QString Fixtures() { return QStringLiteral(VELMORA_BENCH_FIXTURES "/"); }

// The fixture files whose path under the fixtures starts with one of the starts.
QStringList FixtureFiles(const QStringList& starts) {
  QStringList files;
  QDirIterator it(Fixtures(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = path.mid(Fixtures().size());
    if (rel.endsWith(QLatin1String(".golden.txt"))) continue;
    for (const QString& start : starts)
      if (rel.startsWith(start)) files << rel;
  }
  files.sort();
  return files;
}

// The fixture, read as UTF-8, repeated until it holds 1 MiB.
QString HostilePage(const QString& rel) {
  QFile file(Fixtures() + rel);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString unit = QString::fromUtf8(file.readAll());
  if (unit.isEmpty()) return {};
  QString page;
  page.reserve(kPageChars + unit.size());
  while (page.size() < kPageChars) page += unit;
  return page;
}

// The literal starts of the patterns and markers in the site's own code (its folder and the
// shared site units): the texts a step looks for. A page of one of them over and over is the
// page that makes a lazy pattern from that start read on to the end of the page, once per start.
QStringList SiteMarkers(const char* folder) {
  QStringList files;
  for (const QString& dir : {QStringLiteral(VELMORA_SOURCE_DIR "/sites"),
                             QStringLiteral(VELMORA_SOURCE_DIR "/sites/") + QLatin1String(folder)})
    for (const QFileInfo& info : QDir(dir).entryInfoList({QStringLiteral("*.cpp")}, QDir::Files))
      files << info.filePath();
  static const QRegularExpression raw(QStringLiteral(R"=(R"~\((.*?)\)~")="),
                                      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression plain(QStringLiteral(R"~((?<![R~])"((?:[^"\\\n]|\\.)*)")~"));
  QStringList markers;
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString code = QString::fromUtf8(file.readAll());
    QStringList literals;
    for (auto it = raw.globalMatch(code); it.hasNext();) literals << it.next().captured(1);
    for (auto it = plain.globalMatch(code); it.hasNext();)
      literals << it.next().captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    for (const QString& literal : literals) {
      qsizetype end = 0;
      while (end < literal.size() && !QStringLiteral(".*+?()[]{}|^$\\").contains(literal[end])) ++end;
      const QString marker = literal.left(end);
      if (marker.size() >= 4 && !markers.contains(marker)) markers << marker;
    }
  }
  return markers;
}

// A page of the marker over and over, 1 MiB.
QString MarkerPage(const QString& marker) {
  QString page;
  page.reserve(kPageChars + marker.size());
  while (page.size() < kPageChars) page += marker;
  return page;
}

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The slowest single step of a family and its name.
struct Worst {
  static constexpr double kGoalMs = 50;
  double ms = 0;
  int slow = 0;
  QString what;
  void Time(const QString& name, const std::function<void()>& step) {
    // The processor time of the faster of two runs: the other lanes' load on the machine is not
    // the step's cost.
    double best = 1e300;
    for (int run = 0; run < 2; ++run) {
      const double start = ThreadMs();
      try {
        step();
      } catch (const std::exception&) {
        // A member may end its attempt with an error: only the time counts here.
      }
      best = std::min(best, ThreadMs() - start);
    }
    if (best > kGoalMs) {
      ++slow;
      std::fprintf(stderr, "over %.0f ms: %s %.1f ms\n", kGoalMs, qPrintable(name), best);
    }
    if (best > ms) {
      ms = best;
      what = name;
    }
  }
  void Report(benchmark::State& state) const {
    state.counters["worst_ms"] = ms;
    state.counters["steps_over_50ms"] = slow;
    state.SetLabel(what.toStdString());
  }
};

// Settings for the steps: every reading on, and the network sent to a port nobody listens on.
void PublishSettings() {
  SettingsState s = *Settings().Snapshot();
  s.ProxyOption.UseProxy = 2;
  s.ProxyOption.PServer = QStringLiteral("127.0.0.1");
  s.ProxyOption.PPort = QStringLiteral("9");
  s.BEFOREINFO.DownLoadMode = true;
  s.UPDATAINFO.IsSalePros = true;
  s.UPDATAINFO.Isproperty = true;
  s.UPDATAINFO.IpLimit = true;
  Settings().Publish(s);
}

enum class Family { ListPage, TruePage, PagingLinks, ItemSteps, DescAndPictures };

void RunFamily(benchmark::State& state, const SitePages& site, Family family) {
  OverrideSiteCodeForTests(site.site);
  PublishSettings();
  const SiteMembers& m = SiteMembersOf(site.site);
  const bool listSide = family == Family::ListPage || family == Family::TruePage || family == Family::PagingLinks;
  QStringList files = FixtureFiles(listSide ? site.listFolders : site.itemFolders);
  const QStringList markers = SiteMarkers(site.name);
  for (const QString& marker : markers) files << QStringLiteral("marker ") + marker;
  // For a closer look at one page: VELMORA_BENCH_PAGE keeps the pages whose name holds it.
  const QString only = qEnvironmentVariable("VELMORA_BENCH_PAGE");
  if (!only.isEmpty()) files = files.filter(only);
  // The price answer the JD readers fetch beside a list page is the price service's, not the
  // page: the service's own answer of the fixtures.
  QFile priceFile(Fixtures() + QStringLiteral("jd/prices_array.json"));
  const QString prices = priceFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(priceFile.readAll()) : QString();
  Worst worst;
  for (auto _ : state) {
    for (const QString& file : files) {
      const QString page = file.startsWith(QLatin1String("marker "))
                               ? MarkerPage(file.mid(7))
                               : HostilePage(file);
      if (page.isEmpty()) continue;
      if (listSide) {
        for (const std::uint8_t kind : site.kinds) {
          const QString name = file + QStringLiteral(" kind ") + QString::number(kind);
          ItemWorker lw(kListTask);
          QStringList work;
          switch (family) {
            case Family::ListPage:
              worst.Time(name, [&] {
                ListKind = kind;
                QString lines;
                const ListPageRequest request{page, QString(), prices, true};
                if (m.ParseRunListPage) m.ParseRunListPage(*lw.run, request, work, lines);
                if (m.ParseListPage) m.ParseListPage(request, work, lines);
                benchmark::DoNotOptimize(lines);
              });
              break;
            case Family::TruePage:
              worst.Time(name, [&] {
                ListKind = kind;
                if (m.GetTruePage) m.GetTruePage(*lw.run, page, QString(), page, work);
              });
              break;
            default:
              worst.Time(name, [&] {
                ListKind = kind;
                if (m.GetOtherPageLinks) m.GetOtherPageLinks(*lw.worker, page, work);
              });
              break;
          }
        }
        continue;
      }
      ItemWorker w;
      if (family == Family::ItemSteps) {
        std::vector<std::pair<const char*, SiteMembers::ItemStep>> steps = {
            {"GetItemId", m.GetItemId},           {"GetSellerNick", m.GetSellerNick},
            {"GetSkuLines", m.GetSkuLines},       {"GetSubtitle", m.GetSubtitle},
            {"GetBabyTitle", m.GetBabyTitle},     {"GetCategoryId", m.GetCategoryId},
            {"GetStuffStatus", m.GetStuffStatus}, {"GetQuantity", m.GetQuantity},
            {"GetPrice", m.GetPrice},             {"GetLocation", m.GetLocation},
            {"GetSoldCount", m.GetSoldCount},     {"UpdateProps", m.UpdateProps},
            {"GetItemDesc", m.GetItemDesc},
        };
        for (const SiteMembers::ItemStep price : m.SalePrices) steps.push_back({"SalePrice", price});
        for (const auto& [stepName, step] : steps) {
          if (!step) continue;
          worst.Time(file + u' ' + QLatin1String(stepName), [&] {
            TDetailVar record(*w.worker, w.objects, Settings().Snapshot());
            record.PageText = page;
            benchmark::DoNotOptimize(step(record));
          });
        }
        continue;
      }
      const auto member = [&](const char* stepName, const std::function<void(TDetailVar&)>& step) {
        worst.Time(file + u' ' + QLatin1String(stepName), [&] {
          TDetailVar r(*w.worker, w.objects, Settings().Snapshot());
          r.PageText = page;
          r.WorkText = page;
          r.WorkText3 = page;
          r.WorkText4 = page;
          step(r);
        });
      };
      if (m.UnwrapDesc) member("UnwrapDesc", [&](TDetailVar& r) { m.UnwrapDesc(r); });
      // The page as the description between two empty custom areas: 1 MiB in all.
      if (m.AddCustomAreas)
        member("AddCustomAreas", [&](TDetailVar& r) {
          r.WorkText3.clear();
          r.WorkText4.clear();
          m.AddCustomAreas(r);
        });
      if (m.RemoveContactLinks)
        member("RemoveContactLinks", [&](TDetailVar&) {
          QString description = page;
          QStringList list;
          m.RemoveContactLinks(description, list);
        });
      if (m.ModelValue) member("ModelValue", [&](TDetailVar& r) { benchmark::DoNotOptimize(m.ModelValue(r)); });
      if (m.GetMainImages)
        member("GetMainImages", [&](TDetailVar& r) {
          QStringList list;
          m.GetMainImages(*w.worker, r.Options(), list, page);
        });
      if (m.GetSaleImages)
        member("GetSaleImages", [&](TDetailVar&) {
          QStringList list;
          QString entries;
          m.GetSaleImages(list, page, entries);
        });
    }
  }
  worst.Report(state);
  ClearSiteCodeOverride();
}

// The plain program on the same pages: one search for a marker the page lacks, and one lazy
// pattern from a marker on each page that runs to its end.
void BM_PlainPass(benchmark::State& state) {
  const QStringList files = FixtureFiles({QStringLiteral("jd/list_category_p1.html")});
  const QString page = HostilePage(files.value(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(page.indexOf(QStringLiteral("class=\"no-such-marker\"")));
    benchmark::DoNotOptimize(Regex(QStringLiteral("no-such-marker(.*?)end")).Matches(page));
  }
}

void RegisterAll() {
  const struct {
    Family family;
    const char* name;
  } families[] = {{Family::ListPage, "ParseListPage"},
                   {Family::TruePage, "GetTruePage"},
                   {Family::PagingLinks, "GetOtherPageLinks"},
                   {Family::ItemSteps, "ItemSteps"},
                   {Family::DescAndPictures, "DescAndPictures"}};
  for (const SitePages& site : Sites())
    for (const auto& f : families)
      benchmark::RegisterBenchmark((std::string(site.name) + "/" + f.name).c_str(),
                                   [&site, family = f.family](benchmark::State& s) { RunFamily(s, site, family); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // The steps write category files and logs beside the program: a folder of their own.
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  benchmark::RegisterBenchmark("PlainPass", velmora::BM_PlainPass)->Unit(benchmark::kMillisecond);
  velmora::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
