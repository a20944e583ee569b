// Cell text as a user reads it: line breaks of every kind, ampersands shown as written, the end
// ellipsis only where the text does not fit, one-line text placed by its alignment whatever its
// scripts, lines placed by the vertical layout on both paths, and titles reading upwards inside
// their cells. Each picture is judged against what the font itself draws for the same text.
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"
#include "tests/grid/base/text_highlights.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace velmora::grid;

namespace cell_text_drawing {

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The box around every pixel that is not white.
QRect Ink(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
  return ink;
}

struct CellDrawing {
  QRect cell;
  int dx = 2, dy = 2;
  int alignment = 0, layout = 0;
  bool wordWrap = false, endEllipsis = false;
  int leftMargin = 0;
  bool rightToLeft = false;
  bool singleLine = true;
};

QImage Draw(const CellDrawing& d, const QString& text) {
  QImage image = White(d.cell.right() + 20, d.cell.bottom() + 20);
  QPainter p(&image);
  p.setPen(Qt::black);
  DrawAlignedTextX(p, d.cell, false, d.dx, d.dy, text, d.alignment, d.layout, d.wordWrap, d.endEllipsis,
                   d.leftMargin, 0, d.rightToLeft, d.singleLine);
  return image;
}

// The ink of a text as the font draws it from a point, relative to that point's x.
QRect PlainInk(const QString& text, QFont font = QApplication::font()) {
  const QFontMetrics fm(font);
  QImage image = White(fm.horizontalAdvance(text) + 200, fm.height() + 20);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPoint(100, 10 + fm.ascent()), text);
  p.end();
  return Ink(image).translated(-100, 0);
}

// A carriage return alone breaks a multi-line or wrapped text as a line feed does, and a return
// before a line feed makes no second break.
TEST(CellTextLineBreaks, ACarriageReturnAloneEndsTheLineAsALineFeedDoes) {
  for (const bool wordWrap : {false, true})
    for (const int alignment : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "wrap " << wordWrap << " alignment " << alignment);
      CellDrawing d{QRect(10, 10, 200, 80)};
      d.alignment = alignment;
      d.wordWrap = wordWrap;
      d.singleLine = false;
      const QImage lineFeed = Draw(d, QStringLiteral("first line\nsecond"));
      EXPECT_FALSE(lineFeed == Draw(d, QStringLiteral("first line second")));
      EXPECT_TRUE(Draw(d, QStringLiteral("first line\rsecond")) == lineFeed);
      EXPECT_TRUE(Draw(d, QStringLiteral("first line\r\nsecond")) == lineFeed);
      EXPECT_TRUE(Draw(d, QStringLiteral("one\r\rtwo")) == Draw(d, QStringLiteral("one\n\ntwo")));
    }
}

// Search highlights follow the lines a carriage return made.
TEST(CellTextLineBreaks, HighlightsLandOnLinesACarriageReturnMade) {
  for (const int alignment : {0, 1, 2}) {
    SCOPED_TRACE(alignment);
    const QRect cell(5, 3, 160, 80);
    const QString text = QStringLiteral("first one\rsecond one\r\nthird one");
    QImage drawn = White(cell.right() + 10, cell.bottom() + 10);
    {
      QPainter p(&drawn);
      p.setPen(ToQColor(clWindowText));
      DrawAlignedTextX(p, cell, false, 2, 2, text, alignment, 0, true, false, 0, 0, false, false);
    }
    ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& p, TColor colour) {
      DrawSearchTextHighlightsX(p, cell, 2, 2, text, alignment, 0, true, QStringLiteral("one"), false, colour);
    });
  }
}

