// Paste when the clipboard holds only some of the grid's formats, cut when its delete is
// cancelled or refused, refused values in an interchange stream answered in the error box,
// and pastes over a filtered or locally sorted view whose written values move records.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"

#include "foundation/text/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace velmora::grid {
namespace {

QStringList NamesById(SqliteTestDb& db) {
  QStringList names;
  SqliteQueryDataSet check{db.Main()};
  check.SetSql(QStringLiteral("SELECT Name FROM goods ORDER BY ID"));
  check.Open();
  for (check.First(); !check.Eof(); check.Next()) names << check.Fields(0)->AsString();
  return names;
}

QStringList OriginalNames() {
  QStringList names;
  for (const GoodsRow& r : GoodsRows()) names << QString::fromUtf8(r.name);
  return names;
}

// An interchange stream of `columns` columns whose values are the texts given, row after row.
QByteArray WideTextStream(int columns, const QStringList& values) {
  QByteArray stream = QByteArray("VCLDBIF") + char(1);
  const qint32 count = columns;
  stream += QByteArray(reinterpret_cast<const char*>(&count), 4);
  for (int i = 0; i < columns; ++i) stream += QByteArray::fromHex("0100");
  for (const QString& value : values) {
    QByteArray units;
    AppendUtf16Le(units, value);
    const qint32 n = qint32(units.size());
    stream += char(7) + QByteArray(reinterpret_cast<const char*>(&n), 4) + units;
  }
  return stream + char(0);
}

// Name alone is shown; records 1 and 2 are selected.
void NameOverTwoRows(GoodsGrid& g) {
  for (const char* field : {"ID", "Price", "Qty", "Note", "Added"}) g.Column(field)->SetVisible(false);
  g.SelectIds({1, 2});
}

TEST(PasteFormats, TheInterchangeStreamFirstThenTextAndNothingFromOtherFormats) {
  const QByteArray interchange = WideTextStream(1, {QStringLiteral("V1"), QStringLiteral("V2")});
  const struct {
    const char* name;
    bool interchange, text, csvAndRtf;
    QStringList firstTwo;  // names of records 1 and 2 afterwards
  } cases[] = {
      {"interchange alone", true, false, false, {"V1", "V2"}},
      {"interchange and text", true, true, true, {"V1", "V2"}},
      {"text alone", false, true, false, {"T1", "T2"}},
      {"text, csv and rtf", false, true, true, {"T1", "T2"}},
      {"csv and rtf alone", false, false, true, OriginalNames().mid(0, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsGrid g;
    NameOverTwoRows(g);
    auto* data = new QMimeData;
    if (c.interchange) data->setData(QString::fromLatin1(kGridVcldbifMime), interchange);
    if (c.text) data->setText(QStringLiteral("T1\r\nT2\r\n"));
    if (c.csvAndRtf) {
      data->setData(QString::fromLatin1(kGridCsvMime), QByteArray("C1\r\nC2\r\n") + char(0));
      data->setData(QString::fromLatin1(kGridRtfMime), QByteArray("{\\rtf1 R1\\par R2}") + char(0));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(GridClipboardHasPasteFormat(), c.interchange || c.text);
    g.grid.SetEditActions(geaPasteX);
    g.grid.setFocus();
    QTest::keyClick(&g.grid, Qt::Key_V, Qt::ControlModifier);
    g.goods.CheckBrowseMode();
    EXPECT_FALSE(g.goods.ControlsDisabled());
    QStringList expected = OriginalNames();
    expected[0] = c.firstTwo.at(0);
    expected[1] = c.firstTwo.at(1);
    EXPECT_EQ(NamesById(g.db), expected);
  }
}

// Cut puts the selection on the clipboard before its question: a cancelled or refused delete
// leaves the records, and the clipboard holds them, ready to paste.
TEST(CutStopped, TheClipboardHoldsTheCopyWhenTheDeleteIsCancelledOrRefused) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "cancelled");
    GoodsGrid g;
    QGuiApplication::clipboard()->clear();
    g.SelectIds({4, 5});
    const Subscription refusal = g.goods.BeforeDelete.Subscribe([refuse](DataSet&) {
      if (refuse) throw DataSetError(QStringLiteral("kept"));
    });
    ScriptedQuestions answers({refuse ? GridAnswerX::Yes : GridAnswerX::No});
    if (refuse) {
      EXPECT_THROW(GridClipboardCut(g.grid, false), DataSetError);
    } else {
      EXPECT_NO_THROW(GridClipboardCut(g.grid, false));
    }
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Delete 2 selected records?")});
    EXPECT_EQ(NamesById(g.db), OriginalNames());
    EXPECT_FALSE(g.goods.ControlsDisabled());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->text().contains(QStringLiteral("4\t橙子;橘子\t")));
    EXPECT_TRUE(data->text().contains(QStringLiteral("5\t誠品 藍色\t")));
    EXPECT_FALSE(data->data(QString::fromLatin1(kGridVcldbifMime)).isEmpty());
    // Pasted back into an empty grid the two records arrive.
    GoodsGrid to(false);
    ScriptedQuestions none;
    GridClipboardPaste(to.grid, false);
    to.goods.CheckBrowseMode();
    EXPECT_EQ(NamesById(to.db), (QStringList{QStringLiteral("橙子;橘子"), QStringLiteral("誠品 藍色")}));
  }
}

