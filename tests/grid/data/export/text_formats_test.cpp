// The text formats' own rules: separators, quoting, the numbers-as-data option, HTML entities
// and colours, RTF tables, fonts and escapes; and a failing export that leaves the old file and
// the grid as they were.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/db_grid_export_html.h"
#include "grid/data/export/db_grid_export_rtf.h"
#include "grid/data/export/db_grid_export_text.h"

#include "grid/data/grid/db_grid_center.h"

#include "foundation/text/codec.h"

#include "tests/support/test_files.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace velmora::grid {
namespace {

template <class T>
QByteArray ExportAll(GoodsGrid& g) {
  return GridExportBytes(&CreateGridExport<T>, g.grid, true);
}

// A CSV exporter with its own separator and quote character.
template <char Separator, char Quote>
std::unique_ptr<TDBGridXExport> CreateCsv() {
  auto csv = std::make_unique<TDBGridXExportAsCSV>();
  csv->Separator = Separator;
  csv->QuoteChar = Quote;
  return csv;
}

class TextFormats : public ::testing::Test {
 protected:
  TextFormats() {
    for (const char* hidden : {"ID", "Price", "Qty", "Added"}) g.Column(hidden)->SetVisible(false);
    g.grid.SetFooterRowCount(0);
    // Two records: 苹果 / O'Brien's and 香蕉 "特价" / say "hi".
    g.goods.SetFilter(QStringLiteral("ID < 3"));
    g.goods.SetFiltered(true);
  }
  GoodsGrid g;
};

TEST_F(TextFormats, TabsBetweenCellsAndLineBreaksBetweenRows) {
  const QString text = QStringLiteral("Name\tNote\r\n苹果\tO'Brien's\r\n香蕉 \"特价\"\tsay \"hi\"");
  EXPECT_EQ(ExportAll<TDBGridXExportAsText>(g), TextToGbk(text));
  QByteArray utf16;
  AppendUtf16Le(utf16, text);
  EXPECT_EQ(ExportAll<TDBGridXExportAsUnicodeText>(g), utf16);
  EXPECT_TRUE(utf16.startsWith(QByteArray("N\0a\0m\0e\0\t\0", 10)));

  // No records: the title line alone, without a line break.
  g.goods.SetFilter(QStringLiteral("ID < 0"));
  EXPECT_EQ(ExportAll<TDBGridXExportAsText>(g), QByteArray("Name\tNote"));
}

TEST_F(TextFormats, SeparatedValuesQuoteEveryValueUnlessTheCharactersAreOff) {
  struct Case {
    TDBGridXExportClass kind;
    const char* expected;
  } cases[] = {
      {&CreateGridExport<TDBGridXExportAsCSV>,
       "\"Name\";\"Note\"\r\n\"苹果\";\"O'Brien's\"\r\n\"香蕉 \"\"特价\"\"\";\"say \"\"hi\"\"\""},
      {&CreateCsv<',', '\''>, "'Name','Note'\r\n'苹果','O''Brien''s'\r\n'香蕉 \"特价\"','say \"hi\"'"},
      {&CreateCsv<0, 0>, "NameNote\r\n苹果O'Brien's\r\n香蕉 \"特价\"say \"hi\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GridExportBytes(c.kind, g.grid, true), TextToGbk(QString::fromUtf8(c.expected))) << c.expected;
  }
}

TEST_F(TextFormats, NumbersAsDataTextWritesTheUnformattedNumberInTheTextFormatsOnly) {
  g.Column("Price")->SetVisible(true);
  g.Column("Note")->SetVisible(false);
  g.Column("Price")->SetDisplayFormat(QStringLiteral("0.00"));
  g.goods.SetFilter(QStringLiteral("ID = 1"));
  TDBGridXCenter center;
  g.grid.SetCenter(&center);
  EXPECT_TRUE(ExportAll<TDBGridXExportAsText>(g).endsWith("\t3.50"));
  center.NumbersAsDataText = true;
  EXPECT_TRUE(ExportAll<TDBGridXExportAsText>(g).endsWith("\t3.5"));
  EXPECT_TRUE(ExportAll<TDBGridXExportAsUnicodeText>(g).endsWith(QByteArray("\t\0003\000.\0005\0", 8)));
  EXPECT_TRUE(ExportAll<TDBGridXExportAsCSV>(g).endsWith("\"3.50\""));
  g.grid.SetCenter(nullptr);
}

TEST(HtmlExport, EntitiesWithoutSemicolonsAndAnEmptyCellAsSpace) {
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"a&b", "a&ampb"}, {"<i>", "&lti&gt"}, {"say \"x\"", "say &quotx&quot"}, {"", "&nbsp"}, {"苹果", "苹果"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlExportEscape(QString::fromUtf8(c.text)), QString::fromUtf8(c.html));
}

TEST_F(TextFormats, HtmlTableCarriesWidthsAlignmentColoursAndFonts) {
  g.grid.SetFixedColor(clNone);
  g.Column("Note")->SetColor(clRed);
  g.Column("Note")->SetAlignment(taRightJustify);
  TFontX font = g.Column("Note")->Font();
  font.Font.setFamily(QStringLiteral("Noto Sans CJK SC"));
  font.Font.setPointSize(10);
  font.Font.setBold(true);
  font.Font.setUnderline(true);
  font.Color = TColor::Rgb(0x12, 0x34, 0x56);
  g.Column("Note")->SetFont(font);
  g.goods.SetFilter(QStringLiteral("ID = 1"));
  const QString html = QString::fromUtf8(ExportAll<TDBGridXExportAsHTML>(g));
  EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\r\n<html>\r\n"
                                             "<head>\r\n<title>\r\nGoodsGrid\r\n</title>\r\n")));
  EXPECT_TRUE(html.contains(QStringLiteral("<table BORDER=1 CELLSPACING=0 CELLPADDING=2 BGCOLOR=#000000>\r\n\r\n")));
  EXPECT_TRUE(html.contains(
      QStringLiteral("  <TD WIDTH=%1 ALIGN=\"RIGHT\" BGCOLOR=#FF0000><FONT STYLE=\"font-family: Noto Sans CJK SC; "
                     "font-size: 10pt; color: #123456\"><B><U>O'Brien's</B></U></FONT></TD>\r\n")
          .arg(g.Column("Note")->GetWidth())))
      << html.toStdString();
  EXPECT_TRUE(html.endsWith(QStringLiteral("</TR>\r\n</table>\r\n</body>\r\n</html>\r\n")));
}

