// The paging-link step's shared start and end; the page globals are read and written under the
// run's lock, as the page workers read them.
#include "sites/paging_link.h"

#include "runtime/record/url_edits.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"

#include <mutex>

namespace velmora {

bool OtherPagesWanted(TMyThread& worker) {
  DownloadState& run = worker.Run();
  const RunSettings& settings = run.Settings();
  if (settings.CurrentPageOnly) return false;
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  return run.RunStartPage < run.RunEndPage ||
         (run.CurrentListPage < settings.StartPage && run.RunEndPage == run.RunStartPage);
}

bool StorePagingTemplate(TMyThread& worker, const QString& address) {
  if (address.isEmpty()) {
    worker.ErrorText = QStringLiteral("读取下一页链接失败");
    return false;
  }
  const QString templ = NormalizeItemUrl(address);
  DownloadState& run = worker.Run();
  std::lock_guard<std::mutex> guard(run.WorkerLock);
  run.PageUrlTemplate = templ;
  return true;
}

}  // namespace velmora
