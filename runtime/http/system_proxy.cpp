// Reading the proxy environment. Both variables usually hold a URL ("http://host:3128/"); the
// list keeps only host and port, as the proxy list of a desktop system holds them.
#include "runtime/http/system_proxy.h"

#include "foundation/text/search.h"

#include <QStringList>

namespace velmora {

namespace {

QString EnvironmentValue(const char* lower, const char* upper) {
  QString value = qEnvironmentVariable(lower).trimmed();
  if (value.isEmpty()) value = qEnvironmentVariable(upper).trimmed();
  return value;
}

// "http://user:secret@host:3128/path" -> "host:3128".
QString HostAndPort(QString value) {
  const qsizetype scheme = value.indexOf(QLatin1String("://"));
  if (scheme >= 0) value.remove(0, scheme + 3);
  const qsizetype path = value.indexOf(QLatin1Char('/'));
  if (path >= 0) value.truncate(path);
  const qsizetype user = value.lastIndexOf(QLatin1Char('@'));
  if (user >= 0) value.remove(0, user + 1);
  return value;
}

}  // namespace

QString GetIEProxy() {
  QStringList entries;
  const QString http = HostAndPort(EnvironmentValue("http_proxy", "HTTP_PROXY"));
  const QString https = HostAndPort(EnvironmentValue("https_proxy", "HTTPS_PROXY"));
  if (!http.isEmpty()) entries << QLatin1String("http=") + http;
  if (!https.isEmpty()) entries << QLatin1String("https=") + https;
  return entries.join(QLatin1Char(';'));
}

void ParseProxyList(const QString& list, const QString& scheme, QString& host, int& port) {
  host.clear();
  port = 0;
  if (list.isEmpty()) return;
  QString rest = list;
  const QString key = scheme + QLatin1Char('=');
  const qsizetype at = LowerAscii(rest).indexOf(LowerAscii(key));
  if (at >= 0) {
    rest.remove(0, at + key.size());
    const qsizetype end = rest.indexOf(QLatin1Char(';'));
    if (end >= 0) rest.truncate(end);
  } else if (rest.contains(QLatin1Char('='))) {
    // A per-scheme list without this scheme: no proxy, rather than a host named "https=...".
    return;
  }
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  if (colon < 0) return;
  host = rest.left(colon);
  bool ok = false;
  const int value = rest.mid(colon + 1).toInt(&ok);
  port = ok ? value : 0;
}

void ParseIEProxy(const QString& scheme, QString& host, int& port) {
  ParseProxyList(GetIEProxy(), scheme, host, port);
}

}  // namespace velmora