TEST_F(TextFormats, RtfNamesItsCodePageAndKeepsWhatTheCodePageCannotHold) {
  g.goods.SetFiltered(false);
  g.goods.SetFilter(QString());
  TFontX font = g.Column("Note")->Font();
  font.Font.setFamily(QStringLiteral("Noto Serif CJK SC"));
  font.Font.setPointSize(10);
  g.Column("Note")->SetFont(font);
  const QByteArray rtf = ExportAll<TDBGridXExportAsRTF>(g);
  EXPECT_TRUE(rtf.startsWith("{\\rtf0\\ansi\\ansicpg936\r\n{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;"));
  EXPECT_TRUE(rtf.endsWith("\\pard\\intbl\\row}\r\n}"));
  // The column's font is met first in the data rows and appended after the title font.
  const QByteArray fonts = rtf.mid(rtf.indexOf("{\\fonttbl"), rtf.indexOf("}\r\n", rtf.indexOf("{\\fonttbl")) -
                                                                  rtf.indexOf("{\\fonttbl"));
  EXPECT_TRUE(fonts.endsWith(";\\f1\\fnil Noto Serif CJK SC;")) << fonts.toStdString();
  EXPECT_TRUE(rtf.contains("\\fs20\\f1\\cf0\\cb1 O'Brien's\\cell}\r\n")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains(" a\\\\b \\{c\\}\\cell}"));
  EXPECT_TRUE(rtf.contains(" Widget\\u8482?\\cell}"));
  EXPECT_TRUE(rtf.contains(" \\'c6\\'bb\\'b9\\'fb\\cell}"));  // 苹果
  // A code-page byte is never written raw, so no trail byte can open or close a group.
  EXPECT_EQ(std::count_if(rtf.begin(), rtf.end(), [](char c) { return uchar(c) >= 0x80; }), 0);
  EXPECT_EQ(rtf.count('{'), rtf.count('}') + rtf.count("\\{") - rtf.count("\\}"));
  // Cell edges in twips at the screen's dots per inch, summed along the row.
  const int dpi = g.grid.logicalDpiX();
  const int name = int(g.Column("Name")->GetWidth() / double(dpi) * 1440);
  const int note = int(g.Column("Note")->GetWidth() / double(dpi) * 1440);
  EXPECT_TRUE(rtf.contains("\\cellx" + QByteArray::number(name) + "\r\n"));
  EXPECT_TRUE(rtf.contains("\\cellx" + QByteArray::number(name + note) + "\r\n"));
}

