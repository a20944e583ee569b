// The sheet stream and the interchange stream byte by byte where their layout is fixed, the
// sheet's row limit, and damaged interchange streams.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_import.h"

#include "tests/support/test_files.h"

#include <QTemporaryDir>

namespace velmora::grid {
namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the
// fields in the expected streams below change nothing: "0402 0900" gives the same bytes as
// "04020900".
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
// Byte strings compared and printed as hexadecimal text.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Every expected XLS stream below is this head, then its cell records, then kEof; because whole
// streams are compared, a change to either constant shows in every XLS test.
const QByteArray kBofAndCodePage = Hex("090808000000100000000000") + Hex("420002 00a803");
const QByteArray kEof = Hex("0a000000");

// One table on a real SQLite file behind a shown grid.
class MiniGrid {
 public:
  // Each row is inserted with one "?" per value, so a row of two values runs "INSERT INTO t VALUES
  // (?,?)". The dataset is opened only after the source and the shown grid are connected to it.
  MiniGrid(const QString& columns, const std::vector<std::vector<Variant>>& rows) {
    db.Exec(QStringLiteral("CREATE TABLE t (%1)").arg(columns));
    for (const auto& row : rows) {
      QStringList marks;
      for (size_t i = 0; i < row.size(); ++i) marks << QStringLiteral("?");
      db.Exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(marks.join(u',')), row);
    }
    ds.SetSql(QStringLiteral("SELECT * FROM t"));
    source.SetDataSet(&ds);
    ShowGrid(grid, source);
    ds.Open();
  }
  // Exports from the shown grid, so hidden columns, titles and key columns are taken as the grid
  // displays them.
  QByteArray Export(TDBGridXExportClass kind) { return GridExportBytes(kind, grid, true); }
  // db must stay declared before ds: members are built in declaration order, and ds is built from
  // db.Main().
  SqliteTestDb db;
  SqliteQueryDataSet ds{db.Main()};
  DataSource source;
  RecordingGrid grid;
};

// Titles are on by default, so the column names come first as labels on row 0 and the data starts
// on row 1.
TEST(XlsExport, TitlesThenRecordCellsRowByRow) {
  MiniGrid m(QStringLiteral("N INTEGER, T VARCHAR(40)"), {{Variant(100), Variant(QStringLiteral("ab"))}});
  const QByteArray expected = kBofAndCodePage +
                              Hex("0402 0900 0000 0000 0000 0100") + "N" +  // LABEL (0,0)
                              Hex("0402 0900 0000 0100 0000 0100") + "T" +  // LABEL (0,1)
                              Hex("7e02 0a00 0100 0000 0000 92010000") +    // RK (1,0) 100
                              Hex("0402 0a00 0100 0100 0000 0200") + "ab" + // LABEL (1,1)
                              kEof;
  EXPECT_EQ(HexOf(m.Export(&CreateGridExport<TDBGridXExportAsXLS>)), HexOf(expected));
}

// Each case exports a single data cell with titles off. The 300-character text is expected cut to
// its first 255 characters.
TEST(XlsExport, DataCellRecordsByFieldTypeAndValue) {
  const QString longText(300, QLatin1Char('x'));
  struct Case {
    const char* column;
    Variant value;
    QByteArray record;
  } cases[] = {
      {"N INTEGER", Variant(100), Hex("7e02 0a00 0000 0000 0000 92010000")},
      {"N INTEGER", Variant(-3), Hex("7e02 0a00 0000 0000 0000 f6ffffff")},
      // Outside the RK integer range: an IEEE double.
      {"N INTEGER", Variant(1000000000), Hex("0302 0e00 0000 0000 0000 0000000065cdcd41")},
      {"N INTEGER", Variant::Null(), Hex("0102 0600 0000 0000 1700")},
      {"R REAL", Variant(2.5), Hex("0302 0e00 0000 0000 0000 0000000000000440")},
      {"T VARCHAR(400)", Variant(longText), Hex("0402 0701 0000 0000 0000 ff00") + longText.left(255).toLatin1()},
      {"T VARCHAR(40)", Variant(QStringLiteral("苹果")), Hex("0402 0c00 0000 0000 0000 0400") + Hex("c6bbb9fb")},
  };
  for (const Case& c : cases) {
    // A fresh one-column table per case keeps each expected stream down to one cell record.
    MiniGrid m(QString::fromLatin1(c.column), {{c.value}});
    m.grid.SetOptions(m.grid.Options() & ~dgTitles);
    EXPECT_EQ(HexOf(m.Export(&CreateGridExport<TDBGridXExportAsXLS>)), HexOf(kBofAndCodePage + c.record + kEof))
        << c.column << " " << c.value.DebugText().toStdString();
  }
}

// A key column's cell is the shown pick-list text, also where the key is Null.
TEST(XlsExport, AKeyColumnWritesItsShownTextEvenForANullKey) {
  // Keys are matched against KeyList, and the same position in PickList is shown: key 2 is the
  // second key, so the cell reads "two". The Null row's record carries no characters after it.
  MiniGrid m(QStringLiteral("C INTEGER"), {{Variant(2)}, {Variant::Null()}});
  m.grid.SetOptions(m.grid.Options() & ~dgTitles);
  TColumnX* c = m.grid.GetFieldColumns(QStringLiteral("C"));
  c->KeyList() = QStringList{"1", "2"};
  c->PickList() = QStringList{"one", "two"};
  EXPECT_EQ(HexOf(m.Export(&CreateGridExport<TDBGridXExportAsXLS>)),
            HexOf(kBofAndCodePage + Hex("0402 0b00 0000 0000 0000 0300") + "two" +
                  Hex("0402 0800 0100 0000 0000 0000") + kEof));
}

