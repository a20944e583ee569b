// An export to a file is written whole or not at all: a handler of the grid that frees the grid
// or closes its data halfway, and a disk that fills up, leave the old file as it was and no
// stray temporary file; and text the code page cannot hold reaches the file unchanged.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_html.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"
#include "grid/data/export/db_grid_import.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"

#include "data/event.h"
#include "foundation/text/codec.h"

#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

struct Format {
  const char* name;
  TDBGridXExportClass kind;
};

const Format kFormats[] = {
    {"text", &CreateGridExport<TDBGridXExportAsText>},
    {"utf-16 text", &CreateGridExport<TDBGridXExportAsUnicodeText>},
    {"csv", &CreateGridExport<TDBGridXExportAsCSV>},
    {"html", &CreateGridExport<TDBGridXExportAsHTML>},
    {"rtf", &CreateGridExport<TDBGridXExportAsRTF>},
};

enum class Meanwhile { CellHandlerFreesGrid, FooterHandlerFreesGrid, CellHandlerClosesData };

TEST(ExportInterrupted, AHandlerThatFreesTheGridOrClosesItsDataLeavesTheOldFile) {
  for (const Format& format : kFormats) {
    for (const Meanwhile meanwhile :
         {Meanwhile::CellHandlerFreesGrid, Meanwhile::FooterHandlerFreesGrid, Meanwhile::CellHandlerClosesData}) {
      SCOPED_TRACE(testing::Message() << format.name << " meanwhile " << int(meanwhile));
      GridDb d(12);
      QPointer<RecordingGrid> grid = new RecordingGrid;
      ShowGrid(*grid, d.source, 500, 240);
      d.items.Open();
      grid->SetFooterRowCount(1);
      grid->GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtSum);
      d.items.SetRecNo(4);
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("items.out"));
      ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));

      int cells = 0;
      const std::function<void()> end = [&] {
        if (meanwhile == Meanwhile::CellHandlerClosesData) d.items.Close();
        else delete grid.data();
      };
      if (meanwhile == Meanwhile::FooterHandlerFreesGrid) {
        grid->OnGetFooterParams = [&](TCustomDBGridX*, int, int, TColumnX*, TFontX&, TColor&, FieldAlignment&,
                                      TGridDrawState, QString&) {
          if (grid) end();
        };
      } else {
        // Halfway through the sixth record.
        grid->OnGetCellParams = [&](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
          if (++cells == 22 && grid && d.items.Active()) end();
        };
      }
      bool raised = false;
      try {
        WriteGridExportFile(format.kind, *grid, path, true);
      } catch (const std::exception&) {
        raised = true;
      }
      EXPECT_TRUE(raised) << "an export cut short was finished as if whole";
      EXPECT_EQ(ReadBytes(path), QByteArray("old"));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("items.out")});
      EXPECT_FALSE(d.items.ControlsDisabled());
      if (grid) {
        // The data closed: the grid is whole and shows no records.
        grid->OnGetCellParams = nullptr;
        grid->repaint();
        d.items.Open();
        EXPECT_TRUE(GridExportBytes(format.kind, *grid, true).size() > 0);
      }
      delete grid.data();
    }
  }
}

TEST(ExportInterrupted, AFullDiskOrAnUnwritableTargetLeavesNothingHalfWritten) {
  GoodsGrid g;
  QTemporaryDir dir;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const QString path = dir.filePath(QStringLiteral("goods.out"));
    ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));
    g.goods.Locate(QStringLiteral("ID"), Variant(5), 0);
    {
      // Room for a part of the export only.
      const FileSizeLimit full(200);
      EXPECT_THROW(WriteGridExportFile(format.kind, g.grid, path, true), GridLibraryError);
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.out")});
    EXPECT_EQ(g.F("ID")->AsInteger(), 5);
    EXPECT_FALSE(g.goods.ControlsDisabled());

    // A folder under a file cannot be made, whatever the rights of the user.
    const QString under = path + QStringLiteral("/goods.out");
    EXPECT_THROW(WriteGridExportFile(format.kind, g.grid, under, true), GridLibraryError);
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));

    // A file marked read-only is not replaced, whoever runs the program.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_THROW(WriteGridExportFile(format.kind, g.grid, path, true), GridLibraryError);
    EXPECT_EQ(ReadBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.out")});
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::remove(path));
  }
}