TEST(RtfText, CodePageBytesAsHexLineBreaksAsLineAndTheRestAsUnicode) {
  const struct {
    const char* text;
    const char* rtf;
  } cases[] = {
      // Second bytes 0x5C and 0x7B: escaping them byte by byte would split the character.
      {"誠品", "\\'d5\\'5c\\'c6\\'b7"},
      {"藍{x}", "\\'cb\\'7b\\{x\\}"},
      {"a\\b", "a\\\\b"},
      // One character outside the code page: the others keep their bytes.
      {"藍™", "\\'cb\\'7b\\u8482?"},
      {"😀", "\\u-10179?\\u-8704?"},
      {"一\r\n二", "\\'d2\\'bb\\line \\'b6\\'fe"},
      {"a\nb\rc\r\n", "a\\line b\\line c\\line "},
      // A CR before a character outside the code page: the next character's low byte (0x0A
      // of 上, U+4E0A) is no LF.
      {"a\r上😀", "a\\line \\'c9\\'cf\\u-10179?\\u-8704?"},
      {"a\r\n😀", "a\\line \\u-10179?\\u-8704?"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RtfExportText(QString::fromUtf8(c.text)), QByteArray(c.rtf)) << c.text;
}

// Reads cell text written for RTF back: each run of \'hh bytes must be whole code-page-936
// characters (one byte below 0x81, or a lead 0x81..0xFE with a trail 0x40..0xFE but 0x7F),
// each \uN? one UTF-16 unit. Answers the text, or "<bad run>" for a run that is not.
QString ReadRtfText(const QByteArray& rtf) {
  QString text;
  for (qsizetype i = 0; i < rtf.size();) {
    if (rtf.mid(i, 2) == "\\'") {
      QByteArray run;
      while (rtf.mid(i, 2) == "\\'") {
        run += char(rtf.mid(i + 2, 2).toInt(nullptr, 16));
        i += 4;
      }
      for (qsizetype j = 0; j < run.size();) {
        const uchar lead = uchar(run.at(j));
        if (lead <= 0x80) {
          ++j;
          continue;
        }
        const uchar trail = j + 1 < run.size() ? uchar(run.at(j + 1)) : 0;
        if (lead == 0xFF || trail < 0x40 || trail == 0x7F || trail == 0xFF) return QStringLiteral("<bad run>");
        j += 2;
      }
      text += GbkToText(run);
    } else if (rtf.mid(i, 2) == "\\u") {
      const qsizetype end = rtf.indexOf('?', i);
      text += QChar(char16_t(qint16(rtf.mid(i + 2, end - i - 2).toInt())));
      i = end + 1;
    } else if (rtf.at(i) == '\\') {
      text += QChar::fromLatin1(rtf.at(i + 1));
      i += 2;
    } else {
      text += QChar::fromLatin1(rtf.at(i++));
    }
  }
  return text;
}

// Characters the wider Chinese code page writes in four bytes, private-use characters and
// others the code page lacks go as Unicode control words; every text reads back whole.
TEST(RtfText, EveryByteRunIsWholeCodePageCharacters) {
  for (const char16_t* text : {u"\u4471\u170b\uf8f5DH", u"\uf8f5", u"\ue5e5\u20ac中", u"\u170b藍{x}",
                               u"€™誠品\U0001F600", u"\u00b7\u30fb\uff5e"}) {
    const QString s = QString::fromUtf16(text);
    const QByteArray rtf = RtfExportText(s);
    EXPECT_FALSE(rtf.contains("\\'ff")) << rtf.constData();
    EXPECT_EQ(ReadRtfText(rtf), s) << rtf.constData();
  }
}

TEST(FooterExport, ASumIsExactAndOnlyATotalPastTheMoneyRangeStopsAtItsEnd) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    std::vector<double> prices;
    const char* footer;
  } cases[] = {
      {{1.5, 2.25}, "3.75"},
      {{9.3e14, 9.3e14}, "922337203685478"},
      {{-9.3e14, -9.3e14}, "-922337203685478"},
      {{2.5, infinity}, "922337203685478"},
      {{2.5, -infinity}, "-922337203685478"},
      // Past the range and back: the footer is the exact total, in any record order.
      {{5e14, 5e14, -5e14}, "500000000000000"},
      {{-5e14, 5e14, 5e14}, "500000000000000"},
      {{9e14, 9e14, -9e14, -9e14, 1}, "1"},
      {{9e14, -9e14, 9e14, 1, -9e14}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footer);
    GoodsGrid g(false);
    for (size_t i = 0; i < c.prices.size(); ++i) {
      g.db.Exec(QStringLiteral("INSERT INTO goods (ID, Name, Price) VALUES (?, '乗', ?)"),
                {Variant(int(i + 1)), Variant(c.prices[i])});
    }
    g.goods.Close();
    g.goods.Open();
    // Reopened, the grid made its columns anew.
    g.Column("Price")->Footer().SetValueType(fvtSum);
    for (const char* hidden : {"ID", "Name", "Qty", "Note", "Added"}) g.Column(hidden)->SetVisible(false);
    const QByteArray text = ExportAll<TDBGridXExportAsText>(g);
    EXPECT_EQ(text.mid(text.lastIndexOf("\r\n") + 2), QByteArray(c.footer)) << text.toStdString();
  }
}

