// The item list inside the main window beside its twin, a plain QTableView over a QSqlQueryModel,
// on one item database of 100,000 rows. Each side is its own program, started here as a user
// starts it: the window side is the program itself (the benchmark's build of it, which only adds
// the watch of bench/programs/window_watch.cpp), with a home folder whose DB9.db holds the rows of
// a last session; the twin is bench/programs/item_list_twin.cpp over a copy of the same file,
// sized to the list's row height and page. Both are driven alike (bench/programs/list_walk.h).
//
// Figures, each side's median and their ratio, measured side by side in one run: start from
// launching the program to the list painted (wall, and the process's CPU time by then), the
// window's rows labelled for another save file before each start, as a start at a new minute
// finds them (its proposed save file name holds the minute), and beside it the start that finds
// every row labelled already ("Relabelled" figures are the former, "Labelled" the latter); both
// once more with the question about the last session's rows answered after a user's pause, from
// the answer to the list painted ("AnsweredPaintMs");
// page-down, one paint per press, over a walk through every row (wall and GUI-thread CPU per
// press, the slowest press); the resident memory the walk adds (a second walk over the same rows
// must add nothing) and at the end; a title click that sorts by price. The rows a press moves
// and the paints per press are printed for both, so a reader sees the pages are alike, and the
// twin's absolute rates show its anchor is sound. Goals: start <= 2x, median page-down <= 1.5x,
// slowest <= 16 ms, no growth on the second walk, end memory <= 1.5x.
#include "bench/median.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "ui/main/data_module.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace velmora;

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5, kWalkRounds = 2;
// A user's pause before answering the question about the last session's rows.
constexpr int kAnswerAfterMs = 600;

// DB9.db with 100,000 rows of one save file, names with the hard characters of Chinese text; the
// window's home holds it as a last session left it, the twin reads a copy.
struct ItemFile {
  ItemFile() {
    {
      ui::TDm dm;
      QString error;
      dm.Open(home.filePath(QStringLiteral("DB9.db")), error);
      QStringList links;
      for (int i = 0; i < kRows; ++i) links << QStringLiteral("https://www.example.com/dp/B0%1").arg(i, 8, 10, QLatin1Char('0'));
      AddListRows(*dm.Adc, QStringLiteral("商品"), save, links, error);
      dm.Adc->Exec(QStringLiteral("UPDATE baby SET %1 = '誠品藍色聖誕獅子調味複古倉箋™🎁 款式 ' || ID, %2 = (ID * 7919) % 100000 / 100.0")
                       .arg(SqlIdentifier(ItemNameColumn()), SqlIdentifier(ItemPriceColumn())));
    }
    QFile::copy(home.filePath(QStringLiteral("DB9.db")), twinDb);
  }
  QTemporaryDir home;
  QTemporaryDir twinDir;
  QString save = twinDir.filePath(QStringLiteral("items.csv"));
  QString twinDb = twinDir.filePath(QStringLiteral("DB9.db"));
};

// Labels every row of the window's file for one save file name, as the last session left them.
void LabelRows(const ItemFile& file, const QString& baseName) {
  SqlConnection db(file.home.filePath(QStringLiteral("DB9.db")));
  db.Exec(QStringLiteral("UPDATE baby SET FileName=?1"), {baseName});
}

// The base name of the save file the window proposes at a start now.
QString ProposedBaseName() { return QStringLiteral("csv") + QDateTime::currentDateTime().toString(QStringLiteral("MMddHHmm")); }

struct ChildRun {
  double startMs = 0;
  double answeredMs = 0;
  std::map<QByteArray, double> values;
};

