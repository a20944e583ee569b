// TMyThread, the one worker class of every download: a list worker, an item worker or the
// writer, chosen by the task kind in State when it starts. Its steps are plain procedures that
// take the worker; its end steps store its slot and post the run's end message where due.
#pragma once

#include "runtime/worker/run_state.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;

namespace velmora {

class HttpClient;

class TMyThread : public std::enable_shared_from_this<TMyThread> {
 public:
  ~TMyThread();
  TMyThread(const TMyThread&) = delete;
  TMyThread& operator=(const TMyThread&) = delete;

  // Starts Execute on the worker's own thread. The thread keeps the worker alive while it runs
  // and frees it when it ends (unless someone else still holds it). Call once.
  void Resume();

  DownloadState& Run() const { return *run_; }
  // At an item's or a list page's start: when the run follows the settings store, a copy of the
  // store's settings as they stand, which Run().Settings() and ItemOptions() give every step of
  // that item or page on this worker's thread; a save made meanwhile reaches the next one.
  // True when the copy keeps a value of the run's start over a saved one (TakeStepValues).
  bool TakeStepSettings();
  // The options of the current item or page: the copy taken at its start, or, for a run that
  // does not follow the store, nullptr.
  std::shared_ptr<const SettingsState> ItemOptions() const { return step_ ? step_->Options : nullptr; }
  const std::shared_ptr<DownloadState>& RunPtr() const { return run_; }
  // The task kind the creator gave the worker (State holds the state code once it runs).
  int TaskKind() const { return taskKind_; }
  // The worker's own HTTP client: the run's time-outs and proxy, aborted by the run's stop, its
  // redirects reported through the worker's location event.
  HttpClient& Http() const { return *http_; }

  // Fields, in the order of the worker's record; read and written by the worker's own steps,
  // and by GUI-thread bodies only while the worker waits for them. The arguments of the GUI
  // and item-store calls are no fields: each call takes its own.
  QString CurrentUrl;
  QString FirstItemUrl;
  QString TaskFile;
  QString LastRedirect;
  QString VerifyUrl;  // the verification address a login or check-code step found
  QString SellerNick;
  QString ItemText1, ItemText2;
  QString ImageFolder;
  QString KeywordText;
  QString ErrorText;
  QString ApiMessage, ApiSubCode, ApiSubMessage;  // the open platform's last answer
  QString CurrentImageUrl;
  QString ImageWord1, ImageWord2;                  // the kind of image being downloaded
  QString AppKeyRowId = QStringLiteral("0");
  QString AppKeyInUse, AppSecretInUse;
  // Texts of the property steps, shown by their log lines.
  QString PropFileName, NextPropFileName, PropFileText, PropText, OptionText;
  bool UseOpenApi = false;
  std::int32_t ItemSeqNo = 0;
  std::int32_t ThreadNo = 0;
  std::int32_t CurrentPage = 1;
  std::int32_t State = 0;
  std::int32_t RowId = 0;
  std::int32_t WrittenCount = 0;
  std::int32_t ApiErrorCode = 0;
  std::int32_t ListedTotalSnapshot = 0;
  ReasonCounts ReasonCounters{};
  std::int32_t AttemptedCount = 0;
  std::int32_t LastTicket = 0;
  std::int32_t ImageTotal = 0, ImageIndex = 0, ImageRetry = 0;
  std::int32_t ListAttempt = 0;
  std::int32_t ItemAttempt = 0;
  std::int32_t PropFileRetry = 0, SubPropRetry = 0;
  QString RowItemName;
  QString ItemId;
  QString CategoryId, SubPropName;
  // The ItemSeqNo whose address line heads the worker's latest failed description images.
  std::int32_t FailedDescImageItem = 0;
  QObject* LogOwner = nullptr;  // the main window's log memo
  QObject* TabMemo = nullptr;   // item workers: the memo of the worker's own tab
  QObject* TabSheet = nullptr;  // item workers: the worker's own tab page
  std::uint8_t FailReason = 0;

 private:
  friend class DownloadState;
  TMyThread(std::shared_ptr<DownloadState> run, int taskKind, QObject* logOwner, QString taskFile);

  // The task dispatch and the end steps.
  void Execute();
  void ExecuteFirstPageWorker();
  void ExecutePageWorker();
  void ExecuteItemWorker();
  void ExecuteWriter();
  // A task procedure as an error boundary: a stop unwinds to here silently; any other
  // exception becomes ErrorText, shown in an error box unless quiet. True when it threw.
  bool RunProcedure(const std::function<void(TMyThread&)>& procedure, bool quiet);

  const std::shared_ptr<DownloadState> run_;
  // The settings of the current item or page; only this worker's thread replaces or reads it.
  std::shared_ptr<const RunSettings> step_;
  const int taskKind_;
  const std::unique_ptr<HttpClient> http_;
  bool resumed_ = false;
};

// The worker whose thread calls, or nullptr on any other thread.
const TMyThread* CurrentWorker();
// The options a step on this thread reads: the calling worker's item or page copy, or the
// settings store's snapshot.
std::shared_ptr<const SettingsState> WorkerOptions();

}  // namespace velmora
