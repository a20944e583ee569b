// A worker's calls out of its own steps: into the GUI thread (log lines, grid, error box,
// address text), which run their bodies there while the worker waits, and into the item
// database, which run in the worker's own thread on its own connection. Every call takes its
// arguments by value into its body; none goes through the worker's fields. None is made while
// the worker holds WorkerLock.
#pragma once

#include <QString>

#include <cstdint>

namespace velmora {

class TMyThread;

// The log line(s) of the worker's State, then a step boundary (pause holds, stop throws
// RunStopped).
void SyncLogMemoAdd(TMyThread& worker);
// The same without the boundary, for the worker's end lines.
void SyncLogMemoAddAtEnd(TMyThread& worker);
// RequeryGrid (RowId, no locate) and the footer sums, merged with the other workers' asks;
// every failure is swallowed.
void SyncRefreshGrid(TMyThread& worker);
// AddListRow: RowId := the new row (0 on failure), ErrorText := its error; true when empty.
bool SyncAddBabyRow(TMyThread& worker, const QString& name, const QString& priceText,
                    const QString& link, const QString& saveFilePath);
// LookupImageUrl with the worker's reuse option (NoRepeatImage, or NoRepeatImage_Wap when
// mobile); while another worker still fetches the image the worker polls every 500 ms
// (pause holds, stop throws RunStopped). The table's error text is raised as GuiCallError.
std::uint8_t SyncImageLookup(TMyThread& worker, const QString& url, QString& localName,
                             bool mobile, bool reuse, bool& deleteWH, QString& replaceUrl);
std::uint8_t SyncImageReset(TMyThread& worker, const QString& url, bool mobile);
std::uint8_t SyncImageStore(TMyThread& worker, const QString& url, const QString& localName,
                            bool mobile, bool deleteWH, const QString& replaceUrl);
bool SyncLocalNameInUse(TMyThread& worker, const QString& name, bool mobile);
// ShowErrorBox with the worker's ErrorText.
void SyncShowError(TMyThread& worker);
// The address edit shows CurrentUrl.
void SyncSetAddress(TMyThread& worker);
void SyncCloseGridQuery(TMyThread& worker);

}  // namespace velmora
