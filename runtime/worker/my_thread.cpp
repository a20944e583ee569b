// The worker thread: the task dispatch by kind and each kind's end steps. The end steps post
// the run's end message exactly once, from whichever worker ends last, whatever order the
// workers end in and whether the run stopped.
#include "runtime/worker/my_thread.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/location_change.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/sync_calls.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/settings/settings_store.h"

#include <thread>

namespace velmora {

namespace {
// The writer's text when it ends while item workers still produce lines: they are not written.
const char* const kWriteFailedText = "写入“保存文件”失败！请重新下载，仍有问题请联系软件开发商！";

thread_local const TMyThread* tWorker = nullptr;
}  // namespace

const TMyThread* CurrentWorker() { return tWorker; }

std::shared_ptr<const SettingsState> WorkerOptions() {
  if (tWorker)
    if (auto options = tWorker->ItemOptions()) return options;
  return Settings().Snapshot();
}

bool TMyThread::TakeStepSettings() {
  const RunSettings& run = run_->settings_;
  if (!run.Follow) return false;
  std::shared_ptr<const SettingsState> now = run.Follow();
  if (!now) return false;
  auto next = std::make_shared<RunSettings>(run);
  const bool kept = TakeStepValues(*next, std::move(now));
  // The client keeps its proxy; its time-outs are read at each fetch.
  HttpSettings http = http_->Settings();
  http.PageTimeout = next->Http.PageTimeout;
  http.ImageTimeout = next->Http.ImageTimeout;
  http_->SetSettings(http);
  step_ = std::move(next);
  return kept;
}

TMyThread::TMyThread(std::shared_ptr<DownloadState> run, int taskKind, QObject* logOwner,
                     QString taskFile)
    : TaskFile(std::move(taskFile)),
      AppKeyInUse(run->Settings().AppKey),
      AppSecretInUse(run->Settings().AppSecret),
      UseOpenApi(run->Settings().UseOpenApi),
      LogOwner(logOwner),
      run_(std::move(run)),
      taskKind_(taskKind),
      http_(std::make_unique<HttpClient>()) {
  PrepareHttpClient(*http_, run_->Settings().Http);
  http_->SetShouldAbort(run_->Control.AbortPredicate());
  // The client lives inside the worker, so the event never outlives it.
  http_->SetOnLocationChange([this](HttpClient::RedirectHop& hop) {
    DoHttpLocationChange(*this, hop.NextUrl, run_->Settings().AffiliateJumpHost);
  });
}

TMyThread::~TMyThread() = default;

void TMyThread::Resume() {
  if (resumed_) return;
  resumed_ = true;
  run_->ThreadStarted();
  std::thread([self = shared_from_this()]() mutable {
    tWorker = self.get();
    self->Execute();
    tWorker = nullptr;
    const std::shared_ptr<DownloadState> run = self->run_;
    if (ItemStoreGateway* store = run->Store()) store->Release(*self);
    self.reset();  // the worker frees itself unless the GUI still holds it
    run->ThreadEnded();
  }).detach();
}

void TMyThread::Execute() {
  const int kind = State;
  RunControl::MarkPausableThread(IsListTask(kind) || IsItemTask(kind));
  if (IsListTask(kind)) {
    bool pagePhase = false;
    {
      std::lock_guard<std::mutex> guard(run_->WorkerLock);
      pagePhase = run_->PageWorkersStarted;
    }
    if (pagePhase) {
      ExecutePageWorker();
    } else {
      ExecuteFirstPageWorker();
    }
  } else if (IsItemTask(kind)) {
    ExecuteItemWorker();
  } else {
    ExecuteWriter();
  }
}

bool TMyThread::RunProcedure(const std::function<void(TMyThread&)>& procedure, bool quiet) {
  if (!procedure) return false;
  try {
    procedure(*this);
    return false;
  } catch (const RunStopped&) {
    return false;
  } catch (...) {
    ErrorText = CurrentExceptionText();
  }
  if (!quiet) {
    try {
      SyncShowError(*this);
    } catch (...) {
    }
  }
  return true;
}

void TMyThread::ExecuteFirstPageWorker() {
  RunProcedure(run_->Procedures().DownFirstPage, false);
  bool stopping = false;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    run_->StoreThreadInfo(*this);
    stopping = run_->Control.Stopping();
  }
  // After a stop no page worker starts, so this worker ends the run.
  if (stopping) {
    run_->Post(worker_message::ListFinished);
    return;
  }
  // The end event starts the page workers, or ends the run when none is due.
  const std::shared_ptr<DownloadState> run = run_;
  if (!run->Procedures().StartListPageThreads) {
    run->Post(worker_message::ListFinished);
    return;
  }
  try {
    run->Procedures().StartListPageThreads(*this);
  } catch (...) {
    ErrorText = CurrentExceptionText();
    try {
      SyncShowError(*this);
    } catch (...) {
    }
    bool started = false;
    {
      std::lock_guard<std::mutex> guard(run->WorkerLock);
      started = run->PageWorkersStarted;
    }
    if (!started) run->Post(worker_message::ListFinished);
  }
}

void TMyThread::ExecutePageWorker() {
  LastTicket = 0;
  RunProcedure(run_->Procedures().DownOtherPage, false);
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    run_->StoreThreadInfo(*this);
    ++run_->FinishedListThreads;
    last = run_->FinishedListThreads == run_->ListThreadCount;
  }
  if (last) run_->Post(worker_message::ListFinished);
}

void TMyThread::ExecuteItemWorker() {
  RunProcedure(run_->Procedures().DownLoadDetail, false);
  State = std::int32_t(StateCode::WorkerFinished);
  try {
    SyncLogMemoAddAtEnd(*this);
  } catch (...) {
  }
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    ++run_->FinishedDetailThreads;
    run_->AddThreadTotals(*this);
    run_->StoreThreadInfo(*this);
    if (run_->FinishedDetailThreads == run_->DetailThreadCount) {
      run_->AllDetailsDone = true;
      run_->RunCompleted = !run_->Control.Stopping();
      post = run_->WriterEnded;
    }
    run_->Control.Wake();  // the writer may be waiting for the last item worker
  }
  if (post) run_->Post(worker_message::ItemsFinished);
}

void TMyThread::ExecuteWriter() {
  // The writer never calls into the GUI thread: an unexpected failure is its failure text.
  if (RunProcedure(run_->Procedures().SaveFileWriter, true)) run_->WriterFailed(ErrorText);
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(run_->WorkerLock);
    run_->StoreThreadInfo(*this);
    run_->WriterEnded = true;
    if (run_->WriterAlive && !run_->AllDetailsDone) {
      // Ended early without saying why: no later line can reach the file.
      run_->WriterError = QString::fromUtf8(kWriteFailedText);
      run_->SaveStream.reset();
    }
    run_->WriterAlive = false;
    post = run_->AllDetailsDone;
    run_->Control.Wake();  // no item worker waits for a line any more
  }
  if (post) run_->Post(worker_message::ItemsFinished);
}

}  // namespace velmora
