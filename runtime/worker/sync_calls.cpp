// The worker side of its GUI-thread calls and its item-database calls. GUI bodies capture
// copies of what they show, so the worker's fields are never read from the GUI thread.
#include "runtime/worker/sync_calls.h"

#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_view.h"
#include "runtime/worker/state_codes.h"
#include "foundation/site.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>

namespace velmora {

namespace {

constexpr std::chrono::milliseconds kImageBusyPoll{500};
const QString kNoStore = QStringLiteral("no item database");

// Runs show with the run's view in the GUI thread while worker waits.
void OnView(TMyThread& worker, std::function<void(RunView&)> show) {
  DownloadState& run = worker.Run();
  run.Bridge().Call([&run, &show] { run.WithView(show); });
}

void RaiseIfError(const QString& errorText) {
  if (!errorText.isEmpty()) throw GuiCallError(errorText);
}

ItemStoreGateway& StoreOf(TMyThread& worker) {
  ItemStoreGateway* store = worker.Run().Store();
  if (store == nullptr) throw GuiCallError(kNoStore);
  return *store;
}

// The time on a log line. Finding the local zone checks the zone file on every call, and a line
// shows whole seconds: the local time is looked up once per second of the clock, per thread.
QTime LogLineTime() {
  thread_local std::int64_t cachedSecond = -1;
  thread_local QTime cachedTime;
  const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  if (second != cachedSecond) {
    cachedSecond = second;
    cachedTime = QDateTime::fromSecsSinceEpoch(second).time();
  }
  return cachedTime;
}

}  // namespace

void SyncLogMemoAddAtEnd(TMyThread& worker) {
  DownloadState& run = worker.Run();
  StateLogContext context;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    context.runStartPage = run.RunStartPage;
    context.runEndPage = run.RunEndPage;
    context.pendingItemCount = run.PendingItemCount;
  }
  context.time = LogLineTime();
  context.siteCode = SiteCode();
  context.words = LogWords::Current();
  // Rendered in the worker's thread from its own fields; the GUI thread only writes the text.
  const StateLogLines lines = RenderStateLog(worker, context);
  const LogOrigin origin{worker.ThreadNo, worker.State};
  // Nothing to answer: the lines are handed over and the worker goes on; they still reach the
  // view in the order this worker wrote them, before any later call of its.
  worker.Run().Bridge().Send([run = worker.Run().weak_from_this(), origin, lines] {
    if (const auto live = run.lock())
      live->WithView([&](RunView& view) { view.AddLogLines(origin, lines); });
  });
}

void SyncLogMemoAdd(TMyThread& worker) {
  SyncLogMemoAddAtEnd(worker);
  worker.Run().Control.Boundary();
}

void ReportState(TMyThread& worker, StateCode code) {
  worker.State = std::int32_t(code);
  SyncLogMemoAdd(worker);
}

void SyncRefreshGrid(TMyThread& worker) { worker.Run().RequestGridRefresh(worker.RowId); }

bool SyncAddBabyRow(TMyThread& worker, const QString& name, const QString& priceText,
                    const QString& link, const QString& saveFilePath) {
  QString error;
  std::int64_t rowId = 0;
  if (ItemStoreGateway* store = worker.Run().Store()) {
    rowId = store->AddListRow(worker, name, priceText, link, saveFilePath, error);
  } else {
    error = kNoStore;
  }
  worker.RowId = error.isEmpty() ? std::int32_t(rowId) : 0;
  worker.ErrorText = error;
  return error.isEmpty();
}

std::uint8_t SyncImageLookup(TMyThread& worker, const QString& url, QString& localName,
                             bool mobile, bool reuse, bool& deleteWH, QString& replaceUrl) {
  ItemStoreGateway& store = StoreOf(worker);
  for (;;) {
    QString error, local = localName, replace = replaceUrl;
    bool ready = false;
    bool dropSize = false;
    const std::uint8_t result =
        store.LookupImageUrl(worker, url, ready, error, mobile, reuse, replace, local, dropSize);
    RaiseIfError(error);
    if (ready) {
      localName = local;
      replaceUrl = replace;
      deleteWH = dropSize;
      return result;
    }
    worker.Run().Control.PollBoundary(kImageBusyPoll);
  }
}

std::uint8_t SyncImageReset(TMyThread& worker, const QString& url, bool mobile) {
  QString error;
  const bool marked = StoreOf(worker).MarkImageFailed(worker, url, mobile, error);
  RaiseIfError(error);
  return marked ? 1 : 0;
}

std::uint8_t SyncImageStore(TMyThread& worker, const QString& url, const QString& localName,
                            bool mobile, bool deleteWH, const QString& replaceUrl) {
  QString error;
  const bool marked =
      StoreOf(worker).MarkImageDone(worker, url, localName, error, mobile, deleteWH, replaceUrl);
  RaiseIfError(error);
  return marked ? 1 : 0;
}

bool SyncLocalNameInUse(TMyThread& worker, const QString& name, bool mobile) {
  QString error;
  const bool used = StoreOf(worker).LocalImageNameUsed(worker, name, mobile, error);
  RaiseIfError(error);
  return used;
}

void SyncShowError(TMyThread& worker) {
  OnView(worker, [text = worker.ErrorText](RunView& view) { view.ShowErrorBox(text); });
}

void SyncSetAddress(TMyThread& worker) {
  OnView(worker, [url = worker.CurrentUrl](RunView& view) { view.SetAddressText(url); });
}

void SyncCloseGridQuery(TMyThread& worker) {
  OnView(worker, [](RunView& view) { view.CloseGridQuery(); });
}

}  // namespace velmora
