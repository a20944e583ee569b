// The blocking request layer every download goes through: a fetch on the worker's client becomes
// true, or false with the user-facing error text. Gzip bodies are inflated, pages decoded by the
// charset their content type names (GBK otherwise), files optionally re-encoded as JPEG.
#pragma once

#include "runtime/http/http_settings.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

class HttpClient;

// A page body: the bytes received (gzip inflated, NUL bytes removed) and whether the content
// type named UTF-8. Bytes are in whichever encoding the server chose: a caller reads the body
// through Text() or keeps it through FileBytes(), never by decoding Bytes itself.
struct HttpBody {
  QByteArray Bytes;
  bool Utf8 = false;
  QString Text() const;
  // The form the system's text files hold (GbkOrUtf8ToText reads it back whole): a GBK body as
  // received, a UTF-8 one as GBK when every character fits, else as UTF-8 behind its mark.
  QByteArray FileBytes() const;
};

// True when a <meta> tag of page names UTF-8 as its charset, in either form a page writes it
// (charset="utf-8" or content="text/html; charset=utf-8"), any letter case, quoted or not.
bool MetaNamesUtf8(const QByteArray& page);

// Stores settings in client (time-outs, CA file) and applies the proxy choice. A worker calls
// it once, when it creates its client.
void PrepareHttpClient(HttpClient& client, const HttpSettings& settings);
// Proxy by settings.UseProxy: 0 direct, 1 the system's "http" entry without credentials, any
// other value PServer, PPort, PUser and PPassW as stored.
void ApplyProxySettings(HttpClient& client, const HttpSettings& settings);

// The core fetch. Every operation below clears its outputs first, returns true on success and
// false with errorText set, and never throws. quality >= 0 re-encodes a JPEG body in file mode.
bool HttpFetch(HttpClient& client, const QString& url, const QByteArray& postData, HttpBody& body,
               QString& errorText, bool isPost, FetchMode mode, const QString& fileName,
               int quality, QByteArray* writtenHead = nullptr);

bool HttpGetRaw(HttpClient& client, const QString& url, HttpBody& body, QString& errorText,
                FetchMode mode = FetchMode::Page, const QString& fileName = {}, int quality = -1);
// The workers' page reader: the body as text.
bool HttpGetWideText(HttpClient& client, const QString& url, QString& text, QString& errorText,
                     FetchMode mode = FetchMode::Page, const QString& fileName = {},
                     int quality = -1);
inline bool HttpGetText(HttpClient& client, const QString& url, QString& text, QString& errorText,
                        FetchMode mode = FetchMode::Page, const QString& fileName = {},
                        int quality = -1) {
  return HttpGetWideText(client, url, text, errorText, mode, fileName, quality);
}

// GET in file mode into fileName (created or replaced).
bool DownloadFile(const QString& url, const QString& fileName, HttpClient& client,
                  QString& errorText, int quality);
// The same after writing url's non-ASCII characters as percent-encoded UTF-8 and spaces as "+".
// writtenHead, when given, receives the first bytes of the file as written.
bool DownloadFileEncodedUrl(const QString& url, const QString& fileName, HttpClient& client,
                            QString& errorText, int quality, QByteArray* writtenHead = nullptr);

// POST of form data (sent as given); no re-encode.
bool HttpPostTextSsl(HttpClient& client, const QString& url, const QByteArray& postData,
                     HttpBody& body, QString& errorText, FetchMode mode = FetchMode::Page,
                     const QString& fileName = {});
bool HttpPostText(HttpClient& client, const QString& url, const QByteArray& postData,
                  QString& text, QString& errorText, FetchMode mode = FetchMode::Page,
                  const QString& fileName = {});
// A POST on a client of its own, prepared with settings and freed afterwards.
bool HttpRequestOnce(const HttpSettings& settings, const QString& url, const QByteArray& postData,
                     QString& text, QString& errorText, FetchMode mode = FetchMode::Page,
                     std::function<bool()> shouldAbort = {});

// Writes stream to fileName, re-encoding a JPEG at quality first when quality >= 0; a failed
// re-encode writes nothing. stream holds what was written.
bool SaveFetchedStream(QByteArray& stream, const QString& fileName, int quality,
                       QString& errorText);

// Failure texts of the layer.
QString FetchTimeoutText(FetchMode mode);
QString FetchIncompleteText(FetchMode mode);
QString FetchStoppedText();

}  // namespace velmora
