// The shared state of one run (DownloadState): WorkerLock, the counters and totals, the busy
// flags, the page bookkeeping, SaveStream and RunControl. One object per run, held by
// shared_ptr by the GUI thread and every worker, so no worker of an old run touches a new one.
#pragma once

#include "runtime/http/http_settings.h"

#include "runtime/worker/run_control.h"
#include "runtime/worker/run_files.h"

#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace velmora {

class GuiBridge;
class ItemStoreGateway;
class RunView;
class TMyThread;
struct SettingsState;

// Failure reasons: 0 failed, 1 to 17 the filters.
inline constexpr int kReasonCount = 18;
using ReasonCounts = std::array<std::int32_t, kReasonCount>;

// Task kinds, as the creator stores them in the worker's State before it starts.
inline constexpr int kListTask = 0;     // below 5: list worker
inline constexpr int kItemTask = 5;     // 5 to 99: item worker
inline constexpr int kWriterTask = 100; // 100 and above: the writer
inline bool IsListTask(int kind) { return kind < kItemTask; }
inline bool IsItemTask(int kind) { return kind >= kItemTask && kind < kWriterTask; }

// One worker's slot in ThreadInfos.
struct TThreadInfo {
  std::int32_t number = 0;
  ReasonCounts counters{};
  std::uint8_t finished = 0;
  std::uint8_t paused = 0;  // the verification pause only; RunControl's pause does not use it
};

// The values of the settings snapshot that the run machinery reads; the creator copies them
// from the snapshot when the run starts. A dialog never changes what a worker is reading: a
// run that follows the store (Follow) takes a new copy at each item's and page's start only.
struct RunSettings {
  // The whole snapshot, for the options the fields below do not carry (the title clean-up of
  // list rows). A run created without one reads a state of zeros and empties.
  std::shared_ptr<const SettingsState> Options;
  int ListError = 5;                           // UPDATAINFO.ListError
  int BabyError = 5;                           // UPDATAINFO.BabyError
  std::chrono::milliseconds DownInterval{0};   // UPDATAINFO.DownInterval (seconds in the file)
  int DBThreadNum = 5;                         // UPDATAINFO.DBThreadNum
  int DBListThreadNum = 5;                     // UPDATAINFO.DBListThreadNum
  int StartPage = 1;                           // UPDATAINFO.StartPage
  int EndPage = 100000;                        // UPDATAINFO.EndPage
  bool RealTimeDisplay = true;                 // UPDATAINFO.RealTimeDisplay
  bool CurrentPageOnly = false;                // BEFOREINFO.DownLoadMode: only the address's page
  bool IpLimit = false;                        // UPDATAINFO.IpLimit
  HttpSettings Http;                           // time-outs and proxy of every worker's client
  QString AffiliateJumpHost;                   // hosts.ini [tb] AffiliateJumpHost
  QString AppKey;                              // TOPAPP.App_Key: every worker's first key pair
  QString AppSecret;                           // TOPAPP.App_Secret (a secret: never logged)
  bool UseOpenApi = false;  // the item run reads properties through the open platform; the
                            // main window sets it for the run, each worker takes its own copy
  // The store's settings as they stand now. A run given it follows a save made during the run:
  // each worker takes a copy at each item's and each list page's start (TakeStepSettings), which
  // every step of that item or page reads; without it the run keeps its settings throughout.
  std::function<std::shared_ptr<const SettingsState>()> Follow;
};

// The run's settings taken from one settings snapshot, so a dialog saving meanwhile never
// changes what the run's workers read.
RunSettings RunSettingsFrom(const SettingsState& state);
// The values an item or a page reads from state (Options, the retry counts, the interval, the
// grid refresh, the IP-limit report, the time-outs); the run's make-up (worker counts, page
// range, page mode), the proxy its clients were prepared with and its key pair stay as the run
// started. So do "下载描述图片" and its mobile twin, whose folders the run made (or did not) at
// its start: true when state held another value for them.
bool TakeStepValues(RunSettings& run, std::shared_ptr<const SettingsState> state);

