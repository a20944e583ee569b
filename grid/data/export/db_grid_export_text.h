// The text formats of the grid export: tab-separated text in the ANSI code page, the same in
// UTF-16 little-endian, and separated values with quoting. Rows are separated, not ended, by
// CR LF; values are not escaped. A document in the code page that holds a character the code
// page cannot is written whole as UTF-8 with its byte-order mark instead, so nothing is lost.
#pragma once

#include "grid/data/export/db_grid_export.h"

namespace velmora::grid {

class TDBGridXExportAsText : public TDBGridXExport {
 public:
  void ExportStream(QIODevice& stream, bool exportAll) override;

 protected:
  void WriteTitleRow(const TColumnsXList& columns) override;
  void WriteDataRow(const TColumnsXList& columns) override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
  void WriteFooterRow(const TColumnsXList& columns, int footerNo) override;
  void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment, TColor background,
                       const TFontX& font, TColumnX* column) override;
  virtual void WriteRowSeparator();
  virtual void WriteCellSeparator();
  void WriteDocumentEnd() override { Flush(); }
  // The bytes of a text in this format's encoding.
  virtual QByteArray Encode(const QString& text) const;
  // Whether the whole document is converted at its end: the code page's text decides only then
  // whether the code page holds every character.
  virtual bool EncodesWhole() const { return true; }
  // Texts are gathered and converted in large pieces, which is much faster than cell by cell.
  void WriteText(const QString& text) {
    pending_ += text;
    if (pending_.size() >= kFlushSize && !EncodesWhole()) Flush();
  }
  void Flush() {
    Write(Encode(pending_));
    pending_.clear();
  }

  bool FirstRow = true;
  bool FirstCell = true;

 private:
  static constexpr qsizetype kFlushSize = 32 * 1024;
  QString pending_;
};

class TDBGridXExportAsUnicodeText : public TDBGridXExportAsText {
 protected:
  QByteArray Encode(const QString& text) const override;
  bool EncodesWhole() const override { return false; }
};

// The settings every new separated-values exporter starts with.
inline constexpr char DefaultCsvSeparator = ';';
inline constexpr char DefaultCsvQuoteChar = '"';

class TDBGridXExportAsCSV : public TDBGridXExportAsText {
 public:
  // Character 0 in either means none: no separator, or bare values.
  char Separator = DefaultCsvSeparator;
  char QuoteChar = DefaultCsvQuoteChar;

 protected:
  void WriteTitleRow(const TColumnsXList& columns) override;
  void WriteDataCell(TColumnX* column, TColCellParamsX& params) override;
  void WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment alignment, TColor background,
                       const TFontX& font, TColumnX* column) override;
  void WriteCellSeparator() override;

 private:
  QString Quoted(const QString& text) const;
};

}  // namespace velmora::grid
