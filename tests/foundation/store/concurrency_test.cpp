// Several threads on their own connections at once: five item workers claim and delete while a
// list run inserts and the grid requeries; workers race for the same image addresses.
#include "foundation/store/image_cache.h"
#include "foundation/store/item_rows.h"
#include "store_fixture.h"

#include <QSet>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

namespace {
// A non-ASCII file key shared by every thread, so claims and counts must match Chinese text in the
// file column.
const QString kFile = QStringLiteral("/save/并发.csv");
constexpr int kRows = 2000;
// failures holds one slot per worker plus a last one, index kWorkers, for the list thread. Each
// thread writes only its own slot, so no lock is needed.
constexpr int kWorkers = 5;
}  // namespace

TEST_F(StoreTest, EveryRowIsClaimedExactlyOnceWhileRowsArrive) {
  // Set with release once every insert is done. A worker's acquire load that sees true therefore
  // also sees all the rows.
  std::atomic<bool> insertsDone{false};
  std::vector<QList<qint64>> claimed(kWorkers);
  std::vector<QString> failures(kWorkers + 1);
  QList<qint64> inserted;

  std::thread lister([&] {
    // Every thread opens its own connection. No connection is shared across threads.
    auto db = Connect();
    QString error;
    for (int i = 0; i < kRows && error.isEmpty(); ++i) {
      const qint64 id = AddListRow(*db, QStringLiteral("商品 %1").arg(i), QStringLiteral("9.9"),
                                   QStringLiteral("http://a/%1").arg(i), kFile, error);
      // Only successful inserts are recorded. The list is read only after the join.
      if (id > 0) inserted << id;
      if (i % 100 == 0) {  // the grid requeries and recounts meanwhile
        const SqlText grid = GridQuerySql(kFile, QString());
        SqlStatement rows = db->Prepare(grid.sql);
        rows.BindAll(grid.args);
        while (rows.Next()) {
        }
        qint64 count = 0;
        if (!CountPendingItems(*db, kFile, QString(), count)) error = QStringLiteral("count failed");
      }
    }
    failures[kWorkers] = error;
    insertsDone.store(true, std::memory_order_release);
  });

  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      auto db = Connect();
      qint64 rowId = 0;
      QString link, name, error;
      for (;;) {
        // Read before the claim: when the list run had finished, an empty claim means done.
        const bool finished = insertsDone.load(std::memory_order_acquire);
        // Result 2 is an error, result 1 means no row could be claimed, and any other result hands
        // back a claimed row in rowId, link and name.
        const int result = ClaimNextItem(*db, kFile, QString(), rowId, link, name, error);
        if (result == 2) {
          failures[w] = error;
          return;
        }
        if (result == 1) {
          // finished was read before the claim. If it was already true, every row existed, and an
          // empty claim proves the worker is done. Reading it after the claim could end a worker
          // while rows were still arriving.
          if (finished) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the list run is behind
          continue;
        }
        // Names are "商品 " plus the index, so mid(3) leaves the index. The link must carry that
        // same index, which shows that the claimed fields come from one row.
        if (link != QStringLiteral("http://a/%1").arg(name.mid(3))) failures[w] = QStringLiteral("row mixed up");
        claimed[w] << rowId;
        // Each claimed row is deleted, so the table must be empty at the end.
        if (!DeleteItemRow(*db, rowId)) failures[w] = QStringLiteral("delete failed");
      }
    });
  }
  lister.join();
  for (auto& t : workers) t.join();

  for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
  ASSERT_EQ(inserted.size(), kRows);
  QSet<qint64> all;
  qsizetype total = 0;
  for (const auto& list : claimed) {
    total += list.size();
    for (qint64 id : list) all.insert(id);
  }
  // Equal counts rule out double claims. The equal sets below rule out lost or foreign IDs.
  EXPECT_EQ(total, kRows) << "a row was claimed twice or lost";
  EXPECT_EQ(all, QSet<qint64>(inserted.begin(), inserted.end()));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby")), 0);
}

TEST_F(StoreTest, RacingWorkersFetchEachImageOnce) {
  constexpr int kImages = 40;
  constexpr int kThreads = 6;
  std::atomic<int> fetches{0};
  std::mutex failuresLock;
  QStringList failures;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto db = Connect();
      const auto fail = [&](const QString& text) {
        std::lock_guard<std::mutex> lock(failuresLock);
        failures << text;
      };
      for (int k = 0; k < kImages; ++k) {
        // Thread t starts at image 7·t mod 40, for example 0, 7, 14 and so on. The threads then
        // collide on different addresses at different moments.
        const int i = (k + t * 7) % kImages;  // each thread in its own order
        const QString url = QStringLiteral("http://img/%1.jpg").arg(i);
        ImageLookupResult r;
        ImageClaim claim;
        QString error;
        // The wait never stops the run and never sleeps; it only yields between look-ups.
        const ImageWait wait = AwaitImageUrl(*db, url, false, true, [](std::chrono::milliseconds) {
          std::this_thread::yield();
          return true;
        }, r, claim, error);
        if (wait != ImageWait::Ready) {
          fail(error);
          continue;
        }
        // Only the claiming thread counts a fetch and records the name. Every other thread must
        // receive result 0 with that same name.
        if (claim.Held()) {
          ++fetches;
          if (!claim.Done(QStringLiteral("图片/%1.jpg").arg(i), false, url, error)) fail(error);
        } else if (r.result != 0 || r.localName != QStringLiteral("图片/%1.jpg").arg(i)) {
          fail(QStringLiteral("reused wrong result for ") + url);
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
  // Forty fetches across six threads means each address was fetched by exactly one worker.
  EXPECT_EQ(fetches.load(), kImages);
}

}  // namespace velmora
