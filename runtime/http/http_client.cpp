// libcurl behind the worker's client: every hop is set up from scratch on the one easy handle,
// so nothing of a previous request (method, body, headers) can leak into the next.
#include "runtime/http/http_client.h"

#include "runtime/http/curl_api.h"
#include "runtime/http/gzip_body.h"
#include "foundation/text/codec.h"
#include "foundation/text/url.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace velmora {

namespace {

// The request fields every request carries: the client library's defaults the pages were
// written against, and no Accept-Encoding (gzip is recognised from the body).
constexpr char kUserAgent[] = "Mozilla/4.0";
constexpr char kAcceptHeader[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
constexpr char kNoCacheHeader[] = "Pragma: no-cache";
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";
constexpr long kReceiveBufferBytes = 256 * 1024;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// A pasted cookie or a page-given referer may hold line breaks; sent as they are they would end
// the header and start new ones.
QByteArray SingleLine(QByteArray value) {
  value.replace('\r', "").replace('\n', "").replace('\0', "");
  return value;
}

void Append(Slist& list, const QByteArray& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.constData());
  if (!grown) throw std::bad_alloc();
  list.release();
  list.reset(grown);
}

// The host as libcurl itself reads the address, lower-cased; empty when it cannot parse it.
QByteArray HostOf(const QByteArray& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return {};
  QByteArray host;
  if (curl_url_set(parsed, CURLUPART_URL, url.constData(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
      host = QByteArray(part).toLower();
      curl_free(part);
    }
  }
  curl_url_cleanup(parsed);
  return host;
}

// GBK bytes of a request field. Addresses are nearly always ASCII, which GBK keeps as it is;
// only the rest goes through the codec, whose converter is made anew for every call.
QByteArray FieldBytes(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return TextToGbk(text);
  return text.toLatin1();
}

// The host of an absolute address: after "scheme://" and any "user@", up to the port, path,
// query or fragment. Empty (at -1) for an address without a scheme.
std::pair<qsizetype, qsizetype> HostSpan(const QString& url) {
  const auto inScheme = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'-' || c == u'.';
  };
  qsizetype at = 0;
  while (at < url.size() && inScheme(url.at(at).unicode())) ++at;
  if (at == 0 || !QStringView(url).mid(at).startsWith(QLatin1String("://"))) return {-1, 0};
  const qsizetype from = at + 3;
  qsizetype end = from;
  while (end < url.size() && url.at(end) != u'/' && url.at(end) != u'?' && url.at(end) != u'#') ++end;
  qsizetype host = from;
  for (qsizetype i = from; i < end; ++i)
    if (url.at(i) == u'@') host = i + 1;
  qsizetype hostEnd = host;
  if (hostEnd < end && url.at(hostEnd) == u'[') {
    while (hostEnd < end && url.at(hostEnd) != u']') ++hostEnd;
  } else {
    while (hostEnd < end && url.at(hostEnd) != u':') ++hostEnd;
  }
  return {host, hostEnd - host};
}

// The 8-bit address on the request line. libcurl reads the host's bytes as UTF-8, so a host
// with other characters goes as the ASCII name of what was typed (IDNA), never as GBK, which
// would name another host; the rest follows the marketplaces' byte rules (GBK). libcurl refuses
// a blank, a browser sends "%20".
QByteArray RequestAddress(const QString& url) {
  const auto [host, length] = HostSpan(url);
  const QString name = host < 0 ? QString() : url.mid(host, length);
  if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
    return FieldBytes(url).replace(' ', "%20");
  QByteArray ascii = QUrl::toAce(name);
  if (ascii.isEmpty()) ascii = name.toUtf8();
  QByteArray bytes = FieldBytes(url.left(host)) + ascii + FieldBytes(url.mid(host + length));
  return bytes.replace(' ', "%20");
}

// The address a redirect names, as text: its host read as UTF-8, as libcurl reads it, and the
// rest as the marketplaces' GBK, so RequestAddress gives the same bytes back.
QString RedirectText(const QByteArray& location) {
  const auto [host, length] = HostSpan(QString::fromLatin1(location));
  if (host < 0) return GbkToText(location);
  return GbkToText(location.left(host)) + QString::fromUtf8(location.mid(host, length)) +
         GbkToText(location.mid(host + length));
}

QString BodyTooLargeText(qsizetype limit) {
  return QStringLiteral("接收的内容超过%1MB，已放弃！").arg(double(limit) / (1 << 20));
}

// A Location field that names a scheme, or a host after "//", names a web address; a path
// alone is resolved against the web address that sent it.
bool IsWebLocation(const QByteArray& field) {
  if (field.startsWith("//")) return IsWebAddress(QStringLiteral("http:") + RedirectText(field));
  qsizetype i = 0;
  while (i < field.size() && (std::isalnum(static_cast<unsigned char>(field[i])) || field[i] == '+' ||
                              field[i] == '-' || field[i] == '.'))
    ++i;
  const bool scheme = i > 0 && i < field.size() && field[i] == ':' &&
                      std::isalpha(static_cast<unsigned char>(field[0]));
  return !scheme || IsWebAddress(RedirectText(field));
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

QString TooManyRedirectsText() {
  return QStringLiteral("页面重定向超过%1次，已放弃！").arg(kMaxRedirects);
}

QString RefusedAddressText(const QString& url) {
  return QStringLiteral("不是有效的网页地址（只能以http://或https://开头，后接主机名），已拒绝访问：") + url;
}

QString RefusedRedirectText(const QString& location) {
  return QStringLiteral("页面重定向到非网页地址（只能以http://或https://开头，后接主机名），已拒绝访问：") +
         location;
}

void HttpClient::CurlDeleter::operator()(void* handle) const {
  curl_easy_cleanup(static_cast<CURL*>(handle));
}

// One request of a chain: what goes out and what came back.
struct HttpClient::Hop {
  QByteArray url;
  const QByteArray* postData = nullptr;
  bool sendCookie = false;
  std::chrono::milliseconds timeout{1};
  Response response;
  QByteArray redirectUrl;
  QByteArray location;    // the last answer's Location field as sent
  bool tooLarge = false;  // the body passed the settings' ceiling
};

HttpClient::HttpClient() {
  InitCurlOnce();
  curl_.reset(curl_easy_init());
  if (!curl_) throw std::runtime_error("libcurl: no easy handle");
}

HttpClient::~HttpClient() = default;

void HttpClient::SetProxy(const QString& host, const QString& port, const QString& user,
                          const QString& password) {
  proxy_ = host;
  proxyPort_ = port;
  proxyUser_ = user;
  proxyPassword_ = password;
}

HttpClient::Outcome HttpClient::Perform(const QString& url, const QByteArray* postData,
                                        std::chrono::milliseconds timeout,
                                        Response& response, QString& errorText) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  response = Response{};
  errorText.clear();

  // An address that is no web address would go out with its scheme text read as the host.
  if (!IsWebAddress(url)) {
    errorText = RefusedAddressText(url);
    return Outcome::Failed;
  }
  Hop hop;
  hop.url = RequestAddress(url);
  hop.postData = postData;
  // Parsed only when there is a cookie to send.
  const QByteArray cookieHost = cookie_.isEmpty() ? QByteArray() : HostOf(hop.url);
  for (int redirects = 0;; ++redirects) {
    if (AbortRequested()) return Outcome::Aborted;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Outcome::TimedOut;
    hop.timeout = left;
    hop.sendCookie = !cookie_.isEmpty() && !cookieHost.isEmpty() && HostOf(hop.url) == cookieHost;
    hop.response = Response{};
    hop.redirectUrl.clear();

    const Outcome outcome = RunHop(hop, errorText);
    if (outcome != Outcome::Completed) return outcome;
    if (!IsRedirect(hop.response.StatusCode) || hop.redirectUrl.isEmpty()) {
      response = std::move(hop.response);
      return Outcome::Completed;
    }

    // A page that sends the client round in a circle ends here, not at the time-out.
    if (redirects == kMaxRedirects) {
      errorText = TooManyRedirectsText();
      return Outcome::Failed;
    }
    const QString location = RedirectText(hop.redirectUrl);
    // The field as sent, too: libcurl reads "https://https://x" as the host "https".
    if (!IsWebAddress(location) || !IsWebLocation(hop.location)) {
      errorText = RefusedRedirectText(hop.location.isEmpty() ? location : RedirectText(hop.location));
      return Outcome::Failed;
    }
    RedirectHop redirect{location, location};
    lastRedirect_ = redirect.Location;
    if (onLocationChange_) onLocationChange_(redirect);
    if (!IsWebAddress(redirect.NextUrl)) {
      errorText = RefusedRedirectText(redirect.NextUrl);
      return Outcome::Failed;
    }
    hop.url = RequestAddress(redirect.NextUrl);
    if (hop.response.StatusCode != 307 && hop.response.StatusCode != 308) hop.postData = nullptr;
  }
}

namespace {

// Where the body goes. Returning less than was handed over ends the transfer: nothing may throw
// through libcurl, and a body past the ceiling is refused rather than held.
struct BodySink {
  QByteArray* body;
  qsizetype limit;
  bool* tooLarge;
  CURL* curl;
};

size_t OnBody(char* data, size_t size, size_t count, void* target) {
  const auto& sink = *static_cast<const BodySink*>(target);
  const size_t bytes = size * count;
  if (qsizetype(bytes) > sink.limit - sink.body->size()) {
    *sink.tooLarge = true;
    return 0;
  }
  try {
    // Room for the announced length at the first piece, so a page is not copied as it grows;
    // an announcement past the ceiling was refused before the body came.
    curl_off_t announced = -1;
    if (sink.body->isEmpty() &&
        curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && announced <= curl_off_t(sink.limit))
      sink.body->reserve(qsizetype(announced));
    GrowWithin(*sink.body, sink.body->size() + qsizetype(bytes), sink.limit);
    sink.body->append(data, qsizetype(bytes));
  } catch (...) {
    *sink.tooLarge = true;
    return 0;
  }
  return bytes;
}

// What the header callback keeps of the last answer.
struct HeaderSink {
  QByteArray* reason;
  QByteArray* location;
};

// Every status line (interim answers included) starts a new answer; the last one wins.
size_t OnHeader(char* data, size_t size, size_t count, void* target) {
  try {
    const QByteArray line(data, qsizetype(size * count));
    const auto& sink = *static_cast<const HeaderSink*>(target);
    if (line.size() > 9 && line.left(9).compare("location:", Qt::CaseInsensitive) == 0) {
      *sink.location = line.mid(9).trimmed();
    } else if (line.startsWith("HTTP/")) {
      sink.location->clear();
      auto& reason = *sink.reason;
      reason.clear();
      const qsizetype codeStart = line.indexOf(' ');
      if (codeStart >= 0) {
        const qsizetype reasonStart = line.indexOf(' ', codeStart + 1);
        if (reasonStart >= 0) reason = line.mid(reasonStart + 1).trimmed();
      }
    }
  } catch (...) {
    return 0;
  }
  return size * count;
}

int OnProgress(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const std::function<bool()>*>(client))() ? 1 : 0;
}

}  // namespace

