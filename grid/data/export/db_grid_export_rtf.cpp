// The RTF table of the grid export. The document names code page 936, and a character that
// code page cannot hold is written as its Unicode control word, so nothing is lost.
#include "grid/data/export/db_grid_export_rtf.h"

#include "grid/data/export/export_fonts.h"

#include "grid/data/grid/head_tree.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/grid_footer_params.h"

#include "foundation/text/codec.h"

#include <algorithm>
#include <cstdlib>


namespace velmora::grid {

namespace {

const char* AlignWord(FieldAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return "\\qr";
    case taCenter:
      return "\\qc";
    case taLeftJustify:
      break;
  }
  return "\\ql";
}

// A byte of the code page as "\'hh": a trail byte that happens to be a backslash or a brace
// then never reads as a control character.
void AppendHexByte(QByteArray& out, uchar byte) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// An ASCII character: backslash and braces escaped, a line break (CR LF, CR or LF) as one
// "\line", so that it stays a break inside the cell; lineFeedNext tells whether an LF follows.
void AppendAscii(QByteArray& out, char ch, bool lineFeedNext) {
  if (ch == '\r') {
    if (!lineFeedNext) out += "\\line ";
    return;
  }
  if (ch == '\n') {
    out += "\\line ";
    return;
  }
  if (ch == '\\' || ch == '{' || ch == '}') out += '\\';
  out += ch;
}

// The length of the code-page-936 character at bytes[i]: 1 for ASCII and the euro sign's 0x80,
// 2 for a lead byte 0x81..0xFE with a trail byte 0x40..0xFE other than 0x7F, 0 for anything
// else (a four-byte sequence of the wider Chinese code page, 0xFF, a cut pair).
int Cp936CharLength(const QByteArray& bytes, qsizetype i) {
  const uchar lead = uchar(bytes.at(i));
  if (lead <= 0x80) return 1;
  if (lead == 0xFF || i + 1 >= bytes.size()) return 0;
  const uchar trail = uchar(bytes.at(i + 1));
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 0;
}

// Whether the bytes are whole code-page-936 characters only.
bool IsCp936Text(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const int length = Cp936CharLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendUnicode(QByteArray& out, QChar unit) {
  out += "\\u";
  out += QByteArray::number(qint16(unit.unicode()));
  out += '?';
}

}  // namespace

QByteArray RtfExportText(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
  if (!ascii) {
    const QByteArray whole = TextToGbk(text);
    if (GbkToText(whole) == text && IsCp936Text(whole)) {
      // Every character fits: a byte below 0x80 is ASCII, a lead byte takes its trail byte
      // along.
      for (qsizetype i = 0; i < whole.size(); ++i) {
        const uchar byte = uchar(whole.at(i));
        if (byte < 0x80) {
          AppendAscii(out, char(byte), i + 1 < whole.size() && whole.at(i + 1) == '\n');
          continue;
        }
        AppendHexByte(out, byte);
        if (byte > 0x80 && i + 1 < whole.size()) AppendHexByte(out, uchar(whole.at(++i)));
      }
      return out;
    }
  }
  // ASCII, or some character does not fit: character by character, those as their Unicode
  // control word (each half of a surrogate pair on its own, as RTF readers expect).
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (ch.unicode() < 0x80) {
      AppendAscii(out, char(ch.unicode()), i + 1 < text.size() && text.at(i + 1) == u'\n');
      continue;
    }
    const QByteArray bytes = ch.isSurrogate() ? QByteArray() : TextToGbk(QString(ch));
    // One whole character of the code page, or the Unicode control word.
    if (!bytes.isEmpty() && GbkToText(bytes) == ch && Cp936CharLength(bytes, 0) == bytes.size()) {
      for (const char byte : bytes) AppendHexByte(out, uchar(byte));
    } else {
      AppendUnicode(out, ch);
    }
  }
  return out;
}

int TDBGridXExportAsRTF::ColorIndex(TColor color) {
  for (const auto& [value, index] : recentColors_) {
    if (value == color.Value()) return index;
  }
  const quint32 rgb = ColorToRGB(color, &Grid->palette()).Value() & 0xFFFFFFu;
  int index = -1;
  for (size_t i = 0; i < colorTable_.size() && index < 0; ++i) {
    if (colorTable_[i] == rgb) index = int(i);
  }
  if (index < 0) {
    colorTable_.push_back(rgb);
    index = int(colorTable_.size() - 1);
  }
  // System colours follow the palette, which stays put during one export.
  recentColors_.emplace_back(color.Value(), index);
  return index;
}

