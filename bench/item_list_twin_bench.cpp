// The item list beside its twin, a plain QTableView over a QSqlQueryModel, on one DB9.db of
// 100,000 rows. Each runs in a child process of this program so that start-up and memory are
// its own: start to list painted (counted in the parent from the start of the process), one
// page-down with its repaint (median and slowest over a walk through every row), the resident
// memory the walk adds (a second walk over the same rows must add nothing), the memory at the
// end, and a title click that sorts by price. The counters are the list's figures, the twin's,
// and their ratios, measured side by side in one run; goals: start <= 2x, median page-down
// <= 1.5x, slowest <= 16 ms, no growth on the second walk, end memory <= 1.5x.
#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace velmora;
using namespace velmora::ui;

namespace {

constexpr int kRows = 100000;
constexpr int kWidth = 1280, kHeight = 800;
constexpr int kMaxPresses = 20000;

double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Say(const QByteArray& line) {
  std::fputs(line.constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// What a child reports after its walk, one "name=value" each.
struct Walk {
  std::vector<double> presses;
  double afterPaint = 0, afterFirstWalk = 0, afterSecondWalk = 0;
  std::vector<double> sorts;

  void Report() const {
    Say("pageDownMedianMs=" + QByteArray::number(Median(presses)));
    Say("pageDownMaxMs=" + QByteArray::number(presses.empty() ? 0 : *std::max_element(presses.begin(), presses.end())));
    Say("presses=" + QByteArray::number(qsizetype(presses.size())));
    Say("walkGrowthMiB=" + QByteArray::number(afterFirstWalk - afterPaint));
    Say("secondWalkGrowthMiB=" + QByteArray::number(afterSecondWalk - afterFirstWalk));
    Say("endMiB=" + QByteArray::number(afterSecondWalk));
    Say("sortMs=" + QByteArray::number(Median(sorts)));
  }
};

// Page-down from the top until atEnd says the last row is current; each press is timed with
// the repaint it causes.
template <class AtEnd>
void WalkDown(QWidget& keys, QWidget& viewport, std::vector<double>* times, AtEnd atEnd) {
  QElapsedTimer t;
  for (int i = 0; i < kMaxPresses && !atEnd(); ++i) {
    t.start();
    QTest::keyClick(&keys, Qt::Key_PageDown);
    // What the event loop would do next: the events the press posted, then the paint.
    QCoreApplication::processEvents();
    viewport.repaint();
    if (times) times->push_back(double(t.nsecsElapsed()) / 1e6);
  }
}

double Timed(const std::function<void()>& body) {
  QElapsedTimer t;
  t.start();
  body();
  return double(t.nsecsElapsed()) / 1e6;
}

int RunItemList(const QString& db, const QString& save, bool walk) {
  TDm dm;
  QString error;
  if (!dm.Open(db, error)) return 2;
  ItemListView list;
  list.resize(kWidth, kHeight);
  list.SetQuery(dm.Query.get());
  dm.Query->BuildGridQuery(0, save, QString(), false);
  list.show();
  if (!QTest::qWaitForWindowExposed(&list)) return 3;
  list.setFocus();
  list.viewport()->repaint();
  Say("painted");
  if (walk) {
    Walk w;
    SqliteQueryDataSet& q = dm.Query->Query();
    const auto atEnd = [&] { return q.RecNo() >= list.RowCount(); };
    w.afterPaint = ResidentMiB();
    WalkDown(list, *list.viewport(), &w.presses, atEnd);
    w.afterFirstWalk = ResidentMiB();
    QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier);
    WalkDown(list, *list.viewport(), nullptr, atEnd);
    w.afterSecondWalk = ResidentMiB();
    const QRect title = list.CellRect(list.IndicatorOffset() + 1, 0);
    for (int i = 0; i < 3; ++i) {
      w.sorts.push_back(Timed([&] {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(title.center().x(), title.top() + 4));
        list.viewport()->repaint();
      }));
    }
    w.Report();
  }
  list.SetQuery(nullptr);
  return 0;
}

int RunTwin(const QString& db, const QString& save, bool walk) {
  {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    connection.setDatabaseName(db);
    if (!connection.open()) return 2;
    const SqlText text = GridQuerySql(save, QString());
    QSqlQuery query(connection);
    query.prepare(text.sql);
    for (const QVariant& arg : text.args) query.addBindValue(arg);
    query.exec();
    QSqlQueryModel model;
    model.setQuery(std::move(query));
    QTableView view;
    view.setModel(&model);
    // The columns the item list shows: name, price and the link as text.
    for (int c : {0, 4, 5}) view.setColumnHidden(c, true);
    view.resize(kWidth, kHeight);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return 3;
    view.setFocus();
    view.setCurrentIndex(model.index(0, 1));
    view.viewport()->repaint();
    Say("painted");
    if (walk) {
      Walk w;
      const auto atEnd = [&] { return view.currentIndex().row() >= model.rowCount() - 1 && !model.canFetchMore(); };
      w.afterPaint = ResidentMiB();
      WalkDown(view, *view.viewport(), &w.presses, atEnd);
      w.afterFirstWalk = ResidentMiB();
      QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
      WalkDown(view, *view.viewport(), nullptr, atEnd);
      w.afterSecondWalk = ResidentMiB();
      // A query model does not sort: the plain way is a sorting proxy over the rows it holds.
      QSortFilterProxyModel proxy;
      proxy.setSourceModel(&model);
      view.setModel(&proxy);
      view.setSortingEnabled(true);
      const QHeaderView* header = view.horizontalHeader();
      const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
      for (int i = 0; i < 3; ++i) {
        w.sorts.push_back(Timed([&] {
          QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
          view.viewport()->repaint();
        }));
      }
      w.Report();
      view.setModel(nullptr);
    }
  }
  QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
  return 0;
}

int RunChild(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString kind = QString::fromLocal8Bit(argv[1]).section(u'=', 1);
  const QString db = QString::fromLocal8Bit(argv[2]), save = QString::fromLocal8Bit(argv[3]);
  const bool walk = argc > 4 && qstrcmp(argv[4], "walk") == 0;
  return kind == u"list" ? RunItemList(db, save, walk) : RunTwin(db, save, walk);
}

// ---- the parent: the file, the children and the figures ----

// DB9.db with 100,000 rows of one save file, names with the hard characters of Chinese text.
struct ItemFile {
  ItemFile() {
    TDm dm;
    QString error;
    dm.Open(db, error);
    QStringList links;
    for (int i = 0; i < kRows; ++i) links << QStringLiteral("https://www.example.com/dp/B0%1").arg(i, 8, 10, QLatin1Char('0'));
    AddListRows(*dm.Adc, QStringLiteral("商品"), save, links, error);
    dm.Adc->Exec(QStringLiteral("UPDATE baby SET %1 = '誠品藍色聖誕獅子調味複古倉箋™🎁 款式 ' || ID, %2 = (ID * 7919) % 100000 / 100.0")
                     .arg(SqlIdentifier(ItemNameColumn()), SqlIdentifier(ItemPriceColumn())));
  }
  QTemporaryDir dir;
  QString db = dir.filePath(QStringLiteral("DB9.db"));
  QString save = dir.filePath(QStringLiteral("items.csv"));
};

struct ChildRun {
  double startMs = 0;
  std::map<QByteArray, double> values;
};

// Runs one child: the start figure is the time from starting the process to its "painted".
ChildRun Child(const ItemFile& file, const char* kind, bool walk) {
  ChildRun run;
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList args{QStringLiteral("--child=") + QLatin1String(kind), file.db, file.save};
  if (walk) args << QStringLiteral("walk");
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral("/proc/self/exe"), args);
  QByteArray pending;
  while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
    if (!p.canReadLine() && !p.waitForReadyRead(120000) && p.state() == QProcess::NotRunning && !p.canReadLine()) break;
    while (p.canReadLine()) {
      const QByteArray line = p.readLine().trimmed();
      if (line == "painted") {
        run.startMs = double(t.nsecsElapsed()) / 1e6;
      } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
        run.values[line.left(eq)] = line.mid(eq + 1).toDouble();
      }
    }
  }
  p.waitForFinished(-1);
  return run;
}

