// The grid's clipboard operations: copy puts the selection on the clipboard as text, UTF-16
// text, separated values, RTF and the typed interchange stream at once; paste takes the
// interchange stream first, then the text; cut is copy plus delete; delete removes the selected
// records or clears the selected cells after a confirmation.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QMimeData;

namespace velmora::grid {

class TCustomDBGridX;
struct TDBGridXClipboardOps;

inline constexpr char kGridCsvMime[] = "text/csv";
inline constexpr char kGridRtfMime[] = "text/rtf";
inline constexpr char kGridRtfApplicationMime[] = "application/rtf";
inline constexpr char kGridVcldbifMime[] = "application/x-vcldbif";

// What copy puts on the clipboard, built without touching it.
std::unique_ptr<QMimeData> GridClipboardData(TCustomDBGridX& grid, bool exportAll);
// Pastes what the data holds: the interchange stream, else the text; nothing without either.
void PasteGridMimeData(TCustomDBGridX& grid, const QMimeData& data, bool importAll);

void GridClipboardCopy(TCustomDBGridX& grid, bool exportAll);
void GridClipboardCut(TCustomDBGridX& grid, bool exportAll);
void GridClipboardPaste(TCustomDBGridX& grid, bool importAll);
void GridClipboardDelete(TCustomDBGridX& grid, bool deleteAll);
// Whether the clipboard holds the interchange stream or text.
bool GridClipboardHasPasteFormat();
// The operations above, as the grid's keys and edit actions call them.
TDBGridXClipboardOps DefaultGridClipboardOps();

}  // namespace velmora::grid
