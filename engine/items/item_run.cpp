// The item run's worker side. A row leaves the item table only when its line has reached the
// save file (or a filter asked for its delete); a line the writer never wrote leaves the row
// claimed, so the finish handling puts it back for the next run.
#include "engine/items/item_run.h"

#include "engine/item/detail_var.h"
#include "engine/item/filters.h"
#include "engine/item/image_naming.h"
#include "engine/item/field_steps.h"
#include "engine/item/kind_chains.h"
#include "engine/package/package_writer.h"
#include "engine/worker/attempts.h"
#include "engine/worker/my_thread.h"
#include "engine/worker/run_state.h"
#include "engine/worker/sync_calls.h"
#include "engine/writer/save_file_writer.h"
#include "foundation/files.h"
#include "foundation/global_lists.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/settings/value_maps.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/string_list.h"
#include "sites/item_dispatch.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace {

// State codes of the item run's log lines.
constexpr int kStateItem = 5;
constexpr int kStateWritten = 6;
constexpr int kStateItemUnnamed = 7;
constexpr int kStateWriting = 27;
constexpr int kStateFailed = 36;
constexpr int kStateDbError = 37;

void Report(TMyThread& worker, int state) {
  worker.State = state;
  SyncLogMemoAdd(worker);
}

// The item workers' own connections, one per worker while its loop runs.
class WorkerConnections {
 public:
  explicit WorkerConnections(QString path) : path_(std::move(path)) {}

  SqlConnection* Open(const TMyThread& worker, QString& error) {
    std::unique_ptr<SqlConnection> db = OpenDatabase(path_, error);
    if (!db) return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    return (connections_[&worker] = std::move(db)).get();
  }
  SqlConnection* Of(const TMyThread& worker) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = connections_.find(&worker);
    return it == connections_.end() ? nullptr : it->second.get();
  }
  void Close(const TMyThread& worker) {
    std::unique_ptr<SqlConnection> db;
    {
      std::lock_guard<std::mutex> guard(lock_);
      const auto it = connections_.find(&worker);
      if (it == connections_.end()) return;
      db = std::move(it->second);
      connections_.erase(it);
    }
    QString ignored;
    CloseDatabase(db, ignored);
  }

 private:
  const QString path_;
  std::mutex lock_;
  std::map<const TMyThread*, std::unique_ptr<SqlConnection>> connections_;
};

class ConnectionScope {
 public:
  ConnectionScope(WorkerConnections& connections, const TMyThread& worker)
      : connections_(connections), worker_(worker) {}
  ~ConnectionScope() { connections_.Close(worker_); }
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;

 private:
  WorkerConnections& connections_;
  const TMyThread& worker_;
};

// Runs the item's steps in order; the first that fails ends the attempt.
bool RunItemSteps(TDetailVar& record) {
  using Step = bool (*)(TDetailVar&);
  static constexpr Step kSteps[] = {
      DownloadDetailPage, ResetDetailVar, GetBabyFields, RunPackageKindChain,
      BuildOutputLine,    ClearDetailVar,
  };
  for (Step step : kSteps)
    if (!step(record)) return false;
  return true;
}

// Retry := RetryAllowed when the attempt ends, however it ends.
class RetryFromRecord {
 public:
  RetryFromRecord(const TDetailVar& record, bool& retry) : record_(record), retry_(retry) {}
  ~RetryFromRecord() { retry_ = record_.RetryAllowed; }
  RetryFromRecord(const RetryFromRecord&) = delete;
  RetryFromRecord& operator=(const RetryFromRecord&) = delete;

 private:
  const TDetailVar& record_;
  bool& retry_;
};

// Gives the attempt's files back unless its line was written (Keep came first). An image
// table row that still names a deleted description image is harmless: the next item finds the
// file gone from the run and fetches the image anew.
class FilesOfFailedAttempt {
 public:
  explicit FilesOfFailedAttempt(TDetailVar& record) : record_(record) {}
  ~FilesOfFailedAttempt() { record_.Files.Release(); }
  FilesOfFailedAttempt(const FilesOfFailedAttempt&) = delete;
  FilesOfFailedAttempt& operator=(const FilesOfFailedAttempt&) = delete;

 private:
  TDetailVar& record_;
};

}  // namespace

void DownLoadDetail(TMyThread& worker) {
  DownloadState& run = worker.Run();
  DetailWorkObjects objects;
  for (;;) {
    const int claim = run.FetchNextBaby(worker);
    if (claim == 1) break;
    if (claim == 2) {
      Report(worker, kStateDbError);
      break;
    }
    run.TakeItemSeqNo(worker);
    const AttemptPlan plan{run.Settings().BabyError, &worker.ItemAttempt, kStateFailed, true};
    const bool written = RunAttempts(worker, plan, [&](bool& retry) {
      return ProcessOneBaby(worker, objects, retry);
    });
    if (!written) CountFailReason(worker);
  }
}

