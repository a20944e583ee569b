// Every export format of one small fixture, for each kind of selection, read back by readers
// that share no code with the writers: xlrd and LibreOffice for the sheet, LibreOffice for the
// RTF, Python's html.parser and csv module, and plain decoding of both text forms. What they
// read must be the grid's display texts of the exported cells, with footers summing and
// counting the exported records only.
#include "tests/grid/data/export/export_fixture.h"
#include "tests/support/test_files.h"

#include "grid/data/export/db_grid_export_binary.h"
#include "grid/data/export/db_grid_export_html.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"

#include "grid/data/grid/db_grid_selection.h"

#include "foundation/text/codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace velmora::grid {
namespace {

using Table = std::vector<QStringList>;

struct SelectionCase {
  const char* name;
  std::function<void(GoodsGrid&)> select;
  QStringList fields;    // the exported columns
  std::vector<int> ids;  // the exported records
  bool titlesAndFooters;
  const char* priceSum;  // the Price footer over the exported records
};

// The texts the grid shows for the case: titles, records and footers.
Table Expected(GoodsGrid& g, const SelectionCase& c) {
  Table table;
  if (c.titlesAndFooters) table.push_back(c.fields);
  for (int id : c.ids) {
    g.goods.Locate(QStringLiteral("ID"), Variant(id), 0);
    QStringList row;
    for (const QString& f : c.fields) row << g.grid.GetFieldColumns(f)->GetDisplayText();
    table.push_back(row);
  }
  if (c.titlesAndFooters) {
    QStringList footer;
    for (const QString& f : c.fields) {
      footer << (f == u"Price" ? QString::fromLatin1(c.priceSum)
                               : f == u"ID" ? QString::number(c.ids.size()) : QString());
    }
    table.push_back(footer);
  }
  return table;
}

Table Mapped(Table table, const std::function<QString(const QString&)>& map) {
  for (QStringList& row : table) {
    for (QString& cell : row) cell = map(cell);
  }
  return table;
}

QString ThroughGbk(const QString& text) { return GbkToText(TextToGbk(text)); }

Table ToTable(const QJsonValue& value) {
  Table table;
  for (const QJsonValue& row : value.toArray()) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
    table.push_back(cells);
  }
  return table;
}

std::string Show(const Table& table) {
  std::string out;
  for (const QStringList& row : table) out += "[" + row.join(QStringLiteral("|")).toStdString() + "]\n";
  return out;
}

const std::vector<SelectionCase>& Cases() {
  static const QStringList all = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Price"),
                                  QStringLiteral("Qty"), QStringLiteral("Note"), QStringLiteral("Added")};
  static const std::vector<SelectionCase> cases = {
      {"all", nullptr, all, {1, 2, 3, 4, 5, 6, 7, 8}, true, "30"},
      {"rows",
       [](GoodsGrid& g) { g.SelectIds({7, 2, 3}); },
       all,
       {2, 3, 7},
       true,
       "2.75"},
      {"rectangle",
       [](GoodsGrid& g) {
         g.SelectRectangle(1, 3, 3, 6);
       },
       {QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Qty")},
       {3, 4, 5, 6},
       true,
       "17.75"},
      {"columns",
       [](GoodsGrid& g) {
         g.grid.Selection().Columns().Select(g.Column("Name"), false);
         g.grid.Selection().Columns().Select(g.Column("Price"), true);
       },
       {QStringLiteral("Name"), QStringLiteral("Price")},
       {1, 2, 3, 4, 5, 6, 7, 8},
       true,
       "30"},
      {"cell",
       [](GoodsGrid& g) {
         g.goods.Locate(QStringLiteral("ID"), Variant(5), 0);
         g.grid.SetSelectedIndex(1);
       },
       {QStringLiteral("Name")},
       {5},
       false,
       ""},
  };
  return cases;
}

