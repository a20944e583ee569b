// Item text functions. Random choices take an injectable generator so tests can seed them.
#include "engine/steps/item_text.h"

#include "runtime/worker/run_state.h"
#include "foundation/core/files.h"
#include "foundation/site.h"

#include <QRandomGenerator>

#include <algorithm>

namespace velmora {

namespace {

// A null rng falls back to Qt's global generator.
QRandomGenerator& Gen(QRandomGenerator* rng) { return rng ? *rng : *QRandomGenerator::global(); }

// These are ASCII letters, digits and . + - *. A cut between two of these characters is excluded
// in ShuffleTitle.
bool IsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'.' || u == u'+' || u == u'-' || u == u'*';
}

const char16_t* const kCountries[] = {
    u"源数据", u"美国",   u"韩国", u"加拿大", u"马来西亚", u"荷兰", u"意大利", u"新西兰",
    u"澳门",   u"德国",   u"日本", u"西班牙", u"菲律宾",   u"法国", u"英国",   u"澳洲",
    u"瑞士",   u"新加坡", u"台湾", u"泰国",   u"香港",     u"其它"};

// One bound pair as a 1-based position in a text of length len; 0 for an empty text.
int BoundPosition(int len, int upper, int lower, bool fromRight, QRandomGenerator& gen) {
  if (len <= 0) return 0;
  const int lo = std::min(upper, lower);
  const int diff = std::abs(upper - lower);
  // d is drawn uniformly between the two bounds inclusive. Example: upper 3 and lower 5 give lo 3,
  // diff 2, so d is one of 3, 4 or 5.
  const int d = lo + int(gen.bounded(diff + 1));
  // From the right, d counts back from the end: len 10 and d 3 give position 8. The result is
  // clamped to at least 1, and a left position is clamped to at most len.
  if (fromRight) return std::max(len - d + 1, 1);
  return std::min(d, len);
}

}  // namespace

QVector<int> RandomPermutation(int count, bool firstMoves, const QVector<int>& excluded, int upper,
                               QRandomGenerator* rng) {
  QRandomGenerator& gen = Gen(rng);
  // An upper of 0 makes the pool 1 to count.
  const int top = upper == 0 ? count : upper;
  QVector<int> free;
  for (int v = 1; v <= top; ++v)
    if (!excluded.contains(v)) free.push_back(v);
  QVector<int> out;
  while (out.size() < count) {
    QVector<int> choices = free;
    // Only the first draw drops 1. Value 1 stays in free and can be drawn later.
    if (firstMoves && out.isEmpty()) choices.removeAll(1);
    // An exhausted pool ends the loop with fewer than count values.
    if (choices.isEmpty()) break;
    const int v = choices.at(int(gen.bounded(int(choices.size()))));
    out.push_back(v);
    // The drawn value leaves the pool, so no value repeats.
    free.removeAll(v);
  }
  return out;
}

void ShuffleTitle(const QString& title, bool shuffleOn, bool shortenOn, QString& result,
                  int endUpper, int endLower, bool endFromRight, int startUpper, int startLower,
                  bool startFromRight, int level, QRandomGenerator* rng) {
  QRandomGenerator& gen = Gen(rng);
  result = title;
  if (shortenOn) {
    const int len = int(result.size());
    const int a = BoundPosition(len, startUpper, startLower, startFromRight, gen);
    const int b = BoundPosition(len, endUpper, endLower, endFromRight, gen);
    // Both positions are 0 only for an empty title, which then stays as it is.
    if (a > 0 && b > 0) {
      const int from = std::min(a, b), to = std::max(a, b);
      // The positions are 1-based and inclusive. Example: len 10, a 7, b 3 give from 3, to 7,
      // which is mid(2, 5), characters 3 to 7.
      result = result.mid(from - 1, to - from + 1);
    }
  }
  if (!shuffleOn) return;
  const int len = int(result.size());
  QVector<int> joins;
  for (int p = 1; p < len; ++p)
    if (IsWordChar(result.at(p - 1)) && IsWordChar(result.at(p))) joins.push_back(p);
  // n is the smaller of level and the number of allowed cuts (len-1 minus joins). Example: "ab
  // cde" has cuts 1 to 5 and joins 1, 4 and 5, so level 4 gives n = 2.
  const int n = std::min(len - int(joins.size()) - 1, level);
  if (n <= 0) return;
  QVector<int> cuts = RandomPermutation(n, false, joins, len - 1, &gen);
  // Sorting the cuts lets the loop slice the title left to right.
  std::sort(cuts.begin(), cuts.end());
  QStringList pieces;
  int start = 0;
  for (int cut : cuts) {
    pieces << result.mid(start, cut - start);
    start = cut;
  }
  pieces << result.mid(start);
  if (pieces.size() < 2) return;
  // firstMoves keeps piece 1 out of the first place, so with two or more pieces the result never
  // starts as the title did.
  const QVector<int> order = RandomPermutation(int(pieces.size()), true, {}, 0, &gen);
  // A short permutation leaves result as the shortened title.
  if (order.size() != pieces.size()) return;
  QString shuffled;
  for (int i : order) shuffled += pieces.at(i - 1);
  result = shuffled;
}

QString OriginCountryList() {
  QStringList lines;
  for (const char16_t* name : kCountries) lines << QString::fromUtf16(name);
  return lines.join(QStringLiteral("\r\n"));
}

QString OriginCountryName(int index) {
  constexpr int count = int(std::size(kCountries));
  if (index < 0 || index >= count) return {};
  return QString::fromUtf16(kCountries[index]);
}

void SplitProvinceCity(const QString& location, QString& province, QString& city) {
  if (location.size() <= 2) {
    province = city = location;
    return;
  }
  // n is 3 when one of the three-character provinces appears anywhere in the location.
  const int n = location.contains(QStringLiteral("内蒙古")) || location.contains(QStringLiteral("黑龙江")) ? 3 : 2;
  province = location.left(n).trimmed();
  city = location.mid(n).trimmed();
}

QString RangeFilterMessage(const QString& subject, bool remove) {
  return QStringLiteral("当前") + subject + QStringLiteral("，超出设定范围(选项—>过滤设置)，将") +
         (remove ? QStringLiteral("删除") : QStringLiteral("跳过")) + QStringLiteral("不下载...");
}

QString ListFilterMessage(const QString& subject, bool remove) {
  return QStringLiteral("当前") + subject + QStringLiteral("列表(选项—>过滤设置)里面，将") +
         (remove ? QStringLiteral("删除") : QStringLiteral("跳过")) + QStringLiteral("不下载...");
}

QString ItemLinkValue(int babyLinkAdd, const QString& firstItemUrl, const QString& currentUrl) {
  if (babyLinkAdd == 1) return firstItemUrl;
  if (babyLinkAdd == 2) return currentUrl;
  return {};
}

void AppendCountText(QString& text, int count, const QString& label, bool addItemWord, bool always) {
  if (!always && count <= 0) return;
  text += QStringLiteral("，") + label + u' ' + QString::number(count) + QStringLiteral(" 个");
  if (addItemWord) text += ItemWord();
}

int RunInProgressCount(const DownloadState& run) {
  int n = run.ItemsStarted - run.ItemsWritten;
  // Each reason's total is taken off as well as the written count.
  for (std::int32_t c : run.RunTotals) n -= c;
  return n;
}

}  // namespace velmora
