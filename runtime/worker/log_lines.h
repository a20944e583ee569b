// The worker's log lines: each state code with its main-log and tab texts, the progress tail of
// the "执行完毕" line, and the run's statistics and filtered-address texts printed at the end of
// an item run. Rendering is pure; the GUI thread writes the lines.
#pragma once

#include "runtime/worker/run_state.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <cstdint>

namespace velmora {

class TMyThread;

// The per-site words that the texts use: W item word, S site name, P sale-property word, C the
// contact-tool word with its flag off.
struct LogWords {
  QString item, site, saleProp, contactTool;
  // The words of the site this program serves.
  static LogWords Current();
};

// What one state report writes; an empty text writes nothing.
struct StateLogLines {
  QString main;     // to the main log
  QString tab;      // to the worker's tab memo (item workers)
  QString caption;  // new caption of the worker's tab (item workers, codes 5 and 6)
};

// Run-wide values a line shows, copied under WorkerLock before rendering.
struct StateLogContext {
  QTime time;
  std::int32_t runStartPage = 1;
  std::int32_t runEndPage = 1;
  std::int32_t pendingItemCount = 0;
  int siteCode = 0;
  LogWords words;
};

StateLogLines RenderStateLog(const TMyThread& worker, const StateLogContext& context);

// The progress of an image download: index × 10000 / total to the nearest whole, as hundredths
// in shortest decimal form (1 of 3 gives "33.33"); "0" when the total is 0.
QString ImagePercentText(std::int32_t index, std::int32_t total);

// The label of a failure reason in the finish summary and the progress text (0 "失败").
QString ReasonSummaryLabel(int reason, const LogWords& words);
// The label of a reason's address list in the filtered-address text (0 "读取失败").
QString ReasonListLabel(int reason, const LogWords& words);

// The tail of a worker's "执行完毕" lines.
QString ProgressText(const TMyThread& worker, const LogWords& words);
// The run's statistics after " : 程序执行完毕".
QString DownloadStatsText(std::int32_t itemsStarted, std::int32_t itemsWritten,
                          const ReasonCounts& runTotals, const LogWords& words);
// The statistics of a stopped run: the items still in flight went back to pending, so
// "共下载" counts the finished ones and "未下载" the rest of the run's runItemTotal items.
QString StoppedRunStatsText(std::int32_t runItemTotal, std::int32_t itemsWritten,
                            const ReasonCounts& runTotals, const LogWords& words);
// Every non-empty reason list with its label, in reason order.
QString FilteredAddressesText(const std::array<QStringList, kReasonCount>& lists,
                              const LogWords& words);

}  // namespace velmora
