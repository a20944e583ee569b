// SKU lines and their editors. A line's fields are found by patterns, never by splitting at
// colons, because the outer id may itself hold colons; every editor leaves a line it cannot
// read as it was.
#include "sites/taobao/taobao_sku.h"

#include "runtime/record/detail_var.h"
#include "runtime/record/edits.h"
#include "runtime/worker/step_check.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/regex.h"
#include "foundation/text/sale_map.h"
#include "foundation/text/search.h"

#include <QSet>

#include <cmath>

namespace velmora {

namespace {

const QString kPricePattern = QStringLiteral(R"~(^\d+(\.\d+)?)~");

// Every match of pattern rendered by templ, one entry each.
QStringList AllMatches(const QString& text, const QString& pattern, const QString& templ) {
  QStringList out;
  const Regex re(pattern);
  re.ForEach(text, [&](const RegexMatch& m) {
    out << RenderRegexTemplate(templ, text, m);
    return true;
  });
  return out;
}

// line with group of the first match of re put as value; unchanged without a match.
QString ReplaceGroup(const QString& line, const Regex& re, int group, const QString& value) {
  RegexMatch m;
  if (!re.Find(line, 0, m) || !m.Has(group)) return line;
  QString out = line;
  out.replace(m.Start(group), m.Length(group), value);
  return out;
}

// The line editors run once per SKU line: their patterns are compiled once.
QString SetLinePrice(const QString& line, const QString& price) {
  static const Regex re(QStringLiteral(R"~(^(\d+(\.\d+)?))~"));
  return ReplaceGroup(line, re, 1, price);
}

// The quantity field after the price at the start of the line.
QString SetLineQuantity(const QString& line, const QString& quantity) {
  static const Regex re(QStringLiteral(R"~(^\d+(\.\d+)?:(\d+))~"));
  return ReplaceGroup(line, re, 2, quantity);
}

QStringView Quantity(QStringView line, const SkuLineSpan& span) {
  return line.mid(span.priceEnd + 1, span.quantityEnd - span.priceEnd - 1);
}

// The quantity field of a well-formed line; false when the line has none that reads.
bool LineQuantity(const QString& line, int& quantity) {
  SkuLineSpan span;
  if (!FirstSkuLine(line, span)) return false;
  bool ok = false;
  quantity = Quantity(line, span).toInt(&ok);
  return ok;
}

Currency MoneyOr0(const QString& text) { return Currency::FromTextDef(text.trimmed()); }

// The index of the last key of map (walking from the last) that line contains; -1 when none.
int LastKeyIn(const THashMap& map, const QString& line) {
  for (int k = map.Count() - 1; k >= 0; --k)
    if (PosNoCase(map.GetKey(k), line) > 0) return k;
  return -1;
}

// Keeps, in order and in one pass, the lines that keep (which may rewrite a line) accepts.
template <typename Keep>
void KeepLines(QStringList& lines, StepCheck& check, Keep keep) {
  qsizetype kept = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    check();
    if (!keep(lines[i])) continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  lines.erase(lines.begin() + kept, lines.end());
}

// A sale value per line price, to three decimals, as the single-precision ratio the price edit
// takes.
float PriceRatio(Currency value, Currency price) {
  const double ratio = std::round(value.ToDouble() * 1000.0 / price.ToDouble()) / 1000.0;
  return float(ratio);
}

bool IsDigit(QStringView text, qsizetype at) {
  return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
}
bool IsAt(QStringView text, qsizetype at, char16_t c) { return at < text.size() && text[at] == c; }

// The end of the run of digits that starts at from.
qsizetype DigitsEnd(QStringView text, qsizetype from) {
  while (IsDigit(text, from)) ++from;
  return from;
}

// The end of one "\d+:\d+;" at from; -1 when none stands there.
qsizetype PairEnd(QStringView text, qsizetype from) {
  if (!IsDigit(text, from)) return -1;
  const qsizetype colon = DigitsEnd(text, from);
  if (!IsAt(text, colon, u':') || !IsDigit(text, colon + 1)) return -1;
  const qsizetype semicolon = DigitsEnd(text, colon + 1);
  return IsAt(text, semicolon, u';') ? semicolon + 1 : -1;
}

// A colon that a run of pairs follows.
bool IsPairColon(QStringView text, qsizetype at) { return IsAt(text, at, u':') && PairEnd(text, at + 1) >= 0; }

// "\d+(\.\d+)?:\d+:" at start: fills the price and quantity ends; false when it does not stand there.
bool HeadAt(QStringView text, qsizetype start, SkuLineSpan& span) {
  qsizetype at = DigitsEnd(text, start);
  if (IsAt(text, at, u'.') && IsDigit(text, at + 1)) at = DigitsEnd(text, at + 1);
  if (!IsAt(text, at, u':') || !IsDigit(text, at + 1)) return false;
  span.start = start;
  span.priceEnd = at;
  span.quantityEnd = DigitsEnd(text, at + 1);
  return IsAt(text, span.quantityEnd, u':');
}

// Calls found for each line from the left until it returns false. A head matches wherever a run
// of digits starts (every later start inside the run gives the same answer), and it makes a line
// only when a pair colon follows it somewhere: the last one in the text says at once whether any
// does, and the search for the first one never passes the line's end, where the next search
// starts. So every character is looked at a bounded number of times.
template <typename Found>
void ForEachSkuLine(QStringView text, Found found) {
  qsizetype lastPairColon = -1;
  for (qsizetype at = text.size() - 1; at >= 0 && lastPairColon < 0; --at)
    if (IsPairColon(text, at)) lastPairColon = at;
  if (lastPairColon < 0) return;
  qsizetype from = 0;
  for (qsizetype at = 0; at < lastPairColon; ++at) {
    if (!IsDigit(text, at) || (at > from && IsDigit(text, at - 1))) continue;
    SkuLineSpan span;
    if (!HeadAt(text, at, span) || span.quantityEnd + 1 > lastPairColon) continue;
    qsizetype colon = span.quantityEnd + 1;
    while (!IsPairColon(text, colon)) ++colon;
    span.end = colon + 1;
    for (qsizetype next = PairEnd(text, span.end); next >= 0; next = PairEnd(text, span.end)) span.end = next;
    if (!found(span)) return;
    from = span.end;
    at = span.end - 1;
  }
}

}  // namespace

QList<SkuLineSpan> FindSkuLines(QStringView text) {
  QList<SkuLineSpan> spans;
  ForEachSkuLine(text, [&](const SkuLineSpan& span) {
    spans << span;
    return true;
  });
  return spans;
}

bool FirstSkuLine(QStringView text, SkuLineSpan& span) {
  bool have = false;
  ForEachSkuLine(text, [&](const SkuLineSpan& first) {
    span = first;
    have = true;
    return false;
  });
  return have;
}

QStringList SkuLineList(const QString& text) {
  QStringList lines;
  for (const SkuLineSpan& span : FindSkuLines(text))
    lines << text.mid(span.start, span.end - span.start).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return lines;
}

QString SkuLinesFromPage_Tb(const QString& page) {
  const QString brace = QStringLiteral("{"), close = QStringLiteral("}");
  if (PosNoCase(QStringLiteral("\"initApi\""), page) > 0) {
    const QString block = BlockAfterAnchor(page, QStringLiteral("\"skuMap\""), brace, close, 1, false);
    return RegExtract(block,
                      QStringLiteral(R"~(((\d+:\d+;)+).*?"price":"(.*?)".*?"stock":(-?\d+(\.\d+)?))~"),
                      QStringLiteral("$3:$4::$1"));
  }
  QString block = BlockAfterAnchor(page, QStringLiteral("\"valItemInfo\""), brace, close, 1, false);
  if (block.isEmpty())
    block = BlockAfterAnchor(page, QStringLiteral("skuInfo:{"), brace, close, 1, false);
  if (block.isEmpty()) {
    const QString hub =
        BlockAfterAnchor(page, QStringLiteral("Hub.config.set('sku'"), brace, close, 1, false);
    block = BlockAfterAnchor(hub, QStringLiteral("valItemInfo"), brace, close, 1, false);
  }
  // These forms carry no stock: every line gets quantity 0.
  return RegExtract(block, QStringLiteral(R"~(((\d+:\d+;)+).*?price.*?(-?\d+(\.\d+)?))~"),
                    QStringLiteral("$3:0::$1"));
}

bool GetSkuLines_Tb(TDetailVar& record) {
  record.skuProps = SkuLinesFromPage_Tb(record.PageText);
  return true;
}

QString SkuLinesFromApiXml(const QString& answer, QStringList& workList, int outerIdOption) {
  const QString skus = RegExtract(answer, QStringLiteral("(<skus.*?</skus>)"), QStringLiteral("$1"));
  workList.clear();
  const QString bodies = RegExtractLines(skus, QStringLiteral("<sku>(.*?)</sku>"), QStringLiteral("$1"));
  if (!bodies.isEmpty()) workList = bodies.split(QStringLiteral("\r\n"));
  static const QString kWithOuterId = QStringLiteral(
      R"~(<outer_id>(.*?)</outer_id>.*?<price>(-?\d+(\.\d+)?)</price>.*?<properties>((\d+:\d+;)*(\d+:\d+))</properties>.*?<quantity>(-?\d+(\.\d+)?)</quantity>)~");
  static const QString kWithoutOuterId = QStringLiteral(
      R"~(<price>(-?\d+(\.\d+)?)</price>.*?<properties>((\d+:\d+;)*(\d+:\d+))</properties>.*?<quantity>(-?\d+(\.\d+)?)</quantity>)~");
  QString result;
  for (const QString& body : workList) {
    // An outer id made of property pairs is no outer id of the seller's.
    const bool pairsAsOuterId = RegMatchesNoCase(
        body, QStringLiteral(R"~(<outer_id>(\d+:\d+;)?\d+:\d+</outer_id>)~"));
    QString line;
    if (outerIdOption == 0 && !pairsAsOuterId)
      line = RegExtract(body, kWithOuterId, QStringLiteral("$2:$7:$1:$4;"));
    if (line.isEmpty()) line = RegExtract(body, kWithoutOuterId, QStringLiteral("$1:$6::$3;"));
    result += line;
  }
  return result;
}

QString SalePropPairsFromPage(const QString& page, const QString& skuText) {
  if (skuText.isEmpty()) return {};
  if (!Regex(QStringLiteral(R"~((data-value|data-pv)="(\d+:\d+)")~")).Matches(page)) return {};
  QStringList pairs = AllMatches(skuText, QStringLiteral(R"~((-?\d+:-?\d+;))~"), QStringLiteral("$1"));
  pairs.removeDuplicates();
  return pairs.join(QString());
}

void DropDuplicateSkus(QStringList& lines, StepCheck check) {
  const Regex re(QStringLiteral(R"~(:((\d+:-?\d+;)+))~"));
  QSet<QString> seen;
  seen.reserve(lines.size());
  // The first line of each run of pairs stays; a line without pairs has the empty run.
  KeepLines(lines, check, [&](const QString& line) {
    RegexMatch m;
    const QString run = re.Find(line, 0, m) ? m.Text(line, 1) : QString();
    if (seen.contains(run)) return false;
    seen.insert(run);
    return true;
  });
}

void LimitSkuColours(QStringList& lines, const QString& cateProps, int keepColours, StepCheck check) {
  const QStringList colours =
      AllMatches(cateProps, QStringLiteral(R"~((1627207:\d+;))~"), QStringLiteral("$1"));
  if (keepColours >= colours.size()) return;
  QSet<QStringView> removed;
  for (qsizetype i = std::max(keepColours, 0); i < colours.size(); ++i) removed.insert(colours.at(i));
  // A line goes when it holds a removed colour "1627207:<vid>;" anywhere: every "1627207:" of the
  // line with its whole number and ";" is one candidate.
  static const QString kColour = QStringLiteral("1627207:");
  KeepLines(lines, check, [&](const QString& line) {
    for (qsizetype at = line.indexOf(kColour); at >= 0; at = line.indexOf(kColour, at + 1)) {
      qsizetype end = at + kColour.size();
      while (end < line.size() && line.at(end) >= u'0' && line.at(end) <= u'9') ++end;
      if (end < line.size() && line.at(end) == u';' &&
          removed.contains(QStringView(line).mid(at, end + 1 - at)))
        return false;
    }
    return true;
  });
}

void LimitSkuCount(QStringList& lines, int keepLines) {
  if (keepLines > 0 && lines.size() > keepLines) lines.erase(lines.begin() + keepLines, lines.end());
}

QString OrderSkuProps(const QString& line) {
  static const Regex secondPid(QStringLiteral(R"~(;(\d+):\d+)~"));
  static const Regex colourAfter(QStringLiteral(R"~(((\d+:\d+;)+)(1627207:\d+;))~"));
  static const Regex group20525(QStringLiteral(R"~(20525:\d+;(\d+:\d+;)+)~"));
  static const Regex group20525Parts(QStringLiteral(R"~((20525:\d+;)((\d+:\d+;)+))~"));
  QString out = line;
  // Two pairs with the colour second: the colour goes first.
  QString pids;
  secondPid.ForEach(out, [&](const RegexMatch& m) {
    pids += m.Text(out, 1);
    return true;
  });
  if (pids == QLatin1String("1627207")) out = colourAfter.Replace(out, QStringLiteral("$3$1"));
  if (group20525.Matches(out)) out = group20525Parts.Replace(out, QStringLiteral("$2$1"));
  return out;
}

void OrderSkuLinesProps(QStringList& lines, StepCheck check) {
  for (QString& line : lines) {
    check();
    line = OrderSkuProps(line.trimmed());
  }
}

void SetSkuQuantitiesByMap(QStringList& lines, const THashMap& map, StepCheck check) {
  if (map.Count() == 0) return;
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    check();
    const int k = LastKeyIn(map, lines.at(i));
    if (k >= 0) lines[i] = SetLineQuantity(lines.at(i), map.GetValue(k));
  }
}

