// The BIFF sheet stream and the typed interchange stream of the grid export. All numbers are
// little-endian. The sheet names code page 936 right after its start record, because its
// label texts are in that code page and a reader would otherwise take them for Latin-1.
#include "grid/data/export/db_grid_export_binary.h"

#include "grid/data/grid/column.h"

#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "foundation/text/codec.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace velmora::grid {

namespace {

void Put16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void Put32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

void PutDouble(QByteArray& out, double value) {
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  char bytes[8];
  qToLittleEndian(bits, bytes);
  out.append(bytes, 8);
}

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kBlankXf = 23;
// An RK cell keeps the value times four plus two in 32 bits, so only whole numbers of 30 bits,
// from -2^29 to 2^29-1, fit; wider ones go as eight-byte number cells.
constexpr qint32 kRkMin = -536870912;
constexpr qint32 kRkMax = 536870911;

// Every whole number up to this size has its own double.
constexpr qint64 kExactDoubleInteger = qint64(1) << 53;

// Only these four types go as RK or number cells; the other integer types fall through to a label
// with the display text.
bool IsRkIntegerType(FieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc;
}

}  // namespace

void TDBGridXExportAsXLS::ExportStream(QIODevice& stream, bool exportAll) {
  // Clears the position and the buffered sheet so that one exporter can run several exports in
  // turn.
  Col = 0;
  Row = 0;
  sheet_.clear();
  TDBGridXExport::ExportStream(stream, exportAll);
}

void TDBGridXExportAsXLS::WriteDocumentStart() {
  Put16(sheet_, kBof);
  // The start record's payload length: the four 16-bit words that follow.
  Put16(sheet_, 8);
  Put16(sheet_, 0x0000);
  Put16(sheet_, 0x0010);
  Put16(sheet_, 0x0000);
  Put16(sheet_, 0x0000);
  // A two-byte payload holding the code page in which TextToGbk gives the labels' bytes.
  Put16(sheet_, kCodePage);
  Put16(sheet_, 2);
  Put16(sheet_, 936);
}

void TDBGridXExportAsXLS::WriteDocumentEnd() {
  // A row still being filled counts as a whole row: with three columns and seven cells written,
  // Row is 2 and Col is 1, so rows is 3.
  const int rows = Row + (Col > 0 ? 1 : 0);
  if (rows > kXlsMaxRows) {
    throw GridLibraryError(QStringLiteral("Too many rows for the XLS format: %1 (at most %2)").arg(rows).arg(kXlsMaxRows));
  }
  Put16(sheet_, kEof);
  Put16(sheet_, 0);
  Write(sheet_);
  sheet_.clear();
}

void TDBGridXExportAsXLS::Advance() {
  // After the last exported column the next cell opens the next row at column 0, so cells must
  // arrive one per exported column, in column order.
  if (Col >= ExportColumns().Count() - 1) {
    ++Row;
    Col = 0;
  } else {
    ++Col;
  }
}

// Each cell record opens with its id and its payload length, then row, column and format index,
// six bytes that the length counts.
void TDBGridXExportAsXLS::CellHeader(quint16 id, quint16 length, quint16 xf) {
  Put16(sheet_, id);
  Put16(sheet_, length);
  // Rows past the sheet's end are counted and refused at the end; their bytes are never written.
  Put16(sheet_, quint16(Row));
  Put16(sheet_, quint16(Col));
  Put16(sheet_, xf);
}

void TDBGridXExportAsXLS::Label(const QString& text) {
  // At most 255 characters; the length word and the record length count the code-page bytes, so
  // 255 two-byte characters take 510.
  const QByteArray bytes = TextToGbk(text.left(255));
  // Eight bytes: the six of the cell header plus the label's length word.
  CellHeader(kLabel, quint16(8 + bytes.size()), 0);
  Put16(sheet_, quint16(bytes.size()));
  sheet_ += bytes;
  Advance();
}

void TDBGridXExportAsXLS::Number(double value) {
  // Fourteen bytes: the cell header and the eight-byte double.
  CellHeader(kNumber, 14, 0);
  PutDouble(sheet_, value);
  Advance();
}

void TDBGridXExportAsXLS::Rk(qint32 value) {
  CellHeader(kRk, 10, 0);
  // Example: 5 is stored as 22; the unsigned multiply keeps a negative value in two's complement,
  // -1 giving 0xFFFFFFFE.
  Put32(sheet_, quint32(value) * 4u + 2u);
  Advance();
}

void TDBGridXExportAsXLS::Blank() {
  // A blank record carries nothing beyond its header, and it alone uses format index kBlankXf.
  CellHeader(kBlank, 6, kBlankXf);
  Advance();
}

void TDBGridXExportAsXLS::WriteTitleRow(const TColumnsXList& columns) {
  for (int i = 0; i < columns.Count(); ++i) Label(columns.GetColumn(i)->Title().Caption());
}

void TDBGridXExportAsXLS::WriteDataCell(TColumnX* column, TColCellParamsX& params) {
  const Field* field = column->GetField();
  // Without a field the cell is blank; a key pick list then writes its display text even for a
  // null key, and only after that does a null value give a blank.
  if (!field) return Blank();
  if (column->GetValueDisplayKind() == vkKeyPickListX) return Label(params.Text);
  if (field->IsNull()) return Blank();
  const FieldType type = field->DataType();
  if (IsRkIntegerType(type)) {
    const qint64 value = field->AsLargeInt();
    // A 30-bit integer goes as a four-byte RK; a wider one, such as 1000000000, as an eight-byte
    // number.
    if (value >= kRkMin && value <= kRkMax) return Rk(qint32(value));
    return Number(double(value));
  }
  // Decimal and currency types are written as doubles, so the sheet gets their value rather than
  // the grid's formatted text.
  if (type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd) return Number(field->AsFloat());
  // Every other type, dates included, goes as the cell's display text.
  Label(params.Text);
}

