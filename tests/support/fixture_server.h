// A real HTTP(S) server on 127.0.0.1 for tests: scripted routes with hit counters and recorded
// requests, a proxy mode, a TLS mode signed by a CA made at start, and a raw listener for
// answers a well-behaved server library never writes (odd status lines, lying lengths).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace velmora {

class FixtureServer {
 public:
  using HeaderList = QList<QPair<QByteArray, QByteArray>>;

  struct Request {
    QByteArray Method;
    QByteArray Target;   // as on the request line (absolute for a proxy request)
    QByteArray Path;     // percent-decoded, without the query; routes are keyed by it
    QByteArray Host;     // a proxy request's host (and port) from its absolute address
    QByteArray Version;  // "HTTP/1.0" or "HTTP/1.1"
    HeaderList Headers;
    QByteArray Body;
    bool ViaProxy = false;
    bool HasHeader(const QByteArray& name) const;
    // The first value of the header (name without case); empty when absent.
    QByteArray Header(const QByteArray& name) const;
  };

  struct Reply {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "text/html";  // empty: the server library sends text/plain
    HeaderList Headers;
    // Above Body's size: Content-Length announces this, Body is sent and the connection closes.
    qint64 DeclaredLength = -1;
    // Answer after this long, or at once when the server shuts down.
    std::chrono::milliseconds Delay{0};
    // Answer only after ReleaseHeld() or when the server shuts down.
    bool Hold = false;

    static Reply Text(QByteArray body, QByteArray contentType = "text/html");
    static Reply Redirect(const QString& location, int status = 302);
  };
  using Handler = std::function<Reply(const Request&)>;

  enum class Scheme { Http, Https };

  explicit FixtureServer(Scheme scheme = Scheme::Http);
  ~FixtureServer();
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  int Port() const;
  // "http://127.0.0.1:PORT" (or https); Url appends path.
  QString BaseUrl() const;
  QString Url(const QString& path) const;

  // GET and POST of path (no query) answer with reply, or with what handler returns.
  void On(const QString& path, Reply reply);
  void On(const QString& path, Handler handler);

  // A proxy request for an address on host (without port, compared without case) and path;
  // it goes before a route of path alone. The host need not exist: the client asks the proxy.
  void On(const QString& host, const QString& path, Handler handler);
  void On(const QString& host, const QString& path, Reply reply);
  // Proxy requests that named host and path.
  int Hits(const QString& host, const QString& path) const;

  // Path answers on the raw listener with response written byte for byte; returns its address.
  QString OnRaw(const QString& path, const QByteArray& response);

  // Answers proxy requests (absolute address on the request line) from the same routes. With a
  // user, a request without "Proxy-Authorization: Basic base64(user:password)" gets 407.
  void AcceptProxy(const QByteArray& user = {}, const QByteArray& password = {});
  int ProxyHits() const;

  int Hits(const QString& path) const;
  QList<Request> Requests(const QString& path) const;
  Request LastRequest(const QString& path) const;
  // True once path has count hits; false when timeout passes first.
  bool WaitForHits(const QString& path, int count, std::chrono::milliseconds timeout) const;

  // Lets every held reply go.
  void ReleaseHeld();

  // Https: the PEM file of the CA that signed the server's certificate (for 127.0.0.1 only).
  QString CaFile() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora
