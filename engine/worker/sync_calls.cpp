// The worker side of the GUI-thread calls: arguments into the worker's fields, the body through
// the bridge, results back.
#include "engine/worker/sync_calls.h"

#include "engine/worker/gui_bridge.h"
#include "engine/worker/log_lines.h"
#include "engine/worker/my_thread.h"
#include "engine/worker/worker_gui.h"
#include "foundation/site.h"

#include <chrono>

namespace {

// Pause between LookupImageUrl tries while the image is not ready yet.
constexpr std::chrono::milliseconds kImageBusyPoll{500};

// Runs body in the GUI thread for worker.
template <typename Body>
void OnGui(TMyThread& worker, Body&& body) {
  // Call returns only after the body has run, so bodies can capture locals and worker fields by
  // reference. Whatever the body throws comes back out of here.
  worker.Run().Bridge().Call(std::forward<Body>(body));
}

void RaiseIfError(const QString& errorText) {
  // Thrown inside the GUI-thread body, so the bridge carries it back to the worker as an exception
  // of the call.
  if (!errorText.isEmpty()) throw GuiCallError(errorText);
}

}  // namespace

void SyncLogMemoAddAtEnd(TMyThread& worker) {
  DownloadState& run = worker.Run();
  OnGui(worker, [&] {
    StateLogContext context;
    {
      // The lock is held only to copy the three counters. Rendering and writing the log run after
      // it is released.
      std::lock_guard<std::mutex> guard(run.WorkerLock);
      context.runStartPage = run.RunStartPage;
      context.runEndPage = run.RunEndPage;
      context.pendingItemCount = run.PendingItemCount;
    }
    context.time = QTime::currentTime();
    context.siteCode = SiteCode();
    context.words = LogWords::Current();
    run.Gui().AddLogLines(worker, RenderStateLog(worker, context));
  });
}

void SyncLogMemoAdd(TMyThread& worker) {
  SyncLogMemoAddAtEnd(worker);
  // This differs from SyncLogMemoAddAtEnd only by calling Control.Boundary once the lines are
  // written.
  worker.Run().Control.Boundary();
}

void SyncRefreshGrid(TMyThread& worker) {
  // Every failure is swallowed, so a failed grid refresh never stops the worker.
  try {
    OnGui(worker, [&] { worker.Run().Gui().RefreshGrid(worker.RowId); });
  } catch (...) {
  }
}

bool SyncAddBabyRow(TMyThread& worker, const QString& name, const QString& priceText,
                    const QString& link, const QString& saveFilePath) {
  // Arguments are staged in worker fields, and the GUI-thread body reads them from there.
  worker.RowName = name;
  worker.RowPrice = priceText;
  worker.RowLink = link;
  worker.RowFile = saveFilePath;
  OnGui(worker, [&] {
    QString error;
    worker.RowId = worker.Run().Gui().AddListRow(worker, worker.RowName, worker.RowPrice,
                                                 worker.RowLink, worker.RowFile, error);
    // On error RowId is forced to 0 whatever AddListRow returned. ErrorText is always overwritten,
    // so success clears it and the return value reads true.
    if (!error.isEmpty()) worker.RowId = 0;
    worker.ErrorText = error;
  });
  return worker.ErrorText.isEmpty();
}

std::uint8_t SyncImageLookup(TMyThread& worker, const QString& url, QString& localName,
                             bool mobile, bool& deleteWH, QString& replaceUrl) {
  worker.ImageArgUrl = url;
  worker.ImageArgMobile = mobile;
  for (;;) {
    // Each try restarts from the caller's original localName and replaceUrl, discarding what a
    // not-ready pass wrote into the staged fields.
    worker.ImageArgLocal = localName;
    worker.ImageArgReplace = replaceUrl;
    OnGui(worker, [&] {
      QString error;
      bool ready = false;
      bool dropSize = false;
      worker.ImageCallResult = worker.Run().Gui().LookupImageUrl(
          worker, worker.ImageArgUrl, ready, error, worker.ImageArgMobile, worker.ImageArgReplace,
          worker.ImageArgLocal, dropSize);
      worker.ImageReady = ready;
      worker.ImageArgDeleteWH = dropSize;
      // The results are stored before this check, but a throw leaves the loop and skips the
      // copy-back into the caller's out parameters.
      RaiseIfError(error);
    });
    // Only a ready answer ends the loop; otherwise PollBoundary is called with 500 ms before the
    // next try.
    if (worker.ImageReady) break;
    worker.Run().Control.PollBoundary(kImageBusyPoll);
  }
  // The out parameters are written only after a ready lookup.
  localName = worker.ImageArgLocal;
  replaceUrl = worker.ImageArgReplace;
  deleteWH = worker.ImageArgDeleteWH;
  return worker.ImageCallResult;
}

std::uint8_t SyncImageReset(TMyThread& worker, const QString& url, bool mobile) {
  worker.ImageArgUrl = url;
  worker.ImageArgMobile = mobile;
  OnGui(worker, [&] {
    QString error;
    // The bool result is returned as 1 or 0.
    worker.ImageCallResult =
        worker.Run().Gui().MarkImageFailed(worker, worker.ImageArgUrl, worker.ImageArgMobile, error)
            ? 1
            : 0;
    RaiseIfError(error);
  });
  return worker.ImageCallResult;
}

std::uint8_t SyncImageStore(TMyThread& worker, const QString& url, const QString& localName,
                            bool mobile, bool deleteWH, const QString& replaceUrl) {
  worker.ImageArgUrl = url;
  worker.ImageArgLocal = localName;
  worker.ImageArgMobile = mobile;
  worker.ImageArgDeleteWH = deleteWH;
  worker.ImageArgReplace = replaceUrl;
  OnGui(worker, [&] {
    QString error;
    worker.ImageCallResult =
        worker.Run().Gui().MarkImageDone(worker, worker.ImageArgUrl, worker.ImageArgLocal, error,
                                         worker.ImageArgMobile, worker.ImageArgDeleteWH,
                                         worker.ImageArgReplace)
            ? 1
            : 0;
    RaiseIfError(error);
  });
  return worker.ImageCallResult;
}

bool SyncLocalNameInUse(TMyThread& worker, const QString& name, bool mobile) {
  worker.ImageArgLocal = name;
  worker.ImageArgMobile = mobile;
  // The body always assigns used before RaiseIfError can throw, so the true default is never
  // returned.
  bool used = true;
  OnGui(worker, [&] {
    QString error;
    used = worker.Run().Gui().LocalImageNameUsed(worker, worker.ImageArgLocal,
                                                 worker.ImageArgMobile, error);
    RaiseIfError(error);
  });
  return used;
}

void SyncShowError(TMyThread& worker) {
  // This shows whatever ErrorText the worker holds, for instance the one left by SyncAddBabyRow.
  OnGui(worker, [&] { worker.Run().Gui().ShowErrorBox(worker.ErrorText); });
}

void SyncSetAddress(TMyThread& worker) {
  // This shows CurrentUrl, for instance as DoHttpLocationChange set it from a jump address.
  OnGui(worker, [&] { worker.Run().Gui().SetAddressText(worker.CurrentUrl); });
}

void SyncCloseGridQuery(TMyThread& worker) {
  OnGui(worker, [&] { worker.Run().Gui().CloseGridQuery(); });
}