void SetSkuFixedQuantity(QStringList& lines, const SettingsState& s, StepCheck check) {
  if (s.USERDEFINE.UDSaleNumberSel == 0) return;
  const QString quantity = QString::number(s.USERDEFINE.UDSaleNumber);
  for (QString& line : lines) {
    check();
    line = SetLineQuantity(line, quantity);
  }
}

void SetSkuPricesBySaleMap(QStringList& lines, const TSaleMap& map, StepCheck check) {
  bool haveBase = false, differing = false, uniform = false;
  Currency baseValue, basePrice;
  float baseRatio = 0;
  for (qsizetype i = lines.size() - 1; i >= 0 && !differing; --i) {
    check();
    const int k = LastKeyIn(map, lines.at(i));
    if (k < 0) continue;
    const Currency value = MoneyOr0(map.GetValue(k));
    const Currency price = MoneyOr0(lines.at(i).section(u':', 0, 0));
    // A line price of 0 gives no ratio: the hit is passed over.
    if (price.IsZero()) continue;
    const float ratio = PriceRatio(value, price);
    if (!haveBase) {
      haveBase = true;
      baseValue = value;
      basePrice = price;
      baseRatio = ratio;
      continue;
    }
    if (value == baseValue && price == basePrice) continue;
    differing = true;
    uniform = ratio == baseRatio;
  }
  if (uniform) {
    EditSkuPrices(lines, 3, 0, baseRatio, check);
    return;
  }
  KeepLines(lines, check, [&](QString& line) {
    int quantity = 0;
    if (!LineQuantity(line, quantity)) quantity = 0;
    if (map.KeyPricesOnly || quantity != 0) {
      const int k = LastKeyIn(map, line);
      if (k >= 0) line = SetLinePrice(line, map.GetValue(k));
    } else if (!differing && map.Count() > 0) {
      line = SetLinePrice(line, map.GetValue(0));
    } else {
      return false;
    }
    return true;
  });
}

