// Tab-separated text (code page 936 or UTF-16LE) and separated values of the grid export.
#include "grid/data/export/db_grid_export_text.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"

#include "data/field.h"
#include "foundation/text/codec.h"

namespace velmora::grid {

// Clears the row flag and any text left from an earlier run, so one exporter object can be used
// again without a leading CR LF or stale text.
void TDBGridXExportAsText::ExportStream(QIODevice& stream, bool exportAll) {
  FirstRow = true;
  pending_.clear();
  TDBGridXExport::ExportStream(stream, exportAll);
}

// Because EncodesWhole() is true here, this runs once, at the document's end, on the whole
// gathered text.
QByteArray TDBGridXExportAsText::Encode(const QString& text) const { return TextToGbkOrUtf8(text); }

// The CR LF goes before every row except the first, so the document never ends in a line break.
void TDBGridXExportAsText::WriteRowSeparator() {
  if (FirstRow) {
    FirstRow = false;
  } else {
    WriteText(QStringLiteral("\r\n"));
  }
}

void TDBGridXExportAsText::WriteCellSeparator() {
  if (FirstCell) {
    FirstCell = false;
  } else {
    WriteText(QStringLiteral("\t"));
  }
}

// The tabs between captions are written here directly, so FirstCell is not reset for the title
// row.
void TDBGridXExportAsText::WriteTitleRow(const TColumnsXList& columns) {
  WriteRowSeparator();
  for (int i = 0; i < columns.Count(); ++i) {
    WriteText(columns.GetColumn(i)->Title().Caption());
    if (i < columns.Count() - 1) WriteText(QStringLiteral("\t"));
  }
}

void TDBGridXExportAsText::WriteDataRow(const TColumnsXList& columns) {
  WriteRowSeparator();
  // Reset after the row separator so that the row's first cell gets no leading tab.
  FirstCell = true;
  TDBGridXExport::WriteDataRow(columns);
}

void TDBGridXExportAsText::WriteDataCell(TColumnX* column, TColCellParamsX& params) {
  WriteCellSeparator();
  Field* field = column->GetField();
  // Numeric fields with NumbersAsDataText set write the column's data text instead of the cell's
  // display text.
  if (field && field->IsNumeric() && GridCenter(Grid).NumbersAsDataText) {
    WriteText(column->GetDataText());
  } else {
    WriteText(params.Text);
  }
}

void TDBGridXExportAsText::WriteFooterRow(const TColumnsXList& columns, int footerNo) {
  WriteRowSeparator();
  FirstCell = true;
  TDBGridXExport::WriteFooterRow(columns, footerNo);
}

void TDBGridXExportAsText::WriteFooterCell(int, int, const QString& text, FieldAlignment, TColor, const TFontX&,
                                           TColumnX*) {
  WriteCellSeparator();
  WriteText(text);
}

// Unlike the code-page form, this encoding holds every character, so text is flushed every 32K
// characters.
QByteArray TDBGridXExportAsUnicodeText::Encode(const QString& text) const {
  QByteArray bytes;
  AppendUtf16Le(bytes, text);
  return bytes;
}

// An embedded quote is doubled, e.g. a"b becomes "a""b" with QuoteChar '"'.
QString TDBGridXExportAsCSV::Quoted(const QString& text) const {
  if (QuoteChar == 0) return text;
  const QString quote(QChar::fromLatin1(QuoteChar));
  return quote + QString(text).replace(quote, quote + quote) + quote;
}

void TDBGridXExportAsCSV::WriteCellSeparator() {
  if (FirstCell) {
    FirstCell = false;
  } else if (Separator != 0) {
    WriteText(QString(QChar::fromLatin1(Separator)));
  }
}

void TDBGridXExportAsCSV::WriteTitleRow(const TColumnsXList& columns) {
  WriteRowSeparator();
  for (int i = 0; i < columns.Count(); ++i) {
    WriteText(Quoted(columns.GetColumn(i)->Title().Caption()));
    if (i < columns.Count() - 1 && Separator != 0) WriteText(QString(QChar::fromLatin1(Separator)));
  }
}

void TDBGridXExportAsCSV::WriteDataCell(TColumnX*, TColCellParamsX& params) {
  WriteCellSeparator();
  WriteText(Quoted(params.Text));
}

void TDBGridXExportAsCSV::WriteFooterCell(int, int, const QString& text, FieldAlignment, TColor, const TFontX&,
                                          TColumnX*) {
  WriteCellSeparator();
  WriteText(Quoted(text));
}

}  // namespace velmora::grid
