// What a run shows in the main window: log lines, the item workers' tabs and their captions,
// the address text, error boxes and the item grid. The window implements it; every call comes
// in the GUI thread, and none of them touches the item database for a worker.
#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

struct StateLogLines;

// Who a log line comes from: the worker's number and the state code it reported.
struct LogOrigin {
  std::int32_t threadNo = 0;
  std::int32_t state = 0;
};

class RunView {
 public:
  virtual ~RunView() = default;

  // LogMemoAdd: lines.main to the main log, lines.tab to the tab of item worker
  // origin.threadNo, lines.caption as that tab's caption; an empty text writes nothing.
  virtual void AddLogLines(const LogOrigin& origin, const StateLogLines& lines) = 0;
  // An item run starts: the tabs of an earlier run go, item workers 1 to count get one each.
  virtual void OpenWorkerTabs(int count) = 0;
  // RequeryGrid (rowId, no locate) and a recount of the footer sums.
  virtual void RefreshGrid(int rowId) = 0;
  // The grid's query is closed while a list run without real-time display reads its pages.
  virtual void CloseGridQuery() = 0;
  // ShowErrorBox: a modal error box with the main window's caption.
  virtual void ShowErrorBox(const QString& text) = 0;
  // SetAddressText: the address edit shows url.
  virtual void SetAddressText(const QString& url) = 0;
};

}  // namespace velmora