// "&" is a letter of the text on every path, never a mnemonic marker: the cell shows it as wide
// as the font draws it.
TEST(CellTextAmpersands, ShownAsWrittenOnEveryPath) {
  const QString text = QStringLiteral("R&D && Co &x");
  const QRect plain = PlainInk(text);
  struct Case {
    const char* what;
    bool wordWrap, endEllipsis, singleLine;
    int leftMargin;
  };
  const Case cases[] = {
      {"one line", false, false, true, 0},
      {"wrapped", true, false, false, 0},
      {"end ellipsis", false, true, true, 0},
      {"left margin", false, false, true, 3},
      {"multi-line", false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CellDrawing d{QRect(10, 10, plain.right() + 40, 40)};
    d.wordWrap = c.wordWrap;
    d.endEllipsis = c.endEllipsis;
    d.singleLine = c.singleLine;
    d.leftMargin = c.leftMargin;
    const QRect ink = Ink(Draw(d, text));
    EXPECT_EQ(ink.width(), plain.width());
    EXPECT_EQ(ink.left(), d.cell.left() + d.dx + d.leftMargin + plain.left());
  }
}

// A text that just fits keeps every letter; one pixel less and it ends in an ellipsis inside the
// room the margins leave, for every alignment and for Chinese, emoji and right-to-left letters.
TEST(CellTextEllipsis, OnlyWhereTheTextDoesNotFit) {
  const QString texts[] = {
      QStringLiteral("Plain words"),
      QString::fromUtf8("商品名™ 😀 ok"),
      QString::fromUtf8("שלום עולם abc"),
  };
  for (const QString& text : texts)
    for (const int alignment : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << text.toStdString() << " alignment " << alignment);
      const int advance = int(std::ceil(QFontMetricsF(QApplication::font()).horizontalAdvance(text)));
      CellDrawing d;
      d.alignment = alignment;
      d.endEllipsis = true;
      // The room left between the margins: DX on the left, and DX again on the right for right
      // and centred text.
      const int margins = alignment == 0 ? d.dx : 2 * d.dx;
      d.cell = QRect(10, 10, advance + margins, 30);
      // The same path and room without the ellipsis: a text without line breaks drawn as lines.
      CellDrawing whole = d;
      whole.endEllipsis = false;
      whole.singleLine = false;
      EXPECT_TRUE(Draw(d, text) == Draw(whole, text)) << "fits exactly";
      d.cell.setWidth(d.cell.width() - 1);
      whole.cell = d.cell;
      const QImage cut = Draw(d, text);
      EXPECT_FALSE(cut == Draw(whole, text)) << "one pixel short";
      const QRect ink = Ink(cut);
      const QRect room(d.cell.left() + d.dx, d.cell.top(), d.cell.width() - margins, d.cell.height());
      EXPECT_TRUE(room.adjusted(-1, 0, 1, 0).contains(ink)) << ink.left() << ".." << ink.right();
    }
}

// One line on the fast path: left text starts DX into the cell, right text ends 3 pixels before
// its right edge, centred text sits in the middle, whatever scripts the line mixes, in a normal
// and a bold font.
TEST(CellTextOneLine, PlacedByAlignmentForMixedScripts) {
  const QString texts[] = {
      QStringLiteral("abc"),
      QString::fromUtf8("商品™ 😀 abc"),
      QString::fromUtf8("abc שלום 12"),
  };
  QFont bold = QApplication::font();
  bold.setBold(true);
  for (const QFont& font : {QApplication::font(), bold})
    for (const QString& text : texts) {
      SCOPED_TRACE(testing::Message() << text.toStdString() << (font.bold() ? " bold" : ""));
      const QRect plain = PlainInk(text, font);
      const int advance = QFontMetrics(font).horizontalAdvance(text);
      const QRect cell(10, 10, advance + 60, 30);
      for (const int alignment : {0, 1, 2}) {
        QImage image = White(cell.right() + 20, cell.bottom() + 20);
        // A bold line is placed by the width the multi-line drawing measures for it.
        int width = advance;
        if (font.bold()) {
          QPainter p(&image);
          p.setFont(font);
          width = TextWidthByDrawTextX(p, text);
        }
        {
          QPainter p(&image);
          p.setFont(font);
          p.setPen(Qt::black);
          DrawAlignedTextX(p, cell, false, 4, 2, text, alignment, 0, false, false, 0, 0, false, true);
        }
        const int start = alignment == 0   ? cell.left() + 4
                          : alignment == 1 ? cell.left() + cell.width() - 3 - width
                                           : cell.left() + cell.width() / 2 - width / 2;
        const QRect ink = Ink(image);
        EXPECT_EQ(ink.left(), start + plain.left()) << "alignment " << alignment;
        EXPECT_EQ(ink.right(), start + plain.right()) << "alignment " << alignment;
      }
    }
}