// A target that cannot be written is refused before the walk: no record goes through the grid's
// handlers, the data does not move, and the message names the file.
TEST(ExportInterrupted, ATargetThatCannotBeWrittenIsRefusedBeforeAnyRecord) {
  GoodsGrid g;
  int cells = 0;
  g.grid.OnGetCellParams = [&](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) { ++cells; };
  int scrolls = 0;
  const Subscription scrolled = g.goods.AfterScroll.Subscribe([&](DataSet&) { ++scrolls; });
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("goods.out"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(file, "old"));
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const struct {
    const char* name;
    QString path;
  } targets[] = {
      {"a folder under a file", file + QStringLiteral("/goods.out")},
      {"a read-only file", file},
      {"a missing folder", dir.filePath(QStringLiteral("missing/goods.out"))},
      {"a folder", dir.path()},
  };
  for (const Format& format : kFormats) {
    for (const auto& t : targets) {
      SCOPED_TRACE(testing::Message() << format.name << ", " << t.name);
      g.goods.Locate(QStringLiteral("ID"), Variant(5), 0);
      cells = 0;
      scrolls = 0;
      try {
        WriteGridExportFile(format.kind, g.grid, t.path, true);
        ADD_FAILURE() << "no error";
      } catch (const GridLibraryError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\".").arg(t.path)))
            << e.Message().toStdString();
      }
      EXPECT_EQ(cells, 0);
      EXPECT_EQ(scrolls, 0);
      EXPECT_EQ(g.F("ID")->AsInteger(), 5);
      EXPECT_FALSE(g.goods.ControlsDisabled());
    }
  }
  EXPECT_EQ(ReadBytes(file), QByteArray("old"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.out")});
  // A writable target still goes through every record.
  cells = 0;
  WriteGridExportFile(&CreateGridExport<TDBGridXExportAsText>, g.grid, dir.filePath(QStringLiteral("new.txt")), true);
  EXPECT_EQ(cells, 8 * 6);
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
}

// A target that becomes unwritable while the records are walked is reported when the export is
// put in place: the old file stays, nothing staged is left beside it, and the same file exported
// again once writable is replaced whole.
TEST(ExportInterrupted, ATargetThatBecomesUnwritableDuringTheWalkIsReported) {
  enum class Meanwhile { ReadOnly, Folder, FolderGone };
  GoodsGrid g;
  for (const Format& format : kFormats) {
    for (const Meanwhile meanwhile : {Meanwhile::ReadOnly, Meanwhile::Folder, Meanwhile::FolderGone}) {
      SCOPED_TRACE(testing::Message() << format.name << " meanwhile " << int(meanwhile));
      QTemporaryDir root;
      const QString folder = root.filePath(QStringLiteral("out"));
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString path = folder + QStringLiteral("/goods.out");
      ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));
      int cells = 0;
      g.grid.OnGetCellParams = [&](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
        if (++cells != 10) return;
        if (meanwhile == Meanwhile::ReadOnly) {
          QFile::setPermissions(path, QFile::ReadOwner);
        } else if (meanwhile == Meanwhile::Folder) {
          QFile::remove(path);
          QDir().mkpath(path);
        } else {
          QDir(folder).removeRecursively();
        }
      };
      try {
        WriteGridExportFile(format.kind, g.grid, path, true);
        ADD_FAILURE() << "no error";
      } catch (const GridLibraryError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file \"%1\".").arg(path)))
            << e.Message().toStdString();
      }
      g.grid.OnGetCellParams = nullptr;
      EXPECT_FALSE(g.goods.ControlsDisabled());
      if (meanwhile == Meanwhile::ReadOnly) {
        EXPECT_EQ(ReadBytes(path), QByteArray("old"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.out")});
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
      } else if (meanwhile == Meanwhile::Folder) {
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        ASSERT_TRUE(QDir(path).removeRecursively());
      } else {
        EXPECT_FALSE(QFileInfo::exists(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
      }
      // Twice in a row to a writable target: each replaces the file whole.
      const QByteArray whole = GridExportBytes(format.kind, g.grid, true);
      for (int i = 0; i < 2; ++i) WriteGridExportFile(format.kind, g.grid, path, true);
      EXPECT_EQ(ReadBytes(path), whole);
      EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.out")});
    }
  }
}

// The code page's own text stays in the code page; text it cannot hold (a trade mark sign, an
// emoji) turns the whole file into UTF-8 with its byte-order mark instead of question marks.
TEST(ExportInterrupted, TheTextFormatsKeepEveryCharacterOfTheGrid) {
  const struct {
    const char* filter;
    bool fits;
  } cases[] = {
      {"ID < 3", true},
      // 聖獅調複倉箋: trail bytes that are a backslash or a brace.
      {"ID = 6", true},
      {"ID = 3", false},
      {"ID >= 5", false},
  };
  for (const auto& c : cases) {
    GoodsGrid g;
    for (const char* hidden : {"ID", "Price", "Qty", "Added"}) g.Column(hidden)->SetVisible(false);
    g.grid.SetFooterRowCount(0);
    g.goods.SetFilter(QString::fromLatin1(c.filter));
    g.goods.SetFiltered(true);
    QStringList lines{QStringLiteral("Name\tNote")};
    QStringList csv{QStringLiteral("\"Name\";\"Note\"")};
    for (g.goods.First(); !g.goods.Eof(); g.goods.Next()) {
      const QString name = g.F("Name")->AsString(), note = g.F("Note")->AsString();
      lines << name + u'\t' + note;
      csv << u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\";\"") +
                 QString(note).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    for (const bool asCsv : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.filter << (asCsv ? " csv" : " text"));
      const QString expected = (asCsv ? csv : lines).join(QStringLiteral("\r\n"));
      const QByteArray bytes =
          asCsv ? GridExportBytes(&CreateGridExport<TDBGridXExportAsCSV>, g.grid, true)
                : GridExportBytes(&CreateGridExport<TDBGridXExportAsText>, g.grid, true);
      if (c.fits) {
        EXPECT_EQ(bytes, TextToGbk(expected));
      } else {
        EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
      }
    }
  }
}

