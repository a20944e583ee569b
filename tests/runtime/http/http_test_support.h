// Small helpers shared by the HTTP layer's tests: settings with short time-outs (directly or
// through a proxy), gzip bodies and a guard for environment variables.
#pragma once

#include "runtime/http/http_settings.h"

#include <QByteArray>
#include <QString>

#include <zlib.h>

#include <chrono>
#include <stdexcept>

namespace velmora {

inline HttpSettings QuickSettings(std::chrono::milliseconds pageTimeout = std::chrono::seconds(5),
                                  std::chrono::milliseconds imageTimeout = std::chrono::seconds(5)) {
  HttpSettings settings;
  settings.PageTimeout = pageTimeout;
  settings.ImageTimeout = imageTimeout;
  return settings;
}

// Quick settings that send every request through the HTTP proxy on 127.0.0.1:port.
inline HttpSettings ThroughProxy(int port) {
  HttpSettings settings = QuickSettings();
  settings.UseProxy = 2;
  settings.PServer = "127.0.0.1";
  settings.PPort = QString::number(port);
  return settings;
}

// A gzip member holding bytes.
inline QByteArray Gzip(const QByteArray& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = uInt(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(qsizetype(stream.total_out));
  deflateEnd(&stream);
  return out;
}

// Sets (or, with an empty value, unsets) a variable and puts the old value back.
class EnvGuard {
 public:
  EnvGuard(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace velmora