// The task procedures of the three kinds and the item claim; the list run, item run, writer and
// item database fill them. An empty procedure does nothing (the worker ends at once); an
// empty claim finds no pending item.
struct WorkerProcedures {
  std::function<void(TMyThread&)> DownFirstPage;
  std::function<void(TMyThread&)> DownOtherPage;
  std::function<void(TMyThread&)> DownLoadDetail;
  std::function<void(TMyThread&)> SaveFileWriter;  // the path is the worker's TaskFile
  // ClaimNextItem on the worker's own connection: 0 claimed (RowId, CurrentUrl, RowItemName
  // set), 1 no pending row left, 2 a database error (ErrorText set).
  std::function<int(TMyThread&)> ClaimNextItem;
  // DeleteItemRow of the worker's RowId on the worker's own connection; false on failure.
  std::function<bool(TMyThread&)> DeleteItemRow;
  // The first list worker's end event, in that worker's thread: starts the page workers, or
  // posts WM_USER+1 when no page is left. Without one the first page ends the run.
  std::function<void(TMyThread& firstWorker)> StartListPageThreads;
};

// CatIdList0 and CatIdList1 guard the in-use lists of the two category-file kinds.
enum class BusyFlag : std::uint8_t {
  NextItem,
  ItemsPerPage,
  Interval,
  CatFile,
  AppKey,
  CatIdList0,
  CatIdList1
};
inline constexpr int kBusyFlagCount = 7;
// How often a worker polls a flag that another worker holds.
std::chrono::milliseconds BusyPollInterval(BusyFlag flag);

class DownloadState : public std::enable_shared_from_this<DownloadState> {
 public:
  struct Services {
    std::shared_ptr<GuiBridge> bridge;
    // What the run shows; used in the GUI thread only, and no more once viewOwner, when one
    // was given, is gone.
    std::shared_ptr<RunView> view;
    QPointer<QObject> viewOwner;
    // Receives the posted messages; a receiver that goes away mid-run gets none.
    QPointer<QObject> mainWindow;
    // The item database of the workers (row inserts, claims, deletes, image cache).
    std::shared_ptr<ItemStoreGateway> store;
    // The clock that spaces merged grid refreshes; the steady clock unless a test sets it.
    std::function<std::chrono::steady_clock::time_point()> clock;
  };

  static std::shared_ptr<DownloadState> Create(RunSettings settings, WorkerProcedures procedures,
                                               Services services);
  ~DownloadState();
  DownloadState(const DownloadState&) = delete;
  DownloadState& operator=(const DownloadState&) = delete;

  // On a worker thread of this run: the copy that worker took at its item's or page's start;
  // elsewhere the run's settings as it started.
  const RunSettings& Settings() const;
  const WorkerProcedures& Procedures() const { return procedures_; }
  GuiBridge& Bridge() const { return *services_.bridge; }
  // The workers' item database; nullptr for a run without one.
  ItemStoreGateway* Store() const { return services_.store.get(); }
  // GUI thread: show runs with the view unless it has gone with its owner (or there is none).
  void WithView(const std::function<void(RunView&)>& show) const;

  // Grid refreshes asked by workers are merged: at most one every kGridRefreshGap, the ones
  // asked in between done together once the gap has passed. Worker side; never throws.
  void RequestGridRefresh(int rowId);
  // GUI thread: the refresh still owed, now (a deferred one, and the run's end).
  void FlushGridRefresh();
  static constexpr std::chrono::milliseconds kGridRefreshGap{250};

  // ---- run set-up, by the GUI thread before it starts workers ----
  // The page phase of a list run: listThreadCount page workers share the pages after
  // nextListPage. Workers added after this are page workers.
  void StartPageWorkers(int listThreadCount, int nextListPage);
  // An item run: DetailThreadCount := the smaller of DBThreadNum and pendingItemCount; creates
  // SaveStream and sizes ThreadInfos (item workers plus the writer) and ThreadFailedDescImages.
  void BeginItemRun(int pendingItemCount);
  // Creates a worker of this run, not yet running: State := taskKind, its slot prepared
  // (number, finished 0, first counter 0), added to ThreadList. The caller sets the remaining
  // fields and calls Resume.
  std::shared_ptr<TMyThread> AddWorker(int taskKind, int threadNo, QObject* logOwner,
                                       const QString& taskFile);

  // ---- run control, by the GUI thread; none of them waits for a worker ----
  void Pause();
  // Also re-arms the IP-limit report and the login prompt.
  void Continue();
  // Every wait wakes and transfers abort; the run's end message comes when the last worker has
  // ended, and RunCompleted stays clear.
  void Stop();

