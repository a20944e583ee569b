// The GUI-thread side of the list run: the run's reset, the first worker, the page workers'
// start and the log texts around the run.
#include "engine/runs/list_start.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/site.h"
#include "foundation/text/format.h"
#include "foundation/text/string_list.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <mutex>

namespace velmora {

namespace {
const QString kCrlf = QStringLiteral("\r\n");
}  // namespace

// Every field is written under WorkerLock, the lock the workers take when they read these
// counters. ThreadInfos is left with a single default entry, the slot of the first worker.
void ResetListRunState(DownloadState& run) {
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    run.ListThreadCount = 1;
    run.NextListPage = 1;
    run.CurrentListPage = 1;
    run.LastListPage = 1;
    run.RunStartPage = 1;
    run.RunEndPage = 1;
    run.PageUrlTemplate.clear();
    run.PageItemStep = 0;
    run.ItemsPerPage = 0;
    run.ItemsPerPageHistory.clear();
    run.ItemsPerPageConfirmed = false;
    run.ListedItemTotal = 0;
    run.PageWorkersStarted = false;
    run.FinishedListThreads = 0;
    run.ThreadList.clear();
    run.ThreadInfos.assign(1, TThreadInfo{});
    run.FailedListPageList.clear();
  }
}

void StartFirstListWorker(const std::shared_ptr<DownloadState>& run, const QString& address,
                          const QString& taskFile, QObject* logOwner) {
  // The reset comes before AddWorker, so the new worker never meets the previous run's range, page
  // address or items-per-page history.
  ResetListRunState(*run);
  const std::shared_ptr<TMyThread> worker = run->AddWorker(kListTask, 1, logOwner, taskFile);
  // CurrentUrl is set before Resume, because the first-page procedure reads the address from it.
  worker->CurrentUrl = address;
  worker->Resume();
}

int PagesLeftForPageWorkers(DownloadState& run, int& nextListPage) {
  const RunSettings& settings = run.Settings();
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  // The first worker has already read RunStartPage itself, so page workers count from it. Example:
  // StartPage 3, address page 5 and EndPage 10 give RunStartPage 5, nextListPage 5 and 5 pages
  // left (6 to 10).
  nextListPage = run.RunStartPage;
  // In single-page mode, or when no page address was found, nothing is left, but nextListPage is
  // still set.
  if (settings.CurrentPageOnly || run.PageUrlTemplate.isEmpty()) return 0;
  // When the address's own page lay before the range, no page of the range has been read.
  if (run.CurrentListPage < settings.StartPage) nextListPage = run.RunStartPage - 1;
  // A range end before nextListPage would give a negative count, so it is clamped to 0.
  return std::max(0, run.RunEndPage - nextListPage);
}

void StartListPageThreads(const std::shared_ptr<DownloadState>& run, QObject* logOwner,
                          const QString& taskFile) {
  int nextListPage = 0;
  const int left = PagesLeftForPageWorkers(*run, nextListPage);
  if (left <= 0) {
    // With no page to read, the run ends here: the list-finished message goes to the controller,
    // which ends the run.
    run->Post(worker_message::ListFinished);
    return;
  }
  // The std::clamp bounds are valid because left is at least 1 here. Example: DBListThreadNum 5
  // with 3 pages left starts 3 workers.
  const int count = ListKind == kKindPaipaiOneThread
                        ? 1
                        : std::clamp(run->Settings().DBListThreadNum, 1, left);
  // The page counter is set before any worker exists, so the first ticket a worker draws already
  // lies in the range.
  run->StartPageWorkers(count, nextListPage);
  for (int no = 1; no <= count; ++no) {
    run->AddWorker(kListTask, no, logOwner, taskFile)->Resume();
  }
}

QString ListStartLogText(const QTime& time) {
  QString kindName;
  ListKindName(kindName);
  return TimeText(time) + QStringLiteral(" : 正在读取“") + kindName + QStringLiteral("”页面，提取") +
         ItemWord() + QStringLiteral("列表，请稍候...");
}

QString ListFinishedText(const QDateTime& start, const QDateTime& end, int listedTotal,
                         const QStringList& failedPages) {
  QString text = TimeText(end.time()) + QStringLiteral(" : 程序执行完毕，共提取了 ") +
                 QString::number(listedTotal) + QStringLiteral(" 个") + ItemWord() +
                 QStringLiteral("！") + kCrlf;
  text += QStringLiteral("程序起始于 ") + DateTimeText(start) + kCrlf;
  text += QStringLiteral("程序结束于 ") + DateTimeText(end) + kCrlf;
  // The failed-page block is added only when some page failed.
  if (!failedPages.isEmpty()) {
    text += QStringLiteral("读取失败的页面地址：") + kCrlf + ListText(failedPages);
  }
  return text + kCrlf;
}

}  // namespace velmora
