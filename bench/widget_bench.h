// What the widget benchmarks share: main()'s application around the benchmark run, and a
// SQLite file of their own in a temporary folder for the grids' queries.
#pragma once

#include "foundation/store/sql_connection.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace velmora {

// A bench's database file, removed with its folder when the bench goes.
struct BenchDatabase {
  BenchDatabase()
      : path(QDir(dir.path()).filePath(QStringLiteral("bench.db"))),
        db(path, SqlConnection::OpenMode::CreateIfMissing) {}
  QTemporaryDir dir;
  QString path;
  SqlConnection db;
};

enum class BenchHomeX { Unset, Fresh };

// Runs the benchmarks inside an application, on the offscreen platform unless one is set.
// release frees what the benchmarks kept between runs: widgets go before the application.
// Fresh points VELMORA_HOME at an empty temporary folder for windows that read settings.
inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& release = {},
                               BenchHomeX home = BenchHomeX::Unset) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir homeDir;
  if (home == BenchHomeX::Fresh) qputenv("VELMORA_HOME", homeDir.path().toLocal8Bit());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (release) release();
  return 0;
}

}  // namespace velmora