// An interchange stream whose second column brings text an integer field refuses: the error
// box's answers by the script, as with text.
TEST(VcldbifImport, RefusedValuesAskAndTheAnswersGoOnStopOrStopAsking) {
  const struct {
    const char* name;
    std::vector<GridAnswerX> answers;
    int asked;
    QStringList firstThree;
  } cases[] = {
      {"yes, yes, yes", {GridAnswerX::Yes, GridAnswerX::Yes, GridAnswerX::Yes}, 3, {"A", "B", "C"}},
      {"yes, no", {GridAnswerX::Yes, GridAnswerX::No}, 2, {"A", "B", "Widget™"}},
      {"all", {GridAnswerX::All}, 1, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GoodsGrid g;
    for (const char* field : {"ID", "Price", "Note", "Added"}) g.Column(field)->SetVisible(false);
    // Name, Qty.
    const QByteArray stream = WideTextStream(2, {QStringLiteral("A"), QStringLiteral("x1"), QStringLiteral("B"),
                                                 QStringLiteral("x2"), QStringLiteral("C"), QStringLiteral("x3")});
    ScriptedQuestions answers(c.answers);
    EXPECT_NO_THROW(ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsVCLDBIF>, g.grid, stream, true));
    EXPECT_EQ(answers.asked.size(), c.asked);
    EXPECT_TRUE(answers.asked.value(0).startsWith(QStringLiteral("Error during insert value:\n")));
    EXPECT_TRUE(answers.asked.value(0).endsWith(QStringLiteral("\n\nIgnore error?")));
    EXPECT_FALSE(g.goods.ControlsDisabled());
    g.goods.CheckBrowseMode();
    EXPECT_EQ(NamesById(g.db).mid(0, 3), c.firstThree);
    EXPECT_EQ(NamesById(g.db).mid(3), OriginalNames().mid(3));
  }
}

// Lines pasted from the current record on, over a view whose order or filter the written
// values change: each line goes to the next record the view showed, none is skipped or written
// twice.
TEST(PasteOverAView, WrittenValuesThatMoveRecordsSkipNone) {
  const struct {
    const char* name;
    std::function<void(DataSet&)> view;
  } views[] = {
      {"filtered on the name", [](DataSet& ds) {
         ds.SetFilter(QStringLiteral("Name NOT LIKE 'Z%'"));
         ds.SetFiltered(true);
       }},
      {"sorted by the name", [](DataSet& ds) { ds.SetSort(QStringLiteral("[Name]")); }},
      {"sorted by the name, descending", [](DataSet& ds) { ds.SetSort(QStringLiteral("[Name] DESC")); }},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    GoodsGrid g;
    v.view(g.goods);
    g.goods.First();
    QList<int> order;
    for (; !g.goods.Eof(); g.goods.Next()) order << g.F("ID")->AsInteger();
    ASSERT_EQ(order.size(), 8);
    g.goods.First();
    g.grid.SetSelectedIndex(g.Column("Name")->Index());
    auto* data = new QMimeData;
    data->setText(QStringLiteral("Z1\r\nA0\r\nZ3\r\n"));
    QGuiApplication::clipboard()->setMimeData(data);
    ScriptedQuestions none;
    GridClipboardPaste(g.grid, false);
    g.goods.CheckBrowseMode();
    QStringList expected = OriginalNames();
    const QStringList lines{QStringLiteral("Z1"), QStringLiteral("A0"), QStringLiteral("Z3")};
    for (int i = 0; i < 3; ++i) expected[order.at(i) - 1] = lines.at(i);
    EXPECT_EQ(NamesById(g.db), expected);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid's window is closed, and the grid freed, while the error box of a refused value is
// open, the paste having come from the grid's keys: the paste ends, nothing more is written.
TEST(PasteErrorBoxKeys, GridFreedWhileAskingEndsThePasteFromItsKeys) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } ways[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GoodsGrid g;
    auto* grid = new RecordingGrid;
    grid->SetEditActions(geaCopyX | geaPasteX);
    ShowGrid(*grid, g.source, 400, 200);
    for (const char* field : {"ID", "Price", "Note", "Added"}) {
      grid->GetFieldColumns(QString::fromLatin1(field))->SetVisible(false);
    }
    grid->Selection().Columns().Select(grid->GetFieldColumns(QStringLiteral("Name")), false);
    grid->Selection().Columns().Select(grid->GetFieldColumns(QStringLiteral("Qty")), true);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("A\t1-1\r\nB\t2\r\nC\t3\r\n"));
    QGuiApplication::clipboard()->setMimeData(data);
    QPointer<RecordingGrid> alive(grid);
    int asked = 0;
    const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([&](QWidget*, const QString&) {
      ++asked;
      delete alive.data();
      return GridAnswerX::Yes;
    });
    grid->setFocus();
    QTest::keyClick(grid, way.key, way.modifiers);
    SetGridIgnoreErrorQuestion(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(alive.isNull());
    delete alive.data();
    EXPECT_FALSE(g.goods.ControlsDisabled());
    g.goods.CheckBrowseMode();
    EXPECT_EQ(NamesById(g.db).mid(1), OriginalNames().mid(1));
  }
}

}  // namespace
}  // namespace velmora::grid
