// Delete and paste when the dataset refuses a record halfway, when the data closes or the grid
// goes away while the delete question is open, and pastes into read-only and hidden columns.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_import.h"
#include "grid/data/export/grid_clipboard.h"

#include "grid/base/tools/error_reporter.h"

#include "foundation/text/codec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace velmora::grid {
namespace {

// The ids of the records the store holds.
QList<int> StoredIds(SqliteTestDb& db) {
  QList<int> ids;
  SqliteQueryDataSet check{db.Main()};
  check.SetSql(QStringLiteral("SELECT ID FROM goods ORDER BY ID"));
  check.Open();
  for (check.First(); !check.Eof(); check.Next()) ids << check.Fields(0)->AsInteger();
  return ids;
}

QString StoredName(SqliteTestDb& db, int id) {
  SqliteQueryDataSet check{db.Main()};
  check.SetSql(QStringLiteral("SELECT Name FROM goods WHERE ID = %1").arg(id));
  check.Open();
  return check.Eof() ? QString() : check.Fields(0)->AsString();
}

// Answers every confirmation with OK after running `meanwhile`, as if it happened while the
// question was open.
class ConfirmAfter {
 public:
  explicit ConfirmAfter(std::function<void()> meanwhile) {
    previous_ = SetGridConfirm([this, meanwhile](QWidget*, const QString& text) {
      asked << text;
      if (meanwhile) meanwhile();
      return true;
    });
  }
  ~ConfirmAfter() { SetGridConfirm(previous_); }
  ConfirmAfter(const ConfirmAfter&) = delete;
  ConfirmAfter& operator=(const ConfirmAfter&) = delete;
  QStringList asked;