int TDBGridXExportAsRTF::FontIndex(const QString& name) {
  if (lastFont_ >= 0 && fontTable_.at(lastFont_) == name) return lastFont_;
  lastFont_ = -1;
  for (int i = 0; i < fontTable_.size() && lastFont_ < 0; ++i) {
    if (fontTable_.at(i).compare(name, Qt::CaseInsensitive) == 0) lastFont_ = i;
  }
  if (lastFont_ < 0) {
    fontTable_ << name;
    lastFont_ = int(fontTable_.size() - 1);
  }
  return lastFont_;
}

int TDBGridXExportAsRTF::Spacing() const { return Grid->Flat() ? 12 : 24; }

void TDBGridXExportAsRTF::ExportStream(QIODevice& stream, bool exportAll) {
  colorTable_.clear();
  fontTable_.clear();
  recentColors_.clear();
  lastFont_ = -1;
  ColorIndex(clBlack);
  ColorIndex(clWhite);
  ColorIndex(clBtnFace);
  QByteArray body;
  {
    TByteArraySinkX cache(body);
    TDBGridXExport::ExportStream(cache, exportAll);
  }
  SetStream(&stream);
  QByteArray head = "{\\rtf0\\ansi\\ansicpg936\r\n{\\colortbl";
  for (const quint32 rgb : colorTable_) {
    const TColor c(rgb);
    head += "\\red" + QByteArray::number(c.Red()) + "\\green" + QByteArray::number(c.Green()) + "\\blue" +
            QByteArray::number(c.Blue()) + ';';
  }
  head += "}\r\n{\\fonttbl";
  for (int i = 0; i < fontTable_.size(); ++i) {
    head += "\\f" + QByteArray::number(i) + "\\fnil " + RtfExportText(fontTable_.at(i)) + ';';
  }
  head += "}\r\n";
  Write(head);
  Write(body);
}

void TDBGridXExportAsRTF::WriteDocumentEnd() { Write("}"); }

void TDBGridXExportAsRTF::WriteRowStart(const TColumnsXList& columns, const std::vector<TColor>& backgrounds,
                                        const std::vector<quint8>& borders) {
  // Appended piece by piece into one reused array: joining pieces with "+" would copy each cell
  // many times over.
  QByteArray& row = scratch_;
  row.resize(0);
  row += "\\trowd\\trgaph40\r\n";
  const double ppi = Grid->logicalDpiX() > 0 ? Grid->logicalDpiX() : 96;
  int right = 0;
  for (int i = 0; i < columns.Count(); ++i) {
    right += int(columns.GetColumn(i)->GetWidth() / ppi * 1440);
    static const char* const kBorders[] = {"\\clbrdrl\\brdrs\\brdrcf0\r\n", "\\clbrdrt\\brdrs\\brdrcf0\r\n",
                                           "\\clbrdrb\\brdrs\\brdrcf0\r\n", "\\clbrdrr\\brdrs\\brdrcf0\r\n"};
    const quint8 on = borders.empty() ? quint8(kAllBorders) : borders[size_t(i)];
    for (int side = 0; side < 4; ++side) {
      if (on & (1 << side)) row += kBorders[side];
    }
    row += "\\clshdng10000\\clcfpat";
    row += QByteArray::number(ColorIndex(backgrounds[size_t(i)]));
    row += "\\cellx";
    row += QByteArray::number(right);
    row += "\r\n";
  }
  row += "{\\trrh0\r\n";
  Write(row);
}

void TDBGridXExportAsRTF::WriteCellContent(FieldAlignment alignment, int spacing, const TFontX& font,
                                           TColor background, const QString& text) {
  const QFont& f = font.Font;
  QByteArray& cell = scratch_;
  cell.resize(0);
  cell += "\\pard\\intbl{";
  cell += AlignWord(alignment);
  if (spacing >= 0) {
    cell += "\\sb";
    cell += QByteArray::number(spacing);
    cell += "\\sa";
    cell += QByteArray::number(spacing);
  }
  cell += "\\fs";
  cell += QByteArray::number(2 * ExportFontPointSize(f));
  if (f.bold()) cell += "\\b";
  if (f.italic()) cell += "\\i";
  if (f.strikeOut()) cell += "\\strike";
  if (f.underline()) cell += "\\ul";
  cell += "\\f";
  cell += QByteArray::number(FontIndex(f.family()));
  cell += "\\cf";
  cell += QByteArray::number(ColorIndex(font.Color));
  cell += "\\cb";
  cell += QByteArray::number(ColorIndex(background));
  cell += ' ';
  cell += RtfExportText(text);
  cell += "\\cell}\r\n";
  Write(cell);
}

