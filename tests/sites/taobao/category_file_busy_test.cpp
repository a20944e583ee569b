// The shared category-file protocol: workers in parallel over more categories than the cache
// keeps never lose an entry they use, a failed load leaves no mark and no entry behind, and stop
// ends a waiting worker with its mark released.
#include "tests/sites/amazon/amazon_fixture.h"
#include "tests/sites/taobao/taobao_fixture.h"

#include "runtime/worker/my_thread.h"
#include "foundation/global_lists.h"
#include "foundation/text/json.h"
#include "sites/category_file_busy.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace velmora {
namespace {

class CategoryBusyTest : public TaobaoTest {
 protected:
  void SetUp() override {
    TaobaoTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    TaobaoTest::TearDown();
  }
  static void Reset() {
    ClearCatalogCache(0);
    ClearCatalogCache(1);
    CatFileInUseList(2);
    CatFile2InUseList(2);
  }
  static CategoryFileLoad LoadOf(const QString& id, std::atomic<int>* loads = nullptr) {
    return [id, loads](JsonValue& properties, JsonValue& values) {
      if (loads) loads->fetch_add(1);
      properties = JsonValue::Parse(QStringLiteral("[{\"pid\":\"%1\"}]").arg(id));
      values = JsonValue::Parse(QStringLiteral("[{\"vid\":\"%1\"}]").arg(id));
      return true;
    };
  }
};

TEST_F(CategoryBusyTest, FiveWorkersOverEightCategoriesNeverLoseAnEntryInUse) {
  OneWorker one(kItemTask);
  std::vector<std::shared_ptr<TMyThread>> workers{one.worker};
  for (int i = 2; i <= 5; ++i) workers.push_back(one.run->AddWorker(kItemTask, i, nullptr, QString()));
  std::atomic<int> loads{0}, lost{0}, wrong{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 5; ++w) {
    threads.emplace_back([&, w] {
      for (int round = 0; round < 40; ++round) {
        const QString id = QString::number(100 + (w * 3 + round) % 8);
        CategoryInUse inUse(*workers[w], id);
        JsonValue properties, values;
        if (!LoadCachedCategory(*workers[w], id, LoadOf(id, &loads), properties, values)) continue;
        if (properties.At(0).S(QStringLiteral("pid")) != id) wrong.fetch_add(1);
        // Other workers add and trim meanwhile: the entry stays while this worker uses it.
        std::this_thread::yield();
        JsonValue p2, v2;
        if (!FindCatalogInfo(id, p2, v2)) lost.fetch_add(1);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(lost.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(loads.load(), 8);
  EXPECT_LT(loads.load(), 200);  // cached entries were used
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  EXPECT_LE(CatalogInfoList(0)->Count(), kCatalogCacheLimit);
  for (bool busy : one.run->Busy) EXPECT_FALSE(busy);
}

TEST_F(CategoryBusyTest, CachedCategoryIsNotLoadedAgainAndLogsItsState) {
  OneWorker one(kItemTask);
  std::atomic<int> loads{0};
  JsonValue properties, values;
  for (int i = 0; i < 2; ++i) {
    CategoryInUse inUse(*one.worker, QStringLiteral("7"));
    ASSERT_TRUE(LoadCachedCategory(*one.worker, QStringLiteral("7"), LoadOf(QStringLiteral("7"), &loads),
                                   properties, values));
  }
  EXPECT_EQ(loads.load(), 1);
  EXPECT_EQ(values.At(0).S(QStringLiteral("vid")), QStringLiteral("7"));
  EXPECT_EQ(one.gui->CountState(14), 1);
}

TEST_F(CategoryBusyTest, FailedLoadCachesNothingAndReleasesMarkAndFlag) {
  OneWorker one(kItemTask);
  {
    CategoryInUse inUse(*one.worker, QStringLiteral("9"));
    EXPECT_EQ(CatFileInUseList(0)->Lines(), QStringList{QStringLiteral("9")});
    JsonValue properties, values;
    EXPECT_FALSE(LoadCachedCategory(*one.worker, QStringLiteral("9"),
                                    [&](JsonValue&, JsonValue&) {
                                      one.worker->ErrorText = QStringLiteral("坏文件");
                                      return false;
                                    },
                                    properties, values));
    EXPECT_EQ(one.worker->ErrorText, QStringLiteral("坏文件"));
  }
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  EXPECT_EQ(CatalogInfoList(0)->Count(), 0);
  for (bool busy : one.run->Busy) EXPECT_FALSE(busy);
}

// A trim spares what is in use even beyond the limit, and each kind trims its own cache.
TEST_F(CategoryBusyTest, TrimSparesInUseIdsOfItsOwnKind) {
  OneWorker one(kItemTask);
  for (int i = 1; i <= 7; ++i) {
    AddCatalogInfo(QString::number(i), JsonValue::NewArray(), JsonValue::NewArray());
    PropFileCidList(*one.worker, QString::number(i), kCatIdAdd);
  }
  PropFileCidList(*one.worker, QStringLiteral("3"), kCatIdRemove);
  PropFileCidList(*one.worker, QStringLiteral("6"), kCatIdRemove);
  // The in-use list of kind 1 does not protect entries of kind 0.
  PropFileCidList(*one.worker, QStringLiteral("6"), kCatIdAdd, kCatFileKindSecond);
  PropFileCidList(*one.worker, QString(), kCatIdTrim);
  QStringList cached;
  for (const TCatalogInfo& info : CatalogInfoList(0)->Records()) cached << info.categoryId;
  EXPECT_EQ(cached, (QStringList{"1", "2", "4", "5", "7"}));
  EXPECT_EQ(CatFile2InUseList(0)->Lines(), QStringList{QStringLiteral("6")});
}

// The list flag's release wakes only the waits that counted themselves: a release of a category
// asleep on the flag must be one of them, or it sleeps out its whole poll.
TEST_F(CategoryBusyTest, ReleasingACategoryTakesTheListFlagAsSoonAsItIsFree) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "running");
    OneWorker one(kItemTask);
    for (int round = 0; round < 3; ++round)
      PropFileCidList(*one.worker, QString::number(round), kCatIdAdd);
    if (stopped) one.run->Stop();
    for (int round = 0; round < 3; ++round) {
      {
        // Another worker changes the list (a release takes the flag even after a stop).
        std::lock_guard<std::mutex> guard(one.run->WorkerLock);
        one.run->Busy[std::size_t(BusyFlag::CatIdList0)] = true;
      }
      std::thread releasing([&] { PropFileCidList(*one.worker, QString::number(round), kCatIdRemove); });
      // Counted as a waiter before it sleeps: the flag's release wakes it.
      bool counted = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!counted && std::chrono::steady_clock::now() < deadline) {
        {
          std::lock_guard<std::mutex> guard(one.run->WorkerLock);
          counted = one.run->BusyWaiters == 1;
        }
        if (!counted) std::this_thread::yield();
      }
      EXPECT_TRUE(counted) << "the waiting release is not woken by the flag's release";
      ReleaseBusyFlag(*one.run, BusyFlag::CatIdList0);
      releasing.join();
      EXPECT_FALSE(CatFileInUseList(0)->Lines().contains(QString::number(round)));
    }
    EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
    EXPECT_EQ(one.run->BusyWaiters, 0);
    for (bool busy : one.run->Busy) EXPECT_FALSE(busy);
  }
}

TEST_F(CategoryBusyTest, StopEndsAWaitingWorkerWithItsMarkReleased) {
  OneWorker one(kItemTask);
  auto second = one.run->AddWorker(kItemTask, 2, nullptr, QString());
  TakeBusyFlag(*one.run, BusyFlag::CatFile);  // another worker is loading
  std::atomic<bool> stopped{false}, loaded{false};
  std::thread waiting([&] {
    try {
      CategoryInUse inUse(*second, QStringLiteral("11"));
      JsonValue properties, values;
      LoadCachedCategory(*second, QStringLiteral("11"), LoadOf(QStringLiteral("11")), properties, values);
      loaded = true;
    } catch (const RunStopped&) {
      stopped = true;
    }
  });
  // The mark is set before the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (CatFileInUseList(0)->IsEmpty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_EQ(CatFileInUseList(0)->Lines(), QStringList{QStringLiteral("11")});
  one.run->Stop();
  waiting.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(loaded.load());
  EXPECT_TRUE(CatFileInUseList(0)->IsEmpty());
  EXPECT_EQ(CatalogInfoList(0)->Count(), 0);
  ReleaseBusyFlag(*one.run, BusyFlag::CatFile);
}

}  // namespace
}  // namespace velmora