void BM_ItemListAgainstTableView(benchmark::State& state) {
  ItemFile file;
  Child(file, "list", false);  // the file into the page cache, the libraries into memory
  Child(file, "twin", false);
  std::vector<double> listStart, twinStart;
  std::map<QByteArray, std::vector<double>> list, twin;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const bool walk = round < 2;
      ChildRun l = Child(file, "list", walk);
      ChildRun t = Child(file, "twin", walk);
      if (l.startMs == 0 || t.startMs == 0) {
        state.SkipWithError("a child did not paint its list");
        return;
      }
      listStart.push_back(l.startMs);
      twinStart.push_back(t.startMs);
      for (const auto& [k, v] : l.values) list[k].push_back(v);
      for (const auto& [k, v] : t.values) twin[k].push_back(v);
    }
  }
  const auto both = [&](const char* name, const QByteArray& key) {
    const double a = Median(list[key]), b = Median(twin[key]);
    state.counters[name] = a;
    state.counters[QByteArray("twin_" + QByteArray(name)).toStdString()] = b;
    return std::pair{a, b};
  };
  const double ls = Median(listStart), ts = Median(twinStart);
  state.counters["startMs"] = ls;
  state.counters["twin_startMs"] = ts;
  state.counters["startRatio"] = ls / ts;
  const auto [pm, tpm] = both("pageDownMedianMs", "pageDownMedianMs");
  state.counters["pageDownMedianRatio"] = pm / tpm;
  both("pageDownMaxMs", "pageDownMaxMs");
  both("walkGrowthMiB", "walkGrowthMiB");
  both("secondWalkGrowthMiB", "secondWalkGrowthMiB");
  const auto [em, tem] = both("endMiB", "endMiB");
  state.counters["endMemoryRatio"] = em / tem;
  both("sortMs", "sortMs");
  state.counters["presses"] = Median(list["presses"]);
}
BENCHMARK(BM_ItemListAgainstTableView)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 3 && qstrncmp(argv[1], "--child=", 8) == 0) return RunChild(argc, argv);
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
