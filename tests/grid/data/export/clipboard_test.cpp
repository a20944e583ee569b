// Copy, paste, cut and delete through the real clipboard: the formats copy puts there, round
// trips into an empty second grid through the interchange stream and through text, pasting
// while inserting and past the last record, the error box's three answers, the text reader's
// edge cases and the delete questions.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_text.h"
#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"
#include "grid/data/export/grid_questions.h"

#include "foundation/text/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <limits>

namespace velmora::grid {
namespace {

// Every record's values, field by field.
std::vector<std::vector<Variant>> Values(DataSet& ds) {
  std::vector<std::vector<Variant>> rows;
  ds.First();
  while (!ds.Eof()) {
    std::vector<Variant> row;
    for (int i = 0; i < ds.FieldCount(); ++i) row.push_back(ds.Fields(i)->Value());
    rows.push_back(row);
    ds.Next();
  }
  ds.First();
  return rows;
}

void SetClipboardText(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  QGuiApplication::clipboard()->setMimeData(data);
}

TEST(Clipboard, CopyPutsFiveFormatsWithTheirTerminators) {
  GoodsGrid g;
  g.SelectIds({1, 2});
  GridClipboardCopy(g.grid, false);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->text().startsWith(QStringLiteral("ID\tName\tPrice\tQty\tNote\tAdded\r\n1\t苹果\t3.5\t10\tO'Brien's\t2026-01-05\r\n")));
  EXPECT_FALSE(data->text().contains(QChar(0)));
  const QByteArray csv = data->data(QString::fromLatin1(kGridCsvMime));
  EXPECT_TRUE(csv.startsWith("\"ID\";\"Name\""));
  EXPECT_TRUE(csv.endsWith(QByteArray("\"\0", 2))) << "one zero byte after the last quote";
  const QByteArray rtf = data->data(QString::fromLatin1(kGridRtfMime));
  EXPECT_TRUE(rtf.startsWith("{\\rtf0\\ansi"));
  EXPECT_TRUE(rtf.endsWith(QByteArray("}\0", 2)));
  EXPECT_EQ(data->data(QString::fromLatin1(kGridRtfApplicationMime)), rtf);
  // The interchange stream as the export writes it, without a terminator of its own.
  EXPECT_EQ(data->data(QString::fromLatin1(kGridVcldbifMime)),
            GridExportBytes(&CreateGridExport<TDBGridXExportAsVCLDBIF>, g.grid, false));
  EXPECT_FALSE(data->hasHtml());
}

TEST(Clipboard, CopyThenPasteIntoAnEmptyGridGivesEqualValues) {
  for (const bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text" : "interchange");
    GoodsGrid from;
    // Titles and footers are rows of the text; the interchange stream leaves them out.
    if (asText) {
      from.grid.SetOptions(from.grid.Options() & ~dgTitles);
      from.grid.SetFooterRowCount(0);
    }
    GridClipboardCopy(from.grid, true);
    if (asText) SetClipboardText(QGuiApplication::clipboard()->mimeData()->text());
    GoodsGrid to(false);
    ScriptedQuestions questions;
    GridClipboardPaste(to.grid, false);
    EXPECT_EQ(questions.asked, QStringList());
    EXPECT_EQ(to.goods.State(), dsBrowse);
    to.goods.Requery();
    EXPECT_EQ(Values(to.goods), Values(from.goods));
  }
}

// SQLite integers are 64 bits wide: the interchange stream carries every one of them whole,
// those outside 32 bits as well.
TEST(Clipboard, IntegersWiderThan32BitsComeBackWhole) {
  const qint64 wide[] = {3000000000LL, -3000000000LL, 2147483647LL, -2147483648LL, 9007199254740993LL,
                         std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 2147483648LL};
  GoodsGrid from;
  for (size_t i = 0; i < std::size(wide); ++i)
    from.db.Exec(QStringLiteral("UPDATE goods SET Qty = ? WHERE ID = ?"), {Variant(wide[i]), Variant(int(i) + 1)});
  from.goods.Requery();
  GridClipboardCopy(from.grid, true);
  GoodsGrid to(false);
  ScriptedQuestions questions;
  GridClipboardPaste(to.grid, false);
  EXPECT_EQ(questions.asked, QStringList());
  to.goods.Requery();
  QStringList pasted;
  for (to.goods.First(); !to.goods.Eof(); to.goods.Next()) pasted << QString::number(to.F("Qty")->AsLargeInt());
  QStringList expected;
  for (const qint64 v : wide) expected << QString::number(v);
  EXPECT_EQ(pasted, expected);
  EXPECT_EQ(Values(to.goods), Values(from.goods));
}

// Importing "all" starts at the first record with nothing selected: the lines write the
// records in order and the lines past the last record become new records, into an empty
// table too.
TEST(TextImport, ImportAllWritesFromTheFirstRecordAndAppendsTheRest) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty table" : "eight records");
    GoodsGrid g(!empty);
    g.SelectIds({3, 5});
    QString text;
    QStringList names;
    for (int i = 1; i <= 10; ++i) {
      names << QStringLiteral("新%1").arg(i);
      text += QStringLiteral("0\t%1\t1.5\t%2\r\n").arg(names.last()).arg(i);
    }
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, TextToGbk(text) + QByteArray(1, '\0'), true);
    EXPECT_EQ(g.goods.State(), dsBrowse);
    g.goods.Requery();
    QStringList written;
    for (g.goods.First(); !g.goods.Eof(); g.goods.Next()) written << g.F("Name")->AsString();
    EXPECT_EQ(written, names);
  }
}

