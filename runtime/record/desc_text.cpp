// The pure edits of raw description text: image addresses, area links, image widths, escapes
// and background-picture links.
#include "runtime/record/desc_text.h"

#include "foundation/text/html.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <QStringList>

namespace velmora {

namespace {
QStringList AllMatches(const QString& text, const QString& pattern) {
  QStringList out;
  const QString joined = RegExtractJoinCrlf(text, pattern, QStringLiteral("$1"));
  if (!joined.isEmpty()) out = joined.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  return out;
}
}  // namespace

void CleanImageUrls(QString& d) {
  d.replace(u'\t', u' ');
  d.remove(u'\r');
  d.remove(u'\n');
  d.remove(u'\\');
  d = FastReplace(d, QStringLiteral(".jpg_.webp"), QStringLiteral(".jpg"), false);
  d = Regex(QStringLiteral("(?i)\\.jpg\\s+\"")).Replace(d, QStringLiteral(".jpg\""), false);
  d = Regex(QStringLiteral("(['\"\\(])//")).Replace(d, QStringLiteral("$1http://"), true);
}

void StripAreaLinks(QString& d) {
  QStringList areas = AllMatches(d, QStringLiteral("(<AREA.*?>)"));
  areas += AllMatches(d, QStringLiteral("(<area.*?>)"));
  const Regex href(QStringLiteral("href=\".*?\""));
  for (const QString& area : areas) {
    const QString changed = href.Replace(area, QStringLiteral("href=\"\""), false);
    if (changed != area) d.replace(area, changed);
  }
}

void EditImgWidth(QString& d, int source, int dest) {
  const QStringList tags = AllMatches(d, QStringLiteral("(<(img|IMG)\\s.*?>)"));
  const QString wanted = QStringLiteral("width=(\")?") + QString::number(source) + QStringLiteral("(\")?");
  const Regex width(QStringLiteral("width=(\")?\\d*(\")?"));
  const Regex height(QStringLiteral("height=(\")?\\d*(\")?"));
  for (const QString& tag : tags) {
    if (!RegMatchesNoCase(tag, wanted)) continue;
    QString changed = width.Replace(tag, QStringLiteral("width=") + QString::number(dest), false);
    changed = height.Replace(changed, QString(), false);
    d.replace(tag, changed);
  }
}

void UnescapeDescText(QString& d, bool keepTabs) {
  d.remove(QStringLiteral("\\r"));
  d.remove(QStringLiteral("\\n"));
  if (!keepTabs) d.remove(QStringLiteral("\\t"));
  UnescapeBackslashU(d);
  d.remove(u'\\');
  d.remove(QStringLiteral("&#13;"));
  d.remove(QStringLiteral("&#10;"));
  d = DecodeHtmlEntities(d);
  PromoteLazySrc(d, QStringLiteral("data-ks-lazyload"));
  PromoteLazySrc(d, QStringLiteral("data-lazyload"));
  StripDescLinks(d);
  d.replace(QStringLiteral("src=\"//"), QStringLiteral("src=\"http://"));
}

void StripDescLinks(QString& d) {
  const QStringList links = AllMatches(d, QStringLiteral("(<a\\s.*?>.*?</a>)"));
  const Regex img(QStringLiteral("<(img|IMG).*?>"));
  for (qsizetype i = links.size() - 1; i >= 0; --i) {
    const QString& element = links.at(i);
    const QString open = element.left(element.indexOf(u'>') + 1);
    const QString style = RegExtractFirst(open, QStringLiteral("style=\"(.*?)\""), QStringLiteral("$1"));
    const QString h = RegExtractFirst(style, QStringLiteral("height:(\\d+)"), QStringLiteral("$1"));
    const QString w = RegExtractFirst(style, QStringLiteral("width:(\\d+)"), QStringLiteral("$1"));
    const QString bg = RegExtractFirst(style, QStringLiteral("background(-image)?:\\s*url\\(['\"]?(.*?)['\"]?\\)"),
                                       QStringLiteral("$2"));
    if (bg.isEmpty() || img.Matches(element)) continue;
    QString changed = open + QStringLiteral("<img src=\"") + bg + u'"';
    if (!h.isEmpty()) changed += QStringLiteral("  height=") + h;
    if (!w.isEmpty()) changed += QStringLiteral("  width=") + w;
    changed += QStringLiteral("></a>");
    d.replace(element, changed);
  }
}

}  // namespace velmora
