// What a worker reaches in the main window and the grid: the bodies of its synchronous calls.
// They run in the GUI thread (through GuiBridge) while the worker waits; the main window
// implements them, tests use a recording fake.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class DownloadState;
class TMyThread;
struct StateLogLines;

class WorkerGui {
 public:
  virtual ~WorkerGui() = default;

  // LogMemoAdd: lines.main to the main log, lines.tab to the worker's tab memo, lines.caption
  // to its tab; an empty text writes nothing.
  virtual void AddLogLines(const TMyThread& worker, const StateLogLines& lines) = 0;
  // RequeryGrid (rowId, no locate) and a recount of the footer sums.
  virtual void RefreshGrid(int rowId) = 0;
  // AddListRow on the worker's connection: the new row's ID, or 0 with errorText set.
  virtual int AddListRow(TMyThread& worker, const QString& name, const QString& priceText,
                         const QString& link, const QString& saveFilePath,
                         QString& errorText) = 0;
  // The image-cache table on the worker's connection; errorText reports a failure.
  virtual std::uint8_t LookupImageUrl(TMyThread& worker, const QString& url, bool& ready,
                                      QString& errorText, bool mobile, QString& replaceUrl,
                                      QString& localName, bool& deleteWH) = 0;
  virtual bool MarkImageFailed(TMyThread& worker, const QString& url, bool mobile,
                               QString& errorText) = 0;
  virtual bool MarkImageDone(TMyThread& worker, const QString& url, const QString& localName,
                             QString& errorText, bool mobile, bool deleteWH,
                             const QString& replaceUrl) = 0;
  virtual bool LocalImageNameUsed(TMyThread& worker, const QString& name, bool mobile,
                                  QString& errorText) = 0;
  // ShowErrorBox: a modal error box with the main window's caption.
  virtual void ShowErrorBox(const QString& text) = 0;
  // SetAddressText: the address edit shows url.
  virtual void SetAddressText(const QString& url) = 0;
  virtual void CloseGridQuery() = 0;
  // The first list worker's end event: starts the page workers (DownloadState::StartPageWorkers,
  // AddWorker, Resume) or, when no page is left, posts WM_USER+1 through run.Post.
  virtual void StartListPageThreads(const std::shared_ptr<DownloadState>& run) = 0;
};