TEST(Clipboard, PastedLinesBecomeNewRecordsWhileInsertingAndPastTheLastRecord) {
  GoodsGrid g;
  // The ids are the store's own: their values are skipped, the names go to the Name column.
  // At the last record with nothing selected: its row takes the first line, the rest is appended.
  SetClipboardText(QStringLiteral("11\t新一\r\n12\t新二\r\n13\t新三"));
  g.goods.Last();
  g.grid.SetSelectedIndex(0);
  GridClipboardPaste(g.grid, false);
  g.goods.Requery();
  EXPECT_EQ(g.goods.RecordCount(), 10);
  const auto nameOf = [&g](int id) {
    return g.goods.Locate(QStringLiteral("ID"), Variant(id), 0) ? g.F("Name")->AsString() : QString();
  };
  EXPECT_EQ((QStringList{nameOf(7), nameOf(8), nameOf(9), nameOf(10)}),
            (QStringList{QStringLiteral("梨"), QStringLiteral("新一"), QStringLiteral("新二"), QStringLiteral("新三")}));
  g.goods.Locate(QStringLiteral("ID"), Variant(8), 0);
  EXPECT_EQ(g.F("Note")->AsString(), QStringLiteral("最后")) << "the cells beyond the line keep their values";

  // While inserting: every line is a new record, the existing ones untouched.
  SetClipboardText(QStringLiteral("21\t新甲\r\n22\t新二"));
  g.goods.First();
  g.goods.Insert();
  GridClipboardPaste(g.grid, false);
  g.goods.Requery();
  EXPECT_EQ(g.goods.RecordCount(), 12);
  EXPECT_TRUE(g.goods.Locate(QStringLiteral("Name"), Variant(QStringLiteral("新甲")), 0));
  EXPECT_TRUE(g.goods.Locate(QStringLiteral("Name"), Variant(QStringLiteral("新二")), 0));
  EXPECT_EQ(nameOf(1), QStringLiteral("苹果"));
}

TEST(Clipboard, TheErrorBoxAnswersGoOnStopOrStopAsking) {
  const QString text = QStringLiteral("1\tA\t1.5\t1-1\r\n2\tB\t2.5\t2-2\r\n3\tC\t3.5\t3-3");
  const QString question =
      QStringLiteral("Error during insert value:\n'1-1' is not a valid integer value\n\nIgnore error?");
  struct Case {
    std::vector<GridAnswerX> answers;
    int questions;
    QStringList names;  // of records 1 to 3 afterwards
  } cases[] = {
      {{GridAnswerX::Yes, GridAnswerX::Yes, GridAnswerX::Yes}, 3, {"A", "B", "C"}},
      // No stops before the third line; the second record's edit is posted as the grid goes
      // back to where it was.
      {{GridAnswerX::Yes, GridAnswerX::No}, 2, {"A", "B", "Widget™"}},
      {{GridAnswerX::All}, 1, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    GoodsGrid g;
    ScriptedQuestions questions;
    questions.answers = c.answers;
    SetClipboardText(text);
    GridClipboardPaste(g.grid, true);
    EXPECT_EQ(questions.asked.size(), c.questions);
    EXPECT_EQ(questions.asked.value(0), question);
    EXPECT_EQ(g.goods.State(), dsBrowse);
    g.goods.Requery();
    QStringList names;
    for (int id = 1; id <= 3; ++id) {
      g.goods.Locate(QStringLiteral("ID"), Variant(id), 0);
      names << g.F("Name")->AsString();
    }
    EXPECT_EQ(names, c.names);
  }
}

// Shows only Name, Note and Qty, in that order, and imports the text as UTF-16 over them all.
void ImportUtf16IntoNameNoteQty(GoodsGrid& g, const QString& text) {
  g.Column("ID")->SetVisible(false);
  g.Column("Price")->SetVisible(false);
  g.Column("Added")->SetVisible(false);
  g.Column("Note")->SetIndex(2);
  QByteArray units;
  AppendUtf16Le(units, text);
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsUnicodeText>, g.grid, units, true);
}