TEST(IndependentReaders, EveryFormatOfEverySelectionKindReadsAsTheGridShowsIt) {
  QTemporaryDir dir;
  const struct {
    const char* extension;
    TDBGridXExportClass kind;
  } formats[] = {
      {"xls", &CreateGridExport<TDBGridXExportAsXLS>},   {"rtf", &CreateGridExport<TDBGridXExportAsRTF>},
      {"htm", &CreateGridExport<TDBGridXExportAsHTML>},  {"csv", &CreateGridExport<TDBGridXExportAsCSV>},
      {"txt", &CreateGridExport<TDBGridXExportAsText>},  {"utxt", &CreateGridExport<TDBGridXExportAsUnicodeText>},
  };
  std::map<std::string, Table> expected;
  for (const SelectionCase& c : Cases()) {
    GoodsGrid g;
    expected[c.name] = Expected(g, c);
    g.goods.First();
    if (c.select) c.select(g);
    for (const auto& f : formats) {
      WriteGridExportFile(f.kind, g.grid, dir.filePath(QStringLiteral("%1.%2").arg(c.name, f.extension)),
                          !c.select);
    }
  }

  QProcess reader;
  // The system's Python, which the Debian readers are installed for.
  const QString python =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  reader.start(python,
               {TestFixturePath(QStringLiteral("../grid/data/export/read_exports.py")), dir.path()});
  // LibreOffice starts slowly on a loaded machine: the limit only catches a hang.
  ASSERT_TRUE(reader.waitForFinished(560000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();

  for (const SelectionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const QJsonObject found = read.value(QString::fromLatin1(c.name)).toObject();
    const Table& shown = expected[c.name];
    const Table ansi = Mapped(shown, ThroughGbk);
    EXPECT_EQ(Show(ToTable(found.value(QStringLiteral("utxt")))), Show(shown));
    // The code page's text formats keep what the code page cannot hold.
    EXPECT_EQ(Show(ToTable(found.value(QStringLiteral("txt")))), Show(shown));
    EXPECT_EQ(Show(ToTable(found.value(QStringLiteral("csv")))), Show(shown));
    EXPECT_EQ(Show(ToTable(found.value(QStringLiteral("htm")))),
              Show(Mapped(shown, [](const QString& s) { return s.isEmpty() ? QStringLiteral("\u00a0") : s; })));
    EXPECT_EQ(Show(ToTable(found.value(QStringLiteral("xls_office")))), Show(ansi));

    // The sheet's cells keep their types: numbers where the field or footer is a number.
    Table sheet;
    for (const QJsonValue& row : found.value(QStringLiteral("xls")).toArray()) {
      QStringList cells;
      for (const QJsonValue& cell : row.toArray()) {
        const QJsonObject o = cell.toObject();
        const int type = o.value(QStringLiteral("type")).toInt();
        const QJsonValue v = o.value(QStringLiteral("value"));
        cells << (type == 2 ? QStringLiteral("#") + QString::number(v.toDouble(), 'g', 15) : v.toString());
      }
      sheet.push_back(cells);
    }
    Table typed = ansi;
    for (size_t r = 0; r < typed.size(); ++r) {
      const bool title = c.titlesAndFooters && r == 0;
      const bool footer = c.titlesAndFooters && r + 1 == typed.size();
      for (int i = 0; i < typed[r].size(); ++i) {
        const QString& f = c.fields.at(i);
        const bool numeric = footer ? (f == u"Price" || f == u"ID") : !title && (f == u"ID" || f == u"Price" || f == u"Qty");
        if (numeric && !typed[r][i].isEmpty()) typed[r][i].prepend(u'#');
      }
    }
    EXPECT_EQ(Show(sheet), Show(typed));

    // The RTF as plain text: every non-empty cell in order, nothing lost to the code page.
    QStringList cells;
    for (const QStringList& row : shown) {
      for (const QString& cell : row) {
        if (!cell.trimmed().isEmpty()) cells << cell;
      }
    }
    QStringList lines;
    for (const QJsonValue& line : found.value(QStringLiteral("rtf_office")).toArray()) lines << line.toString().trimmed();
    EXPECT_EQ(lines.join(u'\n').toStdString(), cells.join(u'\n').toStdString());
  }
}

}  // namespace
}  // namespace velmora::grid
