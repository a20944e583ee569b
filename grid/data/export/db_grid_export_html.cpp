// The HTML table of the grid export. Entities are written without their semicolons, which
// browsers, spreadsheet programs and HTML parsers read as the same characters.
#include "grid/data/export/db_grid_export_html.h"

#include "grid/data/export/export_fonts.h"
#include "grid/data/export/export_title_levels.h"

#include "grid/data/grid/head_tree.h"

#include "grid/data/grid/column.h"

namespace velmora::grid {

namespace {

// Any alignment other than right or centre, left included, gives LEFT.
const char* AlignWord(FieldAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return "RIGHT";
    case taCenter:
      return "CENTER";
    case taLeftJustify:
      break;
  }
  return "LEFT";
}

}  // namespace

QString HtmlExportEscape(const QString& text) {
  // An empty text gives a non-breaking space entity, so a cell is never written empty.
  if (text.isEmpty()) return QStringLiteral("&nbsp");
  QString out;
  // Only these four characters are replaced; every other character, non-ASCII included, is kept as
  // it is, since the document is written as UTF-8. Example: a<b gives a&ltb.
  out.reserve(text.size());
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      case '&':
        out += QLatin1String("&amp");
        break;
      case '<':
        out += QLatin1String("&lt");
        break;
      case '>':
        out += QLatin1String("&gt");
        break;
      case '"':
        out += QLatin1String("&quot");
        break;
      default:
        out += ch;
    }
  }
  return out;
}