TEST(TextImport, ValuesEndAtTabsLineBreaksTheZeroOrTheEndOfTheStream) {
  const struct {
    const char* name;
    QString text;
    QStringList row;  // Name, Note, Qty of the first record afterwards
  } cases[] = {
      {"empty middle value", QStringLiteral("a\t\t5\r\n") + QChar(0), {"a", "", "5"}},
      {"no terminator", QStringLiteral("a\tb\t7"), {"a", "b", "7"}},
      {"zero ends early", QStringLiteral("a\tb") + QChar(0) + QStringLiteral("x\t9"), {"a", "b", "10"}},
      {"leading empty value", QStringLiteral("\tb\t8"), {"", "b", "8"}},
      {"values beyond the columns", QStringLiteral("a\tb\t6\tz\tz"), {"a", "b", "6"}},
  };
  for (const auto& c : cases) {
    GoodsGrid g;
    ImportUtf16IntoNameNoteQty(g, c.text);
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, TextToGbk(c.text), true);
    g.goods.CheckBrowseMode();
    g.goods.First();
    EXPECT_EQ((QStringList{g.F("Name")->AsString(), g.F("Note")->AsString(), g.F("Qty")->AsString()}), c.row)
        << c.name;
  }
}

// A text file the grid's own export wrote reads back into equal values: in the code page, and as
// UTF-8 behind its byte-order mark where the code page cannot hold the grid's text (Widget™,
// an emoji).
TEST(TextImport, TheTextExportsOwnFileReadsBackWhole) {
  for (const char* filter : {"ID < 3", "ID >= 1"}) {
    SCOPED_TRACE(filter);
    GoodsGrid from;
    from.grid.SetOptions(from.grid.Options() & ~dgTitles);
    from.grid.SetFooterRowCount(0);
    from.goods.SetFilter(QString::fromLatin1(filter));
    from.goods.SetFiltered(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.txt"));
    WriteGridExportFile(&CreateGridExport<TDBGridXExportAsText>, from.grid, path, true);
    GoodsGrid to(false);
    ScriptedQuestions questions;
    const std::unique_ptr<TDBGridXImport> importer = CreateGridImport<TDBGridXImportAsText>();
    importer->Grid = &to.grid;
    importer->ImportFile(path, true);
    EXPECT_EQ(questions.asked, QStringList());
    to.goods.Requery();
    EXPECT_EQ(Values(to.goods), Values(from.goods));
  }
}

// Importing all into a grid clears what it has selected first; the selection's handler closes the
// grid's window there. The import ends: no record is written through the freed grid.
TEST(TextImport, ImportingAllEndsWhereTheSelectionHandlerFreesTheGrid) {
  GoodsGrid g;
  QWidget window;
  QPointer<TDBGridX> grid = new TDBGridX(&window);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  grid->SetDataSource(&g.source);
  window.resize(400, 200);
  ASSERT_TRUE(ShowActive(&window));
  grid->Selection().SelectAll();
  ASSERT_EQ(grid->Selection().SelectionType(), gstAll);
  const int records = g.goods.RecordCount();
  grid->OnSelectionChanged = [&grid](TCustomDBGridX*) { delete grid.data(); };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("goods.txt"));
  WriteGridExportFile(&CreateGridExport<TDBGridXExportAsText>, g.grid, path, true);
  const std::unique_ptr<TDBGridXImport> importer = CreateGridImport<TDBGridXImportAsText>();
  importer->Grid = grid.data();
  importer->ImportFile(path, true);
  EXPECT_TRUE(grid.isNull());
  g.goods.Requery();
  EXPECT_EQ(g.goods.RecordCount(), records);
}

