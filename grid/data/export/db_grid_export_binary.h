// The two binary formats of the grid export: a one-sheet spreadsheet stream of BIFF records,
// and the grid library's typed interchange stream that carries field values (not display
// texts) from one grid to another.
#pragma once

#include "grid/data/export/db_grid_export.h"

namespace velmora::grid {

// The most rows a sheet of this stream can address.
inline constexpr int kXlsMaxRows = 65536;

class TDBGridXExportAsXLS : public TDBGridXExport {
 public:
  void ExportStream(QIODevice& stream, bool exportAll) override;

 protected:
  void WriteDocumentStart() override;
  void WriteDocumentEnd() override;
  void WriteTitleRow(const TColumnsXList& columns) override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
  void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment, TColor background,
                       const TFontX& font, TColumnX* column) override;

 private:
  void Label(const QString& text);
  void Number(double value);
  void Rk(qint32 value);
  void Blank();
  void CellHeader(quint16 id, quint16 length, quint16 xf);
  void Advance();

  // The sheet is kept until the end, so an export with too many rows writes nothing.
  QByteArray sheet_;
  int Col = 0;
  int Row = 0;
};

inline constexpr char kVcldbifSignature[] = "VCLDBIF";

enum TVcldbifTagX : quint8 {
  vtEndX = 0,
  vtNoValueX = 1,
  vtNullX = 2,
  vtIntegerX = 3,
  vtFloatX = 4,
  vtAnsiTextX = 5,
  vtBinaryX = 6,
  vtWideTextX = 7,
};

class TDBGridXExportAsVCLDBIF : public TDBGridXExport {
 protected:
  void WriteDocumentStart() override;
  void WriteDocumentEnd() override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
};

// The tagged value of a field of the current record (tag 1 without a field).
QByteArray VcldbifValueBytes(const Field* field);

}  // namespace velmora::grid
