// The image cache as the item workers reach it through the run's store: one address asked for by
// three workers in turn, with the reuse option on and off, in both tables; and the connection the
// workers' statements share, which lasts as long as the last worker that used it.
#include "worker_fixture.h"

#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {

namespace {

struct Answer {
  std::uint8_t result = 9;
  bool ready = false;
  QString local = QStringLiteral("mine.jpg");
  QString replace = QStringLiteral("mine-link");
};

// A fresh item database and a run of three item workers on it.
struct StoreOfThreeWorkers {
  StoreOfThreeWorkers() {
    if (!StartItemDatabase(path, error)) return;
    run = NewRun(gui, counter, {}, {}, nullptr, path);
    for (int no = 0; no < 3; ++no) workers[no] = run->AddWorker(kItemTask, no + 1, nullptr, QStringLiteral("s.csv"));
  }
  QTemporaryDir home;
  const QString path = home.path() + QStringLiteral("/DB9.db");
  QString error;
  MessageCounter counter;
  RecordingView* gui = nullptr;
  std::shared_ptr<DownloadState> run;
  std::shared_ptr<TMyThread> workers[3];
};

TEST(ItemStoreGateway, ImageReuseFollowsTheWorkersOption) {
  const struct {
    const char* name;
    bool mobile;
    bool reuse;
  } cases[] = {{"desc, reuse", false, true},
               {"desc, fetch again", false, false},
               {"mobile, reuse", true, true},
               {"mobile, fetch again", true, false}};
  const QString url = QStringLiteral("http://img.example/商品/a.jpg?x=1&y='2'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreOfThreeWorkers three;
    ASSERT_TRUE(three.run) << three.error.toStdString();
    ItemStoreGateway& store = *three.run->Store();
    const auto& workers = three.workers;
    QString error;

    auto ask = [&](int no) {
      Answer a;
      bool deleteWH = false;
      QString err;
      a.result = store.LookupImageUrl(*workers[no], url, a.ready, err, c.mobile, c.reuse, a.replace, a.local, deleteWH);
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
      return a;
    };

    // The first worker claims the address and fetches it.
    Answer first = ask(0);
    EXPECT_TRUE(first.ready);
    EXPECT_EQ(first.result, 1);
    // Meanwhile the others wait.
    EXPECT_FALSE(ask(1).ready);
    ASSERT_TRUE(store.MarkImageDone(*workers[0], url, QStringLiteral("a.jpg"), error, c.mobile, true,
                                    QStringLiteral("a-link")));

    // The second worker takes the names (reuse) or claims the finished row again (fetch again).
    Answer second = ask(1);
    EXPECT_TRUE(second.ready);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(second.local, c.reuse ? QStringLiteral("a.jpg") : QStringLiteral("mine.jpg"));
    EXPECT_EQ(second.replace, c.reuse ? QStringLiteral("a-link") : QStringLiteral("mine-link"));

    // A third worker waits while the second fetches again; with reuse it has the names at once.
    Answer third = ask(2);
    EXPECT_EQ(third.ready, c.reuse);
    if (!c.reuse) {
      ASSERT_TRUE(store.MarkImageDone(*workers[1], url, QStringLiteral("b.jpg"), error, c.mobile, false,
                                      QStringLiteral("b-link")));
      third = ask(2);
      EXPECT_TRUE(third.ready);
      EXPECT_EQ(third.result, 0);
    }
    // The other table never saw the address.
    Answer other;
    bool deleteWH = false;
    EXPECT_EQ(store.LookupImageUrl(*workers[2], url, other.ready, error, !c.mobile, c.reuse, other.replace,
                                   other.local, deleteWH),
              1);
    EXPECT_EQ(store.GuiThreadCalls(), 0);
  }
}

// A worker that ends takes nothing from the others still running; the last one to end leaves the
// file closed (SQLite removes the write-ahead log with the last connection).
TEST(ItemStoreGateway, SharedConnectionOutlivesEveryWorkerButTheLast) {
  StoreOfThreeWorkers three;
  ASSERT_TRUE(three.run) << three.error.toStdString();
  ItemStoreGateway& store = *three.run->Store();
  const auto& workers = three.workers;
  const QString path = three.path;
  QString error;
  auto claim = [&](int no, const QString& url) {
    bool ready = false, deleteWH = false;
    QString replace, local, err;
    const std::uint8_t result =
        store.LookupImageUrl(*workers[no], url, ready, err, false, true, replace, local, deleteWH);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(ready);
    return result;
  };
  const QString wal = path + QStringLiteral("-wal");
  EXPECT_EQ(claim(0, QStringLiteral("http://img.example/0.jpg")), 1);
  EXPECT_EQ(claim(1, QStringLiteral("http://img.example/1.jpg")), 1);
  store.Release(*workers[0]);
  // A worker that never used the shared connection ends without closing it.
  store.Release(*workers[2]);
  EXPECT_TRUE(QFileInfo::exists(wal));
  ASSERT_TRUE(store.MarkImageDone(*workers[1], QStringLiteral("http://img.example/1.jpg"), QStringLiteral("1.jpg"),
                                  error, false, false, QStringLiteral("1-link")))
      << error.toStdString();
  store.Release(*workers[1]);
  EXPECT_FALSE(QFileInfo::exists(wal));

  // What the workers wrote is in the file.
  auto db = StartItemDatabase(path, error);
  ASSERT_TRUE(db) << error.toStdString();
  EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT localurl FROM images WHERE weburl = ?1"),
                           {QStringLiteral("http://img.example/1.jpg")})
                .toString(),
            QStringLiteral("1.jpg"));
}

}  // namespace
}  // namespace velmora
