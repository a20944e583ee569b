// Retries and the switch to the next source, with the worker's log lines of both.
#include "sites/category_sources.h"

#include "runtime/worker/my_thread.h"
#include "runtime/worker/state_codes.h"

namespace velmora {

SourceRead ReadWithRetries(TMyThread& worker, int retries, const std::function<SourceRead()>& read) {
  // A negative retry count still gives one attempt: retries -3 gives 1 attempt, retries 2 gives 3.
  const int attempts = 1 + std::max(0, retries);
  SourceRead outcome = SourceRead::Failed;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    outcome = read();
    if (outcome != SourceRead::Failed) return outcome;
    // No retry line after the last attempt. PropFileRetry is the number of the attempt that
    // failed, 1 after the first.
    if (attempt < attempts) {
      worker.PropFileRetry = attempt;
      ReportState(worker, StateCode::CatFileRetry);
    }
  }
  return outcome;
}

int ReadFirstSource(TMyThread& worker, const std::vector<CategorySource>& sources, SourceRead& last) {
  last = SourceRead::Failed;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    worker.PropFileName = sources[i].name;
    last = sources[i].read();
    // Both Failed and Refused move on to the next source; only Done stops the loop.
    if (last == SourceRead::Done) return int(i);
    // The switch line is logged only when another source follows.
    if (i + 1 < sources.size()) {
      worker.NextPropFileName = sources[i + 1].name;
      ReportState(worker, StateCode::CatFileSourceSwitch);
    }
  }
  return -1;
}

QString SourceFailureText(const QString& sourceName, const QString& reason) {
  return QStringLiteral("通过“") + sourceName + QStringLiteral("”下载属性文件失败，原因: ") + reason;
}

}  // namespace velmora
