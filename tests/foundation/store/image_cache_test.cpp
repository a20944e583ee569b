// The image cache shared by item workers: claim, wait, reuse, re-claim, failure, release of a
// claim on every path, stop during the wait, and Chinese names kept.
#include "foundation/store/image_cache.h"
#include "store_fixture.h"

#include <optional>
#include <stdexcept>

namespace velmora {

namespace {

// The address contains a single quote, a double quote and a backtick. It is always bound as a
// parameter, never spliced into SQL text.
const QString kUrl = QStringLiteral("http://img.example/desc/'a\"b`c'.jpg");

struct Row {
  qint64 ready, success, deleteWH;
  QString local, replace;
};

// Reads the one row for an address from the desktop or mobile table. No row gives nullopt.
std::optional<Row> ReadRow(SqlConnection& db, const QString& url, bool mobile = false) {
  SqlStatement st = db.Prepare(QStringLiteral("SELECT IsReady, IsSuccess, DeleteWH, localurl, replaceurl FROM ") +
                               ImageTableName(mobile) + QStringLiteral(" WHERE weburl = ?1"));
  st.Bind(1, url);
  if (!st.Next()) return std::nullopt;
  return Row{st.Int64(0), st.Int64(1), st.Int64(2), st.Text(3), st.Text(4)};
}

// A wait that never sleeps: it lets "the other worker" act, then asks for the next look-up.
using Wait = std::function<bool(std::chrono::milliseconds)>;

}  // namespace

TEST_F(StoreTest, SecondWorkerWaitsForTheFirstAndReusesItsChineseResult) {
  auto first = Connect();
  auto second = Connect();
  QString error;
  ImageLookupResult a;
  ImageClaim claimA;
  // An empty Wait is enough for the first worker: with no row yet, it claims at once, gets result
  // 1, and leaves the row pending with IsReady 0.
  ASSERT_EQ(AwaitImageUrl(*first, kUrl, false, true, Wait(), a, claimA, error), ImageWait::Ready);
  EXPECT_EQ(a.result, 1);
  EXPECT_TRUE(claimA.Held());
  EXPECT_EQ(ReadRow(*db_, kUrl)->ready, 0);

  int waits = 0;
  // Each wait step asks for 500 ms. On the second wait the first worker finishes, so the next
  // look-up finds the finished row.
  const Wait wait = [&](std::chrono::milliseconds step) {
    EXPECT_EQ(step.count(), 500);
    if (++waits == 2) {
      QString doneError;
      EXPECT_TRUE(claimA.Done(QStringLiteral("描述图片/连衣裙_01.jpg"), true,
                              QStringLiteral("https://图片空间/连衣裙_01.jpg"), doneError));
    }
    return true;
  };
  ImageLookupResult b;
  ImageClaim claimB;
  ASSERT_EQ(AwaitImageUrl(*second, kUrl, false, true, wait, b, claimB, error), ImageWait::Ready);
  EXPECT_EQ(waits, 2);
  // Result 0 means reuse: no claim is taken, and the names and the DeleteWH flag come from the
  // first worker's Done call.
  EXPECT_EQ(b.result, 0);
  EXPECT_FALSE(claimB.Held());
  EXPECT_EQ(b.localName, QStringLiteral("描述图片/连衣裙_01.jpg"));
  EXPECT_EQ(b.replaceUrl, QStringLiteral("https://图片空间/连衣裙_01.jpg"));
  EXPECT_TRUE(b.deleteWH);
  EXPECT_FALSE(claimA.Held());
  const Row row = *ReadRow(*db_, kUrl);
  // A finished row stores -1 for IsReady, IsSuccess and the DeleteWH flag given as true.
  EXPECT_EQ(row.ready, -1);
  EXPECT_EQ(row.success, -1);
  EXPECT_EQ(row.deleteWH, -1);
}

TEST_F(StoreTest, WithoutReuseAFinishedImageIsClaimedAgain) {
  QString error, replace, local;
  bool ready = false, deleteWH = false, claimed = false;
  // The fifth argument selects the mobile table and the sixth turns reuse off. The first look-up
  // claims and returns 1.
  EXPECT_EQ(LookupImageUrl(*db_, kUrl, ready, error, true, false, replace, local, deleteWH, &claimed), 1);
  EXPECT_TRUE(ready && claimed);
  ASSERT_TRUE(MarkImageDone(*db_, kUrl, QStringLiteral("w/1.jpg"), error, true, false, QStringLiteral("r")));
  // Without reuse, a finished address returns 0 yet is claimed again, and IsReady is reset to 0.
  EXPECT_EQ(LookupImageUrl(*db_, kUrl, ready, error, true, false, replace, local, deleteWH, &claimed), 0);
  EXPECT_TRUE(ready && claimed);
  EXPECT_TRUE(local.isEmpty()) << "names are only handed out with reuse on";
  EXPECT_EQ(ReadRow(*db_, kUrl, true)->ready, 0);
  EXPECT_FALSE(ReadRow(*db_, kUrl, false)) << "the mobile table is its own";
}

TEST_F(StoreTest, AFailedImageIsNotFetchedAgainWithReuse) {
  QString error, replace = QStringLiteral("keep"), local = QStringLiteral("keep");
  bool ready = false, deleteWH = true, claimed = false;
  // Desktop table with reuse on. Here the first look-up claims the address before it is marked
  // failed.
  LookupImageUrl(*db_, kUrl, ready, error, false, true, replace, local, deleteWH, &claimed);
  ASSERT_TRUE(MarkImageFailed(*db_, kUrl, false, error));
  // With reuse on, a failed address is not claimed again, and the outputs are cleared even though
  // they were preset to "keep" and true.
  EXPECT_EQ(LookupImageUrl(*db_, kUrl, ready, error, false, true, replace, local, deleteWH, &claimed), 0);
  EXPECT_TRUE(ready);
  EXPECT_FALSE(claimed);
  EXPECT_TRUE(local.isEmpty());
  EXPECT_TRUE(replace.isEmpty());
  EXPECT_FALSE(deleteWH);
}

TEST_F(StoreTest, AClaimIsReleasedOnEveryPathWithoutAResult) {
  QString error;
  // A worker whose fetch throws after claiming.
  try {
    ImageLookupResult r;
    ImageClaim claim;
    // The claim is destroyed while the exception unwinds, which leaves the row ready with
    // IsSuccess 0.
    ASSERT_EQ(AwaitImageUrl(*db_, kUrl, false, true, Wait(), r, claim, error), ImageWait::Ready);
    ASSERT_TRUE(claim.Held());
    throw std::runtime_error("connection reset");
  } catch (const std::runtime_error&) {
  }
  Row row = *ReadRow(*db_, kUrl);
  EXPECT_EQ(row.ready, -1);
  EXPECT_EQ(row.success, 0);

  // A claim replaced by a new one releases the old address first.
  const QString other = QStringLiteral("http://img.example/2.jpg");
  // A guard over the address, made before the look-up claims it. Assigning an empty claim then
  // releases that address.
  ImageClaim claim(*db_, other, false);
  QString replace, local;
  bool ready, deleteWH, claimed;
  LookupImageUrl(*db_, other, ready, error, false, true, replace, local, deleteWH, &claimed);
  ASSERT_TRUE(claimed);
  claim = ImageClaim();
  EXPECT_EQ(ReadRow(*db_, other)->ready, -1);
  // Failed() records the failure once; the guard then holds nothing.
  ImageClaim third(*db_, kUrl, false);
  // Failed returns true after recording the failure and leaves the guard empty.
  EXPECT_TRUE(third.Failed(error));
  EXPECT_FALSE(third.Held());
}

TEST_F(StoreTest, TheWaitEndsWhenTheRunStops) {
  auto holder = Connect();
  QString error;
  ImageLookupResult r;
  ImageClaim held;
  // This claim stays held for the whole test, so the second worker can only wait.
  ASSERT_EQ(AwaitImageUrl(*holder, kUrl, false, true, Wait(), r, held, error), ImageWait::Ready);
  int waits = 0;
  ImageClaim none;
  // The wait returns false on its third call. The look-up then gives Stopped after exactly three
  // waits, without a claim.
  EXPECT_EQ(AwaitImageUrl(*db_, kUrl, false, true, [&](std::chrono::milliseconds) { return ++waits < 3; }, r, none, error),
            ImageWait::Stopped);
  EXPECT_EQ(waits, 3);
  EXPECT_FALSE(none.Held());
  EXPECT_TRUE(held.Held()) << "the fetching worker's claim is untouched";
}

TEST_F(StoreTest, LocalNamesAreFoundWithoutCaseAndTablesClear) {
  QString error;
  EXPECT_FALSE(LocalImageNameUsed(*db_, QStringLiteral("x"), false, error));
  for (const char* url : {"u1", "u2"}) {
    QString replace, local;
    bool ready, deleteWH;
    // Claims u1 and u2 in the desktop table with reuse on. Only u1 is then marked done with a
    // local name.
    LookupImageUrl(*db_, QString::fromLatin1(url), ready, error, false, true, replace, local, deleteWH);
  }
  MarkImageDone(*db_, QStringLiteral("u1"), QStringLiteral("/save/DescImages/Item-ABC/图1.JPG"), error, false, false, QString());
  // A piece of the stored local name matches regardless of letter case. "item-abd" matches
  // nothing, and the mobile table holds no names.
  EXPECT_TRUE(LocalImageNameUsed(*db_, QStringLiteral("descimages/item-abc"), false, error));
  EXPECT_TRUE(LocalImageNameUsed(*db_, QStringLiteral("图1.jpg"), false, error));
  EXPECT_FALSE(LocalImageNameUsed(*db_, QStringLiteral("item-abd"), false, error));
  EXPECT_FALSE(LocalImageNameUsed(*db_, QStringLiteral("item-abc"), true, error));
  EXPECT_TRUE(error.isEmpty());
  // Clearing the desktop table removes every row in images, including the still-pending u2.
  ASSERT_TRUE(ClearImageTable(*db_, false, error));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM images")), 0);
}

}  // namespace velmora