 private:
  TGridConfirmX previous_;
};

// Deleting four selected rows when the dataset refuses the third one it comes to: the two
// deleted before stay deleted, the refusal reaches the caller, the controls work again, and the
// selection holds no record that is gone.
TEST(DeleteRefused, SelectedRowsRefusedHalfwayKeepTheRestAndASelectionOfLiveRecords) {
  GoodsGrid g;
  g.SelectIds({2, 3, 5, 7});
  const Subscription refuse = g.goods.BeforeDelete.Subscribe([](DataSet& ds) {
    if (ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw DataSetError(QStringLiteral("kept"));
  });
  ConfirmAfter confirm(nullptr);
  EXPECT_THROW(GridClipboardDelete(g.grid, false), DataSetError);
  EXPECT_EQ(confirm.asked, QStringList{QStringLiteral("Delete 4 selected records?")});
  EXPECT_FALSE(g.goods.ControlsDisabled());
  EXPECT_EQ(g.goods.State(), dsBrowse);
  EXPECT_EQ(StoredIds(g.db), (QList<int>{1, 2, 3, 4, 6, 8}));
  const int selected = g.grid.Selection().Rows().Count();
  for (int i = 0; i < selected; ++i) {
    EXPECT_TRUE(g.goods.BookmarkValid(g.grid.Selection().Rows().Items(i))) << "selected row " << i;
  }
  EXPECT_LE(selected, 2);
}

// All records, refused at the third: the first two are gone, the rest stay, nothing hangs.
TEST(DeleteRefused, AllRecordsRefusedAtTheThirdStopThere) {
  GoodsGrid g;
  const Subscription refuse = g.goods.BeforeDelete.Subscribe([](DataSet& ds) {
    if (ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw DataSetError(QStringLiteral("kept"));
  });
  ConfirmAfter confirm(nullptr);
  EXPECT_THROW(GridClipboardDelete(g.grid, true), DataSetError);
  EXPECT_FALSE(g.goods.ControlsDisabled());
  EXPECT_EQ(StoredIds(g.db), (QList<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(g.goods.RecordCount(), 6);
}

// The data closes while the delete question is open: OK then deletes nothing and raises nothing.
TEST(DeleteQuestion, DataClosedWhileAskingDeletesNothing) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "all" : "two rows");
    GoodsGrid g;
    if (!all) g.SelectIds({3, 5});
    ConfirmAfter confirm([&g] { g.goods.Close(); });
    EXPECT_NO_THROW(GridClipboardDelete(g.grid, all));
    EXPECT_EQ(confirm.asked.size(), 1);
    EXPECT_EQ(StoredIds(g.db), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(g.goods.ControlsDisabled());
  }
}

// The data is closed and opened again while the question is open: the records selected before
// are the same records, and only they go.
TEST(DeleteQuestion, DataReopenedWhileAskingDeletesOnlyTheSelectedRecords) {
  GoodsGrid g;
  g.SelectIds({3, 5});
  ConfirmAfter confirm([&g] {
    g.goods.Close();
    g.goods.Open();
  });
  EXPECT_NO_THROW(GridClipboardDelete(g.grid, false));
  const QList<int> ids = StoredIds(g.db);
  EXPECT_TRUE(ids == (QList<int>{1, 2, 4, 6, 7, 8}) || ids == (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << ids.size();
}

// The grid's window is closed, and the grid freed, while the question is open: by the call
// itself, Ctrl+Delete and Shift+Delete (cut).
TEST(DeleteQuestion, GridFreedWhileAskingDeletesNothing) {
  const struct {
    const char* name;
    std::function<void(RecordingGrid&)> run;
  } ways[] = {
      {"call", [](RecordingGrid& grid) { GridClipboardDelete(grid, false); }},
      {"Ctrl+Delete", [](RecordingGrid& grid) { QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier); }},
      {"Shift+Delete", [](RecordingGrid& grid) { QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GoodsGrid g;
    auto* grid = new RecordingGrid;
    grid->SetOptions(grid->Options() | dgMultiSelect);
    grid->SetEditActions(geaCopyX | geaCutX | geaPasteX | geaDeleteX);
    ShowGrid(*grid, g.source, 400, 200);
    for (int id : {3, 5}) {
      g.goods.Locate(QStringLiteral("ID"), Variant(id), 0);
      grid->Selection().Rows().SetCurrentRowSelected(true);
    }
    grid->setFocus();
    QPointer<RecordingGrid> alive(grid);
    ConfirmAfter confirm([grid] { delete grid; });
    EXPECT_NO_THROW(way.run(*grid));
    EXPECT_EQ(confirm.asked, QStringList{QStringLiteral("Delete 2 selected records?")});
    EXPECT_TRUE(alive.isNull());
    delete alive.data();
    EXPECT_EQ(StoredIds(g.db), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(g.goods.ControlsDisabled());
  }
}

// Pasting four lines over four selected rows when the dataset refuses to post the third: the
// two before stay written, the refusal reaches the caller and the controls work again.
TEST(PasteRefused, APostRefusedHalfwayKeepsTheRecordsWrittenBefore) {
  GoodsGrid g;
  g.Column("ID")->SetVisible(false);
  g.SelectIds({1, 2, 3, 4});
  const Subscription refuse = g.goods.BeforePost.Subscribe([](DataSet& ds) {
    if (ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw DataSetError(QStringLiteral("kept"));
  });
  auto* data = new QMimeData;
  data->setText(QStringLiteral("A\r\nB\r\nC\r\nD\r\n"));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_THROW(GridClipboardPaste(g.grid, false), DataSetError);
  EXPECT_FALSE(g.goods.ControlsDisabled());
  EXPECT_EQ(StoredName(g.db, 1), QStringLiteral("A"));
  EXPECT_EQ(StoredName(g.db, 2), QStringLiteral("B"));
  EXPECT_EQ(StoredName(g.db, 3), QStringLiteral("Widget™"));
  EXPECT_EQ(StoredName(g.db, 4), QStringLiteral("橙子;橘子"));
}

// A read-only column takes no value: its value in the line is used up, the next goes on to the
// next column. A hidden column is no place for a value.
TEST(PasteColumns, ReadOnlyColumnsKeepTheirValuesAndHiddenOnesTakeNone) {
  GoodsGrid g;
  g.Column("ID")->SetVisible(false);
  g.Column("Price")->SetVisible(false);
  g.Column("Qty")->SetReadOnly(true);
  // Visible: Name, Qty (read-only), Note, Added.
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid,
                      TextToGbk(QStringLiteral("新\t99\t注\r\n")) + QByteArray(1, '\0'), true);
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  g.goods.First();
  EXPECT_EQ(g.F("Name")->AsString(), QStringLiteral("新"));
  EXPECT_EQ(g.F("Qty")->AsInteger(), 10);
  EXPECT_EQ(g.F("Price")->AsFloat(), 3.5);
  EXPECT_EQ(g.F("Note")->AsString(), QStringLiteral("注"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The error box of a refused value is open when the grid's window is closed (the grid freed) or
// its data closed: the paste ends there, whatever the answer, and nothing more is written.
TEST(PasteErrorBox, GridFreedOrDataClosedWhileAskingEndsThePaste) {
  for (const bool freeGrid : {true, false}) {
    SCOPED_TRACE(freeGrid ? "grid freed" : "data closed");
    GoodsGrid g;
    auto* grid = new RecordingGrid;
    ShowGrid(*grid, g.source, 400, 200);
    grid->GetFieldColumns(QStringLiteral("ID"))->SetVisible(false);
    grid->GetFieldColumns(QStringLiteral("Price"))->SetVisible(false);
    QPointer<RecordingGrid> alive(grid);
    int asked = 0;
    const GridIgnoreErrorX previous = SetGridIgnoreErrorQuestion([&](QWidget*, const QString&) {
      ++asked;
      if (freeGrid) delete alive.data();
      else g.goods.Close();
      return GridAnswerX::Yes;
    });
    // Name, Qty: the first line's quantity is refused.
    EXPECT_NO_THROW(ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, *grid,
                                        TextToGbk(QStringLiteral("A\t1-1\r\nB\t2\r\nC\t3\r\n")) + QByteArray(1, '\0'),
                                        true));
    SetGridIgnoreErrorQuestion(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(g.goods.ControlsDisabled());
    EXPECT_EQ(StoredName(g.db, 2), QStringLiteral("香蕉 \"特价\""));
    EXPECT_EQ(StoredName(g.db, 3), QStringLiteral("Widget™"));
    delete alive.data();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A cell copied with Ctrl+C and pasted with Ctrl+V onto another record's cell (nothing
// selected) arrives whole: tabs, line breaks, characters whose code-page-936 second byte is a
// backslash or a brace, characters that code page cannot hold.
TEST(HardText, ACopiedCellPastesBackWhole) {
  const QString values[] = {
      QStringLiteral("a\tb"),
      QStringLiteral("第一行\r\n第二行"),
      QStringLiteral("end\r\n"),
      QStringLiteral("\t"),
      QString::fromUtf8("聖獅調複倉箋 {\\}"),
      QString::fromUtf8("Widget™ 😀 €"),
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    GoodsGrid g;
    g.grid.SetEditActions(geaCopyX | geaPasteX);
    g.grid.SetAllowedOperations(g.grid.AllowedOperations() | alopAppendX);
    g.db.Exec(QStringLiteral("UPDATE goods SET Note = ? WHERE ID = 2"), {Variant(value)});
    g.goods.Requery();
    const int note = g.Column("Note")->Index();
    ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(2), 0));
    g.grid.SetSelectedIndex(note);
    g.grid.setFocus();
    QTest::keyClick(&g.grid, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
    g.grid.SetSelectedIndex(note);
    QTest::keyClick(&g.grid, Qt::Key_V, Qt::ControlModifier);
    g.goods.CheckBrowseMode();
    EXPECT_EQ(StoredIds(g.db), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    g.goods.Requery();
    ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
    EXPECT_EQ(g.F("Note")->AsString(), value);
    EXPECT_EQ(g.F("Name")->AsString(), QStringLiteral("桃子"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Code-page-936 text whose characters have a backslash or a brace as their second byte: the
// bytes never end a value or a line, and the characters arrive whole.
TEST(HardText, CodePageTextKeepsCharactersWithSeparatorLikeSecondBytes) {
  const QString names[] = {QString::fromUtf8("聖獅調"), QString::fromUtf8("複倉箋"), QString::fromUtf8("誠品{藍}\\")};
  GoodsGrid g;
  g.Column("ID")->SetVisible(false);
  QString text;
  for (const QString& name : names) text += name + QStringLiteral("\t1.5\r\n");
  const QByteArray bytes = TextToGbk(text) + QByteArray(1, '\0');
  ASSERT_TRUE(TextToGbk(QString::fromUtf8("誠")).endsWith('\\') && TextToGbk(QString::fromUtf8("聖")).endsWith('}'));
  ReadGridImportBytes(&CreateGridImport<TDBGridXImportAsText>, g.grid, bytes, true);
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  g.goods.First();
  for (const QString& name : names) {
    EXPECT_EQ(g.F("Name")->AsString(), name);
    EXPECT_EQ(g.F("Price")->AsFloat(), 1.5);
    g.goods.Next();
  }
}

// Clearing a rectangle leaves a read-only column inside it and the hidden columns as they were.
TEST(DeleteCells, ARectangleKeepsReadOnlyAndHiddenColumns) {
  GoodsGrid g;
  g.Column("Price")->SetReadOnly(true);
  g.Column("Note")->SetVisible(false);
  // Name to Added (Note hidden) on records 2 and 3.
  g.SelectRectangle(g.Column("Name")->Index(), 2, g.Column("Added")->Index(), 3);
  ConfirmAfter confirm(nullptr);
  GridClipboardDelete(g.grid, false);
  EXPECT_EQ(confirm.asked, QStringList{QStringLiteral("Clear selected cells?")});
  g.goods.CheckBrowseMode();
  g.goods.Requery();
  for (int id : {2, 3}) {
    ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(id), 0));
    const GoodsRow& row = GoodsRows()[size_t(id - 1)];
    EXPECT_TRUE(g.F("Name")->IsNull());
    EXPECT_TRUE(g.F("Qty")->IsNull());
    EXPECT_TRUE(g.F("Added")->IsNull());
    EXPECT_EQ(g.F("Price")->Value(), row.price);
    EXPECT_EQ(g.F("Note")->AsString(), QString::fromUtf8(row.note));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Refusals reached by the grid's keys are told once, as the grid tells any error of its
// handlers, and leave the grid on the dataset's record with the controls working.
TEST(KeysRefused, CtrlVAndCtrlDeleteTellTheRefusal) {
  const struct {
    const char* name;
    int key;
  } ways[] = {{"Ctrl+V", Qt::Key_V}, {"Ctrl+Delete", Qt::Key_Delete}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GoodsGrid g;
    g.grid.SetEditActions(geaCopyX | geaPasteX | geaDeleteX);
    g.Column("ID")->SetVisible(false);
    g.SelectIds({1, 2, 3, 4});
    const auto refuse = [](DataSet& ds) {
      if (ds.FieldByName(QStringLiteral("ID"))->AsInteger() == 3) throw DataSetError(QStringLiteral("kept"));
    };
    const Subscription refusePost = g.goods.BeforePost.Subscribe(refuse);
    const Subscription refuseDelete = g.goods.BeforeDelete.Subscribe(refuse);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("A\r\nB\r\nC\r\nD\r\n"));
    QGuiApplication::clipboard()->setMimeData(data);
    QStringList told;
    const ErrorReporter previous = SetErrorReporter([&told](const QString& message) { told << message; });
    ConfirmAfter confirm(nullptr);
    g.grid.setFocus();
    QTest::keyClick(&g.grid, Qt::Key(way.key), Qt::ControlModifier);
    SetErrorReporter(previous);
    EXPECT_EQ(told, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(g.goods.ControlsDisabled());
    EXPECT_EQ(g.F("ID")->AsInteger(), 3) << "the grid is on the refused record";
    g.goods.Cancel();
    const QList<int> ids = StoredIds(g.db);
    if (way.key == Qt::Key_Delete) {
      EXPECT_EQ(ids, (QList<int>{1, 2, 3, 5, 6, 7, 8}));
    } else {
      EXPECT_EQ(StoredName(g.db, 4), QStringLiteral("橙子;橘子"));
      EXPECT_EQ(StoredName(g.db, 2), QStringLiteral("B"));
    }
  }
}

}  // namespace
}  // namespace velmora::grid