void TDBGridXExportAsXLS::WriteFooterCell(int columnPos, int footerNo, const QString& text, FieldAlignment,
                                          TColor, const TFontX&, TColumnX* column) {
  const TFooterValueType type = column->UsedFooter(footerNo).ValueType();
  if (type == fvtSum || type == fvtCount) {
    // Sum and count footers write the accumulated value as a number; FooterValues holds each
    // footer row's cells in turn, so with 4 columns footer 1 at column 2 is index 6.
    Number(FooterValues[size_t(columnPos + footerNo * ExportColumns().Count())].ToDouble());
  } else {
    Label(text);
  }
}

void TDBGridXExportAsVCLDBIF::WriteDocumentStart() {
  // The signature without its terminating zero, then a byte 1 and the column count.
  QByteArray head(kVcldbifSignature, 7);
  head += char(1);
  Put32(head, quint32(ExportColumns().Count()));
  for (int i = 0; i < ExportColumns().Count(); ++i) {
    // Two bytes per column: 1 or 0 for its visibility, then a zero byte.
    head += char(ExportColumns().GetColumn(i)->Visible() ? 1 : 0);
    head += char(0);
  }
  Write(head);
}

// One tag byte ends the stream after the head and the cells' tagged values.
void TDBGridXExportAsVCLDBIF::WriteDocumentEnd() { Write(QByteArray(1, char(vtEndX))); }

void TDBGridXExportAsVCLDBIF::WriteDataCell(TColumnX* column, TColCellParamsX&) {
  Write(VcldbifValueBytes(column->GetField()));
}

QByteArray VcldbifValueBytes(const Field* field) {
  QByteArray out;
  // No field gives tag 1 and a null value tag 2, each as a single byte.
  if (!field) return QByteArray(1, char(vtNoValueX));
  if (field->IsNull()) return QByteArray(1, char(vtNullX));
  // A counted value: its tag, a 32-bit byte count, then the bytes.
  const auto counted = [&out](TVcldbifTagX tag, const QByteArray& bytes) {
    out += char(tag);
    Put32(out, quint32(bytes.size()));
    out += bytes;
  };
  // Text in the code page under its 8-bit tag; what the code page lacks goes as UTF-16, which
  // every reader takes as the same text, rather than with question marks for what the user typed.
  const auto codePageOrWide = [&counted](TVcldbifTagX narrowTag, const QString& text) {
    const QByteArray narrow = TextToGbk(text);
    // The round trip shows whether the code page holds every character, since a character it lacks
    // would not come back the same.
    if (GbkToText(narrow) == text) {
      counted(narrowTag, narrow);
      return;
    }
    QByteArray units;
    AppendUtf16Le(units, text);
    counted(vtWideTextX, units);
  };
  switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftShortint:
    case ftByte: {
      // The field may hold 64 bits (an SQLite INTEGER): what tag 3 cannot carry goes as a
      // floating value while that is exact, else as its digits.
      const qint64 value = field->AsLargeInt();
      // Example: 3000000000 goes as a double under tag 4; 2^60 is past the exact range and is
      // written as its decimal digits under the 8-bit text tag.
      if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        out += char(vtIntegerX);
        Put32(out, quint32(qint32(value)));
      } else if (value >= -kExactDoubleInteger && value <= kExactDoubleInteger) {
        out += char(vtFloatX);
        PutDouble(out, double(value));
      } else {
        counted(vtAnsiTextX, QByteArray::number(value));
      }
      return out;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      // Decimal and currency types go as doubles under tag 4, with no byte count.
      out += char(vtFloatX);
      PutDouble(out, field->AsFloat());
      return out;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      // Date and time types go as their date-time value converted to a double, under the same tag
      // as floating values.
      out += char(vtFloatX);
      PutDouble(out, field->AsDateTime());
      return out;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: {
      const Variant value = field->Value();
      // A value that comes back as bytes is written raw; any other, such as a formatted memo's
      // text, goes as code-page text under the binary tag, or as UTF-16 under the wide tag when
      // the code page lacks a character.
      if (value.type() == Variant::Type::Bytes) {
        counted(vtBinaryX, value.AsBytes());
        return out;
      }
      // A formatted memo holds text.
      codePageOrWide(vtBinaryX, value.ToString());
      return out;
    }
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo: {
      QByteArray units;
      AppendUtf16Le(units, field->AsString());
      counted(vtWideTextX, units);
      return out;
    }
    case ftUnknown:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet:
    case ftVariant:
    case ftInterface:
    case ftIDispatch:
      // Types with no single scalar value are written as no value.
      return QByteArray(1, char(vtNoValueX));
    default:
      // Any type from ftConnection upward also gives no value; the remaining types go as their
      // string form.
      if (field->DataType() >= ftConnection) return QByteArray(1, char(vtNoValueX));
      codePageOrWide(vtAnsiTextX, field->AsString());
      return out;
  }
}

}  // namespace velmora::grid