bool ProcessOneBaby(TMyThread& worker, DetailWorkObjects& objects, bool& retry) {
  retry = true;
  TDetailVar record(worker, objects, Settings().Snapshot());
  RetryFromRecord retryOut(record, retry);
  record.RetryAllowed = true;
  record.NameUnknown = worker.RowItemName == QStringLiteral("待定");
  Report(worker, record.NameUnknown ? kStateItemUnnamed : kStateItem);
  if (worker.ItemAttempt == 0) worker.FirstItemUrl = worker.CurrentUrl;

  // The files of an attempt that writes no line (a failure, a filter, a stop) go when it ends.
  FilesOfFailedAttempt filesBack(record);
  if (!RunItemSteps(record)) return false;
  Report(worker, kStateWriting);

  DownloadState& run = worker.Run();
  std::int32_t lineNo = 0;
  if (!run.AppendOutputLine(worker, record.OutputLine, lineNo)) return false;
  // The row goes only once its line is in the file: a writer failing in between would
  // otherwise lose the item for good.
  if (!run.WaitLineSaved(worker, lineNo)) return false;
  record.Files.Keep();
  MarkItemDone(record);
  ++worker.WrittenCount;
  Report(worker, kStateWritten);
  return true;
}

void CountFailReason(TMyThread& worker) {
  int reason = worker.FailReason;
  if (reason < 1 || reason >= kReasonCount) reason = 0;
  // The run-summary lists lead with the failed-page list; reason r is the list after it.
  RunSummaryLists()[std::size_t(reason) + 1](LazyGet)->Add(worker.CurrentUrl);
  {
    DownloadState& run = worker.Run();
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    ++worker.ReasonCounters[reason];
  }
  worker.FailReason = 0;
}

void SetItemRunProcedures(WorkerProcedures& procedures, const QString& databasePath,
                          const QString& keywordText) {
  auto connections = std::make_shared<WorkerConnections>(databasePath);
  procedures.DownLoadDetail = [connections](TMyThread& worker) {
    ConnectionScope scope(*connections, worker);
    QString error;
    if (!connections->Open(worker, error)) {
      worker.ErrorText = error;
      Report(worker, kStateDbError);
      return;
    }
    DownLoadDetail(worker);
  };
  procedures.ClaimNextItem = [connections, keywordText](TMyThread& worker) {
    SqlConnection* db = connections->Of(worker);
    if (!db) {
      worker.ErrorText = QStringLiteral("no database connection");
      return 2;
    }
    qint64 rowId = 0;
    QString link, name, error;
    const int result = ClaimNextItem(*db, worker.TaskFile, keywordText, rowId, link, name, error);
    worker.ErrorText = error;
    if (result == 0) {
      worker.RowId = std::int32_t(rowId);
      worker.CurrentUrl = link;
      worker.RowItemName = name;
    }
    return result;
  };
  procedures.DeleteItemRow = [connections](TMyThread& worker) {
    SqlConnection* db = connections->Of(worker);
    return db && ::DeleteItemRow(*db, worker.RowId);
  };
  procedures.SaveFileWriter = [](TMyThread& writer) { SaveFileWriter(writer); };
}

bool PrepareItemRunFolders(const SettingsState& s, const QString& saveFilePath,
                           ItemRunFolders& folders, QString& message) {
  folders = ItemRunFolders{};
  message.clear();
  if (saveFilePath.trimmed().isEmpty()) {
    message = QStringLiteral("请输入保存文件！");
    return false;
  }
  const QFileInfo save(saveFilePath);
  const QString saveFolder = save.absolutePath();
  auto make = [&message](const QString& folder) {
    if (QDir().mkpath(folder)) return true;
    message = QStringLiteral("创建文件夹失败：") + folder;
    return false;
  };
  auto descFolder = [&](const QString& base, int mode, const QString& custom, bool mobile) {
    const QString root = base.trimmed().isEmpty() ? saveFolder : base;
    const QString name = BaseNameNoExt(saveFilePath);
    return mobile ? WapDescImageFolderName(root, mode, name, custom, true)
                  : DescImageFolderName(root, mode, name, custom, true);
  };
  if (s.UPDATAINFO.DownLoadImage) {
    const auto& o = s.SAVEIMAGE;
    folders.descImages = descFolder(o.DescImagePath, o.DescImagefolderSelect, o.DescImagefolder, false);
    if (!make(folders.descImages)) return false;
  }
  if (s.UPDATAINFO.DownLoadImage_Wap) {
    const auto& o = s.SAVEIMAGE_Wap;
    folders.wapDescImages =
        descFolder(o.DescImagePath_Wap, o.DescImagefolderSelect_Wap, o.DescImagefolder_Wap, true);
    if (!make(folders.wapDescImages)) return false;
  }
  folders.images = s.UPDATAINFO.ImageDirName == 1
                       ? saveFolder + QStringLiteral("/images")
                       : StripFileExt(save.absoluteFilePath());
  return make(folders.images);
}

bool StartItemRun(const std::shared_ptr<DownloadState>& run, int pendingItemCount,
                  const QString& saveFilePath, const ItemRunFolders& folders, QObject* logOwner,
                  QString& message) {
  if (!CheckPackageKindForRun(Settings().Snapshot()->OtherINFO.SaveDataType, &message))
    return false;
  if (folders.images.isEmpty()) {
    message = QStringLiteral("no folder for the pictures");
    return false;
  }
  run->BeginItemRun(pendingItemCount);
  run->DescImageRunFolder = folders.descImages;
  run->WapDescImageRunFolder = folders.wapDescImages;
  std::vector<std::shared_ptr<TMyThread>> workers;
  for (int no = 1; no <= run->DetailThreadCount; ++no) {
    workers.push_back(run->AddWorker(kItemTask, no, logOwner, saveFilePath));
    workers.back()->ImageFolder = folders.images;
  }
  workers.push_back(
      run->AddWorker(kWriterTask, run->DetailThreadCount + 1, logOwner, saveFilePath));
  for (const auto& worker : workers) worker->Resume();
  return true;
}