HttpClient::Outcome HttpClient::RunHop(Hop& hop, QString& errorText) {
  CURL* curl = static_cast<CURL*>(curl_.get());
  curl_easy_reset(curl);

  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, hop.url.constData());
  // A redirect may name any scheme; only these two are ever fetched.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, hop.timeout.count())));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);

  Slist headers;
  Append(headers, kAcceptHeader);
  Append(headers, kNoCacheHeader);
  if (hop.sendCookie) Append(headers, "Cookie: " + SingleLine(cookie_));
  if (hop.postData) {
    Append(headers, kFormContentType);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(hop.postData->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, hop.postData->constData());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  const QByteArray referer = SingleLine(FieldBytes(reference_));
  if (!referer.isEmpty()) curl_easy_setopt(curl, CURLOPT_REFERER, referer.constData());

  // An empty proxy string turns off libcurl's own reading of the proxy environment.
  const QByteArray proxy = proxy_.toUtf8();
  const QByteArray proxyUser = proxyUser_.toUtf8();
  const QByteArray proxyPassword = proxyPassword_.toUtf8();
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
  if (!proxy.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    bool portOk = false;
    const long port = proxyPort_.trimmed().toLong(&portOk);
    if (portOk && port > 0 && port < 65536) curl_easy_setopt(curl, CURLOPT_PROXYPORT, port);
    if (!proxyUser.isEmpty() || !proxyPassword.isEmpty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }
  }

  // Peers and host names are always verified; only the trusted roots can be changed.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = settings_.CaFile.toLocal8Bit();
  if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

  // An announced length past the ceiling fails before any byte is read.
  const qsizetype limit = std::max<qsizetype>(0, settings_.MaxBodyBytes);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limit));
  // A page arrives in a few large reads instead of one per 16 KiB: every read and its wait is a
  // system call, which costs more than the copying.
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  const BodySink sink{&hop.response.Body, limit, &hop.tooLarge, curl};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  const HeaderSink fields{&hop.response.ReasonPhrase, &hop.location};
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &fields);
  const std::function<bool()> abort = [this] { return AbortRequested(); };
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

  // A body cut short is still an answer: the layer reports it against the announced length.
  if (code != CURLE_OK && code != CURLE_PARTIAL_FILE) {
    if (code == CURLE_OPERATION_TIMEDOUT) return Outcome::TimedOut;
    if (code == CURLE_ABORTED_BY_CALLBACK) return Outcome::Aborted;
    if (hop.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      errorText = BodyTooLargeText(limit);
      return Outcome::Failed;
    }
    errorText = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return Outcome::Failed;
  }

  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  hop.response.StatusCode = status;
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  hop.response.ContentLength = length;
  const char* type = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    hop.response.ContentType = type;
  const char* location = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    hop.redirectUrl = location;
  return Outcome::Completed;
}

}  // namespace velmora
