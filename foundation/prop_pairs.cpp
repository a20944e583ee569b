// Pairs are found by pattern and compared as whole pairs, so "1:2" never matches inside "11:22".
#include "foundation/prop_pairs.h"

#include "foundation/text/regex.h"

#include <vector>

namespace velmora {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// True when pair stands in text as a whole pair: no digit right before or after it, so "1:2"
// is not found inside "11:22".
bool HasWholePair(const QString& text, const QString& pair) {
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf(pair, from);
    if (at < 0) return false;
    const qsizetype end = at + pair.size();
    const bool before = at > 0 && IsDigit(text.at(at - 1));
    const bool after = end < text.size() && IsDigit(text.at(end));
    if (!before && !after) return true;
    from = at + 1;
  }
}

}  // namespace

void FilterPropPairs(QString& props, const QString& other, bool keep) {
  static const Regex kPair(QStringLiteral("(\\d+:\\d+)"));
  std::vector<QString> pairs;
  kPair.ForEach(props, [&](const RegexMatch& m) {
    pairs.push_back(m.Text(props, 1));
    return true;
  });
  QString result;
  for (const QString& pair : pairs) {
    if (HasWholePair(other, pair) == keep) result += pair + u';';
  }
  props = result;
}

}  // namespace velmora