  // ---- run-state operations of the workers ----
  // The next page ticket (a step boundary first): NextListPage + 1 into LastTicket; true with
  // CurrentPage set while the ticket lies in the range.
  bool DrawPageTicket(TMyThread& worker);
  // A claimed item's sequence number: ItemsStarted + 1 into ItemSeqNo; AttemptedCount + 1.
  void TakeItemSeqNo(TMyThread& worker);
  // The claim of the next pending item under NextItemBusy (a step boundary first): 0 claimed,
  // 1 none left, 2 a database error with ErrorText set.
  int FetchNextBaby(TMyThread& worker);
  // Items-per-page bookkeeping of one list page with count items, under ItemsPerPageBusy.
  bool UpdateListPageCount(int count);
  // Appends one package line to SaveStream while the writer is alive (ItemsWritten + 1);
  // otherwise ErrorText := WriterError and false.
  bool AppendOutputLine(TMyThread& worker, const QString& line);
  // The same, giving the line's number in the run (ItemsWritten after the append).
  bool AppendOutputLine(TMyThread& worker, const QString& line, std::int32_t& lineNo);
  // Waits until the writer has put line lineNo into the save file: true then; false with
  // ErrorText := WriterError when the writer failed or ended before. Neither pause nor stop cuts
  // it short (the writer drains after a stop), so an item's row is deleted only once its line
  // is in the file.
  bool WaitLineSaved(TMyThread& worker, std::int32_t lineNo);
  // The writer's failure: it no longer takes lines; what SaveStream holds is dropped.
  void WriterFailed(const QString& error);
  // The same with WorkerLock held by the caller, so that no line is taken between the failed
  // write and the failure.
  void WriterFailedLocked(const QString& error);
  // One poll of the writer with WorkerLock held by lock: pause holds it; it wakes on a new
  // line, the last item worker's end, stop, or after 100 ms. It never throws: after a stop the
  // writer still drains SaveStream, so no line whose row was deleted is lost.
  void WriterPoll(std::unique_lock<std::mutex>& lock);
  // The IP-limit report: unless UPDATAINFO.IpLimit is on, posts WM_USER+4 when the one-shot
  // flag was armed, clearing it; true when posted.
  bool PostIpLimitOnce();
  // Posts a message to the main window (both parameters 0) through the bridge; never waits.
  void Post(QEvent::Type message) const;

  // Files the current item's address under reason (outside 1 to 17: 0, failed); and the
  // failed list page's address. Each takes WorkerLock.
  void FileItem(int reason, const QString& address);
  void FileFailedListPage(const QString& address);

  // ---- worker threads ----
  // Waits until every started worker thread has ended (tests, and the program before it exits);
  // true when none runs any more.
  bool WaitUntilNoWorkerRuns(std::chrono::milliseconds limit);
  // The worker threads started and not yet ended; with RunControl's held count it tells when a
  // pause holds every one of them.
  int RunningWorkerCount();

  // ---- the run state the workers share; guarded by WorkerLock ----
  std::mutex WorkerLock;
  RunControl Control{WorkerLock};

  std::vector<std::weak_ptr<TMyThread>> ThreadList;
  std::vector<TThreadInfo> ThreadInfos;

  // list run
  std::int32_t ListThreadCount = 1;
  std::int32_t NextListPage = 1;
  std::int32_t CurrentListPage = 1;
  std::int32_t LastListPage = 1;
  std::int32_t RunStartPage = 1;
  std::int32_t RunEndPage = 1;
  QString PageUrlTemplate;
  QStringList FailedListPageList;  // pages no attempt could read
  std::int32_t PageItemStep = 0;
  std::int32_t ItemsPerPage = 0;
  std::vector<std::int32_t> ItemsPerPageHistory;
  bool ItemsPerPageConfirmed = false;
  std::int32_t ListedItemTotal = 0;
  bool PageWorkersStarted = false;        // the page phase has begun
  std::int32_t FinishedListThreads = 0;   // page workers that have ended

  // item run
  std::int32_t PendingItemCount = 0;
  std::int32_t DetailThreadCount = 0;
  std::int32_t FinishedDetailThreads = 0;
  std::int32_t ItemsStarted = 0;
  std::int32_t ItemsWritten = 0;
  std::int32_t ItemsSaved = 0;  // lines the writer has put into the save file
  ReasonCounts RunTotals{};
  std::unique_ptr<QByteArray> SaveStream;  // UTF-16LE lines waiting for the writer
  int SaveFileHandle = -1;
  bool WriterAlive = true;
  QString WriterError;
  bool WriterEnded = false;
  bool AllDetailsDone = false;
  bool RunCompleted = false;
  std::vector<QStringList> ThreadFailedDescImages;
  // The addresses filed per reason: 0 FailedItemList, 1 to 17 the filter lists.
  std::array<QStringList, kReasonCount> ReasonLists;
  // Set before the item workers start, read-only afterwards: the description images' run
  // folders and their first-level folder words (the links name the word).
  QString DescImageRunFolder;
  QString WapDescImageRunFolder;
  QString DescImageFolderWord;
  QString WapDescImageFolderWord;
  RunFiles Files;  // every file the item attempts write beside the save file; its own lock

