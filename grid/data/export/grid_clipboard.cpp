// Copy, cut, paste and delete of the grid's selection. The copied streams carry the zero
// terminators their readers expect (none on the interchange stream); the plain text goes on as
// a string, which the clipboard system converts for other programs.
#include "grid/data/export/grid_clipboard.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"
#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_selection_range.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_selection.h"

#include "data/field.h"
#include "foundation/text/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace velmora::grid {

namespace {

// Throws when the grid has no dataset, so GridClipboardData fails before any export runs.
DataSet& DataSetOf(TCustomDBGridX& grid) {
  DataSet* ds = grid.DataLinkX().GetDataSet();
  if (!ds) throw GridLibraryError(QStringLiteral("The grid has no dataset"));
  return *ds;
}

// Stores the bytes under the MIME type. On Windows it also stores them under the named native
// format through Qt's windows-mime form. A null windowsName skips that second entry.
void SetFormat(QMimeData& data, const char* mime, [[maybe_unused]] const char* windowsName,
               const QByteArray& bytes) {
  data.setData(QString::fromLatin1(mime), bytes);
#ifdef Q_OS_WIN
  if (windowsName) {
    data.setData(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(windowsName)), bytes);
  }
#endif
}

// The reading side: the MIME type is tried first, then the Windows native name on Windows only. An
// empty array means neither was found, and callers treat it as absent.
QByteArray WindowsOrMime(const QMimeData& data, const char* mime, [[maybe_unused]] const char* windowsName) {
  if (data.hasFormat(QString::fromLatin1(mime))) return data.data(QString::fromLatin1(mime));
#ifdef Q_OS_WIN
  const QString name = QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(windowsName));
  if (data.hasFormat(name)) return data.data(name);
#endif
  return {};
}

// Clears the fields a column writes in the current record; false once a handler of the edit's
// start freed the grid (its window closed), and the columns with it.
bool ClearCells(const QPointer<TCustomDBGridX>& grid, const std::vector<TColumnX*>& columns) {
  // Columns that cannot modify, have no field, or whose dataset cannot modify are skipped. Edit
  // may run handlers, so the grid's liveness is checked straight after it.
  for (TColumnX* column : columns) {
    if (!column->CanModify(false)) continue;
    Field* field = column->GetField();
    if (!field) continue;
    DataSet* ds = field->GetDataSet();
    if (!ds->CanModify()) continue;
    ds->Edit();
    if (!grid) return false;
    // The field is cleared only when Edit really put the dataset into edit or insert state.
    if (ds->State() == dsEdit || ds->State() == dsInsert) field->Clear();
  }
  return true;
}

}  // namespace

std::unique_ptr<QMimeData> GridClipboardData(TCustomDBGridX& grid, bool exportAll) {
  // Controls stay disabled across all four exports and come back when `disabled` leaves scope.
  ScopedDisableControls disabled(DataSetOf(grid));
  auto data = std::make_unique<QMimeData>();
  // The Unicode text export gives UTF-16LE bytes, which are turned into the string the plain-text
  // format holds.
  data->setText(Utf16LeToText(GridExportBytes(&CreateGridExport<TDBGridXExportAsUnicodeText>, grid, exportAll)));
  SetFormat(*data, kGridCsvMime, "Csv",
            GridExportBytes(&CreateGridExport<TDBGridXExportAsCSV>, grid, exportAll) + QByteArray(1, '\0'));
  // One zero-terminated RTF array serves both RTF MIME types. Only text/rtf also gets a Windows
  // name.
  const QByteArray rtf =
      GridExportBytes(&CreateGridExport<TDBGridXExportAsRTF>, grid, exportAll) + QByteArray(1, '\0');
  SetFormat(*data, kGridRtfMime, "Rich Text Format", rtf);
  SetFormat(*data, kGridRtfApplicationMime, nullptr, rtf);
  SetFormat(*data, kGridVcldbifMime, "VCLDBIF",
            GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, grid, exportAll));
  return data;
}

void PasteGridMimeData(TCustomDBGridX& grid, const QMimeData& data, bool importAll) {
  // The interchange stream wins when both are present. Text is re-encoded as UTF-16LE for the
  // Unicode text importer.
  const QByteArray vcldbif = WindowsOrMime(data, kGridVcldbifMime, "VCLDBIF");
  if (!vcldbif.isEmpty()) {
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, grid, vcldbif, importAll);
  } else if (data.hasText()) {
    QByteArray units;
    AppendUtf16Le(units, data.text());
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsUnicodeText>, grid, units, importAll);
  }
}

void GridClipboardCopy(TCustomDBGridX& grid, bool exportAll) {
  // The clipboard takes ownership of the released MIME data.
  QGuiApplication::clipboard()->setMimeData(GridClipboardData(grid, exportAll).release());
}

