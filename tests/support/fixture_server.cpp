// The fixture server: cpp-httplib serves the scripted routes on a thread of its own; a small
// accept loop serves the raw routes; OpenSSL makes the TLS variant's CA and certificate.
#include "tests/support/fixture_server.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace velmora {

namespace {

// ---- TLS material -----------------------------------------------------------------------------

struct X509Free {
  // Deleter for X509Ptr, so every certificate made below is freed on any path out, including when
  // Require throws midway.
  void operator()(X509* cert) const { X509_free(cert); }
};
// Deleter for PkeyPtr; it frees the CA key when MakeTlsMaterial returns, since only the CA's
// certificate is kept.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Turns each failed OpenSSL step into an exception prefixed "fixture TLS: ", so the constructor
// fails instead of serving with broken material.
void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("fixture TLS: ") + what);
}

// The context names both issuer and subject, so "hash" and "keyid:always" are computed from the
// right public keys. X509_add_ext appends a copy, which is why the extension is freed right after.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Require(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Builds an unsigned certificate holding only key, serial, validity and subject CN; the caller
// sets the issuer, adds extensions and signs.
X509Ptr MakeCertificate(EVP_PKEY* key, const char* commonName, long serial) {
  X509Ptr cert(X509_new());
  Require(cert != nullptr, "X509_new");
  // 2 is the zero-based encoding of X.509 version 3, the version that carries extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from 3600 seconds before now to 7 * 24 * 3600 = 604800 seconds (seven days) after, so it
  // already holds when the server starts.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  // Length -1 takes the string up to its terminator; loc -1 appends the entry after any others.
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

// Owns what the TLS server and the client need: the server's key and certificate, and the CA
// certificate as PEM text for CaFile.
struct TlsMaterial {
  PkeyPtr serverKey;
  X509Ptr serverCert;
  QByteArray caPem;
};

// A CA and a server certificate for IP 127.0.0.1 signed by it; fresh for every server.
TlsMaterial MakeTlsMaterial() {
  // Two fresh P-256 EC keys, one for the CA and one for the server; either failing throws.
  PkeyPtr caKey(EVP_EC_gen("P-256"));
  PkeyPtr serverKey(EVP_EC_gen("P-256"));
  Require(caKey && serverKey, "key generation");

  // Self-signed root with serial 1: issuer equals subject, and it is signed with its own key
  // below.
  X509Ptr ca = MakeCertificate(caKey.get(), "Velmora Test CA", 1);
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  // CA:TRUE and keyCertSign let it issue; its subject key identifier is what the server's
  // authority key identifier refers to.
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  Require(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

  // Serial 2. Clients match the host against the subjectAltName IP entry added below, not against
  // this CN.
  X509Ptr server = MakeCertificate(serverKey.get(), "127.0.0.1", 2);
  X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
  AddExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1");
  AddExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  // Signed with the CA's key, so a client that trusts CaFile accepts the server.
  Require(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

  // BIO_get_mem_data points into the BIO's own buffer, so the QByteArray copy must be made before
  // BIO_free.
  BIO* bio = BIO_new(BIO_s_mem());
  Require(bio && PEM_write_bio_X509(bio, ca.get()) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  TlsMaterial material{std::move(serverKey), std::move(server), QByteArray(data, size)};
  BIO_free(bio);
  return material;
}

// ---- helpers ----------------------------------------------------------------------------------

// The path of a request target, percent-decoded ("+" stays), without scheme, host and query.
QByteArray PathOfTarget(QByteArray target) {
  const qsizetype scheme = target.indexOf("://");
  if (scheme >= 0) {
    const qsizetype slash = target.indexOf('/', scheme + 3);
    target = slash >= 0 ? target.mid(slash) : QByteArray("/");
  }
  const qsizetype query = target.indexOf('?');
  if (query >= 0) target.truncate(query);
  return QByteArray::fromPercentEncoding(target);
}

// The host of an absolute request target, lower-cased and without its port; empty otherwise.
QByteArray HostOfTarget(const QByteArray& target) {
  const qsizetype scheme = target.indexOf("://");
  if (scheme < 0) return {};
  QByteArray host = target.mid(scheme + 3);
  const qsizetype end = host.indexOf('/');
  if (end >= 0) host.truncate(end);
  const qsizetype query = host.indexOf('?');
  if (query >= 0) host.truncate(query);
  const qsizetype port = host.lastIndexOf(':');
  if (port >= 0) host.truncate(port);
  return host.toLower();
}

// Key shared by hostRoutes and hostHits; lower-casing here makes registration and lookup agree,
// e.g. ("Example.com", "/a") gives "example.com /a".
QByteArray HostRouteKey(const QByteArray& host, const QByteArray& path) {
  return host.toLower() + ' ' + path;
}

// Host is filled only for proxy requests, so a direct request can never match a host route or
// count in hostHits.
FixtureServer::Request FromHttplib(const httplib::Request& in, bool viaProxy) {
  FixtureServer::Request out;
  out.Method = QByteArray::fromStdString(in.method);
  out.Target = QByteArray::fromStdString(in.target);
  out.Path = PathOfTarget(out.Target);
  if (viaProxy) out.Host = HostOfTarget(out.Target);
  out.Version = QByteArray::fromStdString(in.version);
  for (const auto& [name, value] : in.headers)
    out.Headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
  out.Body = QByteArray::fromStdString(in.body);
  out.ViaProxy = viaProxy;
  return out;
}

}  // namespace

// ---- requests and replies -----------------------------------------------------------------------

bool FixtureServer::Request::HasHeader(const QByteArray& name) const {
  // Linear scan comparing names without case.
  for (const auto& header : Headers)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Returns the first match in header order; a repeated header's later values are not seen.
QByteArray FixtureServer::Request::Header(const QByteArray& name) const {
  for (const auto& header : Headers)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
  return {};
}

FixtureServer::Reply FixtureServer::Reply::Text(QByteArray body, QByteArray contentType) {
  Reply reply;
  reply.Body = std::move(body);
  reply.ContentType = std::move(contentType);
  return reply;
}

// Body stays empty and ContentType keeps its default; only status and Location are set.
FixtureServer::Reply FixtureServer::Reply::Redirect(const QString& location, int status) {
  Reply reply;
  reply.Status = status;
  reply.Headers.append({"Location", location.toUtf8()});
  return reply;
}

// ---- the server -----------------------------------------------------------------------------------

constexpr int kListenBacklog = 512;

// Shared by the test thread, httplib's worker threads and the raw thread. Every member from mutex
// down is read and written only with the mutex held; port, caFile and rawPort are set in the
// constructor before any test call.
struct FixtureServer::State {
  Scheme scheme = Scheme::Http;
  std::unique_ptr<httplib::Server> server;
  std::thread serverThread;
  // Set by the server thread when listen_after_bind returns; the constructor polls it to tell an
  // early failure from a slow start.
  std::atomic<bool> listenEnded{false};
  int port = 0;
  // Holds the CA file, which goes away with the State.
  QTemporaryDir folder;
  QString caFile;

  int rawSocket = -1;
  int rawPort = 0;
  std::thread rawThread;

  mutable std::mutex mutex;
  // One condition for new requests, releases and closing; waiters test different predicates, hence
  // notify_all.
  mutable std::condition_variable changed;
  bool closing = false;
  // A counter, not a flag: a held reply waits for the count to change from what it saw on arrival,
  // so a release frees every reply held so far, while later requests wait for the next one.
  int releases = 0;
  QHash<QByteArray, Handler> routes;
  QHash<QByteArray, Handler> hostRoutes;  // by HostRouteKey; proxy requests only
  QHash<QByteArray, int> hostHits;        // by HostRouteKey
  QHash<QByteArray, QByteArray> rawRoutes;
  // Keyed by decoded path, including requests that got 404 or 407 and those on the raw listener.
  QHash<QByteArray, QList<Request>> requests;
  bool proxyOn = false;
  QByteArray proxyAuthorization;  // the expected header value; empty for none
  int proxyHits = 0;

  // Returns the release count as the request arrived: a held reply waits for a release after
  // that, so a test that releases as soon as it sees the hit never strands the request.
  int Record(const Request& request) {
    std::lock_guard lock(mutex);
    requests[request.Path].append(request);
    if (request.ViaProxy) ++proxyHits;
    // Counts every proxy request for host and path, whether or not a host route exists for it.
    if (!request.Host.isEmpty()) ++hostHits[HostRouteKey(request.Host, request.Path)];
    changed.notify_all();
    return releases;
  }

  // Sleeps for a delayed or held reply; the server's shutdown cuts every wait short.
  void Wait(const Reply& reply, int seen) {
    std::unique_lock lock(mutex);
    if (reply.Hold) {
      // Example: a request recorded while releases was 3 waits until ReleaseHeld makes it 4, or
      // until closing. Hold wins over Delay.
      changed.wait(lock, [&] { return closing || releases != seen; });
    } else if (reply.Delay.count() > 0) {
      // The predicate wakes the sleep early only for closing; otherwise the full Delay passes.
      changed.wait_for(lock, reply.Delay, [&] { return closing; });
    }
  }

  // Records first, so a 407 or 404 still counts as a hit. The handler is called outside the lock,
  // so it may use FixtureServer's own locking methods without deadlocking on the non-recursive
  // mutex.
  void Serve(const httplib::Request& in, httplib::Response& out, bool viaProxy) {
    const Request request = FromHttplib(in, viaProxy);
    const int releasesSeen = Record(request);
    Handler handler;
    {
      std::lock_guard lock(mutex);
      // The whole header value is compared byte for byte with "Basic " plus the encoded
      // credentials.
      if (viaProxy && !proxyAuthorization.isEmpty() &&
          request.Header("Proxy-Authorization") != proxyAuthorization) {
        out.status = 407;
        out.set_header("Proxy-Authenticate", "Basic realm=\"fixture\"");
        out.set_content("proxy authentication required", "text/plain");
        return;
      }
      // A host route for the proxied address is tried before the route of the path alone.
      if (!request.Host.isEmpty())
        handler = hostRoutes.value(HostRouteKey(request.Host, request.Path));
      if (!handler) handler = routes.value(request.Path);
    }
    if (!handler) {
      out.status = 404;
      out.set_content("no route", "text/plain");
      return;
    }
    const Reply reply = handler(request);
    Wait(reply, releasesSeen);
    out.status = reply.Status;
    for (const auto& [name, value] : reply.Headers) out.set_header(name.toStdString(), value.toStdString());
    const std::string type = reply.ContentType.toStdString();
    // Example: a 10-byte Body with DeclaredLength 100 sends Content-Length 100, writes 10 bytes,
    // and the provider's false ends the connection. The default -1 never exceeds the size.
    if (reply.DeclaredLength > reply.Body.size()) {
      // Copied into the lambda, which httplib calls after Serve returns.
      const std::string body = reply.Body.toStdString();
      out.set_content_provider(size_t(reply.DeclaredLength), type,
                               [body](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write(body.data(), body.size());
                                 return false;  // close with the rest missing
                               });
    } else {
      out.set_content(reply.Body.toStdString(), type);
    }
  }

  // Reads only the request head, never a body. The 2-second receive timeout keeps a client that
  // never finishes its head from holding the single raw thread for good.
  void ServeRaw(int connection) {
    timeval wait{2, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n")) {
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      // Timeout, close or error: the connection is dropped without being recorded.
      if (got <= 0) return;
      head.append(buffer, got);
    }
    Request request;
    // Cut at the blank line and split on '\n'; trimmed() removes the '\r' ends. Lines without a
    // name before a colon are skipped.
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    // value() yields an empty part when the request line has fewer than three words.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Target = first.value(1);
    request.Version = first.value(2);
    request.Path = PathOfTarget(request.Target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.Headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    Record(request);
    QByteArray response;
    {
      std::lock_guard lock(mutex);
      response = rawRoutes.value(request.Path,
                                 "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    }
    // send may write only part of the response, so it loops; MSG_NOSIGNAL turns a closed peer into
    // an error instead of SIGPIPE.
    for (qsizetype sent = 0; sent < response.size();) {
      const ssize_t put = send(connection, response.constData() + sent,
                               size_t(response.size() - sent), MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += put;
    }
    // Half-close so the client sees the end of the response; RawLoop closes the descriptor
    // afterwards.
    shutdown(connection, SHUT_WR);
  }

  // Serves one connection at a time. The destructor sets closing and then shuts the socket down,
  // which ends a blocked accept with an error; other accept errors are retried.
  void RawLoop() {
    for (;;) {
      const int connection = accept(rawSocket, nullptr, nullptr);
      if (connection < 0) {
        std::lock_guard lock(mutex);
        if (closing) return;
        continue;
      }
      ServeRaw(connection);
      close(connection);
    }
  }

  // The zeroed address has port 0, so the kernel picks a free loopback port and getsockname reads
  // it back.
  void StartRaw() {
    rawSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (rawSocket < 0 || bind(rawSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(rawSocket, 16) != 0 ||
        getsockname(rawSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("fixture: raw listener");
    rawPort = ntohs(address.sin_port);
    rawThread = std::thread([this] { RawLoop(); });
  }
};

// Order matters: TLS material, then the server object, a larger backlog, the accept thread, and
// last the raw listener, each failure throwing after undoing what already runs.
FixtureServer::FixtureServer(Scheme scheme) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.scheme = scheme;
  if (scheme == Scheme::Https) {
    const TlsMaterial tls = MakeTlsMaterial();
    // The CA file sits in the State's temporary folder.
    s.caFile = QDir(s.folder.path()).filePath(QStringLiteral("fixture-ca.pem"));
    QFile file(s.caFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(tls.caPem) != tls.caPem.size())
      throw std::runtime_error("fixture TLS: CA file");
    // The server takes its own references to the certificate and key.
    s.server = std::make_unique<httplib::SSLServer>(tls.serverCert.get(), tls.serverKey.get());
  } else {
    s.server = std::make_unique<httplib::Server>();
  }
  if (!s.server->is_valid()) throw std::runtime_error("fixture: server not valid");

  // One request per connection, as an HTTP/1.0 client expects.
  s.server->set_keep_alive_max_count(1);
  // Only absolute targets (proxy form) are handled here. With the proxy off they get 400 without
  // being recorded; origin-form targets fall through to the GET and POST routes.
  s.server->set_pre_routing_handler([&s](const httplib::Request& in, httplib::Response& out) {
    if (in.target.rfind("http://", 0) != 0 && in.target.rfind("https://", 0) != 0)
      return httplib::Server::HandlerResponse::Unhandled;
    bool proxyOn = false;
    {
      std::lock_guard lock(s.mutex);
      proxyOn = s.proxyOn;
    }
    if (!proxyOn) {
      out.status = 400;
      return httplib::Server::HandlerResponse::Handled;
    }
    s.Serve(in, out, true);
    return httplib::Server::HandlerResponse::Handled;
  });
  const auto serve = [&s](const httplib::Request& in, httplib::Response& out) {
    s.Serve(in, out, false);
  };
  // The ".*" pattern sends every GET and POST path to Serve; routing by path happens there.
  s.server->Get(".*", serve);
  s.server->Post(".*", serve);

  // The library listens with a backlog of 5, so a burst of connects from many workers waits
  // for retransmits: the bound socket listens again with room for them.
  int listener = -1;
  s.server->set_socket_options([&listener](int sock) {
    httplib::default_socket_options(sock);
    listener = sock;
  });
  s.port = s.server->bind_to_any_port("127.0.0.1");
  s.server->set_socket_options(httplib::default_socket_options);
  if (s.port <= 0) throw std::runtime_error("fixture: bind");
  // Listening again on the bound socket raises the backlog to kListenBacklog.
  if (listener < 0 || ::listen(listener, kListenBacklog) != 0) throw std::runtime_error("fixture: listen backlog");
  // Captures the State by reference; it lives on the heap behind state_, so its address stays
  // fixed for the thread's life.
  s.serverThread = std::thread([&s] {
    s.server->listen_after_bind();
    s.listenEnded = true;
  });
  // stop() does nothing before the accept loop runs, so a server stopped too early would never
  // end: wait for the loop.
  while (!s.server->is_running() && !s.listenEnded)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The accept loop ended without ever running: the thread is joined before throwing, since
  // destroying a joinable std::thread terminates.
  if (!s.server->is_running()) {
    s.serverThread.join();
    throw std::runtime_error("fixture: listen");
  }
  // If the raw listener fails, the running server is stopped and joined so no thread outlives the
  // throw.
  try {
    s.StartRaw();
  } catch (...) {
    s.server->stop();
    s.serverThread.join();
    throw;
  }
}

// closing is set and announced first so held and delayed replies return and httplib's workers can
// finish; then the server is stopped and joined, then the raw socket is shut down to wake accept
// before it is joined and closed.
FixtureServer::~FixtureServer() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.closing = true;
    s.changed.notify_all();
  }
  s.server->stop();
  if (s.serverThread.joinable()) s.serverThread.join();
  if (s.rawSocket >= 0) shutdown(s.rawSocket, SHUT_RDWR);
  if (s.rawThread.joinable()) s.rawThread.join();
  if (s.rawSocket >= 0) close(s.rawSocket);
}

int FixtureServer::Port() const {
  return state_->port;
}

QString FixtureServer::BaseUrl() const {
  const char* scheme = state_->scheme == Scheme::Https ? "https" : "http";
  return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(state_->port);
}

QString FixtureServer::Url(const QString& path) const {
  return BaseUrl() + path;
}

// The reply is copied into the handler, so every hit gets the same reply.
void FixtureServer::On(const QString& path, Reply reply) {
  On(path, [reply](const Request&) { return reply; });
}

// insert replaces an earlier route for the same path. The key is matched against the decoded
// request path.
void FixtureServer::On(const QString& path, Handler handler) {
  std::lock_guard lock(state_->mutex);
  state_->routes.insert(path.toUtf8(), std::move(handler));
}

void FixtureServer::On(const QString& host, const QString& path, Handler handler) {
  std::lock_guard lock(state_->mutex);
  state_->hostRoutes.insert(HostRouteKey(host.toUtf8(), path.toUtf8()), std::move(handler));
}

void FixtureServer::On(const QString& host, const QString& path, Reply reply) {
  On(host, path, [reply](const Request&) { return reply; });
}

int FixtureServer::Hits(const QString& host, const QString& path) const {
  std::lock_guard lock(state_->mutex);
  return state_->hostHits.value(HostRouteKey(host.toUtf8(), path.toUtf8()));
}

// The address uses the raw port and always http, even on an Https server; path goes in unencoded.
QString FixtureServer::OnRaw(const QString& path, const QByteArray& response) {
  std::lock_guard lock(state_->mutex);
  state_->rawRoutes.insert(path.toUtf8(), response);
  return QStringLiteral("http://127.0.0.1:%1%2").arg(state_->rawPort).arg(path);
}

// Example: user "u" and password "p" expect "Basic dTpw". An empty user turns the check off;
// calling again replaces the earlier setting.
void FixtureServer::AcceptProxy(const QByteArray& user, const QByteArray& password) {
  std::lock_guard lock(state_->mutex);
  state_->proxyOn = true;
  state_->proxyAuthorization =
      user.isEmpty() ? QByteArray() : "Basic " + (user + ':' + password).toBase64();
}

int FixtureServer::ProxyHits() const {
  std::lock_guard lock(state_->mutex);
  return state_->proxyHits;
}

// Counts every recorded request for the path, answered or not.
int FixtureServer::Hits(const QString& path) const {
  std::lock_guard lock(state_->mutex);
  return int(state_->requests.value(path.toUtf8()).size());
}

QList<FixtureServer::Request> FixtureServer::Requests(const QString& path) const {
  std::lock_guard lock(state_->mutex);
  return state_->requests.value(path.toUtf8());
}

// A default Request when the path has no hits.
FixtureServer::Request FixtureServer::LastRequest(const QString& path) const {
  const QList<Request> all = Requests(path);
  return all.isEmpty() ? Request{} : all.last();
}

// The predicate is checked under the mutex, and Record's notify_all wakes it on every new request.
bool FixtureServer::WaitForHits(const QString& path, int count,
                                std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  const QByteArray key = path.toUtf8();
  return state_->changed.wait_for(lock, timeout,
                                  [&] { return state_->requests.value(key).size() >= count; });
}

// A request recorded before this call but not yet in Wait also sees the changed count, so it does
// not wait for the next release.
void FixtureServer::ReleaseHeld() {
  std::lock_guard lock(state_->mutex);
  ++state_->releases;
  state_->changed.notify_all();
}

// Empty for an Http server.
QString FixtureServer::CaFile() const {
  return state_->caFile;
}

}  // namespace velmora