void TDBGridXExportAsRTF::WriteTitleRow(const TColumnsXList& columns) {
  if (Grid->TitleParams().MultiTitle()) {
    const TExportTitleLevelsX levels = BuildExportTitleLevels(Grid->HeadTree(), columns);
    if (levels.Count() > 0) return WriteTitleLevels(columns, levels);
  }
  std::vector<TColor> backgrounds;
  for (int i = 0; i < columns.Count(); ++i) backgrounds.push_back(columns.GetColumn(i)->Title().Color());
  WriteRowStart(columns, backgrounds);
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnTitleX& title = columns.GetColumn(i)->Title();
    WriteCellContent(title.Alignment(), Spacing(), title.Font(), title.Color(), title.Caption());
  }
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridXExportAsRTF::WriteTitleLevels(const TColumnsXList& columns, const TExportTitleLevelsX& levels) {
  const double ppi = Grid->logicalDpiX() > 0 ? Grid->logicalDpiX() : 96;
  const int spacing = std::abs(int(Grid->TitleParams().VTitleMargin() / 2.0 / ppi * 1440 - 20));
  // One row per level from the top down to the leaves; every position gets a cell, whose
  // borders open where a spanned node continues.
  for (int k = levels.Count() - 1; k >= 0; --k) {
    std::vector<TColor> backgrounds;
    std::vector<quint8> borders;
    for (int p = 0; p < columns.Count(); ++p) {
      backgrounds.push_back(k == 0 ? columns.GetColumn(p)->Title().Color() : Grid->FixedColor());
      const int ownerLevel = levels.OwnerLevel[size_t(k)][size_t(p)];
      const int ownerPos = levels.OwnerPos[size_t(k)][size_t(p)];
      const int cols = levels.ColSpan[size_t(ownerLevel)][size_t(ownerPos)];
      const int rows = levels.RowSpan[size_t(ownerLevel)][size_t(ownerPos)];
      quint8 on = 0;
      if (p == ownerPos) on |= kLeftBorder;
      if (k == ownerLevel) on |= kTopBorder;
      if (k == ownerLevel - rows + 1) on |= kBottomBorder;
      if (p == ownerPos + cols - 1) on |= kRightBorder;
      borders.push_back(on);
    }
    WriteRowStart(columns, backgrounds, borders);
    for (int p = 0; p < columns.Count(); ++p) {
      TColumnTitleX& title = columns.GetColumn(p)->Title();
      const TFontX font = k == 0 ? title.Font() : Grid->GetTitleFont();
      const TColor background = k == 0 ? title.Color() : Grid->FixedColor();
      if (levels.Absorbed(k, p)) {
        WriteCellContent(taCenter, -1, font, background, QString());
      } else {
        WriteCellContent(taCenter, spacing, font, background, levels.Nodes[size_t(k)][size_t(p)]->NodeText);
      }
    }
    Write("\\pard\\intbl\\row}\r\n");
  }
}

void TDBGridXExportAsRTF::WriteDataRow(const TColumnsXList& columns) {
  std::vector<TColor> backgrounds;
  for (int i = 0; i < columns.Count(); ++i) {
    TColumnX* column = columns.GetColumn(i);
    TColor background = column->Color();
    TFontX font = column->Font();
    GetCellParams(column, font, background);
    backgrounds.push_back(background);
  }
  WriteRowStart(columns, backgrounds);
  TDBGridXExport::WriteDataRow(columns);
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridXExportAsRTF::WriteDataCell(TColumnX*, TColCellParamsX& params) {
  WriteCellContent(params.Alignment, Spacing(), *params.Font, params.Background, params.Text);
}

void TDBGridXExportAsRTF::WriteFooterRow(const TColumnsXList& columns, int footerNo) {
  std::vector<TColor> backgrounds;
  for (int c = 0; c < columns.Count(); ++c) {
    TColumnX* column = columns.GetColumn(c);
    const TColumnFooterX& footer = column->UsedFooter(footerNo);
    TColor background = footer.Color();
    if (Grid->OnGetFooterParams) {
      TFontX font = footer.Font();
      FieldAlignment alignment = footer.Alignment();
      QString text = FooterCellText(footerNo, c, column);
      CheckWalkable();
      GetFooterParams(column, footerNo, font, background, alignment, text);
    }
    backgrounds.push_back(background);
  }
  WriteRowStart(columns, backgrounds);
  TDBGridXExport::WriteFooterRow(columns, footerNo);
  Write("\\pard\\intbl\\row}\r\n");
}

void TDBGridXExportAsRTF::WriteFooterCell(int, int, const QString& text, FieldAlignment alignment,
                                          TColor background, const TFontX& font, TColumnX*) {
  WriteCellContent(alignment, Spacing(), font, background, text);
}

}  // namespace velmora::grid