void GridClipboardCut(TCustomDBGridX& grid, bool exportAll) {
  // Copy runs first, so the clipboard keeps the selection even when the delete question is
  // declined.
  GridClipboardCopy(grid, exportAll);
  GridClipboardDelete(grid, exportAll);
}

void GridClipboardPaste(TCustomDBGridX& grid, bool importAll) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data) PasteGridMimeData(grid, *data, importAll);
}

void GridClipboardDelete(TCustomDBGridX& grid, bool deleteAll) {
  DataSet* dataSet = grid.DataLinkX().GetDataSet();
  if (!dataSet) return;
  DataSet& ds = *dataSet;
  // The kind picks both the question and the walk below. Columns leaves the question empty, so it
  // is never confirmed.
  const TGridSelectionRangeX range = ReadGridSelectionRange(grid, deleteAll);
  QString question;
  switch (range.Kind) {
    case TSelectionRangeKindX::Non:
      return;
    case TSelectionRangeKindX::RecordBookmarks:
      // Example: one bookmark asks "Delete record?", and three ask "Delete 3 selected records?".
      question = range.Rows.size() < 2 ? QStringLiteral("Delete record?")
                                       : QStringLiteral("Delete %1 selected records?").arg(range.Rows.size());
      break;
    case TSelectionRangeKindX::All:
      question = QStringLiteral("Delete All records?");
      break;
    case TSelectionRangeKindX::Rectangle:
      question = QStringLiteral("Clear selected cells?");
      break;
    case TSelectionRangeKindX::Columns:
      break;
  }
  // Asked only under dgConfirmDelete.
  if (!question.isEmpty() && (grid.Options() & dgConfirmDelete)) {
    // The window may be closed, or the data closed, while the question is open.
    const QPointer<TCustomDBGridX> alive(&grid);
    if (!GridConfirm(&grid, question) || !alive) return;
    // The delete stops if the grid now shows another dataset, or if the dataset closed while the
    // box was open.
    if (grid.DataLinkX().GetDataSet() != dataSet || !ds.Active()) return;
  }
  // The Rectangle and Columns walks restore this position afterwards. Record deletes do not
  // restore it.
  grid.SaveCurrentPosition();
  ScopedDisableControls disabled(ds);
  const QPointer<TCustomDBGridX> alive(&grid);
  switch (range.Kind) {
    case TSelectionRangeKindX::RecordBookmarks:
      // Bookmarks are visited from last to first.
      for (auto it = range.Rows.rbegin(); it != range.Rows.rend(); ++it) {
        ds.GotoBookmark(*it);
        ds.Delete();
        // A handler of the delete may free the grid (its window closed), and its selection.
        if (!alive) return;
      }
      // Once the records are deleted, the grid's selection is emptied.
      ClearGridSelectionRange(grid);
      break;
    case TSelectionRangeKindX::Rectangle: {
      std::vector<TColumnX*> columns;
      // Only visible columns are taken, from LeftCol to RightCol inclusive. A negative LeftCol
      // starts at 0, and the end is capped at the column count.
      for (int i = std::max(range.LeftCol, 0); i <= range.RightCol && i < grid.Columns().Count(); ++i) {
        if (grid.GetColumn(i)->Visible()) columns.push_back(grid.GetColumn(i));
      }
      // Clears from TopRow forward until the record equal to BottomRow is done, or until Eof.
      ds.GotoBookmark(range.TopRow);
      while (!ds.Eof()) {
        if (!ClearCells(alive, columns)) return;
        if (ds.CompareBookmarks(ds.GetBookmark(), range.BottomRow) == 0) break;
        ds.Next();
      }
      grid.RestoreCurrentPosition();
      break;
    }
    case TSelectionRangeKindX::Columns:
      // The chosen columns are cleared in every record, starting at the first.
      ds.First();
      while (!ds.Eof()) {
        if (!ClearCells(alive, range.Columns)) return;
        ds.Next();
      }
      grid.RestoreCurrentPosition();
      break;
    case TSelectionRangeKindX::All:
      ds.First();
      while (!ds.Eof() && alive) ds.Delete();
      break;
    case TSelectionRangeKindX::Non:
      break;
  }
}

bool GridClipboardHasPasteFormat() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Uses the same precedence as PasteGridMimeData: a non-empty interchange stream, else any text.
  return data && (!WindowsOrMime(*data, kGridVcldbifMime, "VCLDBIF").isEmpty() || data->hasText());
}

TDBGridXClipboardOps DefaultGridClipboardOps() {
  TDBGridXClipboardOps ops;
  ops.Copy = GridClipboardCopy;
  ops.Cut = GridClipboardCut;
  ops.Paste = GridClipboardPaste;
  ops.Delete = GridClipboardDelete;
  ops.HasPasteFormat = GridClipboardHasPasteFormat;
  return ops;
}

}  // namespace velmora::grid
