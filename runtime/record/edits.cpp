// The shared value editors. Price edits run in exact decimal arithmetic on the amount and the
// operand as typed, so a cut or a half-cent never depends on binary float error; every other
// editor is text work over the search and HTML helpers.
#include "runtime/record/edits.h"

#include "runtime/record/replace_by_lists.h"
#include "runtime/worker/run_state.h"
#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/string_list.h"
#include "foundation/text/url.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace velmora {

namespace {

using Int128 = __int128;

// An exact rational num / den with den > 0.
struct Ratio {
  Int128 num = 0;
  Int128 den = 1;
};

bool Mul(Int128 a, Int128 b, Int128& out) { return !__builtin_mul_overflow(a, b, &out); }
bool Add(Int128 a, Int128 b, Int128& out) { return !__builtin_add_overflow(a, b, &out); }

bool Pow10(int exponent, Int128& out) {
  out = 1;
  for (int i = 0; i < exponent; ++i) {
    if (!Mul(out, 10, out)) return false;
  }
  return true;
}

// The float as the shortest decimal that reads back as the same float: "0.333" for 0.333f.
std::optional<Ratio> OperandRatio(float x) {
  if (!std::isfinite(x)) return std::nullopt;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  if (result.ec != std::errc()) return std::nullopt;
  const std::string text(buffer, result.ptr);  // "-3.33e-01"
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int exponent = std::stoi(text.substr(e + 1));
  const bool negative = !mantissa.empty() && mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  const std::size_t dot = mantissa.find('.');
  int fractionDigits = 0;
  if (dot != std::string::npos) {
    fractionDigits = int(mantissa.size() - dot - 1);
    mantissa.erase(dot, 1);
  }
  Int128 digits = 0;
  for (char c : mantissa) digits = digits * 10 + (c - '0');
  if (negative) digits = -digits;
  const int scale = exponent - fractionDigits;  // value = digits * 10^scale
  Ratio r;
  Int128 power = 1;
  if (!Pow10(scale >= 0 ? scale : -scale, power)) return std::nullopt;
  if (scale >= 0) {
    if (!Mul(digits, power, r.num)) return std::nullopt;
  } else {
    r.num = digits;
    r.den = power;
  }
  return r;
}

Ratio AmountRatio(Currency value) { return {value.Raw(), Currency::kScale}; }

std::optional<Ratio> Sum(const Ratio& a, const Ratio& b, bool subtract) {
  Int128 left = 0, right = 0, den = 0, num = 0;
  if (!Mul(a.num, b.den, left) || !Mul(b.num, a.den, right) || !Mul(a.den, b.den, den))
    return std::nullopt;
  if (!Add(left, subtract ? -right : right, num)) return std::nullopt;
  return Ratio{num, den};
}

std::optional<Ratio> Product(const Ratio& a, const Ratio& b) {
  Ratio r;
  if (!Mul(a.num, b.num, r.num) || !Mul(a.den, b.den, r.den)) return std::nullopt;
  return r;
}

std::optional<Ratio> Quotient(const Ratio& a, const Ratio& b) {
  Ratio r;
  if (!Mul(a.num, b.den, r.num) || !Mul(a.den, b.num, r.den)) return std::nullopt;
  if (r.den < 0) {
    r.num = -r.num;
    r.den = -r.den;
  }
  return r;
}

// HalfUp is the price edit's rounding: times the unit, add one half, cut toward zero, so
// -1.345 gives -1.34 and 1.345 gives 1.35.
enum class Cut { HalfUp, HalfAway, TowardZero, Floor, Ceiling };

// num / den (den > 0) as a whole number.
Int128 Divide(Int128 num, Int128 den, Cut cut) {
  Int128 q = num / den;
  const Int128 rest = num % den;
  if (rest == 0) return q;
  // At least half way to the next whole number, compared with what is left to it: twice the
  // remainder can leave 128 bits when the divisor is near the limit.
  const Int128 magnitude = rest < 0 ? -rest : rest;
  const bool halfOrMore = magnitude >= den - magnitude;
  switch (cut) {
    case Cut::TowardZero: break;
    case Cut::Floor:
      if (num < 0) --q;
      break;
    case Cut::Ceiling:
      if (num > 0) ++q;
      break;
    case Cut::HalfAway:
      if (halfOrMore) q += num < 0 ? -1 : 1;
      break;
    case Cut::HalfUp:
      // num / den + 1/2 cut toward zero: up from half a unit above 0; below 0 a quotient of
      // -1 or less goes up when less than half a unit is cut off, and 0 stays.
      if (num > 0 ? halfOrMore : (q < 0 && !halfOrMore)) ++q;
      break;
  }
  return q;
}

// The ratio in whole cents.
std::optional<Int128> Cents(const Ratio& r, Cut cut) {
  Int128 num = 0;
  if (!Mul(r.num, 100, num)) return std::nullopt;
  return Divide(num, r.den, cut);
}

// The intermediate result of the price edit in whole cents; nothing when the operand is no
// number or the result leaves the Currency range.
std::optional<Int128> EditedCents(int operation, bool truncate, float operand, Currency value) {
  const Ratio v = AmountRatio(value);
  if (operation < 1 || (operation > 4 && operation != 8)) return Cents(v, Cut::HalfUp);
  const std::optional<Ratio> x = OperandRatio(operand);
  if (!x) return std::nullopt;
  std::optional<Ratio> r;
  switch (operation) {
    case 1: r = Sum(v, *x, false); break;
    case 2: r = Sum(v, *x, true); break;
    case 3: r = Product(v, *x); break;
    case 4: r = x->num == 0 ? std::optional<Ratio>(v) : Quotient(v, *x); break;
    case 8: r = x; break;
  }
  if (!r) return std::nullopt;
  std::optional<Int128> cents = Cents(*r, operation == 3 && truncate ? Cut::TowardZero : Cut::HalfUp);
  if (cents && operation == 2 && *cents <= 0) cents = 0;
  return cents;
}

std::int32_t Clamp32(qint64 v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(v);
}

[[noreturn]] void ThrowConversionError(const QString& text) {
  throw std::runtime_error(
      (u'\'' + text + QStringLiteral("' is not a valid floating point value")).toStdString());
}

// The concatenated numbers of text times factor, in the shortest decimal form.
QString ScaledCount(const QString& text, qint64 factor) {
  const QString digits = RegExtract(text, QStringLiteral("(\\d+(.\\d+)?)"), QStringLiteral("$1"));
  Currency amount;
  if (!Currency::FromText(digits, amount)) ThrowConversionError(digits);
  const std::optional<Currency> scaled = amount.CheckedTimes(factor);
  if (!scaled) ThrowConversionError(digits);
  return scaled->ToText();
}

QStringList ImStatusHosts() {
  QStringList hosts = HostOf(HostRole::TaobaoImStatusHosts).split(u',', Qt::SkipEmptyParts);
  for (QString& host : hosts) host = host.trimmed();
  hosts.removeAll(QString());
  return hosts;
}

}  // namespace

