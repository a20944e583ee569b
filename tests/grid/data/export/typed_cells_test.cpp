// Both binary formats cell by cell: every column type's sheet record and tagged value (one
// in-memory table column at a time), the hard texts (code page 936, characters it lacks, line
// breaks, empty and long values), number ranges and day numbers, footers, columns without a
// field, a failure halfway, and typed values pasted back into a grid.
#include "tests/grid/data/export/export_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/support/test_files.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include "foundation/text/codec.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace velmora::grid {
namespace {
namespace binary_cells {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

QByteArray Le32(qint32 v) {
  QByteArray b(4, 0);
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray Le16(quint16 v) {
  QByteArray b(2, 0);
  qToLittleEndian(v, b.data());
  return b;
}
QByteArray LeDouble(double d) {
  quint64 bits;
  std::memcpy(&bits, &d, 8);
  QByteArray b(8, 0);
  qToLittleEndian(bits, b.data());
  return b;
}

QByteArray Tagged(quint8 tag, const QByteArray& bytes) { return QByteArray(1, char(tag)) + Le32(qint32(bytes.size())) + bytes; }
QByteArray Utf16(const QString& text) {
  QByteArray b;
  AppendUtf16Le(b, text);
  return b;
}

// One in-memory table of one column and one record behind a shown grid without titles.
class OneCell {
 public:
  OneCell(TMTFieldClassX fieldClass, FieldType type, const Variant& value, int size = -1) {
    data.AutoIncrement().SetInitValue(7);
    data.AutoIncrement().SetStep(1);
    memtable_test::AddFields(data, {{"V", fieldClass, type, size}});
    memtable_test::AddRow(data, {value});
    source.SetDataSet(&ds);
    ShowGrid(grid, source);
    ds.Open();
    grid.SetOptions(grid.Options() & ~dgTitles);
  }
  QByteArray Export(TDBGridXExportClass kind) { return GridExportBytes(kind, grid, true); }
  // The sheet's one cell record, between the start records and the end record.
  QByteArray XlsCell() {
    const QByteArray all = Export(&CreateGridExport<TDBGridXExportAsXLS>);
    return all.mid(18, all.size() - 18 - 4);
  }
  // The interchange stream's one value, before its end tag.
  QByteArray VcldbifValue() {
    const QByteArray all = Export(&CreateGridExport<TDBGridXExportAsVCLDBIF>);
    return all.mid(14, all.size() - 14 - 1);
  }
  QString Shown() { return grid.GetColumn(0)->GetDisplayText(); }
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
};

QByteArray XlsLabel(const QByteArray& ansi) {
  return Le16(0x0204) + Le16(quint16(8 + ansi.size())) + Hex("0000 0000 0000") + Le16(quint16(ansi.size())) + ansi;
}
QByteArray XlsNumber(double d) { return Hex("0302 0e00 0000 0000 0000") + LeDouble(d); }
QByteArray XlsRk(qint32 v) { return Hex("7e02 0a00 0000 0000 0000") + Le32(v * 4 + 2); }
const QByteArray kXlsBlank = Hex("0102 0600 0000 0000 1700");

enum class Xls { Rk, Number, Shown, Blank };

struct TypeCase {
  const char* name;
  TMTFieldClassX fieldClass;
  FieldType type;
  Variant value;
  QByteArray vcldbif;
  Xls xls;
  double number = 0;
  int size = -1;
};

TEST(BinaryCells, EveryColumnTypeWritesItsTaggedValueAndSheetRecord) {
  const double day = 46027;  // 2026-01-05
  const QString chinese = QString::fromUtf8("誠品{複}");
  const TypeCase cases[] = {
      {"smallint", mfcNumeric, ftSmallint, Variant(-32768), Hex("03 0080ffff"), Xls::Rk, -32768},
      {"integer", mfcNumeric, ftInteger, Variant(100), Hex("03 64000000"), Xls::Rk, 100},
      {"integer max", mfcNumeric, ftInteger, Variant(2147483647), Hex("03 ffffff7f"), Xls::Number, 2147483647.0},
      {"integer min", mfcNumeric, ftInteger, Variant(-2147483647 - 1), Hex("03 00000080"), Xls::Number, -2147483648.0},
      {"integer RK top", mfcNumeric, ftInteger, Variant(536870911), Hex("03 ffffff1f"), Xls::Rk, 536870911},
      {"integer past RK", mfcNumeric, ftInteger, Variant(536870912), Hex("03 00000020"), Xls::Number, 536870912},
      {"integer RK bottom", mfcNumeric, ftInteger, Variant(-536870912), Hex("03 000000e0"), Xls::Rk, -536870912},
      {"integer below RK", mfcNumeric, ftInteger, Variant(-536870913), Hex("03 ffffffdf"), Xls::Number, -536870913},
      {"word", mfcNumeric, ftWord, Variant(65535), Hex("03 ffff0000"), Xls::Rk, 65535},
      {"autoinc", mfcNumeric, ftAutoInc, Variant::Null(), Hex("03 07000000"), Xls::Rk, 7},
      {"shortint", mfcNumeric, ftShortint, Variant(-128), Hex("03 80ffffff"), Xls::Shown},
      {"byte", mfcNumeric, ftByte, Variant(255), Hex("03 ff000000"), Xls::Shown},
      {"float", mfcNumeric, ftFloat, Variant(-2.5), Hex("04") + LeDouble(-2.5), Xls::Number, -2.5},
      {"float huge", mfcNumeric, ftFloat, Variant(1.7976931348623157e308), Hex("04") + LeDouble(1.7976931348623157e308), Xls::Number, 1.7976931348623157e308},
      {"currency", mfcNumeric, ftCurrency, Variant(Currency::FromRaw(123456)), Hex("04") + LeDouble(12.3456), Xls::Number, 12.3456},
      {"bcd", mfcNumeric, ftBCD, Variant(Currency::FromRaw(-922337203685477580LL)), Hex("04") + LeDouble(-92233720368547.758), Xls::Number, -92233720368547.758, 4},
      {"fmtbcd", mfcNumeric, ftFMTBcd, Variant(0.125), Hex("04") + LeDouble(0.125), Xls::Number, 0.125, 4},
      {"largeint", mfcNumeric, ftLargeint, Variant(std::numeric_limits<qint64>::min()), Tagged(5, "-9223372036854775808"), Xls::Shown},
      {"longword", mfcNumeric, ftLongWord, Variant(qint64(4294967295LL)), Tagged(5, "4294967295"), Xls::Shown},
      {"extended", mfcNumeric, ftExtended, Variant(0.5), Tagged(5, "0.5"), Xls::Shown},
      {"date", mfcDateTime, ftDate, Variant::FromDateTime(day), Hex("04") + LeDouble(day), Xls::Shown},
      {"time", mfcDateTime, ftTime, Variant::FromDateTime(0.25), Hex("04") + LeDouble(0.25), Xls::Shown},
      {"datetime", mfcDateTime, ftDateTime, Variant::FromDateTime(day + 0.75), Hex("04") + LeDouble(day + 0.75), Xls::Shown},
      {"timestamp", mfcSQLTimeStamp, ftTimeStamp, Variant::FromDateTime(day + 0.5), Hex("04") + LeDouble(day + 0.5), Xls::Shown},
      {"string", mfcString, ftString, Variant(chinese), Tagged(5, TextToGbk(chinese)), Xls::Shown, 0, 20},
      {"fixedchar", mfcString, ftFixedChar, Variant(QStringLiteral("ab")), Tagged(5, "ab"), Xls::Shown, 0, 20},
      {"widestring", mfcString, ftWideString, Variant(QString::fromUtf8("a😀\r\nb")), Tagged(7, Utf16(QString::fromUtf8("a😀\r\nb"))), Xls::Shown, 0, 20},
      // An empty text is a value here, not a Null.
      {"widestring empty", mfcString, ftWideString, Variant(QString()), Hex("07 00000000"), Xls::Shown, 0, 20},
      {"fixedwidechar", mfcString, ftFixedWideChar, Variant(QStringLiteral("ab")), Hex("07 04000000 6100 6200"), Xls::Shown, 0, 20},
      {"guid", mfcString, ftGuid, Variant(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), Tagged(5, "{00000000-0000-0000-0000-000000000001}"), Xls::Shown, 0, 38},
      {"boolean", mfcBoolean, ftBoolean, Variant(true), Tagged(5, "True"), Xls::Shown},
      {"memo", mfcBlob, ftMemo, Variant(chinese), Tagged(5, TextToGbk(chinese)), Xls::Shown},
      {"widememo", mfcBlob, ftWideMemo, Variant(chinese), Tagged(7, Utf16(chinese)), Xls::Shown},
      {"blob", mfcBlob, ftBlob, Variant(Hex("00ff5c7b")), Tagged(6, Hex("00ff5c7b")), Xls::Shown},
      {"graphic", mfcBlob, ftGraphic, Variant(Hex("0102")), Tagged(6, Hex("0102")), Xls::Shown},
      {"bytes", mfcVariant, ftBytes, Variant(Hex("80ff")), Tagged(6, Hex("80ff")), Xls::Shown},
      {"varbytes", mfcVariant, ftVarBytes, Variant(Hex("")), Tagged(6, Hex("")), Xls::Shown},
      {"variant", mfcVariant, ftVariant, Variant(5), Hex("01"), Xls::Shown},
      {"integer null", mfcNumeric, ftInteger, Variant::Null(), Hex("02"), Xls::Blank},
      {"date null", mfcDateTime, ftDate, Variant::Null(), Hex("02"), Xls::Blank},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneCell cell(c.fieldClass, c.type, c.value, c.size);
    ASSERT_EQ(cell.ds.Fields(0)->DataType(), c.type);
    EXPECT_EQ(HexOf(cell.VcldbifValue()), HexOf(c.vcldbif));
    QByteArray xls;
    switch (c.xls) {
      case Xls::Rk: xls = XlsRk(qint32(c.number)); break;
      case Xls::Number: xls = XlsNumber(c.number); break;
      case Xls::Shown: xls = XlsLabel(TextToGbk(cell.Shown().left(255))); break;
      case Xls::Blank: xls = kXlsBlank; break;
    }
    EXPECT_EQ(HexOf(cell.XlsCell()), HexOf(xls)) << cell.Shown().toStdString();
  }
}


// A text is cut to its first 255 UTF-16 units before it goes into code page 936; its bytes,
// which can be more than 255, are both the string length and part of the record length.
TEST(BinaryCells, SheetLabelsKeep255UnitsAndCountTheirBytes) {
  const QString wide = QString(300, QChar(0x8AA0));  // 誠: 0xD5 0x5C in code page 936
  const QString cut = QString(254, QLatin1Char('x')) + QString::fromUtf8("😀y");
  const QString lines = QString::fromUtf8("第一行\r\n{複}\\");
  const struct {
    const char* name;
    QString text;
    QByteArray ansi;
  } cases[] = {
      {"Chinese", wide, TextToGbk(wide.left(255))},
      {"pair cut in two", cut, TextToGbk(cut.left(255))},
      {"line break and braces", lines, TextToGbk(lines)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneCell cell(mfcString, ftWideString, Variant(c.text), 300);
    cell.grid.SetOptions(cell.grid.Options() | dgTitles);
    cell.grid.GetColumn(0)->Title().SetCaption(c.text);
    const QByteArray label = XlsLabel(c.ansi);
    const QByteArray all = cell.Export(&CreateGridExport<TDBGridXExportAsXLS>);
    // The title at (0,0), the text itself at (1,0).
    QByteArray second = label;
    second[4] = 1;
    EXPECT_EQ(HexOf(all.mid(18, all.size() - 18 - 4)), HexOf(label + second));
  }
  EXPECT_EQ(TextToGbk(wide.left(255)).size(), 510);
}

// Titles, records and two footer rows run row by row over a sheet three columns wide; a sum or
// count footer is a number of the exported records, any other footer its text.
TEST(BinaryCells, SheetFootersAreNumbersOfTheExportedRecordsOrTheirText) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE t (A INTEGER, B REAL, C VARCHAR(10))"));
  db.Exec(QStringLiteral("INSERT INTO t VALUES (1, 2.5, 'x'), (NULL, 0.25, NULL), (40, 1, 'z')"));
  SqliteQueryDataSet ds{db.Main()};
  ds.SetSql(QStringLiteral("SELECT * FROM t"));
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  grid.SetFooterRowCount(2);
  grid.SetOptions(grid.Options() | dgMultiSelect);
  ShowGrid(grid, source, 500, 300);
  ds.Open();
  const auto footers = [&grid](int col, TFooterValueType first, TFooterValueType second) {
    TColumnX* column = grid.GetColumn(col);
    column->Footers().Add()->SetValueType(first);
    column->Footers().Add()->SetValueType(second);
    return column;
  };
  footers(0, fvtCount, fvtStaticText)->Footers().GetFooter(1)->SetValue(QString::fromUtf8("合计"));
  footers(1, fvtSum, fvtSum)->Footers().GetFooter(1)->SetFieldName(QStringLiteral("A"));
  footers(2, fvtNon, fvtCount);
  // The first two records selected: the footers count and sum those alone.
  ds.First();
  grid.Selection().Rows().SetCurrentRowSelected(true);
  ds.Next();
  grid.Selection().Rows().SetCurrentRowSelected(true);
  const auto at = [](const char* id, int row, int col, const QByteArray& rest) {
    QByteArray r = Hex(id);
    r += Le16(quint16(rest.size() + 4));
    return r + Le16(quint16(row)) + Le16(quint16(col)) + rest;
  };
  const auto text = [](const QString& t) { return Hex("0000") + Le16(quint16(TextToGbk(t).size())) + TextToGbk(t); };
  const QByteArray expected = at("0402", 0, 0, text("A")) + at("0402", 0, 1, text("B")) + at("0402", 0, 2, text("C")) +
                              at("7e02", 1, 0, Hex("0000") + Le32(1 * 4 + 2)) + at("0302", 1, 1, Hex("0000") + LeDouble(2.5)) +
                              at("0402", 1, 2, text("x")) +
                              at("0102", 2, 0, Hex("1700")) + at("0302", 2, 1, Hex("0000") + LeDouble(0.25)) +
                              at("0102", 2, 2, Hex("1700")) +
                              at("0302", 3, 0, Hex("0000") + LeDouble(2)) + at("0302", 3, 1, Hex("0000") + LeDouble(2.75)) +
                              at("0402", 3, 2, text(QString())) +
                              at("0402", 4, 0, text(QString::fromUtf8("合计"))) + at("0302", 4, 1, Hex("0000") + LeDouble(1)) +
                              at("0302", 4, 2, Hex("0000") + LeDouble(2));
  const QByteArray all = GridExportBytes(&CreateGridExport<TDBGridXExportAsXLS>, grid, false);
  EXPECT_EQ(HexOf(all.mid(18, all.size() - 18 - 4)), HexOf(expected));
  EXPECT_TRUE(all.endsWith(Hex("0a000000")));
}

// A handler failing on the second record ends either export into a file: the file already
// there stays as it was, nothing else is left in its folder, and the grid is back on its record.
TEST(BinaryCells, AFailureHalfwayLeavesTheOldFile) {
  for (const TDBGridXExportClass kind : {&CreateGridExport<TDBGridXExportAsXLS>, &CreateGridExport<TDBGridXExportAsVCLDBIF>}) {
    GoodsGrid g;
    g.goods.Locate(QStringLiteral("ID"), Variant(5), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.bin"));
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    int cells = 0;
    g.grid.OnGetCellParams = [&cells](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
      if (++cells == 8) throw DataSetError(QStringLiteral("'x' is not a valid integer value"));
    };
    EXPECT_THROW(WriteGridExportFile(kind, g.grid, path, true), DataSetError);
    EXPECT_EQ(ReadBytes(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("goods.bin")});
    EXPECT_EQ(g.F("ID")->AsInteger(), 5);
    EXPECT_EQ(cells, 8);
  }
}

// What one grid copies as typed values another grid of the same columns reads back: the types
// a grid can edit, with the hard values of each.
TEST(BinaryCells, InterchangeValuesComeBackIntoTheSameColumns) {
  const std::vector<memtable_test::MtFieldRow> columns = {
      {"I", mfcNumeric, ftInteger},     {"S", mfcNumeric, ftSmallint},    {"F", mfcNumeric, ftFloat},
      {"C", mfcNumeric, ftCurrency},    {"B", mfcNumeric, ftBCD, 4},     {"L", mfcNumeric, ftLargeint},
      {"D", mfcDateTime, ftDate},       {"T", mfcDateTime, ftDateTime},   {"A", mfcString, ftString, 300},
      {"W", mfcString, ftWideString, 300}, {"M", mfcBlob, ftWideMemo},   {"O", mfcBoolean, ftBoolean},
  };
  const QString longText = QString(300, QChar(0x8907));  // 複: 0xCF 0x7B
  const std::vector<std::vector<Variant>> rows = {
      {Variant(-2147483647 - 1), Variant(-32768), Variant(-1.5e-300), Variant(Currency::FromRaw(1234567890123456LL)),
       Variant(Currency::FromRaw(-12345)), Variant(std::numeric_limits<qint64>::max()), Variant::FromDateTime(46027),
       Variant::FromDateTime(46027.75), Variant(QString::fromUtf8("誠 {複}\\ \"q\"")),
       Variant(QString::fromUtf8("a😀™\r\nb")), Variant(longText), Variant(true)},
      {Variant(2147483647), Variant(32767), Variant(1.7976931348623157e308), Variant(Currency::FromRaw(1)),
       Variant(Currency::FromRaw(0)), Variant(std::numeric_limits<qint64>::min()), Variant::FromDateTime(-693593),
       Variant::FromDateTime(2958465.5), Variant(QString()), Variant(QString()), Variant(QString()), Variant(false)},
      std::vector<Variant>(columns.size(), Variant::Null()),
  };
  TMemTableDataX from, into;
  memtable_test::AddFields(from, columns);
  memtable_test::AddFields(into, columns);
  for (const auto& row : rows) memtable_test::AddRow(from, row);
  for (size_t i = 0; i < rows.size(); ++i) {
    memtable_test::AddRow(into, i == 2 ? rows[0] : std::vector<Variant>(columns.size(), Variant::Null()));
  }
  MemTableDataSet fromDs{&from}, intoDs{&into};
  DataSource fromSource, intoSource;
  fromSource.SetDataSet(&fromDs);
  intoSource.SetDataSet(&intoDs);
  RecordingGrid fromGrid, intoGrid;
  ShowGrid(fromGrid, fromSource, 800, 200);
  ShowGrid(intoGrid, intoSource, 800, 200);
  // A memo column takes typed values only where the grid edits memo texts.
  intoGrid.SetDrawMemoText(true);
  fromDs.Open();
  intoDs.Open();
  const QByteArray bytes = GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, fromGrid, true);
  const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([](QWidget*, const QString& text) {
    ADD_FAILURE() << text.toStdString();
    return GridAnswerX::Yes;
  });
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, intoGrid, bytes, true);
  SetGridIgnoreErrorQuestion(previous);
  intoDs.CheckBrowseMode();
  fromDs.First();
  intoDs.First();
  for (size_t r = 0; r < rows.size(); ++r, fromDs.Next(), intoDs.Next()) {
    for (int f = 0; f < int(columns.size()); ++f) {
      SCOPED_TRACE(testing::Message() << "record " << r << ", " << columns[size_t(f)].name);
      const Variant want = f == 8 && r == 0 ? Variant(GbkToText(TextToGbk(rows[r][size_t(f)].ToString()))) : fromDs.Fields(f)->Value();
      EXPECT_EQ(intoDs.Fields(f)->Value().DebugText().toStdString(), want.DebugText().toStdString());
    }
  }
}

// A code-page text column holding what code page 936 lacks (a trade mark, an emoji) goes as
// UTF-16 text, so copy and paste keep what the user typed; text the code page holds, hard
// second bytes and line breaks included, stays in the code page.
TEST(BinaryCells, CodePageTextsTheCodePageLacksStayWholeThroughCopyAndPaste) {
  const QString texts[] = {
      QString::fromUtf8("乗倉亄 誠聖複"),  // second bytes \ } { and more in code page 936
      QString::fromUtf8("誠\r\n{複}\\ \"q\""),
      QString::fromUtf8("Widget™"),
      QString::fromUtf8("a😀\r\nb"),
      QString::fromUtf8("藍™ 😀{複}\\"),
      QString(300, QChar(0x2122)),
  };
  const std::vector<memtable_test::MtFieldRow> columns = {
      {"S", mfcString, ftString, 300}, {"X", mfcString, ftFixedChar, 300}, {"M", mfcBlob, ftMemo}};
  for (const memtable_test::MtFieldRow& column : columns) {
    SCOPED_TRACE(column.name);
    for (const QString& text : texts) {
      SCOPED_TRACE(text.left(20).toStdString());
      OneCell cell(column.fieldClass, column.type, Variant(text), column.size);
      const QByteArray expected = FitsGbk(text) ? Tagged(5, TextToGbk(text)) : Tagged(7, Utf16(text));
      EXPECT_EQ(HexOf(cell.VcldbifValue()), HexOf(expected));
    }
  }

  TMemTableDataX from, into;
  memtable_test::AddFields(from, columns);
  memtable_test::AddFields(into, columns);
  for (const QString& text : texts) {
    memtable_test::AddRow(from, std::vector<Variant>(columns.size(), Variant(text)));
    memtable_test::AddRow(into, std::vector<Variant>(columns.size(), Variant::Null()));
  }
  MemTableDataSet fromDs{&from}, intoDs{&into};
  DataSource fromSource, intoSource;
  fromSource.SetDataSet(&fromDs);
  intoSource.SetDataSet(&intoDs);
  RecordingGrid fromGrid, intoGrid;
  ShowGrid(fromGrid, fromSource, 800, 200);
  ShowGrid(intoGrid, intoSource, 800, 200);
  intoGrid.SetDrawMemoText(true);
  fromDs.Open();
  intoDs.Open();
  const std::unique_ptr<QMimeData> copied = GridClipboardData(fromGrid, true);
  ASSERT_FALSE(copied->data(QString::fromLatin1(kGridVcldbifMime)).isEmpty());
  const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([](QWidget*, const QString& text) {
    ADD_FAILURE() << text.toStdString();
    return GridAnswerX::Yes;
  });
  PasteGridMimeData(intoGrid, *copied, true);
  SetGridIgnoreErrorQuestion(previous);
  intoDs.CheckBrowseMode();
  intoDs.First();
  for (const QString& text : texts) {
    for (int f = 0; f < int(columns.size()); ++f) {
      SCOPED_TRACE(testing::Message() << columns[size_t(f)].name << ": " << text.left(20).toStdString());
      EXPECT_EQ(intoDs.Fields(f)->AsString().toStdString(), text.toStdString());
    }
    intoDs.Next();
  }
}

// A reader takes any version byte and column names of any length and flag, and places the
// values by position alone.
TEST(BinaryCells, AnyVersionAndColumnNamesAreRead) {
  GoodsGrid g;
  std::vector<QStringList> expected = g.DisplayRows();
  expected[0][1] = QString::fromUtf8("新");
  const QByteArray stream = QByteArray("VCLDBIF") + Hex("ff 02000000") + Hex("01") + "Name" + Hex("00") + Hex("00") +
                            "x y" + Hex("00") + Hex("01") + Tagged(7, Utf16(QString::fromUtf8("新"))) + Hex("00");
  g.goods.First();
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, g.grid, stream, true);
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  EXPECT_EQ(g.DisplayRows(), expected);
}

// A column bound to no field, or to a field the dataset lacks, is an empty sheet cell with the
// blank format and "no value" in the interchange stream; the cells beside it keep their places.
TEST(BinaryCells, ColumnsWithoutAFieldAreBlankAndCarryNoValue) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE t (N INTEGER)"));
  db.Exec(QStringLiteral("INSERT INTO t VALUES (5)"));
  SqliteQueryDataSet ds{db.Main()};
  ds.SetSql(QStringLiteral("SELECT N FROM t"));
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  for (const char* name : {"", "N", "Gone"}) static_cast<TColumnX*>(grid.Columns().Add())->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, source);
  ds.Open();
  grid.SetOptions(grid.Options() & ~dgTitles);
  const QByteArray xls = GridExportBytes(&CreateGridExport<TDBGridXExportAsXLS>, grid, true);
  EXPECT_EQ(HexOf(xls.mid(18, xls.size() - 18 - 4)),
            HexOf(Hex("0102 0600 0000 0000 1700") + Hex("7e02 0a00 0000 0100 0000 16000000") + Hex("0102 0600 0000 0200 1700")));
  EXPECT_EQ(HexOf(GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, grid, true)),
            HexOf(QByteArray("VCLDBIF") + Hex("01 03000000 0100 0100 0100") + Hex("01 03 05000000 01 00")));
}

