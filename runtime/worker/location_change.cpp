// The redirect event of a worker's HTTP client.
#include "runtime/worker/location_change.h"

#include "runtime/worker/my_thread.h"
#include "foundation/text/regex.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

namespace velmora {

namespace {

// Builds the pattern from jumpHost, escaping every character that is not an ASCII lowercase letter
// or digit; for example "j.host" becomes "j\.host", so its dots match only dots. An empty jumpHost
// turns the check off.
bool IsJumpAddress(const QString& location, const QString& jumpHost) {
  if (jumpHost.isEmpty()) return false;
  QString host;
  for (const QChar c : LowerAscii(jumpHost)) {
    const char16_t u = c.unicode();
    const bool alnum = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
    if (!alnum) host += u'\\';  // the host is matched literally
    host += c;
  }
  return Regex(QStringLiteral("^http://") + host + QStringLiteral("(:\\d+)?/t_js"))
      .Matches(LowerAscii(location));
}

}  // namespace

void DoHttpLocationChange(TMyThread& worker, QString& location, const QString& jumpHost) {
  worker.LastRedirect = location;
  if (!IsJumpAddress(location, jumpHost)) return;
  location = Regex(QStringLiteral(":\\d+")).Replace(location, QString(), false);
  location = Regex(QStringLiteral("%3A\\d+")).Replace(location, QString(), false);
  RegexMatch match;
  const Regex target(QStringLiteral("tu=(.*?)$"));
  worker.CurrentUrl = target.Find(location, 0, match) ? UrlDecode(match.Text(location, 1))
                                                      : QString();
}

}  // namespace velmora
