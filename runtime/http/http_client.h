// A worker's HTTP client: one libcurl easy handle that runs one request at a time, follows
// redirects itself (one event per hop), keeps one deadline over the whole chain and stops when
// its owner asks. What becomes of the answer is the request layer's business (http_request.h).
#pragma once

#include "runtime/http/http_settings.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

// Redirects one fetch follows; the next one fails the fetch with TooManyRedirectsText.
inline constexpr int kMaxRedirects = 20;
QString TooManyRedirectsText();
// Only a web address (http or https and a host) is ever requested; any other, given or named by
// a redirect, fails the fetch with these texts before a byte goes out.
QString RefusedAddressText(const QString& url);
QString RefusedRedirectText(const QString& location);

class HttpClient {
 public:
  // The answer that ended a chain of redirects.
  struct Response {
    long StatusCode = 0;
    QByteArray ReasonPhrase;     // as the status line carried it
    qint64 ContentLength = -1;   // -1 when the answer named none
    QByteArray ContentType;
    QByteArray Body;             // the bytes received, as received
  };

  enum class Outcome {
    Completed,  // an answer arrived (its body may be shorter than announced)
    TimedOut,   // the deadline passed before the answer ended
    Aborted,    // the abort predicate said so
    Failed,     // the transport failed; the error text says why
  };

  // One redirect: Location is the new address; the event may change NextUrl, the address that
  // is requested next.
  struct RedirectHop {
    QString Location;
    QString NextUrl;
  };

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Time-outs, proxy choice and CA file of this client; see PrepareHttpClient.
  void SetSettings(const HttpSettings& settings) { settings_ = settings; }
  const HttpSettings& Settings() const { return settings_; }

  // Request fields the callers set before a fetch. The cookie goes only to the host of the
  // address a fetch starts with, never to another host a redirect leads to.
  void SetCookie(const QByteArray& cookie) { cookie_ = cookie; }
  const QByteArray& Cookie() const { return cookie_; }
  void SetReference(const QString& referer) { reference_ = referer; }
  const QString& Reference() const { return reference_; }

  // The proxy in use; an empty host means a direct connection, whatever the environment says.
  void SetProxy(const QString& host, const QString& port, const QString& user,
                const QString& password);
  const QString& Proxy() const { return proxy_; }
  const QString& ProxyPort() const { return proxyPort_; }
  const QString& ProxyUsername() const { return proxyUser_; }
  const QString& ProxyPassword() const { return proxyPassword_; }

  // Asked while a transfer runs and before every hop; true ends the fetch as Aborted.
  void SetShouldAbort(std::function<bool()> shouldAbort) { shouldAbort_ = std::move(shouldAbort); }
  // Runs once per redirect, in the calling thread, before the next hop starts.
  void SetOnLocationChange(std::function<void(RedirectHop&)> onLocationChange) {
    onLocationChange_ = std::move(onLocationChange);
  }
  // The new location of the last redirect any fetch of this client followed.
  const QString& LastRedirect() const { return lastRedirect_; }

  // GET (postData null) or POST url and every redirect after it, all within timeout. A 301,
  // 302 or 303 turns a POST into a GET; 307 and 308 keep it. More than kMaxRedirects
  // redirects fail. On Failed, errorText holds the transport's message or the layer's own.
  Outcome Perform(const QString& url, const QByteArray* postData,
                  std::chrono::milliseconds timeout, Response& response, QString& errorText);

 private:
  struct Hop;
  Outcome RunHop(Hop& hop, QString& errorText);
  bool AbortRequested() const { return shouldAbort_ && shouldAbort_(); }

  struct CurlDeleter {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, CurlDeleter> curl_;
  HttpSettings settings_;
  QByteArray cookie_;
  QString reference_;
  QString proxy_;
  QString proxyPort_;
  QString proxyUser_;
  QString proxyPassword_;
  std::function<bool()> shouldAbort_;
  std::function<void(RedirectHop&)> onLocationChange_;
  QString lastRedirect_;
};

// The client's Referer set for a scope and cleared on every path out of it.
class RefererScope {
 public:
  RefererScope(HttpClient& client, const QString& referer) : client_(client) {
    client_.SetReference(referer);
  }
  ~RefererScope() { client_.SetReference(QString()); }
  RefererScope(const RefererScope&) = delete;
  RefererScope& operator=(const RefererScope&) = delete;

 private:
  HttpClient& client_;
};

}  // namespace velmora