Currency EditPriceValue(int operation, int rounding, bool truncate, float operand,
                        Currency value) {
  std::optional<Int128> cents = EditedCents(operation, truncate, operand, value);
  std::optional<Currency> result = cents ? Currency::CheckedCents(*cents) : std::nullopt;
  if (!result) {
    cents = Cents(AmountRatio(value), Cut::HalfUp);
    result = Currency::CheckedCents(*cents);
    if (!result) return value;
  }
  Cut cut;
  switch (rounding) {
    case 5: cut = Cut::HalfUp; break;
    case 6: cut = Cut::Floor; break;
    case 7: cut = Cut::Ceiling; break;
    default: return *result;
  }
  const std::optional<Currency> whole = Currency::CheckedCents(Divide(*cents, 100, cut) * 100);
  return whole ? *whole : *result;
}

int EditNumberValue(int operation, int rounding, int value, int operand) {
  const qint64 v = value;
  const qint64 x = operand;
  switch (operation) {
    case 1: return Clamp32(v + x);
    case 2: return v - x > 0 ? Clamp32(v - x) : 0;
    case 3: return Clamp32(v * x);
    case 4: {
      if (x == 0) return value;
      // The quotient kept to four decimals, as an amount holds it.
      const qint64 raw = Currency::FromWhole(v).DividedBy(x).Raw();
      const Cut cut = rounding == 5 ? Cut::HalfAway : rounding == 7 ? Cut::Ceiling : Cut::Floor;
      return Clamp32(qint64(Divide(raw, Currency::kScale, cut)));
    }
    case 8: return operand;
    default: return value;
  }
}