// Runs one program: the start figure is the time from starting the process to its "painted".
ChildRun Child(const QString& program, const QStringList& args, const QString& home) {
  ChildRun run;
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELMORA_HOME"), home);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
    if (!p.canReadLine() && !p.waitForReadyRead(120000) && p.state() == QProcess::NotRunning && !p.canReadLine()) break;
    while (p.canReadLine()) {
      const QByteArray line = p.readLine().trimmed();
      if (line == "painted") {
        run.startMs = double(t.nsecsElapsed()) / 1e6;
      } else if (line == "answered") {
        run.answeredMs = double(t.nsecsElapsed()) / 1e6;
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
  const QString window = QStringLiteral(VELMORA_BENCH_WINDOW), twin = QStringLiteral(VELMORA_BENCH_TWIN);
  // One press of the list first: its row height and page size the twin. This also brings the
  // file into the page cache and both programs' libraries into memory.
  const ChildRun probe = Child(window, {QStringLiteral("probe")}, file.home.path());
  if (probe.startMs == 0 || probe.values.count("rowsPerPress") == 0) {
    state.SkipWithError("the window did not paint its list");
    return;
  }
  const SqlText sql = GridQuerySql(file.save, QString());
  const auto twinArgs = [&](const char* mode) {
    return QStringList{file.twinDb, sql.sql, sql.args.value(0).toString(),
                       QString::number(probe.values.at("rowHeight")), QString::number(probe.values.at("rowsPerPress")),
                       QString::number(probe.values.at("listWidth")), QLatin1String(mode)};
  };
  Child(twin, twinArgs("start"), file.twinDir.path());
  std::vector<double> listStart, twinStart, labelledStart, labelledCpu, relabelledAnswered, labelledAnswered;
  std::map<QByteArray, std::vector<double>> list, twinValues;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const char* mode = round < kWalkRounds ? "walk" : "start";
      // The order alternates, so neither side always runs on the other's warm caches.
      ChildRun l, t;
      const auto relabelled = [&] {
        LabelRows(file, QStringLiteral("last session"));
        return Child(window, {QLatin1String(mode)}, file.home.path());
      };
      if (round % 2 == 0) {
        l = relabelled();
        t = Child(twin, twinArgs(mode), file.twinDir.path());
      } else {
        t = Child(twin, twinArgs(mode), file.twinDir.path());
        l = relabelled();
      }
      // The same start with nothing to relabel.
      LabelRows(file, ProposedBaseName());
      const ChildRun labelled = Child(window, {QStringLiteral("start")}, file.home.path());
      if (l.startMs == 0 || t.startMs == 0 || labelled.startMs == 0) {
        state.SkipWithError("a program did not paint its list");
        return;
      }
      listStart.push_back(l.startMs);
      labelledStart.push_back(labelled.startMs);
      labelledCpu.push_back(labelled.values.count("startCpuMs") ? labelled.values.at("startCpuMs") : 0);
      twinStart.push_back(t.startMs);
      for (const auto& [k, v] : l.values) list[k].push_back(v);
      for (const auto& [k, v] : t.values) twinValues[k].push_back(v);
      // The same two starts as a user answers them: the start's work beside the question is done.
      const QStringList paused{QStringLiteral("start"), QStringLiteral("answer=%1").arg(kAnswerAfterMs)};
      LabelRows(file, QStringLiteral("last session"));
      const ChildRun r = Child(window, paused, file.home.path());
      LabelRows(file, ProposedBaseName());
      const ChildRun a = Child(window, paused, file.home.path());
      if (r.answeredMs == 0 || r.startMs == 0 || a.answeredMs == 0 || a.startMs == 0) {
        state.SkipWithError("a start paused on its question did not paint its list");
        return;
      }
      relabelledAnswered.push_back(r.startMs - r.answeredMs);
      labelledAnswered.push_back(a.startMs - a.answeredMs);
    }
  }
  // Both sides' medians under one name, the twin's prefixed "twin_"; the ratio when asked.
  const auto both = [&](const char* name, const char* ratio = nullptr) {
    const double a = Median(list[name]), b = Median(twinValues[name]);
    state.counters[name] = a;
    state.counters[std::string("twin_") + name] = b;
    if (ratio) state.counters[ratio] = b > 0 ? a / b : 0;
    return b;
  };
  list["startMs"] = listStart;
  twinValues["startMs"] = twinStart;
  both("startMs", "startRatio");
  both("startCpuMs", "startCpuRatio");
  const double labelledMs = Median(labelledStart);
  state.counters["labelledStartMs"] = labelledMs;
  state.counters["labelledStartCpuMs"] = Median(labelledCpu);
  state.counters["labelledStartRatio"] = Median(twinStart) > 0 ? labelledMs / Median(twinStart) : 0;
  state.counters["relabelledAnsweredPaintMs"] = Median(relabelledAnswered);
  state.counters["labelledAnsweredPaintMs"] = Median(labelledAnswered);
  const double twinPress = both("pageDownMedianMs", "pageDownMedianRatio");
  both("pageDownCpuMedianMs", "pageDownCpuRatio");
  both("pageDownMaxMs");
  both("rowsPerPress");
  both("paintsPerPress");
  both("presses");
  both("walkGrowthMiB");
  both("secondWalkGrowthMiB");
  both("endMiB", "endMemoryRatio");
  both("sortMs", "sortRatio");
  // The anchor's absolute rates: page-downs and rows a second.
  state.counters["twin_pageDownsPerSec"] = twinPress > 0 ? 1000.0 / twinPress : 0;
  state.counters["twin_rowsPerSec"] = twinPress > 0 ? 1000.0 * Median(twinValues["rowsPerPress"]) / twinPress : 0;
  state.counters["prompts"] = Median(list["prompts"]);
}
BENCHMARK(BM_ItemListAgainstTableView)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The file is made by the program's own store code, which reads its home's settings.
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