// A rectangle dragged either way over a hidden column writes its visible columns and the records
// from its upper to its lower row; selected rows write every visible column in record order.
TEST(ExportInterrupted, SelectionsWriteTheirVisibleColumnsAndRecordsOnly) {
  const struct {
    int anchorCol, anchorId, shiftCol, shiftId;
  } rectangles[] = {{1, 3, 4, 5}, {4, 5, 1, 3}, {1, 5, 4, 3}, {4, 3, 1, 5}};
  for (const auto& r : rectangles) {
    SCOPED_TRACE(testing::Message() << r.anchorCol << "," << r.anchorId << " to " << r.shiftCol << "," << r.shiftId);
    GoodsGrid g;
    g.grid.SetFooterRowCount(0);
    g.Column("Price")->SetVisible(false);
    g.SelectRectangle(r.anchorCol, r.anchorId, r.shiftCol, r.shiftId);
    EXPECT_EQ(GridExportBytes(&CreateGridExport<TDBGridXExportAsUnicodeText>, g.grid, false),
              [] {
                QByteArray bytes;
                AppendUtf16Le(bytes, QStringLiteral("Name\tQty\tNote\r\nWidget™\t7\ta\\b {c}\r\n"
                                                    "橙子;橘子\t3\t\r\n誠品 藍色\t0\tx,y"));
                return bytes;
              }());
  }
  GoodsGrid g;
  g.grid.SetFooterRowCount(0);
  for (const char* hidden : {"ID", "Price", "Added"}) g.Column(hidden)->SetVisible(false);
  g.SelectIds({8, 1, 4});
  QByteArray expected;
  AppendUtf16Le(expected, QStringLiteral("Name\tQty\tNote\r\n苹果\t10\tO'Brien's\r\n橙子;橘子\t3\t\r\n桃子\t1\t最后"));
  EXPECT_EQ(GridExportBytes(&CreateGridExport<TDBGridXExportAsUnicodeText>, g.grid, false), expected);
}

// Grouped rows: the group rows the grid shows are no records and are not written; every record
// is, once, and selected records alone when only they are asked for.
TEST(ExportInterrupted, AGroupedGridWritesItsRecordsNotItsGroupRows) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 5; ++i) memtable_test::AddRow(data, {i, i % 2 ? "a" : "b"});
  MemTableDataSet ds(&data);
  DataSource source(&ds);
  ds.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  ShowGrid(grid, source, 520, 260);
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Cat"))));
  grouping.SetActive(true);
  grid.SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(0), true);  // the first group row
  QApplication::processEvents();

  const auto lines = [&](bool all) {
    QString text = Utf16LeToText(GridExportBytes(&CreateGridExport<TDBGridXExportAsUnicodeText>, grid, all));
    QStringList rows = text.split(QStringLiteral("\r\n"));
    std::sort(rows.begin() + 1, rows.end());
    return rows;
  };
  EXPECT_EQ(lines(true), (QStringList{QStringLiteral("ID\tCat"), QStringLiteral("1\ta"), QStringLiteral("2\tb"),
                                      QStringLiteral("3\ta"), QStringLiteral("4\tb"), QStringLiteral("5\ta")}));
  for (const int id : {4, 1}) {
    ds.Locate(QStringLiteral("ID"), Variant(id), 0);
    grid.Selection().Rows().SetCurrentRowSelected(true);
  }
  EXPECT_EQ(lines(false), (QStringList{QStringLiteral("ID\tCat"), QStringLiteral("1\ta"), QStringLiteral("4\tb")}));
}