TEST(FileExport, AFailingExportKeepsTheOldFileAndRestoresTheGrid) {
  GoodsGrid g;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("goods.csv"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));
  g.goods.Locate(QStringLiteral("ID"), Variant(3), 0);
  int cells = 0;
  g.grid.OnGetCellParams = [&cells](TCustomDBGridX*, TColumnX*, TFontX&, TColor&, TGridDrawState) {
    if (++cells == 22) throw DataSetError(QStringLiteral("Field 'Price' cannot be read"));
  };
  try {
    WriteGridExportFile(&CreateGridExport<TDBGridXExportAsCSV>, g.grid, path, true);
    ADD_FAILURE() << "exported";
  } catch (const DataSetError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Field 'Price' cannot be read"));
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("goods.csv")});
  EXPECT_EQ(g.F("ID")->AsInteger(), 3);
  EXPECT_FALSE(g.goods.ControlsDisabled());

  g.grid.OnGetCellParams = nullptr;
  WriteGridExportFile(&CreateGridExport<TDBGridXExportAsCSV>, g.grid, path, true);
  // The goods hold characters code page 936 lacks: UTF-8 behind its byte-order mark.
  EXPECT_TRUE(ReadBytes(path).startsWith("\xEF\xBB\xBF\"ID\";\"Name\""));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Titles in two levels: a band "商品" over Name and Price, and Qty reaching through both.