void EditSkuPrices(QStringList& lines, int operation, int rounding, float amount, StepCheck check) {
  const Regex pricePattern(kPricePattern);
  for (QString& line : lines) {
    check();
    SkuLineSpan span;
    if (!FirstSkuLine(line, span)) continue;
    Currency price;
    if (!Currency::FromText(line.mid(span.start, span.priceEnd - span.start), price)) continue;
    const Currency edited = EditPriceValue(operation, rounding, false, amount, price).RoundedToCents();
    line = pricePattern.Replace(line.trimmed(), edited.ToText(), false);
  }
}

void EditSkuQuantities(QStringList& lines, int operation, int rounding, int amount, StepCheck check) {
  for (QString& line : lines) {
    check();
    int quantity = 0;
    if (!LineQuantity(line, quantity)) continue;
    const QString edited = QString::number(EditNumberValue(operation, rounding, quantity, amount));
    // The field is found again in the trimmed line, which is the one kept.
    line = line.trimmed();
    SkuLineSpan span;
    if (FirstSkuLine(line, span))
      line.replace(span.priceEnd + 1, span.quantityEnd - span.priceEnd - 1, edited);
  }
}

void DropZeroQuantitySkus(QStringList& lines, StepCheck check) {
  KeepLines(lines, check, [](const QString& line) {
    int quantity = 0;
    return LineQuantity(line, quantity) && quantity != 0;
  });
}