// The sheet and the interchange format walk the grid the same way; a column taken away by a
// handler, or a grid freed by a step of the data, ends every kind of export with an error and
// no read of what was freed.
TEST(ExportInterrupted, AColumnOrGridTakenAwayByAnyHandlerEndsEveryFormat) {
  std::vector<Format> formats(std::begin(kFormats), std::end(kFormats));
  formats.push_back({"xls", &CreateGridExport<TDBGridXExportAsXLS>});
  formats.push_back({"vcldbif", &CreateGridExport<TDBGridXExportAsVCLDBIF>});
  enum Step { CellHandlerDeletesItsColumn, CellHandlerDeletesTheLastColumn, ColumnHookFreesGrid,
              ScrollFreesGrid, ScrollDeletesAColumn, FooterHandlerDeletesItsColumn };
  for (const Format& format : formats) {
    for (const Step step : {CellHandlerDeletesItsColumn, CellHandlerDeletesTheLastColumn, ColumnHookFreesGrid,
                            ScrollFreesGrid, ScrollDeletesAColumn, FooterHandlerDeletesItsColumn}) {
      SCOPED_TRACE(testing::Message() << format.name << " step " << int(step));
      GridDb d(12);
      QPointer<RecordingGrid> grid = new RecordingGrid;
      ShowGrid(*grid, d.source, 500, 240);
      d.items.Open();
      grid->SetFooterRowCount(1);
      grid->GetFieldColumns(QStringLiteral("Price"))->Footer().SetValueType(fvtSum);
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("items.out"));
      ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));

      int calls = 0;
      bool done = false;
      const auto once = [&](int at) { return !done && ++calls == at && (done = true); };
      Subscription scrolled;
      switch (step) {
        case CellHandlerDeletesItsColumn:
        case CellHandlerDeletesTheLastColumn:
          grid->OnGetCellParams = [&, step](TCustomDBGridX*, TColumnX* column, TFontX&, TColor&, TGridDrawState) {
            if (!once(22)) return;
            grid->Columns().Delete(step == CellHandlerDeletesItsColumn ? column->Index()
                                                                       : grid->Columns().Count() - 1);
          };
          break;
        case ColumnHookFreesGrid:
          grid->GetFieldColumns(QStringLiteral("Name"))->OnGetCellParams = [&](TColumnX*, bool, TAxisColCellParamsX&) {
            if (once(5)) delete grid.data();
          };
          break;
        case ScrollFreesGrid:
        case ScrollDeletesAColumn:
          scrolled = d.items.AfterScroll.Subscribe([&, step](DataSet&) {
            if (!grid || !once(6)) return;
            if (step == ScrollFreesGrid) delete grid.data();
            else grid->Columns().Delete(1);
          });
          break;
        case FooterHandlerDeletesItsColumn:
          grid->OnGetFooterParams = [&](TCustomDBGridX*, int, int, TColumnX* column, TFontX&, TColor&,
                                        FieldAlignment&, TGridDrawState, QString&) {
            if (once(2)) grid->Columns().Delete(column->Index());
          };
          break;
      }
      bool raised = false;
      try {
        WriteGridExportFile(format.kind, *grid, path, true);
      } catch (const std::exception&) {
        raised = true;
      }
      scrolled = Subscription();
      EXPECT_TRUE(done);
      EXPECT_TRUE(raised) << "an export cut short was finished as if whole";
      EXPECT_EQ(ReadBytes(path), QByteArray("old"));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("items.out")});
      EXPECT_FALSE(d.items.ControlsDisabled());
      if (grid) {
        grid->OnGetCellParams = nullptr;
        grid->OnGetFooterParams = nullptr;
        grid->repaint();
        EXPECT_TRUE(GridExportBytes(format.kind, *grid, true).size() > 0);
      }
      delete grid.data();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