QString CleanTitle(const SettingsState& state, const QString& title, bool escapeKatakana) {
  static const Regex kSuffixes[] = {
      Regex(QStringLiteral("(\\s)*-(\\s)*淘宝网")),
      Regex(QStringLiteral("(\\s)*-(\\s)*拍拍网")),
      Regex(QStringLiteral("(\\s)*-(\\s)*淘宝商城")),
  };
  static const Regex kWhiteSpace(QStringLiteral("\\s+"));

  QString s = UnescapeRegex(DecodeHtmlEntities(title));
  s = DecodeNumericEntities(s, QStringLiteral("&#(\\d{5});"), QStringLiteral("$1"),
                            QStringLiteral("&#"));
  s = DecodeNumericEntitiesLatin(s, QStringLiteral("&#(\\d{1,3});"), QStringLiteral("$1"),
                                 QStringLiteral("&#"));
  for (const Regex& suffix : kSuffixes) s = suffix.Replace(s, QString(), false);
  s.remove(u'\\');
  // The item title keeps its quotes single: it is still shortened and shuffled, and the
  // package writer doubles them last, so no cut can fall between the two of a pair.
  if (escapeKatakana)
    s = EscapeKatakana(s);
  else
    s = RestoreKatakana(s);
  StripHtmlTagsWide(s);
  s = kWhiteSpace.Replace(s, QStringLiteral(" "), false);
  if (escapeKatakana) BalanceQuotes(s, QStringLiteral("\""));
  s = TrimText(s);
  if (state.RENAMEBABYTITLE.BabyTitlecharReplace) {
    ReplaceByLists(s, state.BabyTitlechar1List, state.BabyTitlechar2List,
                   state.RENAMETITLE.BabyTitlechar_DXX, state.RENAMETITLE.BabyTitlechar_QBJ,
                   state.RENAMETITLE.BabyTitlechar_KG);
  }
  return s;
}

QString ParseCountWithUnit(const QString& text) {
  QString result = text;
  if (result.contains(u'万')) result = ScaledCount(result, 10000);
  if (result.contains(u'亿')) result = ScaledCount(result, 100000000);
  return result;
}

QString FirstNumberOfRange(const QString& text) {
  QString s = text;
  StripHtmlTags(s);
  s = ParseCountWithUnit(s);
  if (RegFirstPos(s, QStringLiteral("\\d+(.\\d+)?-\\d+(.\\d+)?")) > 0) {
    // The point is a decimal point here: with "any character" the first number of "10-20"
    // would be the whole range.
    s = RegExtractFirst(s, QStringLiteral("(\\d+(\\.\\d+)?)"), QStringLiteral("$1"));
  }
  return s;
}

void RemoveTables(QString& description, StepCheck check) {
  static const QString kOpen = QStringLiteral("<table");
  static const QString kClose = QStringLiteral("</table>");
  const QString& d = description;
  // Each marker's next occurrence at or after a position, searched again only once passed; a
  // marker found nowhere is never searched for again.
  constexpr qsizetype kUnknown = -2;
  auto next = [&d](const QString& marker, qsizetype& cursor, qsizetype from) {
    if (cursor == kUnknown || (cursor >= 0 && cursor < from)) cursor = d.indexOf(marker, from);
    return cursor;
  };
  qsizetype openAt = kUnknown, closeAt = kUnknown;
  QString kept;
  qsizetype copied = 0;
  for (qsizetype start = next(kOpen, openAt, 0); start >= 0; start = next(kOpen, openAt, copied)) {
    // The table's balancing close: every open after it goes one level down, every close up.
    qsizetype depth = 1;
    qsizetype pos = start;
    qsizetype end = -1;
    while (end < 0) {
      check();
      const qsizetype open = next(kOpen, openAt, pos + 1);
      const qsizetype close = next(kClose, closeAt, pos + 1);
      // A table that never closes ends the clean-up; it and the rest stay.
      if (close < 0) {
        if (copied == 0) return;
        kept += QStringView(d).mid(copied);
        description = kept;
        return;
      }
      if (open >= 0 && open < close) {
        ++depth;
        pos = open;
      } else if (--depth == 0) {
        end = close + kClose.size();
      } else {
        pos = close;
      }
    }
    kept += QStringView(d).mid(copied, start - copied);
    copied = end;
  }
  if (copied == 0) return;
  kept += QStringView(d).mid(copied);
  description = kept;
}