// Centre and bottom layouts of a wrapped text taller than its cell show only what falls inside
// the cell, and a word wider than the line is cut at the cell's edge.
TEST(CellTextWrapped, CutAtTheCellWhenTooTallOrTooWide) {
  const QString tall = QStringLiteral("one two three four five six seven eight nine ten");
  const QString wide = QString::fromUtf8("Donaudampfschifffahrtsgesellschaft 商品");
  const int lineHeight = QFontMetrics(QApplication::font()).height();
  for (const QString& text : {tall, wide})
    for (const int layout : {0, 1, 2})
      for (const int alignment : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << text.toStdString() << " layout " << layout << " alignment " << alignment);
        CellDrawing d{QRect(30, 30, 60, lineHeight * 2)};
        d.layout = layout;
        d.alignment = alignment;
        d.wordWrap = true;
        d.singleLine = false;
        const QRect ink = Ink(Draw(d, text));
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(d.cell.contains(ink)) << ink.left() << "," << ink.top() << " " << ink.width() << "x" << ink.height();
      }
}

// A title reading upwards: its ink lies on the baseline's run (from the start the layout gives,
// its measured length upwards) inside the cell, in the band the alignment gives.
TEST(VerticalCellText, ReadsUpwardsWithinItsRun) {
  const QString text = QString::fromUtf8("Title 商品");
  const QRect cell(20, 20, 60, 150);
  const int dx = 2, dy = 3;
  for (const int layout : {0, 1, 2})
    for (const int alignment : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << " alignment " << alignment);
      QImage image = White(120, 200);
      int measured = 0, length = 0;
      {
        QPainter p(&image);
        p.setPen(Qt::black);
        measured = DrawVerticalTextX(p, cell, false, dx, dy, text, alignment, layout, true, true);
        EXPECT_TRUE(Ink(image).isEmpty()) << "measuring draws nothing";
        length = DrawVerticalTextX(p, cell, false, dx, dy, text, alignment, layout, true, false);
      }
      EXPECT_EQ(length, measured);
      const QFontMetrics fm(CreateVerticalFontX(QApplication::font()));
      EXPECT_GE(length, fm.horizontalAdvance(text));
      const int start = layout == 0 ? cell.top() + length
                        : layout == 2 ? cell.top() + cell.height() - dy
                                      : cell.top() + (cell.height() + length) / 2;
      const int left = alignment == 0 ? cell.left() + dx
                       : alignment == 1 ? cell.left() + cell.width() - fm.height()
                                        : cell.left() + (cell.width() - fm.height()) / 2;
      const QRect run(left, start - length, fm.height(), length);
      const QRect ink = Ink(image);
      EXPECT_TRUE(run.adjusted(-1, -1, 1, 1).contains(ink))
          << ink.left() << "," << ink.top() << " " << ink.width() << "x" << ink.height();
      // The ink takes up most of its run: drawn along it, not across.
      EXPECT_GT(ink.height(), length / 2);
      EXPECT_LT(ink.width(), ink.height());
    }
}

}  // namespace cell_text_drawing

