// The main window's runs without a widget: a list run or an item run assembled from the
// settings snapshot, pause, continue and stop, and the end of the run with its result. The
// window and the tests drive it alike; what the run shows goes to the window's RunView.
#pragma once

#include "engine/runs/item_run.h"
#include "runtime/worker/run_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace velmora {

class GuiBridge;
class ItemStoreGateway;
struct LogWords;
class RunView;

enum class RunKind { List, Items };

// What a finished run leaves for the window's finish handling.
struct RunResult {
  RunKind kind = RunKind::List;
  bool completed = false;  // RunCompleted: an item run that ended without a stop
  bool stopped = false;
  // list run
  int listedItemTotal = 0;
  QStringList failedListPages;
  // item run
  int pendingItemCount = 0;  // the items the run set out to download (raised by continue)
  int itemsStarted = 0;
  int itemsWritten = 0;  // lines handed to the writer
  int itemsSaved = 0;    // lines the writer put into the save file: the run's successes
  ReasonCounts runTotals{};
  std::array<QStringList, kReasonCount> reasonLists;
  std::vector<QStringList> failedDescImages;  // per item worker
  ItemRunFolders folders;
};

// The item run's counts for the finish summary. Successes are the lines in the save file: a
// line the writer never wrote is an item filed as failed, and counts once.
QString ItemRunStatsText(const RunResult& result, const LogWords& words);

class RunController : public QObject {
  Q_OBJECT

 public:
  // view shows the runs; it is used only while window lives (none given: always). The workers
  // reach the item database through store. Without a bridge the runs call into this thread
  // through a queued bridge served by its event loop.
  RunController(std::shared_ptr<RunView> view, QObject* window,
                std::shared_ptr<ItemStoreGateway> store,
                std::shared_ptr<GuiBridge> bridge = nullptr, QObject* parent = nullptr);
  // A run still going is stopped; its workers end on their own.
  ~RunController() override;
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // The list command past its checks: ListKind := the kind of the normalised address, then a
  // list run over it whose rows belong to saveFilePath. False (nothing started) while a run
  // goes, or for an item page or an address no list run reads.
  bool StartListRun(const QString& address, const QString& saveFilePath);
  // The item command past its checks, with the save file's header written and the run's
  // folders made (PrepareItemRunFolders): the item workers, at most one per pending row, with
  // their tabs, and the writer. False with the message when nothing started.
  bool StartItemRun(const QString& saveFilePath, const QString& keywordText,
                    const ItemRunFolders& folders, int pendingItemCount, QString& message);

  // The same runs on procedures the caller gives (a window's tests run procedures that wait at
  // their step boundaries); the address is not checked.
  bool StartListRunWith(WorkerProcedures procedures, const QString& address,
                        const QString& saveFilePath);
  // Whether the next runs' workers read item properties through the open platform (the key
  // pair passed its test before the item run).
  void SetUseOpenApi(bool on) { useOpenApi_ = on; }
  bool StartItemRunWith(WorkerProcedures procedures, const QString& saveFilePath,
                        const ItemRunFolders& folders, int pendingItemCount, QString& message);

  void Pause();
  // Also answers a verification that awaits the user: the worker that asked goes on.
  void Continue();
  // Never waits: the run ends, and Finished comes, once its last worker has ended.
  void Stop();
  // The window closes: stops the run and serves this thread's events until its end message
  // has come, so no worker is left waiting for a window that is gone.
  void StopAndWait();

  bool Running() const { return run_ != nullptr; }
  // The run going, or the last one.
  const std::shared_ptr<DownloadState>& Run() const { return run_ ? run_ : last_; }

 signals:
  void Finished(const RunResult& result);
  // WM_USER+6 of the run going: text is what the request that posted it asks of the user.
  void LoginNeeded(const QString& text);
  // WM_USER+7 of the run going: the verification at address awaits the user until Continue.
  void VerifyRequested(const QString& address);

 protected:
  bool event(QEvent* event) override;

 private:
  std::shared_ptr<DownloadState> NewRun(WorkerProcedures procedures);
  bool useOpenApi_ = false;
  void RunEnded(RunKind kind);

  const std::shared_ptr<RunView> view_;
  const QPointer<QObject> window_;
  const std::shared_ptr<ItemStoreGateway> store_;
  std::shared_ptr<GuiBridge> bridge_;
  std::shared_ptr<DownloadState> run_;
  std::shared_ptr<DownloadState> last_;
  RunKind kind_ = RunKind::List;
  bool verifyAwaited_ = false;
  ItemRunFolders folders_;
};

}  // namespace velmora
