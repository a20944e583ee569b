// Title shortening and shuffling, the permutation behind it, countries, locations and the small
// message texts of the item steps.
#include "engine/steps/item_text.h"
#include "foundation/settings/catalog_files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {

namespace {

// Every seed checks two requests. The first asks for five numbers with the moving flag set: the
// first entry must not be 1, and the set must be exactly 1 to 5. The second asks for three numbers
// with 2 and 4 excluded and a top of 6.
TEST(RandomPermutation, DistinctInRangeFirstMovesAndExcluded) {
  for (quint32 seed = 1; seed <= 200; ++seed) {
    QRandomGenerator rng(seed);
    QVector<int> p = RandomPermutation(5, true, {}, 0, &rng);
    // ASSERT stops this seed early, so the sorted comparison below never reads a vector of the
    // wrong size.
    ASSERT_EQ(p.size(), 5);
    EXPECT_NE(p.first(), 1);
    // Sorting a copy and comparing it with 1 to 5 proves that no value repeats and none is
    // missing.
    QVector<int> sorted = p;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QVector<int>{1, 2, 3, 4, 5}));
    QVector<int> q = RandomPermutation(3, false, {2, 4}, 6, &rng);
    ASSERT_EQ(q.size(), 3);
    // The values this test accepts are 1 to 6 without 2 and 4. The streamed value names any stray
    // number in the failure.
    for (int v : q) EXPECT_TRUE(v == 1 || v == 3 || v == 5 || v == 6) << v;
  }
  // An impossible request ends instead of spinning.
  QRandomGenerator rng(7);
  // One number cannot move away from position 1, so an empty vector comes back instead of a loop
  // that never ends.
  EXPECT_TRUE(RandomPermutation(1, true, {}, 0, &rng).isEmpty());
  // Four are asked for from 1 to 3 with 1 and 2 excluded. Only 3 is left, so the result holds just
  // that one value.
  EXPECT_EQ(RandomPermutation(4, false, {1, 2}, 3, &rng), QVector<int>{3});
}

TEST(ShuffleTitle, Cases) {
  // Many seeds are used, so a shuffle that passes by luck on one draw still gets caught.
  for (quint32 seed = 1; seed <= 50; ++seed) {
    QRandomGenerator rng(seed);
    QString out;
    // ASCII words and numbers have no cut position.
    ShuffleTitle(QStringLiteral("abc123XYZ"), true, false, out, 0, 0, false, 0, 0, false, 5, &rng);
    EXPECT_EQ(out, QStringLiteral("abc123XYZ"));
    // Start 1..1 from the left and end 1..1 from the right keep the whole title.
    ShuffleTitle(QStringLiteral("红色连衣裙"), false, true, out, 1, 1, true, 1, 1, false, 1, &rng);
    EXPECT_EQ(out, QStringLiteral("红色连衣裙"));
    // Two pieces: always the second, then the first.
    ShuffleTitle(QStringLiteral("红裙"), true, false, out, 0, 0, false, 0, 0, false, 3, &rng);
    EXPECT_EQ(out, QStringLiteral("裙红"));
    // Words stay whole and nothing is lost.
    ShuffleTitle(QStringLiteral("新款ABC连衣裙2024夏"), true, false, out, 0, 0, false, 0, 0, false,
                 4, &rng);
    EXPECT_TRUE(out.contains(QStringLiteral("ABC")));
    EXPECT_TRUE(out.contains(QStringLiteral("2024")));
    // Sorting both strings' characters compares them as multisets, so the shuffle may only reorder
    // characters and never drop or add any.
    QString a = out, b = QStringLiteral("新款ABC连衣裙2024夏");
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // Shortening from the left between positions 2 and 4.
    ShuffleTitle(QStringLiteral("abcdefg"), false, true, out, 4, 4, false, 2, 2, false, 1, &rng);
    EXPECT_EQ(out, QStringLiteral("bcd"));
  }
}

TEST(ItemText, CountriesLocationsMessages) {
  EXPECT_EQ(OriginCountryName(0), QStringLiteral("源数据"));
  EXPECT_EQ(OriginCountryName(1), QStringLiteral("美国"));
  // Index 21 is the last name. Index 22 is past the end and gives an empty string.
  EXPECT_EQ(OriginCountryName(21), QStringLiteral("其它"));
  EXPECT_EQ(OriginCountryName(22), QString());
  // The list has 22 entries joined by CRLF, and index 0 is counted among them.
  EXPECT_EQ(OriginCountryList().split(QStringLiteral("\r\n")).size(), 22);

  // Each row holds a raw place, then its expected province and city. A name such as 北京 gives the
  // same text for both, and a space between the parts is not kept.
  struct {
    const char* in;
    const char* province;
    const char* city;
  } places[] = {{"内蒙古呼和浩特", "内蒙古", "呼和浩特"},
                {"广东深圳", "广东", "深圳"},
                {"北京", "北京", "北京"},
                {"黑龙江 哈尔滨", "黑龙江", "哈尔滨"}};
  for (const auto& c : places) {
    QString p, city;
    SplitProvinceCity(QString::fromUtf8(c.in), p, city);
    EXPECT_EQ(p, QString::fromUtf8(c.province)) << c.in;
    EXPECT_EQ(city, QString::fromUtf8(c.city)) << c.in;
  }

  EXPECT_EQ(RangeFilterMessage(QStringLiteral("价格"), true),
            QStringLiteral("当前价格，超出设定范围(选项—>过滤设置)，将删除不下载..."));
  EXPECT_EQ(ListFilterMessage(QStringLiteral("标题"), false),
            QStringLiteral("当前标题列表(选项—>过滤设置)里面，将跳过不下载..."));
  // Choice 1 picks the first link and choice 2 the second. Any other value, here 0, gives an empty
  // string.
  EXPECT_EQ(ItemLinkValue(1, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
  EXPECT_EQ(ItemLinkValue(2, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
  EXPECT_EQ(ItemLinkValue(0, QStringLiteral("a"), QStringLiteral("b")), QString());

  QString text = QStringLiteral("x");
  // With the last flag false, a zero count adds nothing. With it true, as in the third call, even
  // zero is written as "，label N 个".
  AppendCountText(text, 0, QStringLiteral("失败"), false, false);
  EXPECT_EQ(text, QStringLiteral("x"));
  AppendCountText(text, 3, QStringLiteral("失败"), false, false);
  EXPECT_EQ(text, QStringLiteral("x，失败 3 个"));
  AppendCountText(text, 0, QStringLiteral("过滤"), false, true);
  EXPECT_EQ(text, QStringLiteral("x，失败 3 个，过滤 0 个"));

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("1.htm"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The error starts non-empty, so the test can see a successful delete clear it.
  QString error = QStringLiteral("old");
  EXPECT_TRUE(DeleteCatFile({}, file, error));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(error.isEmpty());
  // A second delete of the file, which is now gone, still reports success.
  EXPECT_TRUE(DeleteCatFile({}, file, error));
}

}  // namespace

}  // namespace velmora