namespace cell_text_drawing {

// Search highlights written glyph on glyph over cell text that mixes scripts, on a surface of
// device pixel ratio 1, 1.5 and 2: Chinese, emoji and a trade mark sign, right-to-left text in a
// left-to-right cell and the reverse, and a cut line whose hidden matches must not show.
TEST(CellTextHighlights, LandOnMixedScriptsAtEveryPixelRatio) {
  struct Case {
    const char* what;
    QString text, search;
    int alignment, layout;
    bool wordWrap, endEllipsis, rightToLeft;
    int width;
  };
  const Case cases[] = {
      {"trade mark, right", QString::fromUtf8("Velo™ 商品 Velo™"), QString::fromUtf8("™"), 1, 0, false, false, false,
       220},
      {"emoji, centre", QString::fromUtf8("a 😀 b 😀 c"), QString::fromUtf8("😀"), 2, 1, false, false, false, 220},
      {"Chinese, wrapped", QString::fromUtf8("商品 名称 商品 价格 商品"), QString::fromUtf8("商品"), 0, 0, true,
       false, false, 70},
      {"right to left in a left-to-right cell", QString::fromUtf8("שלום abc עולם abc"), QStringLiteral("abc"), 0, 0,
       false, false, false, 220},
      {"left to right in a right-to-left cell", QString::fromUtf8("abc שלום abc"), QStringLiteral("abc"), 1, 0,
       false, false, true, 220},
      {"cut with an ellipsis", QString::fromUtf8("ok 商品 ok and a long tail ok"), QStringLiteral("ok"), 0, 0, false,
       true, false, 90},
  };
  for (const qreal ratio : {1.0, 1.5, 2.0})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at ratio " << ratio);
      const QRect cell(5, 3, c.width, 60);
      QImage drawn(QSize(cell.right() + 10, cell.bottom() + 10) * ratio, QImage::Format_RGB32);
      drawn.setDevicePixelRatio(ratio);
      drawn.fill(Qt::white);
      {
        QPainter p(&drawn);
        p.setPen(ToQColor(clWindowText));
        DrawAlignedTextX(p, cell, false, 2, 2, c.text, c.alignment, c.layout, c.wordWrap, c.endEllipsis, 0, 0,
                         c.rightToLeft, !c.wordWrap);
      }
      ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& p, TColor colour) {
        if (c.rightToLeft) p.setLayoutDirection(Qt::RightToLeft);
        DrawSearchTextHighlightsX(p, cell, 2, 2, c.text, c.alignment, c.layout, c.wordWrap, c.search, false, colour,
                                  c.endEllipsis);
      });
    }
}

// Top, centre and bottom layouts on the one-line fast path and on the multi-line path: the
// fast path centres on the cell and keeps DY off its bottom, the multi-line path centres its
// measured lines, whose last one ends DY above the bottom.
TEST(CellTextLayouts, LinesPlacedByLayoutOnBothPaths) {
  const QFontMetrics fm(QApplication::font());
  const int h = fm.height();
  // PlainInk draws its line 10 pixels down.
  const QRect plain = PlainInk(QStringLiteral("Hxg")).translated(0, -10);
  const struct {
    QString text;
    bool singleLine;
  } cases[] = {{QStringLiteral("Hxg"), true}, {QStringLiteral("Hxg"), false}, {QStringLiteral("Hxg\nHxg"), false}};
  for (const auto& c : cases)
    for (const int layout : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.text.size() << " letters, single line " << c.singleLine << ", layout " << layout);
      CellDrawing d{QRect(10, 10, 120, 61)};
      d.dy = 3;
      d.layout = layout;
      d.singleLine = c.singleLine;
      const int lines = int(c.text.count(u'\n')) + 1;
      const int bottom = d.cell.bottom() + 1;
      // The multi-line path centres what the font measures for the whole text, which need not be
      // a whole number of font heights.
      const int height = c.singleLine ? h : fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, c.text).height();
      int top = d.cell.top() + d.dy;
      if (layout == 1)
        top = c.singleLine ? (d.cell.top() + bottom - h) / 2 : d.cell.top() + d.cell.height() / 2 - height / 2;
      if (layout == 2) top = bottom - height - d.dy;
      const QRect ink = Ink(Draw(d, c.text));
      EXPECT_EQ(ink.top(), top + plain.top());
      EXPECT_EQ(ink.bottom(), top + (lines - 1) * (h + fm.leading()) + plain.bottom());
    }
}

// A title font named "Default" stands for the classic dialog font; the canvas keeps its own font.
TEST(VerticalCellText, ADefaultFontIsTheClassicDialogFontAndTheCanvasKeepsItsOwn) {
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("Default"));
  EXPECT_EQ(CreateVerticalFontX(font).family(), QStringLiteral("MS Sans Serif"));
  font.setPointSize(20);
  QImage image = White(100, 300);
  QPainter p(&image);
  p.setFont(font);
  DrawVerticalTextX(p, QRect(0, 0, 100, 300), false, 0, 0, QStringLiteral("Title"), 0, 0, false, false);
  EXPECT_EQ(p.font(), font);
}

}  // namespace cell_text_drawing
