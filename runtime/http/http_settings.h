// What the HTTP layer reads of the settings: the two time-outs and the proxy choice, passed in as
// one plain value so a running worker never sees a half-saved change.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace velmora {

// How a fetch treats the body: returned as text, or written to a file.
enum class FetchMode : std::uint8_t { Page = 0, File = 1 };

// Field names are the settings keys (UPDATAINFO.PageTimeout, ProxyOption.UseProxy, ...).
struct HttpSettings {
  // The settings file holds seconds; the layer takes milliseconds so tests can wait briefly.
  std::chrono::milliseconds PageTimeout = std::chrono::seconds(60);    // a page
  std::chrono::milliseconds ImageTimeout = std::chrono::seconds(120);  // an image or file
  int UseProxy = 0;        // 0 none, 1 the system's (http_proxy), 2 and above the proxy below
  QString PServer;
  QString PPort;
  QString PUser;
  QString PPassW;
  // Not a settings key: a PEM bundle trusted in place of the system's CA store (tests).
  QString CaFile;
  // Not a settings key: the most a body may hold, as received and once inflated, so that an
  // endless or hostile answer fails instead of exhausting memory.
  qsizetype MaxBodyBytes = qsizetype(256) << 20;
};

}  // namespace velmora
