// The connection tester's request and its hand-over to the owner's thread.
#include "ui/options/inet_checker.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "foundation/settings/settings_store.h"

#include <QMetaObject>

namespace velmora::ui {

TVeZInetChecker::TVeZInetChecker(QObject* parent) : QObject(parent) {}

TVeZInetChecker::~TVeZInetChecker() {
  // The flag is set before the join, so a request still in flight sees it through its ShouldAbort
  // check and ends early, instead of running to its timeout.
  abort_ = true;
  if (thread_.joinable()) thread_.join();
}

bool TVeZInetChecker::Check() {
  if (Url.isEmpty()) return false;
  // One check at a time per checker.
  if (thread_.joinable()) return false;
  // Start is emitted on the caller's thread before any request is made, even when the thread then
  // fails to start.
  emit Start();
  if (!AsynRequest) {
    Run();
    return true;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void TVeZInetChecker::Run() {
  HttpSettings settings;
  const auto values = Settings().Snapshot();
  // The timeout is at least one second: a stored 0 or a negative value becomes 1.
  settings.PageTimeout = std::chrono::seconds(std::max(1, int(values->UPDATAINFO.PageTimeout)));
  switch (AccessType) {
    case atDirectConnect:
      settings.UseProxy = 0;
      break;
    case atPreConfig:
    case atPreConfigWithNoProxy:
      settings.UseProxy = 1;
      break;
    case atProxy: {
      settings.UseProxy = 2;
      // The proxy is split at its last colon: "host:8080" gives server "host" and port "8080".
      // With no colon the whole text is the server and the port is empty.
      const qsizetype colon = Proxy.lastIndexOf(QLatin1Char(':'));
      settings.PServer = colon < 0 ? Proxy : Proxy.left(colon);
      settings.PPort = colon < 0 ? QString() : Proxy.mid(colon + 1);
      settings.PUser = ProxyUser;
      settings.PPassW = ProxyPassword;
      break;
    }
  }
  // Delivered on the owner's thread; dropped when the checker is gone by then.
  auto deliver = [this](auto call) {
    // Queued onto this object's thread. If the checker is destroyed first, Qt drops the queued
    // call.
    if (AsynRequest)
      QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
    else
      call();
  };
  bool connected = false;
  try {
    HttpClient client;
    PrepareHttpClient(client, settings);
    client.SetShouldAbort([this] { return abort_.load(); });
    // Each redirect hop reports 110. deliver is captured by reference, which holds because Perform
    // runs inside Run.
    client.SetOnLocationChange([this, &deliver](HttpClient::RedirectHop&) {
      deliver([this] { emit StatusChange(kStatusRedirect); });
    });
    HttpClient::Response response;
    QString error;
    // Only a completed request answering 200 or 302 counts as connected. Failed, aborted or
    // throwing requests all leave false.
    if (client.Perform(Url, nullptr, settings.PageTimeout, response, error) == HttpClient::Outcome::Completed)
      connected = response.StatusCode == 200 || response.StatusCode == 302;
  } catch (...) {
    connected = false;
  }
  deliver([this, connected] {
    // Joining here, on the owner's thread, waits for Run to return after it queued this call; it
    // also frees the checker for its next Check. In synchronous mode there is no thread to join.
    if (thread_.joinable()) thread_.join();
    emit StatusChange(kStatusRequestComplete);
    emit Complete(connected);
  });
}

}  // namespace velmora::ui