  std::array<bool, kBusyFlagCount> Busy{};
  // Workers polling for a busy flag right now: a release with none of them wakes nobody.
  int BusyWaiters = 0;
  bool IpLimitReportArmed = true;
  // The refused category query may still be reported to the main window (once per run).
  bool CatQueryRefusedArmed = true;

  // The login and check-code pause of the marketplace steps. A new run starts idle: prompts
  // armed and free, no pause, nothing delivered.
  bool LoginPromptArmed = true;   // the login-needed message may still be posted
  QString LoginPromptText;        // what the last login-needed message asks of the user
  bool PauseActive = false;       // a verification pause is in progress
  bool VerifyPromptFree = true;   // the next worker that pauses may raise the prompt
  std::int32_t PauseOwner = 0;    // ThreadNo of the worker that raised the prompt
  bool VerifyNeedsReload = false; // after the pause: read the page again
  QString VerifyStartUrl;
  QString VerifyFormUrl;
  QString VerifyReturnPath;
  QString VerifyShopPath;
  QString VerifiedPage;           // the page the main window delivered
  QString VerifiedDesc;
  QString VerifiedDescKey;
  // Set by the main window, without the lock, when the user has finished the verification.
  std::atomic<bool> UserActionDone{false};
  // The main log said once that a saved "下载描述图片" waits for the next run.
  std::atomic<bool> DescImageChoiceNoted{false};

  // 1688's list globals, found once per list run.
  bool AsyncListMode = false;
  QString AsyncListUrl;
  QString AsyncListReferer;

  // ---- end steps of a worker, with WorkerLock held ----
  void StoreThreadInfo(const TMyThread& worker);
  void AddThreadTotals(const TMyThread& worker);

 private:
  friend class TMyThread;
  DownloadState(RunSettings settings, WorkerProcedures procedures, Services services);

  void ThreadStarted();
  void ThreadEnded();

  const RunSettings settings_;
  const WorkerProcedures procedures_;
  std::chrono::steady_clock::time_point Now() const;

  const Services services_;
  const bool hadViewOwner_;
  int runningThreads_ = 0;  // guarded by WorkerLock

  struct GridRefresh {
    std::mutex lock;
    bool pending = false;    // a refresh is owed
    bool scheduled = false;  // a deferred flush is on its way
    int rowId = 0;
    std::chrono::steady_clock::time_point last{};
    bool done = false;       // some refresh has run (last is meaningful)
  };
  GridRefresh refresh_;
};

// Takes a busy flag in one WorkerLock section, polling at its interval while another worker
// holds it: pause holds the worker at each poll, stop throws RunStopped (flag not taken).
void TakeBusyFlag(DownloadState& run, BusyFlag flag);
// Clears the flag and wakes its pollers.
void ReleaseBusyFlag(DownloadState& run, BusyFlag flag);

// Holds one busy flag for a scope: takes it, polling at its interval while another worker holds
// it (pause holds the worker at each poll, stop throws RunStopped), and clears it on every path.
class BusyFlagHold {
 public:
  BusyFlagHold(DownloadState& run, BusyFlag flag);
  ~BusyFlagHold();
  BusyFlagHold(const BusyFlagHold&) = delete;
  BusyFlagHold& operator=(const BusyFlagHold&) = delete;

 private:
  DownloadState& run_;
  BusyFlag flag_;
};

// The download interval around one item attempt (UPDATAINFO.DownInterval). Enter takes
// IntervalBusy, so with an interval set only one attempt of the run is under way at a time;
// Leave sleeps the interval (stop cuts it short) and then releases the flag. Without an
// interval both return at once.
void EnterDownloadInterval(DownloadState& run);
void LeaveDownloadInterval(DownloadState& run);

class DownloadIntervalScope {
 public:
  explicit DownloadIntervalScope(DownloadState& run);
  ~DownloadIntervalScope();
  DownloadIntervalScope(const DownloadIntervalScope&) = delete;
  DownloadIntervalScope& operator=(const DownloadIntervalScope&) = delete;

 private:
  DownloadState& run_;
};

}  // namespace velmora
