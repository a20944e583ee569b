// A grid writes what it shows to a stream or a file: the visible columns' titles, the cell
// texts of all records or of the selected ones, and the footer rows. One exporter walks the
// grid and its dataset and calls a fixed set of writing hooks; every file format is a
// descendant that overrides only those hooks.
#pragma once

#include "grid/data/export/grid_selection_range.h"

#include "grid/data/grid/columns_list.h"
#include "grid/data/grid/custom_db_grid.h"

#include "data/life_token.h"
#include "foundation/text/currency.h"

#include <QByteArray>
#include <QIODevice>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace velmora::grid {

// Disables the dataset's controls for a walk over the grid's records and, unless told not to,
// brings the grid back to its record afterwards, also when the walk fails.
class TGridWalkGuardX {
 public:
  TGridWalkGuardX(TCustomDBGridX& grid, DataSet& dataSet, bool keepPosition);
  ~TGridWalkGuardX();
  TGridWalkGuardX(const TGridWalkGuardX&) = delete;
  TGridWalkGuardX& operator=(const TGridWalkGuardX&) = delete;
  // Cleared when the walk ends away from where it began on purpose (appended records).
  bool KeepPosition;

 private:
  // Either may go while a question of the walk is open.
  QPointer<TCustomDBGridX> grid_;
  WeakRef<DataSet> dataSet_;
};

class TDBGridXExport;
using TDBGridXExportClass = std::unique_ptr<TDBGridXExport> (*)();

class TDBGridXExport {
 public:
  TDBGridXExport() = default;
  virtual ~TDBGridXExport() = default;
  TDBGridXExport(const TDBGridXExport&) = delete;
  TDBGridXExport& operator=(const TDBGridXExport&) = delete;

  TCustomDBGridX* Grid = nullptr;
  // The sum and count accumulators: one per footer row and exported column, in currency units.
  std::vector<Currency> FooterValues;

  // The walk; exportAll exports every record whatever is selected.
  virtual void ExportStream(QIODevice& stream, bool exportAll);
  // Writes a temporary file beside fileName and puts it in place only after a complete export,
  // so a failing export leaves the old file as it was. Raises GridLibraryError when the file
  // cannot be written; a target refused outright (no such folder, read-only) before the walk.
  void ExportFile(const QString& fileName, bool exportAll);

  const TColumnsXList& ExportColumns() const { return exportColumns_; }
  // The text of a sum or count footer cell from FooterValues.
  QString FooterValueText(int footerNo, int columnPos) const;
  // A footer cell's text: sums and counts of the exported records, else the grid's own.
  QString FooterCellText(int footerNo, int columnPos, TColumnX* column) const;

 protected:
  virtual void AccumulateFooterValues();
  virtual void WriteDocumentStart() {}
  virtual void WriteDocumentEnd() {}
  virtual void WriteTitleRow(const TColumnsXList& columns) { (void)columns; }
  virtual void WriteDataRow(const TColumnsXList& columns);
  virtual void WriteDataCell(TColumnX* column, TColCellParamsX& params) {
    (void)column;
    (void)params;
  }
  virtual void WriteFooterRow(const TColumnsXList& columns, int footerNo);
  virtual void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment,
                               TColor background, const TFontX& font, TColumnX* column) {
    (void)columnPos, (void)footerNo, (void)text, (void)alignment, (void)background, (void)font, (void)column;
  }
  // The grid's cell and footer handlers. A handler may free the grid or a column, or close the
  // data; the export then cannot be finished as it began and raises GridLibraryError.
  void GetCellParams(TColumnX* column, TFontX& font, TColor& background);
  void GetFooterParams(TColumnX* column, int footerNo, TFontX& font, TColor& background, FieldAlignment& alignment,
                       QString& text);
  // Raises GridLibraryError when the grid, an exported column or the open data went away.
  void CheckWalkable() const;
  // Writes to the current target; a failed write raises GridLibraryError.
  void Write(const QByteArray& bytes);
  void Write(const char* bytes) { Write(QByteArray::fromRawData(bytes, qsizetype(qstrlen(bytes)))); }
  QIODevice* Stream() const { return stream_; }
  void SetStream(QIODevice* stream) { stream_ = stream; }
  DataSet& GridDataSet() const;
  // The field a footer of the column sums or counts: the footer's field name, else the column's.
  Field* FooterField(int footerNo, TColumnX* column) const;
  TColCellParamsX CellParams;

 private:
  void Start(const TColumnsXList& columns);
  void WriteFooterRows(const TColumnsXList& columns);
  void WatchColumns(const TColumnsXList& columns);

  QIODevice* stream_ = nullptr;
  TColumnsXList exportColumns_;
  // What the walk began with, to tell when a handler freed or closed any of it.
  QPointer<TCustomDBGridX> walkGrid_;
  WeakRef<DataSet> walkDataSet_;
  std::vector<WeakRef<TAxisBarX>> walkColumns_;
  // The accumulators' exact totals in ten-thousandths: a total that went past the money range
  // and came back is right; FooterValues holds them clamped to the range.
  std::vector<__int128> exactFooter_;
  TFontX scratchFont_;
};

// A write-only device that appends to a byte array, growing it in large steps (a buffer over a
// byte array reallocates on nearly every write once it is large).
class TByteArraySinkX : public QIODevice {
 public:
  explicit TByteArraySinkX(QByteArray& bytes) : bytes_(bytes) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    bytes_.append(data, qsizetype(size));
    return size;
  }

 private:
  QByteArray& bytes_;
};

template <class T>
std::unique_ptr<TDBGridXExport> CreateGridExport() {
  return std::make_unique<T>();
}

void WriteGridExportStream(TDBGridXExportClass exportClass, TCustomDBGridX& grid, QIODevice& stream, bool exportAll);
void WriteGridExportFile(TDBGridXExportClass exportClass, TCustomDBGridX& grid, const QString& fileName,
                         bool exportAll);
// The export as bytes in memory.
QByteArray GridExportBytes(TDBGridXExportClass exportClass, TCustomDBGridX& grid, bool exportAll);

}  // namespace velmora::grid