// The interchange stream of a selection lists the selected columns and holds their values
// record after record; the current cell alone is a stream of one column and one value.
TEST(BinaryCells, InterchangeStreamsOfARectangleAndOfTheCurrentCell) {
  const auto wide = [](const char* text) { return Tagged(7, Utf16(QString::fromUtf8(text))); };
  GoodsGrid g;
  g.SelectRectangle(1, 3, 3, 4);
  EXPECT_EQ(HexOf(GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, g.grid, false)),
            HexOf(QByteArray("VCLDBIF") + Hex("01 03000000 0100 0100 0100") + wide("Widget™") + Hex("02") +
                  Hex("03 07000000") + wide("橙子;橘子") + Hex("04") + LeDouble(4.0) + Hex("03 03000000") + Hex("00")));
  GoodsGrid one;
  one.goods.Locate(QStringLiteral("ID"), Variant(7), 0);
  one.grid.SetSelectedIndex(4);
  EXPECT_EQ(HexOf(GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, one.grid, false)),
            HexOf(QByteArray("VCLDBIF") + Hex("01 01000000 0100") + wide("café 😀\n第二行 {複}") + Hex("00")));
}

// A formatted memo holds text: copied and pasted into a text column of another grid it comes back
// as the user typed it, Chinese and what code page 936 lacks included, not as its bytes read
// another way.
TEST(BinaryCells, FormattedMemoTextPastedIntoATextColumnStaysWhole) {
  const QString texts[] = {
      QStringLiteral("plain"),
      QString::fromUtf8("藍 誠聖{複}\\"),
      QString::fromUtf8("a😀\r\nb™"),
  };
  TMemTableDataX from, into;
  memtable_test::AddFields(from, {{"F", mfcBlob, ftFmtMemo}});
  memtable_test::AddFields(into, {{"W", mfcString, ftWideString, 100}});
  for (const QString& text : texts) {
    memtable_test::AddRow(from, {Variant(text)});
    memtable_test::AddRow(into, {Variant::Null()});
  }
  MemTableDataSet fromDs{&from}, intoDs{&into};
  DataSource fromSource, intoSource;
  fromSource.SetDataSet(&fromDs);
  intoSource.SetDataSet(&intoDs);
  RecordingGrid fromGrid, intoGrid;
  ShowGrid(fromGrid, fromSource, 800, 200);
  ShowGrid(intoGrid, intoSource, 800, 200);
  fromDs.Open();
  intoDs.Open();
  const std::unique_ptr<QMimeData> copied = GridClipboardData(fromGrid, true);
  ASSERT_FALSE(copied->data(QString::fromLatin1(kGridVcldbifMime)).isEmpty());
  const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([](QWidget*, const QString& text) {
    ADD_FAILURE() << text.toStdString();
    return GridAnswerX::Yes;
  });
  PasteGridMimeData(intoGrid, *copied, true);
  SetGridIgnoreErrorQuestion(previous);
  intoDs.CheckBrowseMode();
  intoDs.First();
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(intoDs.Fields(0)->AsString().toStdString(), text.toStdString());
    intoDs.Next();
  }
}