QString TDBGridXExportAsHTML::ColorText(TColor color) const {
  // clNone has no colour of its own and is written as black.
  if (color == clNone) return QStringLiteral("000000");
  // System colours are resolved through the grid's palette; each channel then becomes two
  // upper-case hex digits, so red 255, green 128, blue 0 give FF8000.
  const TColor rgb = ColorToRGB(color, &Grid->palette());
  return QStringLiteral("%1%2%3")
      .arg(rgb.Red(), 2, 16, QLatin1Char('0'))
      .arg(rgb.Green(), 2, 16, QLatin1Char('0'))
      .arg(rgb.Blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

void TDBGridXExportAsHTML::WriteDocumentStart() {
  WriteLine(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">"));
  WriteLine(QStringLiteral("<html>"));
  WriteLine(QStringLiteral("<head>"));
  WriteLine(QStringLiteral("<title>"));
  WriteLine(Grid->objectName());
  WriteLine(QStringLiteral("</title>"));
  WriteLine(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
  WriteLine(QStringLiteral("</head>"));
  WriteLine(QStringLiteral("<body>"));
  QString border;
  // Without column or row lines the table has no border; with lines, a 3D grid gets a border of 1
  // and a flat one a cell spacing of 1, through which the table's background, the fixed colour,
  // shows.
  if (!(Grid->Options() & (dgColLines | dgRowLines))) {
    border = QStringLiteral("BORDER=0 CELLSPACING=0 CELLPADDING=");
  } else if (Grid->Ctl3D()) {
    border = QStringLiteral("BORDER=1 CELLSPACING=0 CELLPADDING=");
  } else {
    border = QStringLiteral("BORDER=0 CELLSPACING=1 CELLPADDING=");
  }
  // The padding, 1 for a flat grid and 2 otherwise, completes the CELLPADDING= of the chosen
  // border text.
  WriteLine(QStringLiteral("<table ") + border + (Grid->Flat() ? QStringLiteral("1") : QStringLiteral("2")) +
            QStringLiteral(" BGCOLOR=#") + ColorText(Grid->FixedColor()) + QStringLiteral(">\r\n"));
}

void TDBGridXExportAsHTML::WriteDocumentEnd() {
  WriteLine(QStringLiteral("</table>"));
  WriteLine(QStringLiteral("</body>"));
  WriteLine(QStringLiteral("</html>"));
}

void TDBGridXExportAsHTML::WriteCell(int width, FieldAlignment alignment, const QString* background,
                                     const TFontX& font, const QString& text) {
  QString cell = QStringLiteral("  <TD WIDTH=%1 ALIGN=\"%2\"").arg(width).arg(QLatin1String(AlignWord(alignment)));
  // Title cells pass no background and so show the table's fixed colour.
  if (background) cell += QStringLiteral(" BGCOLOR=#") + *background;
  cell += QStringLiteral(">") + FontText(font, text);
  // The opening tag and the content go without a line break, so each cell stays on one line that
  // ends with its closing tag.
  WritePiece(cell);
  WriteLine(QStringLiteral("</TD>"));
}

QString TDBGridXExportAsHTML::FontText(const TFontX& font, const QString& text) const {
  const QFont& f = font.Font;
  // Family, point size from ExportFontPointSize and colour go into a style attribute; bold,
  // italic, underline and strike-out become tags around the escaped text.
  QString cell = QStringLiteral("<FONT STYLE=\"font-family: %1; font-size: %2pt; color: #%3\">")
              .arg(f.family())
              .arg(ExportFontPointSize(f))
              .arg(ColorText(font.Color));
  if (f.bold()) cell += QLatin1String("<B>");
  if (f.italic()) cell += QLatin1String("<I>");
  if (f.underline()) cell += QLatin1String("<U>");
  if (f.strikeOut()) cell += QLatin1String("<STRIKE>");
  cell += HtmlExportEscape(text);
  if (f.bold()) cell += QLatin1String("</B>");
  if (f.italic()) cell += QLatin1String("</I>");
  if (f.underline()) cell += QLatin1String("</U>");
  if (f.strikeOut()) cell += QLatin1String("</STRIKE>");
  cell += QLatin1String("</FONT>");
  return cell;
}

void TDBGridXExportAsHTML::WriteTitleRow(const TColumnsXList& columns) {
  // Several title levels are written as spanning rows when the head tree yields levels for these
  // columns; otherwise each column gets one title cell in a single row.
  if (Grid->TitleParams().MultiTitle()) {
    const TExportTitleLevelsX levels = BuildExportTitleLevels(Grid->HeadTree(), columns);
    if (levels.Count() > 0) return WriteTitleLevels(columns, levels);
  }
  WriteLine(QStringLiteral("<TR>"));
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* column = columns.GetColumn(i);
    TColumnTitleX& title = column->Title();
    WriteCell(column->GetWidth(), title.Alignment(), nullptr, title.Font(), title.Caption());
  }
  WriteLine(QStringLiteral("</TR>"));
}

void TDBGridXExportAsHTML::WriteTitleLevels(const TColumnsXList& columns, const TExportTitleLevelsX& levels) {
  // The upper levels from the top down, then the leaves; absorbed positions write nothing.
  for (int k = levels.Count() - 1; k >= 0; --k) {
    WriteLine(QStringLiteral("<TR>"));
    for (int p = 0; p < columns.Count(); ++p) {
      // A position covered by another node's span writes no cell, so the row does not get more
      // cells than the table has columns.
      if (levels.Absorbed(k, p)) continue;
      TColumnX* column = columns.GetColumn(p);
      // Level 0 is the leaf level, the only one whose cells take the column's width and its title
      // font; upper levels use the grid's title font.
      QString cell = k == 0 ? QStringLiteral("  <TD WIDTH=%1 ALIGN=\"CENTER\"").arg(column->GetWidth())
                            : QStringLiteral("  <TD ALIGN=\"CENTER\"");
      const int cols = levels.ColSpan[size_t(k)][size_t(p)];
      const int rows = levels.RowSpan[size_t(k)][size_t(p)];
      // Spans of 1 are left out, and a node spanning three columns gets COLSPAN = "3".
      if (cols > 1) cell += QStringLiteral(" COLSPAN = \"%1\"").arg(cols);
      if (rows > 1) cell += QStringLiteral(" ROWSPAN = \"%1\"").arg(rows);
      cell += QStringLiteral(">") + FontText(k == 0 ? column->Title().Font() : Grid->GetTitleFont(),
                                             levels.Nodes[size_t(k)][size_t(p)]->NodeText);
      WritePiece(cell);
      WriteLine(QStringLiteral("</TD>"));
    }
    WriteLine(QStringLiteral("</TR>"));
  }
}

void TDBGridXExportAsHTML::WriteDataRow(const TColumnsXList& columns) {
  WriteLine(QStringLiteral("<TR>"));
  // The base hook's output lands between the row tags.
  TDBGridXExport::WriteDataRow(columns);
  WriteLine(QStringLiteral("</TR>"));
}

void TDBGridXExportAsHTML::WriteDataCell(TColumnX* column, TColCellParamsX& params) {
  // Data cells always carry a background, taken from the cell parameters along with their
  // alignment, font and text.
  const QString background = ColorText(params.Background);
  WriteCell(column->GetWidth(), params.Alignment, &background, *params.Font, params.Text);
}

void TDBGridXExportAsHTML::WriteFooterRow(const TColumnsXList& columns, int footerNo) {
  WriteLine(QStringLiteral("<TR>"));
  TDBGridXExport::WriteFooterRow(columns, footerNo);
  WriteLine(QStringLiteral("</TR>"));
}

void TDBGridXExportAsHTML::WriteFooterCell(int, int, const QString& text, FieldAlignment alignment,
                                           TColor background, const TFontX& font, TColumnX* column) {
  const QString color = ColorText(background);
  // The footer text comes already resolved, so the column position and the footer number are not
  // needed here.
  WriteCell(column->GetWidth(), alignment, &color, font, text);
}

}  // namespace velmora::grid