// Importing all goes to the first record and the first column before it reads a line; a handler
// there closes the grid's window: the dataset's after-scroll handler, the column's leaving or
// entering one. The import ends: nothing is read of the freed grid, no record is written.
TEST(TextImport, ImportingAllEndsWhereItsMoveToTheStartFreesTheGrid) {
  enum class Handler { AfterScroll, ColExit, ColEnter };
  for (const Handler handler : {Handler::AfterScroll, Handler::ColExit, Handler::ColEnter}) {
    SCOPED_TRACE(int(handler));
    GoodsGrid g;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.txt"));
    WriteGridExportFile(&CreateGridExport<TDBGridXExportAsText>, g.grid, path, true);
    QWidget window;
    QPointer<TDBGridX> grid = new TDBGridX(&window);
    grid->SetDataSource(&g.source);
    window.resize(400, 200);
    ASSERT_TRUE(ShowActive(&window));
    g.goods.Last();
    grid->SetSelectedIndex(grid->VisibleColumnsList().GetColumn(2)->Index());
    QApplication::processEvents();
    const int records = g.goods.RecordCount();
    const auto free = [&grid] { delete grid.data(); };
    Subscription afterScroll;
    switch (handler) {
      case Handler::AfterScroll:
        afterScroll = g.goods.AfterScroll.Subscribe([&free](DataSet&) { free(); });
        break;
      case Handler::ColExit:
        grid->OnColExit = [&free](TCustomDBGridX*) { free(); };
        break;
      case Handler::ColEnter:
        grid->OnColEnter = [&free](TCustomDBGridX*) { free(); };
        break;
    }
    const std::unique_ptr<TDBGridXImport> importer = CreateGridImport<TDBGridXImportAsText>();
    importer->Grid = grid.data();
    importer->ImportFile(path, true);
    afterScroll = Subscription();
    EXPECT_TRUE(grid.isNull());
    g.goods.Requery();
    EXPECT_EQ(g.goods.RecordCount(), records);
  }
}

// Code-page text cut in the middle of its last character keeps a mark of that character: the
// value is not silently a character short.
TEST(TextImport, ACharacterCutAtTheEndOfTheFileLeavesAMark) {
  GoodsGrid g;
  QByteArray bytes = TextToGbk(QStringLiteral("柚子\t新\t9"));
  bytes.chop(3);  // "9", the TAB and the second byte of 新
  for (const char* hidden : {"ID", "Price", "Added"}) g.Column(hidden)->SetVisible(false);
  g.Column("Note")->SetIndex(2);
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, bytes, true);
  g.goods.CheckBrowseMode();
  g.goods.First();
  EXPECT_EQ(g.F("Name")->AsString(), QStringLiteral("柚子"));
  EXPECT_EQ(g.F("Note")->AsString(), QStringLiteral("\uFFFD"));
}

// A column showing a pick list for stored keys takes the key of the pasted shown text; a text
// the pick list does not hold empties the cell.
TEST(TextImport, AKeyColumnStoresTheKeyOfThePickedText) {
  GoodsGrid g;
  TColumnX* qty = g.Column("Qty");
  qty->KeyList() = QStringList{"10", "3"};
  qty->PickList() = QStringList{"十箱", "三箱"};
  const QString text = QStringLiteral("1\tA\t1\t三箱\r\n2\tB\t2\t五箱\r\n");
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, TextToGbk(text) + QByteArray(1, '\0'), true);
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  g.goods.First();
  EXPECT_EQ(g.F("Qty")->Value(), Variant(3));
  g.goods.Next();
  EXPECT_TRUE(g.F("Qty")->IsNull());
}