void RemoveWangWangLinks(QString& description, QStringList& list) {
  const QString links = RegExtractLines(description, QStringLiteral("(<a\\s.*?>.*?</a>)"), QStringLiteral("$1"));
  SplitToLines(links, QStringLiteral("\r\n"), list, false);
  const QStringList hosts = ImStatusHosts();
  for (const QString& link : list) {
    if (link.isEmpty()) continue;
    for (const QString& host : hosts) {
      if (PosNoCase(host, link) > 0) {
        description.replace(link, QString());
        break;
      }
    }
  }
}

void ReplaceWithSuffix(QString& text, const QString& oldText, const QString& newText,
                       const QString& suffix) {
  if (PosNoCase(oldText + suffix, text) == 0) return;
  text = FastReplace(text, oldText + suffix, newText + suffix, false);
}

void MainImageSize(int option, int width, int height, QString& sizeText, QString& sizeKey) {
  sizeText.clear();
  sizeKey.clear();
  static const char16_t* const kSquare[] = {u"720x720", u"640x640", u"460x460", u"400x400",
                                            u"200x200"};
  static const char16_t* const kAmazonKey[] = {u"720", u"640", u"460", u"400", u"200"};
  static const char16_t* const kPaipai[] = {u"300x300", u"200x200", u"80x80"};
  static const char16_t* const kJd[] = {u"350*350", u"280*280", u"240*240", u"220*220",
                                        u"160*160"};
  static const char16_t* const kJdKey[] = {u"1", u"11", u"6", u"7", u"2"};
  const QString custom = QString::number(width) + u'x' + QString::number(height);
  switch (SiteCode()) {
    case SiteTaobao:
    case SiteAlibaba:
    case SiteAmazon:
      if (option >= 1 && option <= 5) sizeText = QString::fromUtf16(kSquare[option - 1]);
      if (option == 6) sizeText = custom;
      if (SiteCode() != SiteAmazon) {
        sizeKey = sizeText;
      } else if (option >= 1 && option <= 5) {
        sizeKey = QString::fromUtf16(kAmazonKey[option - 1]);
      } else if (option == 6) {
        sizeKey = QString::number(width);
      }
      break;
    case SitePaipai:
      if (option >= 1 && option <= 3) sizeText = QString::fromUtf16(kPaipai[option - 1]);
      if (option == 6) sizeText = custom;
      sizeKey = sizeText;
      break;
    case SiteJd:
      if (option >= 1 && option <= 5) {
        sizeText = QString::fromUtf16(kJd[option - 1]);
        sizeKey = QString::fromUtf16(kJdKey[option - 1]);
      }
      break;
    default: break;
  }
}

bool LacksTbListMarkers(const QString& page) {
  static const QStringList kMarkers = {
      QStringLiteral("shop-list entry-content"), QStringLiteral("\"page-info\""),
      QStringLiteral("\"ui-page-s-len\""), QStringLiteral("\"search-result\"")};
  for (const QString& marker : kMarkers) {
    if (PosNoCase(marker, page) > 0) return false;
  }
  return true;
}

bool IsItemTakenDown(const QString& page) {
  QStringList words;
  switch (SiteCode()) {
    case SiteTaobao:
      words = {QStringLiteral("此宝贝已下架"), QStringLiteral("此商品已下架"), QStringLiteral("已经下架")};
      break;
    case SiteAlibaba: words = {QStringLiteral("产品已下架")}; break;
    default: words = {QStringLiteral("此商品已下架")}; break;
  }
  for (const QString& word : words) {
    if (PosNoCase(word, page) > 0) return true;
  }
  return false;
}

void ReportIpLimit(DownloadState& run, QString& message) {
  message = QStringLiteral(
      "访问的页面不存在，可能淘宝限制了IP访问量，请更换IP继续下载或者隔一段时间再试！");
  run.PostIpLimitOnce();
}

}  // namespace velmora