// Bytes copied from a binary column reach a text column as code-page text; bytes that are no
// code-page text keep what they hold readable with the rest replaced, never an error. A binary
// column of the grid takes no paste and keeps its bytes.
TEST(BinaryCells, CopiedBytesPasteAsCodePageTextAndLeaveBinaryColumnsAlone) {
  const QString chinese = QString::fromUtf8("乗倉亄 誠{複}\\");  // second bytes \ } { in code page 936
  struct Case {
    const char* name;
    QByteArray bytes;
    // What a text column shows after the paste; U+FFFD stands for the one character the code
    // page makes of a byte that is no text of its own (a lone lead byte at the end may go).
    QString text;
  };
  const Case cases[] = {
      {"code page text", TextToGbk(chinese), chinese},
      {"line break", QByteArray("a\r\nb"), QStringLiteral("a\r\nb")},
      {"invalid byte", QByteArray("ab\xff") + "cd", QString::fromUtf8("ab\uFFFDcd")},
      {"lead byte at the end", QByteArray("ab\x81"), QString::fromUtf8("ab\uFFFD")},
      {"binary", Hex("00ff7d80"), QString(QChar(0)) + QChar(0xFFFD) + u'}' + QChar(0xFFFD)},
      {"empty", QByteArray(""), QString()},
  };
  const auto shows = [](const QString& got, const QString& want) {
    qsizetype at = 0;
    for (qsizetype i = 0; i < want.size(); ++i) {
      const QChar w = want.at(i);
      if (w == QChar(0xFFFD)) {
        if (at == got.size() && i == want.size() - 1) return true;
        if (at == got.size() || got.at(at).unicode() < 0x80) return false;
      } else if (at == got.size() || got.at(at) != w) {
        return false;
      }
      ++at;
    }
    return at == got.size();
  };
  const QByteArray kept = Hex("00ff5c7b");
  const std::vector<memtable_test::MtFieldRow> columns = {
      {"B", mfcBlob, ftBlob}, {"S", mfcString, ftString, 300}, {"W", mfcString, ftWideString, 300},
      {"M", mfcBlob, ftMemo}, {"N", mfcBlob, ftWideMemo}};
  TMemTableDataX from, into;
  memtable_test::AddFields(
      from, {{"B1", mfcBlob, ftBlob}, {"B2", mfcBlob, ftBlob}, {"B3", mfcBlob, ftBlob}, {"B4", mfcBlob, ftBlob}, {"B5", mfcBlob, ftBlob}});
  memtable_test::AddFields(into, columns);
  for (const Case& c : cases) {
    memtable_test::AddRow(from, std::vector<Variant>(columns.size(), Variant(c.bytes)));
    memtable_test::AddRow(into, {Variant(kept), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  }
  MemTableDataSet fromDs{&from}, intoDs{&into};
  DataSource fromSource, intoSource;
  fromSource.SetDataSet(&fromDs);
  intoSource.SetDataSet(&intoDs);
  RecordingGrid fromGrid, intoGrid;
  ShowGrid(fromGrid, fromSource, 800, 200);
  ShowGrid(intoGrid, intoSource, 800, 200);
  intoGrid.SetDrawMemoText(true);
  fromDs.Open();
  intoDs.Open();
  const std::unique_ptr<QMimeData> copied = GridClipboardData(fromGrid, true);
  ASSERT_FALSE(copied->data(QString::fromLatin1(kGridVcldbifMime)).isEmpty());
  const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([](QWidget*, const QString& text) {
    ADD_FAILURE() << text.toStdString();
    return GridAnswerX::Yes;
  });
  PasteGridMimeData(intoGrid, *copied, true);
  SetGridIgnoreErrorQuestion(previous);
  intoDs.CheckBrowseMode();
  intoDs.First();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Variant blob = intoDs.Fields(0)->Value();
    ASSERT_EQ(blob.type(), Variant::Type::Bytes);
    EXPECT_EQ(HexOf(blob.AsBytes()), HexOf(kept));
    for (int f = 1; f < int(columns.size()); ++f) {
      SCOPED_TRACE(columns[size_t(f)].name);
      const QString got = intoDs.Fields(f)->AsString();
      EXPECT_TRUE(shows(got, c.text)) << got.toStdString();
    }
    intoDs.Next();
  }
}
}  // namespace binary_cells
}  // namespace
}  // namespace velmora::grid
