// Assembly of list and item runs from the settings snapshot, their control, and their end: the
// run's end message comes here, the merged grid refresh still owed is done, and Finished tells
// the window what the run left.
#include "engine/runs/run_controller.h"

#include "runtime/record/url_edits.h"
#include "engine/runs/list_run.h"
#include "engine/runs/list_start.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/run_view.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/global_lists.h"
#include "foundation/settings/settings_store.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"
#include "sites/verify_pause.h"

#include <QCoreApplication>
#include <QEvent>

namespace velmora {

QString ItemRunStatsText(const RunResult& result, const LogWords& words) {
  // After a stop the items in flight are pending again and are counted so.
  return result.stopped
             ? StoppedRunStatsText(result.pendingItemCount, result.itemsSaved, result.runTotals, words)
             : DownloadStatsText(result.itemsStarted, result.itemsSaved, result.runTotals, words);
}

// With no bridge given, a QueuedGuiBridge owned by this controller serves the workers' calls
// through this thread's event loop.
RunController::RunController(std::shared_ptr<RunView> view, QObject* window,
                             std::shared_ptr<ItemStoreGateway> store,
                             std::shared_ptr<GuiBridge> bridge,
                             QObject* parent)
    : QObject(parent),
      view_(std::move(view)),
      window_(window),
      store_(std::move(store)),
      bridge_(bridge ? std::move(bridge) : std::make_shared<QueuedGuiBridge>(this)) {}

RunController::~RunController() {
  // The destructor stops the run but does not wait for its workers.
  if (run_) run_->Stop();
}

// A verification awaited by an earlier run is forgotten here. The settings are snapshotted now,
// with UseOpenApi taken from the last SetUseOpenApi. Because this controller is passed as
// mainWindow, the run's end messages reach event().
std::shared_ptr<DownloadState> RunController::NewRun(WorkerProcedures procedures) {
  DownloadState::Services services;
  services.bridge = bridge_;
  services.view = view_;
  services.viewOwner = window_;
  services.mainWindow = this;
  services.store = store_;
  verifyAwaited_ = false;
  RunSettings settings = RunSettingsFrom(*Settings().Snapshot());
  settings.UseOpenApi = useOpenApi_;
  // What a dialog saves during the run reaches each worker's next item or page.
  settings.Follow = [] { return Settings().Snapshot(); };
  return DownloadState::Create(std::move(settings), std::move(procedures), std::move(services));
}

bool RunController::StartListRun(const QString& address, const QString& saveFilePath) {
  // A run in progress is rejected before ListKind is written, so the running workers' kind is
  // never changed under them.
  if (run_) return false;
  const std::uint8_t kind = UrlKind(NormalizeItemUrl(address));
  if (kind == kKindItemPage || kind == kKindUnrecognised || kind == kKindTaobaoMarket)
    return false;
  ListKind = kind;
  WorkerProcedures procedures;
  SetListRunProcedures(procedures);
  return StartListRunWith(std::move(procedures), address, saveFilePath);
}

bool RunController::StartListRunWith(WorkerProcedures procedures, const QString& address,
                                     const QString& saveFilePath) {
  // This check is repeated because callers may reach StartListRunWith directly, without going
  // through StartListRun.
  if (run_) return false;
  run_ = NewRun(std::move(procedures));
  kind_ = RunKind::List;
  StartFirstListWorker(run_, address, saveFilePath, nullptr);
  return true;
}

bool RunController::StartItemRun(const QString& saveFilePath, const QString& keywordText,
                                 const ItemRunFolders& folders, int pendingItemCount,
                                 QString& message) {
  WorkerProcedures procedures;
  SetItemRunProcedures(procedures, keywordText);
  return StartItemRunWith(std::move(procedures), saveFilePath, folders, pendingItemCount, message);
}

bool RunController::StartItemRunWith(WorkerProcedures procedures, const QString& saveFilePath,
                                     const ItemRunFolders& folders, int pendingItemCount,
                                     QString& message) {
  if (run_) {
    message = QStringLiteral("a run is still going");
    return false;
  }
  // The category state of an earlier item run is cleared before the new run is assembled.
  ClearCategoryRunState();
  std::shared_ptr<DownloadState> run = NewRun(std::move(procedures));
  // The tabs come before the workers that write into them.
  const int workers = std::max(0, std::min(run->Settings().DBThreadNum, pendingItemCount));
  run->WithView([workers](RunView& view) { view.OpenWorkerTabs(workers); });
  // If the start fails, run_ stays empty and the new run is dropped, so Running() stays false and
  // another start may be tried.
  if (!velmora::StartItemRun(run, pendingItemCount, saveFilePath, folders, nullptr, message))
    return false;
  run_ = std::move(run);
  kind_ = RunKind::Items;
  folders_ = folders;
  return true;
}

void RunController::Pause() {
  if (run_) run_->Pause();
}

void RunController::Continue() {
  if (!run_) return;
  run_->Continue();
  // A continue that follows a verify request also tells the waiting worker that the user's action
  // is done.
  if (verifyAwaited_) {
    verifyAwaited_ = false;
    SetUserActionDone(*run_);
  }
}

void RunController::Stop() {
  if (run_) run_->Stop();
}

void RunController::StopAndWait() {
  if (!run_) return;
  run_->Stop();
  while (run_) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool RunController::event(QEvent* event) {
  if (event->type() == worker_message::ListFinished) {
    RunEnded(RunKind::List);
    return true;
  }
  if (event->type() == worker_message::ItemsFinished) {
    RunEnded(RunKind::Items);
    return true;
  }
  // The marketplace's requests go to the window, with what the worker left beside the post;
  // a run that is ending asks nothing more of the user.
  if (event->type() == worker_message::LoginNeeded ||
      event->type() == worker_message::ShowVerifyPage) {
    // These requests are consumed even when they are dropped, so nothing falls through to
    // QObject::event.
    if (!run_ || run_->Control.Stopping()) return true;
    const bool login = event->type() == worker_message::LoginNeeded;
    QString text;
    {
      std::lock_guard<std::mutex> guard(run_->WorkerLock);
      text = login ? run_->LoginPromptText : run_->VerifyStartUrl;
    }
    if (login) {
      emit LoginNeeded(text);
    } else {
      verifyAwaited_ = true;
      emit VerifyRequested(text);
    }
    return true;
  }
  // WM_USER+4 and the messages without a handler have no effect.
  if (event->type() >= QEvent::User) return true;
  return QObject::event(event);
}

void RunController::RunEnded(RunKind kind) {
  // An end message of the other kind, or one that arrives after the run has already ended, is
  // ignored.
  if (!run_ || kind != kind_) return;
  // run_ is emptied first, so Running() is false and a slot of Finished may start a new run.
  std::shared_ptr<DownloadState> run = std::move(run_);
  // The grid refresh still owed is done before the counts are read.
  run->FlushGridRefresh();
  RunResult result;
  result.kind = kind;
  {
    // All the counts are copied under WorkerLock in one step, so they come from the same moment.
    std::lock_guard<std::mutex> guard(run->WorkerLock);
    result.stopped = run->Control.Stopping();
    result.completed = kind == RunKind::Items && run->RunCompleted;
    result.listedItemTotal = run->ListedItemTotal;
    result.failedListPages = run->FailedListPageList;
    result.pendingItemCount = run->PendingItemCount;
    result.itemsStarted = run->ItemsStarted;
    result.itemsWritten = run->ItemsWritten;
    result.itemsSaved = run->ItemsSaved;
    result.runTotals = run->RunTotals;
    result.reasonLists = run->ReasonLists;
    result.failedDescImages = run->ThreadFailedDescImages;
  }
  if (kind == RunKind::Items) {
    result.folders = folders_;
    ClearCategoryRunState();
  }
  // last_ keeps the finished run alive, so Run() can still return it after the end.
  last_ = std::move(run);
  emit Finished(result);
}

}  // namespace velmora
