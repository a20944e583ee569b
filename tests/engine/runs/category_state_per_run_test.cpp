// The category state lives for one item run: a run finds no refreshed id, no file in use and no
// cached category from before it (a list run's or an earlier item run's), and leaves none behind,
// whether it ends by itself or is stopped.
#include "tests/engine/runs/one_item_run.h"

#include "foundation/global_lists.h"

#include <atomic>

namespace velmora {

namespace {

using namespace std::chrono_literals;

void LeaveCategoryState(const QString& id) {
  RefreshedCatIdList(LazyGet)->Add(id);
  RefreshedCatId2List(LazyGet)->Add(id);
  CatFileInUseList(LazyGet)->Add(id);
  CatFile2InUseList(LazyGet)->Add(id);
  AddCatalogInfo(id, JsonValue(), JsonValue());
}

bool AnyCategoryState(const QString& id) {
  JsonValue p, v;
  return RefreshedCatIdList(LazyGet)->IndexOf(id) >= 0 || RefreshedCatId2List(LazyGet)->IndexOf(id) >= 0 ||
         CatFileInUseList(LazyGet)->IndexOf(id) >= 0 || CatFile2InUseList(LazyGet)->IndexOf(id) >= 0 ||
         FindCatalogInfo(id, p, v);
}

TEST(CategoryStatePerRun, NoneBeforeAndNoneAfterARunThatEndsOrIsStopped) {
  ItemDatabaseDropped dropped;
  ASSERT_TRUE(Settings().ReadParam(0));  // the start-up read: every value its default
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "ended");
    const QString savePath = AppHomeDir() + (stop ? QStringLiteral("/out/b.csv") : QStringLiteral("/out/a.csv"));
    std::unique_ptr<SqlConnection> db;
    ASSERT_NO_FATAL_FAILURE(OnlyPendingRows(savePath, {QStringLiteral("http://127.0.0.1:9/dp/B1")}, QStringLiteral("1"), db));

    LeaveCategoryState(QStringLiteral("1001"));  // from before the run
    ItemRunStart run;
    ASSERT_NO_FATAL_FAILURE(run.Prepare(savePath));
    RunController& controller = run.controller;
    WorkerProcedures& procedures = run.procedures;
    std::atomic<bool> sawOld{true}, inside{false}, release{false};
    procedures.DownLoadDetail = [&](TMyThread& worker) {
      sawOld = AnyCategoryState(QStringLiteral("1001"));
      LeaveCategoryState(QStringLiteral("2002"));  // made during the run
      inside = true;
      if (stop)
        while (!release.load() && !worker.Run().Control.Stopping()) std::this_thread::sleep_for(10ms);
    };
    ASSERT_TRUE(run.Start(savePath)) << run.message.toStdString();
    for (int i = 0; i < 2000 && !inside.load(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(inside.load()) << "no item worker ran";
    if (stop) controller.Stop();
    ASSERT_TRUE(controller.Run()->WaitUntilNoWorkerRuns(60s));
    for (int i = 0; i < 50 && controller.Running(); ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(controller.Running());
    EXPECT_FALSE(sawOld.load()) << "the run started with the category state of before";
    EXPECT_FALSE(AnyCategoryState(QStringLiteral("2002"))) << "the run left its category state behind";
    release = true;
  }
}

}  // namespace

}  // namespace velmora
