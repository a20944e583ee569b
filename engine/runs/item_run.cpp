// The item run's worker side. A row leaves the item table only when its line has reached the
// save file (or a filter asked for its delete); a line the writer never wrote leaves the row
// claimed, so the finish handling puts it back for the next run.
#include "engine/runs/item_run.h"

#include "runtime/record/detail_var.h"
#include "engine/steps/filters.h"
#include "runtime/record/image_naming.h"
#include "engine/steps/field_steps.h"
#include "engine/steps/kind_chains.h"
#include "engine/package/package_writer.h"
#include "runtime/worker/attempts.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "engine/package/save_file_writer.h"
#include "foundation/core/files.h"
#include "foundation/site.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/settings/value_maps.h"
#include "foundation/text/string_list.h"
#include "foundation/text/url.h"
#include "sites/item_dispatch.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace velmora {

namespace {

// A stored row whose address is no web address (another scheme, or scheme text where the host
// belongs) is never requested: it fails with the site's address hint, once, as no later attempt
// can read it.
bool CheckItemAddress(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  if (IsWebAddress(worker.CurrentUrl)) return true;
  worker.ErrorText = AddressFormatHint();
  record.RetryAllowed = false;
  return false;
}

// Runs the item's steps in order; the first that fails ends the attempt.
bool RunItemSteps(TDetailVar& record) {
  using Step = bool (*)(TDetailVar&);
  static constexpr Step kSteps[] = {
      CheckItemAddress, DownloadDetailPage, ResetDetailVar, GetBabyFields,
      RunPackageKindChain, BuildOutputLine, ClearDetailVar,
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
      ReportState(worker, StateCode::ItemDatabaseError);
      break;
    }
    // A save during the run reaches the next item, never the one under way.
    if (worker.TakeStepSettings() && !run.DescImageChoiceNoted.exchange(true))
      ReportState(worker, StateCode::DescImageChoiceKept);
    run.TakeItemSeqNo(worker);
    const AttemptPlan plan{run.Settings().BabyError, &worker.ItemAttempt,
                           StateCode::ItemAttemptFailed, true};
    const bool written = RunAttempts(worker, plan, [&](bool& retry) {
      return ProcessOneBaby(worker, objects, retry);
    });
    if (!written) CountFailReason(worker);
  }
}

bool ProcessOneBaby(TMyThread& worker, DetailWorkObjects& objects, bool& retry) {
  retry = true;
  std::shared_ptr<const SettingsState> options = worker.ItemOptions();
  if (!options) options = Settings().Snapshot();
  TDetailVar record(worker, objects, std::move(options));
  RetryFromRecord retryOut(record, retry);
  record.RetryAllowed = true;
  record.NameUnknown = worker.RowItemName == QStringLiteral("待定");
  ReportState(worker, record.NameUnknown ? StateCode::StartingUnnamedItem : StateCode::DownloadingItem);
  if (worker.ItemAttempt == 0) worker.FirstItemUrl = worker.CurrentUrl;

  // The files of an attempt that writes no line (a failure, a filter, a stop) go when it ends.
  FilesOfFailedAttempt filesBack(record);
  if (!RunItemSteps(record)) return false;
  ReportState(worker, StateCode::WritingSaveFile);

  DownloadState& run = worker.Run();
  std::int32_t lineNo = 0;
  if (!run.AppendOutputLine(worker, record.OutputLine, lineNo)) return false;
  // The row goes only once its line is in the file: a writer failing in between would
  // otherwise lose the item for good.
  if (!run.WaitLineSaved(worker, lineNo)) return false;
  record.Files.Keep();
  MarkItemDone(record);
  ++worker.WrittenCount;
  ReportState(worker, StateCode::ItemWritten);
  return true;
}

void CountFailReason(TMyThread& worker) {
  int reason = worker.FailReason;
  if (reason < 1 || reason >= kReasonCount) reason = 0;
  DownloadState& run = worker.Run();
  run.FileItem(reason, worker.CurrentUrl);
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    ++worker.ReasonCounters[reason];
  }
  worker.FailReason = 0;
}

void SetItemRunProcedures(WorkerProcedures& procedures, const QString& keywordText) {
  procedures.DownLoadDetail = [](TMyThread& worker) {
    QString error;
    ItemStoreGateway* store = worker.Run().Store();
    if (store == nullptr || !store->Open(worker, error)) {
      worker.ErrorText = store == nullptr ? QStringLiteral("no item database") : error;
      ReportState(worker, StateCode::ItemDatabaseError);
      return;
    }
    DownLoadDetail(worker);
  };
  procedures.ClaimNextItem = [keywordText](TMyThread& worker) {
    ItemStoreGateway* store = worker.Run().Store();
    if (store == nullptr) {
      worker.ErrorText = QStringLiteral("no item database");
      return 2;
    }
    return store->ClaimNextItem(worker, keywordText);
  };
  procedures.DeleteItemRow = [](TMyThread& worker) {
    ItemStoreGateway* store = worker.Run().Store();
    return store != nullptr && store->DeleteItemRow(worker);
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
    folders.descWord = DescImageFolderWord(false);
    if (!make(folders.descImages)) return false;
  }
  if (s.UPDATAINFO.DownLoadImage_Wap) {
    const auto& o = s.SAVEIMAGE_Wap;
    folders.wapDescImages =
        descFolder(o.DescImagePath_Wap, o.DescImagefolderSelect_Wap, o.DescImagefolder_Wap, true);
    folders.wapDescWord = DescImageFolderWord(true);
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
  run->DescImageFolderWord = folders.descWord;
  run->WapDescImageFolderWord = folders.wapDescWord;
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

}  // namespace velmora
