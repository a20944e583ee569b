// Address clean-up shared by the list run, the site adapters and the picture steps.
#include "runtime/record/url_edits.h"

#include "foundation/desc_rules.h"
#include "foundation/settings/hosts.h"
#include "foundation/site.h"
#include "foundation/text/html.h"
#include "foundation/text/quoting.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

namespace velmora {

namespace {

// "domain?" becomes "domain/?" wherever the query follows the domain directly.
void SlashAfterDomain(QString& s, const QString& domain) {
  if (domain.isEmpty()) return;
  const QString find = domain + u'?';
  qsizetype pos = FastPosNoCase(s, find, 1);
  while (pos > 0) {
    const qsizetype question = pos - 1 + domain.size();  // 0-based index of "?"
    s.insert(question, u'/');
    pos = FastPosNoCase(s, find, question + 3);
  }
}

}  // namespace

QString CompleteScheme(const QString& address) {
  QString s = address;
  if (s.startsWith(QLatin1String("https://")))
    s.replace(QLatin1String("https://"), QLatin1String("http://"));
  return s;
}

QString NormalizeItemUrl(const QString& address) {
  QString s = UnescapeRegex(DecodeHtmlEntities(address));
  s.remove(u' ');
  SlashAfterDomain(s, HostOf(HostRole::TaobaoMainDomain));
  s.replace(QLatin1String("\\x2F"), QLatin1String("/"));
  if (SiteCode() != SiteAlibaba) {
    static const Regex fragment(QStringLiteral("#(?!!).*"));
    s = fragment.Replace(s, QString(), false);
  }
  // The scheme stays as given: an https address is read over TLS.
  s = CompleteUrlScheme(TrimText(s));
  if (s.startsWith(QLatin1String("http://https://"))) s.remove(7, 8);
  if (RegMatchesNoCase(s, QStringLiteral(R"~(PTAG=\d+.\d+.\d+)~"))) {
    static const Regex ptag(QStringLiteral(R"~((?i)&?PTAG=\d+.\d+.\d+)~"));
    s = ptag.Replace(s, QString(), false);
    s.replace(QLatin1String("?&"), QLatin1String("?"));
    if (s.endsWith(u'?')) s.chop(1);
  }
  return s;
}

}  // namespace velmora
