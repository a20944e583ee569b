// The HTML format of the grid export: one table in UTF-8 with the grid's fixed colour, every
// cell with its width, alignment, background and font.
#pragma once

#include "grid/data/export/db_grid_export.h"
#include "grid/data/export/export_title_levels.h"

namespace velmora::grid {

class TDBGridXExportAsHTML : public TDBGridXExport {
 protected:
  void WriteDocumentStart() override;
  void WriteDocumentEnd() override;
  void WriteTitleRow(const TColumnsXList& columns) override;
  void WriteDataRow(const TColumnsXList& columns) override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
  void WriteFooterRow(const TColumnsXList& columns, int footerNo) override;
  void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment, TColor background,
                       const TFontX& font, TColumnX* column) override;

 private:
  void WriteLine(const QString& text) { Write((text + QStringLiteral("\r\n")).toUtf8()); }
  void WritePiece(const QString& text) { Write(text.toUtf8()); }
  void WriteCell(int width, FieldAlignment alignment, const QString* background, const TFontX& font,
                 const QString& text);
  QString ColorText(TColor color) const;
  QString FontText(const TFontX& font, const QString& text) const;
  void WriteTitleLevels(const TColumnsXList& columns, const TExportTitleLevelsX& levels);
};

// The text with "&", "<", ">" and the double quote as entities (no semicolons); "&nbsp" for an
// empty text.
QString HtmlExportEscape(const QString& text);

}  // namespace velmora::grid
