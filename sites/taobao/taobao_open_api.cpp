#include "sites/taobao/taobao_open_api.h"

#include "foundation/text/search.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace velmora {

namespace {

QString Element(const QString& text, const QString& tag) {
  return RegExtract(text, QStringLiteral("<") + tag + QStringLiteral(">(.*?)</") + tag + u'>', QStringLiteral("$1"));
}

QString PidOf(const QString& pair) { return pair.section(u':', 0, 0); }

}  // namespace

QString ApiPropNames_Tb(const QString& answer) {
  static const QRegularExpression entryRe(QStringLiteral("^(\\d+):(\\d+):(.*?):(.*?)$"));
  static const QRegularExpression namesRe(QStringLiteral("<properties_name>(.*?)</properties_name>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QStringList entries;
  QSet<QString> seen;
  auto it = namesRe.globalMatch(answer);
  while (it.hasNext()) {
    // Each SKU's names on their own: joined texts would fuse one SKU's last entry with the next
    // SKU's first.
    QString names = it.next().captured(1);
    names.remove(u'\r');
    names.remove(u'\n');
    for (const QString& entry : names.split(u';', Qt::SkipEmptyParts)) {
      if (seen.contains(entry)) continue;
      seen.insert(entry);
      const QRegularExpressionMatch m = entryRe.match(entry);
      if (m.hasMatch()) entries << m.captured(1) + u':' + m.captured(2) + u':' + m.captured(4);
    }
  }
  QString text;
  for (const QString& e : entries) text += e + u';';
  return text;
}

void ApiSalePropAliases_Tb(const QString& answer, QString& propAlias, QString& inputPids,
                           QString& inputValues) {
  const QString properties = RegExtractFirst(answer, QStringLiteral("<properties>(.*?)</properties>"), QStringLiteral("$1"));
  QStringList salePids;
  for (const QString& pair : properties.split(u';', Qt::SkipEmptyParts))
    if (!salePids.contains(PidOf(pair))) salePids << PidOf(pair);
  QStringList pids = inputPids.split(u',');
  QStringList values = inputValues.split(u',');
  if (pids.size() != values.size()) return;
  QSet<QString> typed;  // "pid\nvalue"
  for (const QString& salePid : salePids) {
    for (int i = int(pids.size()) - 1; i >= 0; --i) {
      if (pids[i] != salePid) continue;
      const QStringList parts = values[i].split(u';');
      for (int p = 0; p < parts.size(); p += 2) typed.insert(salePid + u'\n' + parts[p]);
      pids.removeAt(i);
      values.removeAt(i);
    }
  }
  inputPids = pids.join(u',');
  inputValues = values.join(u',');
  QStringList kept;
  const QStringList entries = propAlias.split(u';', Qt::SkipEmptyParts);
  for (int i = int(entries.size()) - 1; i >= 0; --i) {
    const QString& entry = entries[i];
    if (typed.contains(PidOf(entry) + u'\n' + entry.section(u':', 2))) kept.prepend(entry);
  }
  propAlias.clear();
  for (const QString& e : kept) propAlias += e + u';';
}

QString FoodSafetyFromApiXml(const QString& text) {
  if (text.isEmpty()) return {};
  static const char* const kKeys[] = {"contact",          "design_code",       "factory",
                                      "factory_site",     "food_additive",     "mix",
                                      "period",           "plan_storage",      "prd_license_no",
                                      "product_date_end", "product_date_start", "stock_date_end",
                                      "stock_date_start", "supplier"};
  QString out;
  for (const char* key : kKeys) {
    const QString k = QString::fromLatin1(key);
    if (!out.isEmpty()) out += u';';
    out += k + u':' + Element(text, k);
  }
  return out;
}

}  // namespace velmora