TEST(XlsExport, MoreRowsThanTheSheetHoldsIsRefusedAndTheOldFileKept) {
  std::vector<std::vector<Variant>> rows;
  // Values 0 to 65,534, one record each.
  for (int i = 0; i < 65535; ++i) rows.push_back({Variant(i)});
  MiniGrid m(QStringLiteral("N INTEGER"), rows);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.xls"));
  // Titles and 65,535 records fill the sheet exactly.
  WriteGridExportFile(&CreateGridExport<TDBGridXExportAsXLS>, m.grid, path, true);
  // Kept so that the refused export further on can be checked to leave this file byte for byte.
  const QByteArray full = ReadBytes(path);
  EXPECT_TRUE(full.endsWith(kEof));
  // The record at row 65,535 is the sheet's last row.
  EXPECT_TRUE(full.contains(Hex("7e02 0a00 ffff 0000 0000")));

  // With the titles this makes 1 + 65,536 = 65,537 rows, one more than the limit of 65,536 named
  // in the message.
  m.db.Exec(QStringLiteral("INSERT INTO t VALUES (65535)"));
  m.ds.Requery();
  try {
    WriteGridExportFile(&CreateGridExport<TDBGridXExportAsXLS>, m.grid, path, true);
    ADD_FAILURE() << "exported";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Too many rows for the XLS format: 65537 (at most 65536)"));
  }
  // The refusal leaves the old file as it was and creates no other file in the directory.
  EXPECT_EQ(ReadBytes(path), full);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.xls")});

  // Into a stream nothing at all is written.
  QByteArray bytes;
  // Into a buffer, the same refusal must come before any byte is written.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(WriteGridExportStream(&CreateGridExport<TDBGridXExportAsXLS>, m.grid, buffer, true),
               GridLibraryError);
  EXPECT_TRUE(bytes.isEmpty());
}

// With no rows the stream still holds the signature, the column list and the end mark.
TEST(VcldbifExport, ColumnListValuesAndEnd) {
  MiniGrid empty(QStringLiteral("A VARCHAR(10), B VARCHAR(10)"), {});
  EXPECT_EQ(HexOf(empty.Export(&CreateGridExport<TDBGridXExportAsVCLDBIF>)),
            HexOf(QByteArray("VCLDBIF") + Hex("01 02000000 0100 0100 00")));

  // One value of each kind: text, a negative integer, a real and a Null.
  MiniGrid m(QStringLiteral("W VARCHAR(10), N INTEGER, R REAL, Z INTEGER"),
             {{Variant(QStringLiteral("ab")), Variant(-2), Variant(0.5), Variant::Null()}});
  // Titles and footers write nothing in this format.
  m.grid.SetFooterRowCount(1);
  // The footer row set above adds nothing to the expected bytes.
  EXPECT_EQ(HexOf(m.Export(&CreateGridExport<TDBGridXExportAsVCLDBIF>)),
            HexOf(QByteArray("VCLDBIF") + Hex("01 04000000 0100 0100 0100 0100") + Hex("07 04000000 6100 6200") +
             Hex("03 feffffff") + Hex("04 000000000000e03f") + Hex("02") + Hex("00")));
}

// A damaged prefix or first value is refused before any field is written; a value damaged
// further on stops the import there, and the records written before it stay written.
TEST(VcldbifImport, DamagedStreamsStopWhereTheDamageIs) {
  const std::vector<QStringList> before = GoodsGrid().DisplayRows();
  std::vector<QStringList> firstRenamed = before;
  // Only the second shown column of the first row differs from before.
  firstRenamed[0][1] = QStringLiteral("A");
  // ID and Name; the first record's ID is left as it is, its Name becomes "A".
  const QByteArray head = QByteArray("VCLDBIF") + Hex("01 02000000 0100 0100");
  const QByteArray first = Hex("01 07 02000000 4100");
  const QString format = QStringLiteral("TDBGridXImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
  struct Case {
    const char* name;
    QByteArray stream;
    QString error;
    // A reference to before or firstRenamed, which both outlive the loop.
    const std::vector<QStringList>& after;
  } cases[] = {
      {"bad signature", QByteArray("VCLDBIX") + Hex("01 01000000 0100 03 01000000 00"), format, before},
      {"short prefix", QByteArray("VCLDBIF") + Hex("01 010000"), format, before},
      {"missing column list", QByteArray("VCLDBIF") + Hex("01 02000000 0100"), format, before},
      {"negative column count", QByteArray("VCLDBIF") + Hex("01 ffffffff 0100 00"), format, before},
      {"huge column count", QByteArray("VCLDBIF") + Hex("01 ffffff7f 0100 00"), format, before},
      {"the first value damaged", head + Hex("09 00"), QStringLiteral("ReadValueFromVCLDBIFStream: Unixpected value type: 9"),
       before},
      {"tag 9", head + first + Hex("01 09 00"), QStringLiteral("ReadValueFromVCLDBIFStream: Unixpected value type: 9"),
       firstRenamed},
      {"negative byte count", head + first + Hex("01 05 feffffff 00"), format, firstRenamed},
      {"byte count past the end", head + first + Hex("01 07 10000000 6100 00"), format, firstRenamed},
      {"no end tag", head + first, format, firstRenamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsGrid g;
    // The import writes from the current record on, so each case starts at the first one.
    g.goods.First();
    try {
      ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, g.grid, c.stream, true);
      ADD_FAILURE() << "accepted";
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    // Posting any pending edit and requerying make the comparison show what the store holds, not
    // what is left in the dataset's buffer.
    g.goods.CheckBrowseMode();
    g.goods.Requery();
    EXPECT_EQ(g.DisplayRows(), c.after);
  }
}

}  // namespace
}  // namespace velmora::grid
