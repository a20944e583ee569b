// The item pages and pictures of the item-run benchmark, served from a process of their own, so
// that the server's CPU time and the ≈200 MiB of pages it holds count for neither side of the
// comparison. Connections are kept open as long as the client keeps them (the plain fetch reuses
// one per thread). Usage: item_site_server ITEMS KIB. The first line written is the port; the
// server ends when its standard input closes. GET /stats answers "requests bytes" served so far.
#include "bench/amazon_padding.h"
#include "bench/item_site.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>

namespace velmora {
namespace {

struct Body {
  std::string bytes;
  const char* type;
};

std::string Jpeg() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return jpeg.toStdString();
}

std::unordered_map<std::string, Body> MakeSite(int items, qsizetype kib, int port) {
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
  const std::string jpeg = Jpeg();
  const QString item = BenchFixture("item_full.html");
  std::unordered_map<std::string, Body> site;
  for (int i = 0; i < items; ++i) {
    const QString id = BenchItemId(i);
    QString page = item;
    page.replace(QStringLiteral("B00ACME001"), id);
    page.replace(QStringLiteral("1.7L 不锈钢"), id);
    page.replace(QStringLiteral("http://img.example/I/"), base + BenchItemPictureFolder(id));
    page.replace(QStringLiteral("<p>第二段</p>"),
                 QStringLiteral("<p>第二段<img src=\"%1\"></p>").arg(base + BenchItemDescPicture(id)));
    const QStringList paths = BenchItemPaths(i);
    site[paths[0].toStdString()] = {PaddedPage(page, kib).toUtf8().toStdString(), "text/html; charset=utf-8"};
    for (qsizetype p = 1; p < paths.size(); ++p) site[paths[p].toStdString()] = {jpeg, "image/jpeg"};
  }
  return site;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ITEMS KIB\n", argv[0]);
    return 2;
  }
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  server.set_keep_alive_max_count(1000000);
  server.set_keep_alive_timeout(60);
  server.set_tcp_nodelay(true);
  // The library listens with a backlog of 5: eight clients connecting at once overflow it, and
  // a dropped connection attempt waits a whole second for its retry. A second listen() on the
  // bound socket widens the queue.
  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0 || listening < 0 || ::listen(listening, SOMAXCONN) != 0) return 1;
  const auto site = velmora::MakeSite(std::atoi(argv[1]), std::atoi(argv[2]), port);
  std::atomic<long long> requests{0}, bytes{0};
  server.set_pre_routing_handler([&](const httplib::Request& in, httplib::Response& out) {
    if (in.path == "/stats") {
      out.set_content(std::to_string(requests.load()) + ' ' + std::to_string(bytes.load()), "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    ++requests;
    const auto found = site.find(in.path);
    if (found == site.end()) {
      out.status = 404;
      return httplib::Server::HandlerResponse::Handled;
    }
    bytes += qint64(found->second.bytes.size());
    out.set_content(found->second.bytes, found->second.type);
    return httplib::Server::HandlerResponse::Handled;
  });
  std::thread listener([&] { server.listen_after_bind(); });
  std::printf("%d\n", port);
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  server.stop();
  listener.join();
  return 0;
}