// Text from this platform's programs ends its lines in LF alone: each line is still one record,
// its digits never run into the next line's. Text with CR LF line ends keeps an LF alone inside
// its value, as the grid's own text copy writes a note of two lines.
TEST(TextImport, LinesEndingInLineFeedAloneAreRecordsOfTheirOwn) {
  const struct {
    const char* name;
    QString text;
    QStringList rows;
  } cases[] = {
      {"LF", QStringLiteral("a\tb\t11\nc\t\t2\n3\td\t4"), {"a|b|11", "c||2", "3|d|4"}},
      {"LF ending the text", QStringLiteral("a\tb\t11\nc\t\t2\n"), {"a|b|11", "c||2", "Widget™|a\\b {c}|7"}},
      {"CR LF, an LF inside a value", QStringLiteral("a\tb\nb2\t11\r\nc\t\t2"), {"a|b\nb2|11", "c||2", "Widget™|a\\b {c}|7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsGrid g;
    ImportUtf16IntoNameNoteQty(g, c.text);
    g.goods.CheckBrowseMode();
    QStringList rows;
    for (g.goods.First(); rows.size() < 3; g.goods.Next())
      rows << QStringList{g.F("Name")->AsString(), g.F("Note")->AsString(), g.F("Qty")->AsString()}.join('|');
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(TextImport, ACarriageReturnWithoutLineFeedIsRefused) {
  GoodsGrid g;
  const std::vector<std::vector<Variant>> before = Values(g.goods);
  QByteArray units;
  AppendUtf16Le(units, QStringLiteral("1\tx\rb"));
  try {
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsUnicodeText>, g.grid, units, true);
    ADD_FAILURE() << "read";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TDBGridXImportAsUnicodeText.CheckState: Invalid text format"));
  }
  EXPECT_THROW(ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, "1\tx\r", true),
               GridLibraryError);
  EXPECT_FALSE(g.goods.ControlsDisabled());
}

// The names of records 1 to 8, read from the store.
QStringList StoredNames(GoodsGrid& g) {
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  QStringList names;
  for (g.goods.First(); !g.goods.Eof(); g.goods.Next()) names << g.F("Name")->AsString();
  return names;
}

// Without "all", the walk writes the lines into what is selected, in record order, drops the
// lines left over when the grid may not append, and goes back to the record it started on.
TEST(TextImport, EachSelectionKindTakesItsRecordsAndTheGridReturnsToItsRecord) {
  const struct {
    const char* name;
    std::function<void(GoodsGrid&)> select;
    int currentId;
    QStringList written;  // names of records 1 to 8
  } cases[] = {
      {"rows 5 and 2", [](GoodsGrid& g) { g.SelectIds({5, 2}); }, 6,
       {"苹果", "A", "Widget™", "橙子;橘子", "B", "聖獅調複倉箋", "梨", "桃子"}},
      {"Name on records 3 and 4, selected upwards", [](GoodsGrid& g) { g.SelectRectangle(1, 4, 1, 3); }, 6,
       {"苹果", "香蕉 \"特价\"", "A", "B", "誠品 藍色", "聖獅調複倉箋", "梨", "桃子"}},
      {"nothing selected, from record 7, no appending",
       [](GoodsGrid& g) {
         g.grid.SetAllowedOperations(kAllOperations & ~alopAppendX);
         g.grid.SetSelectedIndex(g.Column("Name")->Index());
       },
       7, {"苹果", "香蕉 \"特价\"", "Widget™", "橙子;橘子", "誠品 藍色", "聖獅調複倉箋", "A", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsGrid g;
    g.Column("ID")->SetVisible(false);
    c.select(g);
    g.goods.Locate(QStringLiteral("ID"), Variant(c.currentId), 0);
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, TextToGbk(QStringLiteral("A\r\nB\r\nC")) + QByteArray(1, '\0'), false);
    EXPECT_FALSE(g.goods.ControlsDisabled());
    EXPECT_EQ(g.F("ID")->AsInteger(), c.currentId) << "the grid keeps its record";
    EXPECT_EQ(StoredNames(g), c.written);
  }
}

// Lines past the last record become new records; a value damaged further on stops the import
// there: the new records posted before it stay, and the controls work again.
TEST(VcldbifImport, ADamagedValueWhileAppendingKeepsTheRecordsPostedBefore) {
  GoodsGrid g;
  g.goods.Last();
  g.grid.SetSelectedIndex(g.Column("Name")->Index());
  QByteArray stream = QByteArray("VCLDBIF") + QByteArray::fromHex("01 01000000 0100");
  for (const char* name : {"X1", "X2", "X3"}) {
    stream += char(7);
    QByteArray units;
    AppendUtf16Le(units, QString::fromLatin1(name));
    const qint32 n = qint32(units.size());
    stream += QByteArray(reinterpret_cast<const char*>(&n), 4) + units;
  }
  stream += QByteArray::fromHex("09 00");
  try {
    ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, g.grid, stream, false);
    ADD_FAILURE() << "accepted";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("ReadValueFromVCLDBIFStream: Unixpected value type: 9"));
  }
  EXPECT_FALSE(g.goods.ControlsDisabled());
  if (g.goods.State() == dsInsert) g.goods.Cancel();
  const QStringList names = StoredNames(g);
  ASSERT_GE(names.size(), 9);
  EXPECT_EQ(names.mid(7, 2), (QStringList{QStringLiteral("X1"), QStringLiteral("X2")}));
  EXPECT_EQ(names.first(), QStringLiteral("苹果"));
}

TEST(Delete, AsksByKindOnlyWithConfirmDeleteAndStopsOnCancel) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    bool all;
    bool confirm;
    GridAnswerX answer;
    QStringList asked;
    int recordsLeft;
  } cases[] = {
      {"one row", {3}, false, true, GridAnswerX::Yes, {"Delete record?"}, 7},
      {"two rows", {3, 5}, false, true, GridAnswerX::Yes, {"Delete 2 selected records?"}, 6},
      {"cancelled", {3, 5}, false, true, GridAnswerX::No, {"Delete 2 selected records?"}, 8},
      {"all", {}, true, true, GridAnswerX::Yes, {"Delete All records?"}, 0},
      {"no confirmation", {3}, false, false, GridAnswerX::No, {}, 7},
      {"nothing selected", {}, false, true, GridAnswerX::Yes, {}, 8},
  };
  for (const Case& c : cases) {
    GoodsGrid g;
    if (!c.confirm) g.grid.SetOptions(g.grid.Options() & ~dgConfirmDelete);
    g.SelectIds(c.selected);
    ScriptedQuestions questions;
    questions.answers = {c.answer};
    GridClipboardDelete(g.grid, c.all);
    EXPECT_EQ(questions.asked, c.asked) << c.name;
    EXPECT_EQ(g.goods.RecordCount(), c.recordsLeft) << c.name;
    for (int id : c.selected) {
      EXPECT_EQ(g.goods.Locate(QStringLiteral("ID"), Variant(id), 0), c.recordsLeft == 8) << c.name;
    }
  }
}

