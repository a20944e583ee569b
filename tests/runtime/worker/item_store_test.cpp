// The image cache as the item workers reach it through the run's store: one address asked for by
// three workers in turn, with the reuse option on and off, in both tables.
#include "worker_fixture.h"

#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"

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
    QTemporaryDir home;
    const QString path = home.path() + QStringLiteral("/DB9.db");
    QString error;
    ASSERT_TRUE(StartItemDatabase(path, error)) << error.toStdString();
    MessageCounter counter;
    RecordingView* gui = nullptr;
    auto run = NewRun(gui, counter, {}, {}, nullptr, path);
    ItemStoreGateway& store = *run->Store();
    std::shared_ptr<TMyThread> workers[3];
    for (int no = 0; no < 3; ++no) workers[no] = run->AddWorker(kItemTask, no + 1, nullptr, QStringLiteral("s.csv"));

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

}  // namespace
}  // namespace velmora
