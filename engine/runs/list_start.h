// The main window's side of a list run, without widgets: the reset and the first list worker of
// the list command, the first worker's end event that starts the page workers, and the texts of
// the start and finish log lines. All but the end event run in the GUI thread.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QDateTime;
class QObject;
class QTime;

namespace velmora {

class DownloadState;

// The list-run state of a new run: page counters and range 1, no page address, an empty
// failed-page list and items-per-page history, one thread slot.
void ResetListRunState(DownloadState& run);

// Resets the run and starts the first list worker (task kind 0, number 1) on address, whose
// rows are labelled with the save file taskFile. Its end event starts the page workers.
void StartFirstListWorker(const std::shared_ptr<DownloadState>& run, const QString& address,
                          const QString& taskFile, QObject* logOwner);

// The pages left to page workers once the first worker has ended: count pages after
// nextListPage. 0 when nothing is left (single-page mode, no page address, an empty range).
int PagesLeftForPageWorkers(DownloadState& run, int& nextListPage);

// The first list worker's end event, in that worker's thread: starts the page workers (numbered
// from 1, the smaller of UPDATAINFO.DBListThreadNum and the pages left, one for list kind 43),
// or posts WM_USER+1 when no page is left.
void StartListPageThreads(const std::shared_ptr<DownloadState>& run, QObject* logOwner,
                          const QString& taskFile);

// time " : 正在读取“" kind name "”页面，提取" W "列表，请稍候...".
QString ListStartLogText(const QTime& time);
// The summary of the finished list run, one line each: the end time with the rows stored, the
// start, the end, and the failed page addresses when there are any.
QString ListFinishedText(const QDateTime& start, const QDateTime& end, int listedTotal,
                         const QStringList& failedPages);

}  // namespace velmora
