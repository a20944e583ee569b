// A proxy on 127.0.0.1 in front of the fixture server's proxy, for runs that reach a TLS host
// through the user's proxy: a CONNECT to a 127.0.0.1 port opens a tunnel to it (the gateway's
// TLS runs end to end, so its certificate is checked as without a proxy); every other request
// goes on byte for byte to the fixture server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velmora {

class ConnectTunnel {
 public:
  explicit ConnectTunnel(int fixturePort) : fixturePort_(fixturePort) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("tunnel: listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~ConnectTunnel() {
    stop_ = true;
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    std::lock_guard<std::mutex> guard(lock_);
    for (std::thread& connection : connections_) connection.join();
  }
  ConnectTunnel(const ConnectTunnel&) = delete;
  ConnectTunnel& operator=(const ConnectTunnel&) = delete;

  int Port() const { return port_; }
  // CONNECT requests tunnelled so far.
  int Tunnels() const { return tunnels_; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
  }
  static int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }
  static bool SendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
      const ssize_t sent = send(fd, data, size_t(size), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= sent;
    }
    return true;
  }

  void Accept() {
    while (!stop_) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      std::lock_guard<std::mutex> guard(lock_);
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }

  // Reads the request head, picks the far end, then copies both ways until one side closes.
  void Serve(int client) {
    QByteArray head;
    char buffer[16384];
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
      const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      head.append(buffer, got);
    }
    int far = -1;
    if (head.startsWith("CONNECT ")) {
      // Only tunnels to this machine: "CONNECT 127.0.0.1:PORT HTTP/1.1".
      const QByteArray target = head.mid(8, head.indexOf(' ', 8) - 8);
      bool ok = false;
      const int port = target.startsWith("127.0.0.1:") ? target.mid(10).toInt(&ok) : 0;
      if (ok && (far = ConnectTo(port)) >= 0) {
        ++tunnels_;
        const QByteArray rest = head.mid(head.indexOf("\r\n\r\n") + 4);
        static const char kEstablished[] = "HTTP/1.1 200 Connection established\r\n\r\n";
        if (!SendAll(client, kEstablished, qsizetype(sizeof(kEstablished) - 1)) ||
            !SendAll(far, rest.constData(), rest.size())) {
          close(far);
          far = -1;
        }
      } else {
        static const char kRefused[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
        SendAll(client, kRefused, qsizetype(sizeof(kRefused) - 1));
      }
    } else if (!head.isEmpty() && (far = ConnectTo(fixturePort_)) >= 0 &&
               !SendAll(far, head.constData(), head.size())) {
      close(far);
      far = -1;
    }
    if (far >= 0) {
      Pump(client, far);
      close(far);
    }
    close(client);
  }

  void Pump(int a, int b) {
    char buffer[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (!stop_) {
      const int ready = poll(fds, 2, 200);
      if (ready < 0) return;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t got = recv(fds[i].fd, buffer, sizeof(buffer), 0);
        if (got <= 0 || !SendAll(fds[1 - i].fd, buffer, got)) return;
      }
    }
  }

  const int fixturePort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> tunnels_{0};
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> connections_;
};

}  // namespace velmora
