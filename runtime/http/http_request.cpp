// The fetch steps after the transfer: status, completeness, gzip, then the file or the page.
// Every failure ends as a text for the worker's log; nothing here throws to the caller.
#include "runtime/http/http_request.h"

#include "runtime/http/gzip_body.h"
#include "runtime/http/http_client.h"
#include "runtime/http/system_proxy.h"
#include "foundation/core/atomic_file.h"
#include "foundation/image_process.h"
#include "foundation/text/codec.h"
#include "foundation/text/url.h"


#include <algorithm>
#include <chrono>
#include <cstring>

namespace velmora {

namespace {

QByteArray FoldedAscii(const QByteArray& text) {
  QByteArray folded = text;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return folded;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether some "charset" in folded text from `from` up to `to` is set to UTF-8: blanks around the
// equals sign and a quote before the value allowed.
bool NamesUtf8(const QByteArray& folded, qsizetype from, qsizetype to) {
  static const QByteArray kCharset("charset");
  static const QByteArray kUtf8("utf-8");
  for (qsizetype at = folded.indexOf(kCharset, from); at >= 0 && at < to;
       at = folded.indexOf(kCharset, at + 1)) {
    qsizetype i = at + kCharset.size();
    while (i < to && IsBlank(folded[i])) ++i;
    if (i >= to || folded[i] != '=') continue;
    ++i;
    while (i < to && IsBlank(folded[i])) ++i;
    if (i < to && (folded[i] == '"' || folded[i] == '\'')) ++i;
    if (i + kUtf8.size() <= to && QByteArrayView(folded).sliced(i, kUtf8.size()) == kUtf8) return true;
  }
  return false;
}

// What a caller gets of a file it had written, to sniff its kind without reading it back.
constexpr qsizetype kWrittenHeadBytes = 16;

// 401, 407 and 501 come back with pages the sites still use.
bool IsFailureStatus(long status) {
  return status >= 400 && status != 401 && status != 407 && status != 501;
}

}  // namespace

QString HttpBody::Text() const {
  return Utf8 ? Utf8ToText(Bytes) : GbkToText(Bytes);
}

QByteArray HttpBody::FileBytes() const {
  return Utf8 ? TextToGbkOrUtf8(Text()) : Bytes;
}

bool MetaNamesUtf8(const QByteArray& page) {
  // "<" is never the second byte of a GBK character, so a tag found here is a tag of the page.
  const QByteArray folded = FoldedAscii(page);
  for (qsizetype tag = folded.indexOf("<meta"); tag >= 0; tag = folded.indexOf("<meta", tag + 1)) {
    qsizetype end = folded.indexOf('>', tag);
    if (end < 0) end = folded.size();
    if (NamesUtf8(folded, tag, end)) return true;
  }
  return false;
}

QString FetchTimeoutText(FetchMode mode) {
  return mode == FetchMode::Page
             ? QStringLiteral("读取页面超出设定时间，请根据实际情况调整超时时间！")
             : QStringLiteral("下载文件超出设定时间，请检查文件是否有效，可根据实际情况调整超时时间！");
}

QString FetchIncompleteText(FetchMode mode) {
  return mode == FetchMode::Page ? QStringLiteral("当前页面读取不完整，请确认当前网络状况良好！")
                                 : QStringLiteral("当前文件下载不完整，请确认当前网络状况良好！");
}

QString FetchStoppedText() {
  return QStringLiteral("下载已停止！");
}

void ApplyProxySettings(HttpClient& client, const HttpSettings& settings) {
  switch (settings.UseProxy) {
    case 0:
      client.SetProxy({}, {}, {}, {});
      break;
    case 1: {
      QString host;
      int port = 0;
      ParseIEProxy(QStringLiteral("http"), host, port);
      client.SetProxy(host, QString::number(port), {}, {});
      break;
    }
    default:
      client.SetProxy(settings.PServer, settings.PPort, settings.PUser, settings.PPassW);
      break;
  }
}

void PrepareHttpClient(HttpClient& client, const HttpSettings& settings) {
  client.SetSettings(settings);
  ApplyProxySettings(client, settings);
}

bool SaveFetchedStream(QByteArray& stream, const QString& fileName, int quality,
                       QString& errorText) {
  errorText.clear();
  try {
    const bool isJpeg =
        stream.size() >= 2 && quint8(stream[0]) == 0xFF && quint8(stream[1]) == 0xD8;
    if (quality >= 0 && isJpeg && !RecompressJpegStream(stream, quality, errorText)) return false;
    // Only pictures are fetched to files, under names the run has just made and published
    // nowhere yet: a new one is written in place (a failed write removes it), an existing one is
    // written beside and renamed; no flush to disk per picture, which cost a fifth of a run.
    return WriteUnpublishedFile(fileName, stream, errorText);
  } catch (const std::exception& e) {
    errorText = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool HttpFetch(HttpClient& client, const QString& url, const QByteArray& postData, HttpBody& body,
               QString& errorText, bool isPost, FetchMode mode, const QString& fileName,
               int quality, QByteArray* writtenHead) {
  body = HttpBody{};
  errorText.clear();
  if (writtenHead) writtenHead->clear();
  try {
    const std::chrono::milliseconds timeout =
        mode == FetchMode::Page ? client.Settings().PageTimeout : client.Settings().ImageTimeout;
    HttpClient::Response response;
    QString transportError;
    switch (client.Perform(url, isPost ? &postData : nullptr,
                           std::max(timeout, std::chrono::milliseconds(0)), response, transportError)) {
      case HttpClient::Outcome::Completed:
        break;
      case HttpClient::Outcome::TimedOut:
        errorText = FetchTimeoutText(mode);
        return false;
      case HttpClient::Outcome::Aborted:
        errorText = FetchStoppedText();
        return false;
      case HttpClient::Outcome::Failed:
        errorText = transportError;
        return false;
    }

    if (IsFailureStatus(response.StatusCode)) {
      errorText = GbkToText(response.ReasonPhrase) + QStringLiteral(" ErrorCode:") +
                  QString::number(response.StatusCode);
      return false;
    }
    if (response.ContentLength > 0 && response.Body.size() != response.ContentLength) {
      errorText = FetchIncompleteText(mode);
      return false;
    }

    QByteArray data = std::move(response.Body);
    if (LooksGzipped(data)) {
      QByteArray inflated;
      if (!InflateBody(data, inflated, errorText, client.Settings().MaxBodyBytes)) return false;
      data = std::move(inflated);
    }

    if (mode == FetchMode::File) {
      if (!SaveFetchedStream(data, fileName, quality, errorText)) return false;
      if (writtenHead) *writtenHead = data.left(kWrittenHeadBytes);
      return true;
    }

    // A page rarely holds a NUL: the vectorised search finds out before the copying removal.
    if (std::memchr(data.constData(), 0, size_t(data.size())) != nullptr)
      data.erase(std::remove(data.begin(), data.end(), '\0'), data.end());
    const QByteArray type = FoldedAscii(response.ContentType);
    body.Utf8 = !data.isEmpty() && NamesUtf8(type, 0, type.size());
    body.Bytes = std::move(data);
    return true;
  } catch (const std::exception& e) {
    body = HttpBody{};
    errorText = QString::fromLocal8Bit(e.what());
    return false;
  } catch (...) {
    body = HttpBody{};
    errorText = QStringLiteral("unknown error");
    return false;
  }
}

bool HttpGetRaw(HttpClient& client, const QString& url, HttpBody& body, QString& errorText,
                FetchMode mode, const QString& fileName, int quality) {
  return HttpFetch(client, url, {}, body, errorText, false, mode, fileName, quality);
}

bool HttpGetWideText(HttpClient& client, const QString& url, QString& text, QString& errorText,
                     FetchMode mode, const QString& fileName, int quality) {
  text.clear();
  HttpBody body;
  if (!HttpFetch(client, url, {}, body, errorText, false, mode, fileName, quality)) return false;
  text = body.Text();
  return true;
}

bool DownloadFile(const QString& url, const QString& fileName, HttpClient& client,
                  QString& errorText, int quality) {
  HttpBody body;
  return HttpFetch(client, url, {}, body, errorText, false, FetchMode::File, fileName, quality);
}

bool DownloadFileEncodedUrl(const QString& url, const QString& fileName, HttpClient& client,
                            QString& errorText, int quality, QByteArray* writtenHead) {
  HttpBody body;
  return HttpFetch(client, PercentEncodeUtf8(url), {}, body, errorText, false, FetchMode::File, fileName,
                   quality, writtenHead);
}

bool HttpPostTextSsl(HttpClient& client, const QString& url, const QByteArray& postData,
                     HttpBody& body, QString& errorText, FetchMode mode, const QString& fileName) {
  return HttpFetch(client, url, postData, body, errorText, true, mode, fileName, -1);
}

bool HttpPostText(HttpClient& client, const QString& url, const QByteArray& postData,
                  QString& text, QString& errorText, FetchMode mode, const QString& fileName) {
  text.clear();
  HttpBody body;
  if (!HttpFetch(client, url, postData, body, errorText, true, mode, fileName, -1)) return false;
  text = body.Text();
  return true;
}

bool HttpRequestOnce(const HttpSettings& settings, const QString& url, const QByteArray& postData,
                     QString& text, QString& errorText, FetchMode mode,
                     std::function<bool()> shouldAbort) {
  text.clear();
  errorText.clear();
  try {
    HttpClient client;
    PrepareHttpClient(client, settings);
    client.SetShouldAbort(std::move(shouldAbort));
    return HttpPostText(client, url, postData, text, errorText, mode, {});
  } catch (const std::exception& e) {
    errorText = QString::fromLocal8Bit(e.what());
    return false;
  }
}

}  // namespace velmora