class MultiTitles : public ::testing::Test {
 protected:
  MultiTitles() {
    for (const char* hidden : {"ID", "Note", "Added"}) g.Column(hidden)->SetVisible(false);
    g.grid.SetFooterRowCount(0);
    g.Column("Name")->Title().SetCaption(QStringLiteral("商品|名称"));
    g.Column("Price")->Title().SetCaption(QStringLiteral("商品|价格"));
    g.Column("Qty")->Title().SetCaption(QStringLiteral("数量"));
    g.grid.TitleParams().SetMultiTitle(true);
    g.goods.SetFilter(QStringLiteral("ID = 1"));
    g.goods.SetFiltered(true);
    QApplication::processEvents();
  }
  GoodsGrid g;
};

TEST_F(MultiTitles, HtmlWritesTheBandRowsWithTheirSpansAboveTheLeaves) {
  const QString html = QString::fromUtf8(GridExportBytes(&CreateGridExport<TDBGridXExportAsHTML>, g.grid, true));
  QStringList cells;
  static const QRegularExpression cell(QStringLiteral("(<TR>|<TD[^>]*>)(?:<FONT[^>]*>([^<]*)</FONT>)?"));
  for (auto it = cell.globalMatch(html.left(html.indexOf(QStringLiteral("BGCOLOR=#FFFFFF")))); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    cells << m.captured(1) + m.captured(2);
  }
  const int name = g.Column("Name")->GetWidth(), price = g.Column("Price")->GetWidth();
  EXPECT_EQ(cells.join(u'\n'), QStringList({QStringLiteral("<TR>"),
                                           QStringLiteral("<TD ALIGN=\"CENTER\" COLSPAN = \"2\">商品"),
                                           QStringLiteral("<TD ALIGN=\"CENTER\" ROWSPAN = \"2\">数量"),
                                           QStringLiteral("<TR>"),
                                           QStringLiteral("<TD WIDTH=%1 ALIGN=\"CENTER\">名称").arg(name),
                                           QStringLiteral("<TD WIDTH=%1 ALIGN=\"CENTER\">价格").arg(price),
                                           QStringLiteral("<TR>")})
                                   .join(u'\n'));
}

TEST_F(MultiTitles, RtfOpensTheBordersWhereASpannedBandContinues) {
  const QByteArray rtf = GridExportBytes(&CreateGridExport<TDBGridXExportAsRTF>, g.grid, true);
  // The borders of each cell definition, row by row: L, T, B, R where on.
  QStringList rows;
  for (QByteArray row : rtf.split('{')) {
    if (!row.contains("\\trowd")) continue;
    row = row.mid(row.indexOf("\\trowd"));
    QStringList defs;
    QString def;
    for (const QByteArray& line : row.split('\n')) {
      if (line.startsWith("\\clbrdr")) def += QChar::fromLatin1(char(line.at(7) - 32));
      if (line.startsWith("\\clshdng")) {
        defs << def;
        def.clear();
      }
    }
    rows << defs.join(u' ');
  }
  EXPECT_EQ(rows.mid(0, 2), (QStringList{QStringLiteral("LTB TBR LTR"), QStringLiteral("LTBR LTBR LBR")}));
  const int spacing = std::abs(int(10 / 2.0 / g.grid.logicalDpiX() * 1440 - 20));
  const QByteArray band = "\\pard\\intbl{\\qc\\sb" + QByteArray::number(spacing) + "\\sa" + QByteArray::number(spacing);
  EXPECT_EQ(rtf.count(band), 4) << "商品, 数量, 名称 and 价格";
  // The covered cells: 商品's second position and 数量's place in the leaf row.
  EXPECT_EQ(rtf.count("\\pard\\intbl{\\qc\\fs"), 2);
}

}  // namespace
}  // namespace velmora::grid