TEST(Delete, ClearingARectangleOrColumnsEmptiesOnlyTheirCells) {
  for (const bool rectangle : {true, false}) {
    SCOPED_TRACE(rectangle ? "rectangle" : "columns");
    GoodsGrid g;
    const std::vector<std::vector<Variant>> before = Values(g.goods);
    if (rectangle) {
      g.SelectRectangle(1, 3, 3, 4);  // Name to Qty of records 3 and 4
    } else {
      g.grid.Selection().Columns().Select(g.Column("Note"), false);
    }
    g.goods.Locate(QStringLiteral("ID"), Variant(6), 0);
    ScriptedQuestions questions;
    questions.answers = {GridAnswerX::Yes};
    GridClipboardDelete(g.grid, false);
    EXPECT_EQ(questions.asked, rectangle ? QStringList{QStringLiteral("Clear selected cells?")} : QStringList());
    EXPECT_EQ(g.F("ID")->AsInteger(), 6) << "the grid keeps its record";
    g.goods.CheckBrowseMode();
    std::vector<std::vector<Variant>> expected = before;
    for (auto& row : expected) {
      const qint64 id = row[0].AsInt();
      if (rectangle && (id == 3 || id == 4)) row[1] = row[2] = row[3] = Variant::Null();
      if (!rectangle) row[4] = Variant::Null();
    }
    EXPECT_EQ(Values(g.goods), expected);
  }
}

TEST(Clipboard, TheGridsKeysCopyAndPaste) {
  GoodsGrid from;
  from.grid.SetEditActions(geaCopyX | geaPasteX);
  from.SelectIds({2, 5});
  from.grid.setFocus();
  QTest::keyClick(&from.grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("\r\n5\t誠品 藍色\t12.75")));

  GoodsGrid to(false);
  to.grid.SetEditActions(geaCopyX | geaPasteX);
  to.grid.setFocus();
  QTest::keyClick(&to.grid, Qt::Key_Insert, Qt::ShiftModifier);
  to.goods.Requery();
  ASSERT_EQ(to.goods.RecordCount(), 2);
  to.goods.Last();
  EXPECT_EQ(to.F("Name")->AsString(), QStringLiteral("誠品 藍色"));
  EXPECT_EQ(to.F("Price")->AsFloat(), 12.75);
}

TEST(Clipboard, CutCopiesThenDeletes) {
  GoodsGrid g;
  g.SelectIds({4});
  ScriptedQuestions questions;
  questions.answers = {GridAnswerX::Yes};
  GridClipboardCut(g.grid, false);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("橙子;橘子")));
  EXPECT_EQ(g.goods.RecordCount(), 7);
}

}  // namespace
}  // namespace velmora::grid