void SetAllSkuPrices(QStringList& lines, bool highest, StepCheck check) {
  const QString price = SkuExtremePrice(lines, highest).ToText();
  const Regex re(kPricePattern);
  for (QString& line : lines) {
    check();
    line = re.Replace(line, price, false);
  }
}

QString StripSkuGroup35422004(const QString& skuText) {
  return Regex(QStringLiteral(R"~(35422004:\d+;(\d+:\d+;){2})~")).Replace(skuText, QString(), false);
}

Currency SkuPriceExtreme(const QStringList& lines, bool highest, bool inStockOnly) {
  bool have = false;
  Currency best;
  for (const QString& line : lines) {
    if (inStockOnly &&
        RegExtractFirst(line, QStringLiteral(R"~(^.*?:(\d+))~"), QStringLiteral("$1")).toInt() == 0)
      continue;
    Currency price;
    if (!Currency::FromText(line.section(u':', 0, 0), price)) continue;
    if (!have || (highest ? price > best : price < best)) best = price;
    have = true;
  }
  return have ? best : Currency();
}

Currency SkuExtremePrice(const QStringList& lines, bool highest) {
  const Currency inStock = SkuPriceExtreme(lines, highest, true);
  return inStock.IsZero() ? SkuPriceExtreme(lines, highest, false) : inStock;
}

void SetItemPriceFromSkus(const QStringList& lines, bool highest, Currency& price) {
  const Currency extreme = SkuExtremePrice(lines, highest).RoundedToCents();
  if (extreme != price) price = extreme;
}

}  // namespace velmora
