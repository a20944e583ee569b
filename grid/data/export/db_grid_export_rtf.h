// The RTF format of the grid export: one table row per grid row with bordered, shaded cells.
// The body is written to memory first, so that the colour and font tables it fills can be
// written in front of it.
#pragma once

#include "grid/data/export/db_grid_export.h"
#include "grid/data/export/export_title_levels.h"

#include <QStringList>

#include <vector>

namespace velmora::grid {

class TDBGridXExportAsRTF : public TDBGridXExport {
 public:
  void ExportStream(QIODevice& stream, bool exportAll) override;

 protected:
  void WriteDocumentEnd() override;
  void WriteTitleRow(const TColumnsXList& columns) override;
  void WriteDataRow(const TColumnsXList& columns) override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
  void WriteFooterRow(const TColumnsXList& columns, int footerNo) override;
  void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment, TColor background,
                       const TFontX& font, TColumnX* column) override;

 private:
  int ColorIndex(TColor color);
  int FontIndex(const QString& name);
  enum : quint8 { kLeftBorder = 1, kTopBorder = 2, kBottomBorder = 4, kRightBorder = 8, kAllBorders = 15 };
  // Cell definitions of a row; no borders given means all four on every cell.
  void WriteRowStart(const TColumnsXList& columns, const std::vector<TColor>& backgrounds,
                     const std::vector<quint8>& borders = {});
  // A spacing below 0 writes none.
  void WriteCellContent(FieldAlignment alignment, int spacing, const TFontX& font, TColor background,
                        const QString& text);
  void WriteTitleLevels(const TColumnsXList& columns, const TExportTitleLevelsX& levels);
  int Spacing() const;

  std::vector<quint32> colorTable_;  // RGB values in index order
  QStringList fontTable_;
  // The colours and font met last, which most cells repeat.
  std::vector<std::pair<quint32, int>> recentColors_;
  int lastFont_ = -1;
  QByteArray scratch_;
};

// A text for an RTF body in code page 936, pure ASCII: backslash and braces escaped, line
// breaks as "\line", every byte of the code page above 0x7F as "\'hh", and every character
// the code page cannot hold as "\uN?".
QByteArray RtfExportText(const QString& text);

}  // namespace velmora::grid
