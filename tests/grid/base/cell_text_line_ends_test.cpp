// Line ends of every kind in cell text: a carriage return alone, a return and line feed pair, a
// line feed and return, and a line end at the close of the text. Multi-line and wrapped text
// breaks where a line feed would, measures as tall as it draws, and its search highlights land
// on its glyphs; one-line text keeps its matches on the letters it shows.
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"
#include "tests/grid/base/text_highlights.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::grid;

namespace cell_text_line_ends {

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Each text with the same lines written with line feeds only.
struct LineEnds {
  const char* what;
  QString text, lineFeeds;
};

const LineEnds kLineEnds[] = {
    {"return", QStringLiteral("one two\rtwo one"), QStringLiteral("one two\ntwo one")},
    {"pair", QStringLiteral("one two\r\ntwo one"), QStringLiteral("one two\ntwo one")},
    {"feed then return", QStringLiteral("one two\n\rtwo one"), QStringLiteral("one two\n\ntwo one")},
    {"return then pair", QStringLiteral("one two\r\r\ntwo one"), QStringLiteral("one two\n\ntwo one")},
    {"leading return", QStringLiteral("\rone two"), QStringLiteral("\none two")},
    {"trailing return", QStringLiteral("one two\r"), QStringLiteral("one two\n")},
    {"trailing pair", QStringLiteral("two one\r\n"), QStringLiteral("two one\n")},
};

TEST(CellTextLineEnds, DrawnMeasuredAndHighlightedAsLineFeeds) {
  const QFontMetrics fm(QApplication::font());
  for (const LineEnds& e : kLineEnds)
    for (const bool wordWrap : {false, true})
      for (const int layout : {0, 1, 2})
        for (const int alignment : {0, 1, 2}) {
          SCOPED_TRACE(testing::Message() << e.what << " wrap " << wordWrap << " layout " << layout << " alignment "
                                          << alignment);
          const QRect cell(5, 3, fm.horizontalAdvance(QStringLiteral("one two two one")) + 30, fm.height() * 5);
          auto draw = [&](const QString& text) {
            QImage image = White(cell.right() + 10, cell.bottom() + 10);
            QPainter p(&image);
            p.setPen(ToQColor(clWindowText));
            DrawAlignedTextX(p, cell, false, 2, 2, text, alignment, layout, wordWrap, false, 0, 0, false, false);
            return image;
          };
          const QImage drawn = draw(e.text);
          EXPECT_TRUE(drawn == draw(e.lineFeeds));
          // What the measuring pass answers is the height the text is drawn in.
          QImage scratch = White(10, 10);
          QPainter p(&scratch);
          const quint32 flags = DT_NOPREFIX | (wordWrap ? quint32(DT_WORDBREAK) : 0u);
          QRect measured(0, 0, cell.width(), 0), lineFeedsMeasured = measured;
          EXPECT_EQ(DrawTextX(p, e.text, measured, flags | DT_CALCRECT),
                    DrawTextX(p, e.lineFeeds, lineFeedsMeasured, flags | DT_CALCRECT));
          p.end();
          if (!wordWrap) continue;
          ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& hp, TColor colour) {
            DrawSearchTextHighlightsX(hp, cell, 2, 2, e.text, alignment, layout, true, QStringLiteral("two"), false,
                                      colour);
          });
        }
}

// A line end inside a one-line cell breaks nothing; a match after it is highlighted where the
// cell shows it, with and without the end ellipsis.
TEST(CellTextLineEnds, OneLineMatchesAfterALineEndStayOnTheirLetters) {
  const QFontMetrics fm(QApplication::font());
  for (const LineEnds& e : kLineEnds)
    for (const bool endEllipsis : {false, true})
      for (const int alignment : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << e.what << " ellipsis " << endEllipsis << " alignment " << alignment);
        const QRect cell(5, 3, fm.horizontalAdvance(e.text) + 40, fm.height() + 6);
        QImage drawn = White(cell.right() + 10, cell.bottom() + 10);
        {
          QPainter p(&drawn);
          p.setPen(ToQColor(clWindowText));
          DrawAlignedTextX(p, cell, false, 2, 2, e.text, alignment, 0, false, endEllipsis, 0, 0, false, true);
        }
        ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& hp, TColor colour) {
          DrawSearchTextHighlightsX(hp, cell, 2, 2, e.text, alignment, 0, false, QStringLiteral("two"), false,
                                    colour, endEllipsis);
        });
      }
}

// A line end in a one-line cell shows as a blank between its words, with or without the end
// ellipsis, and the ellipsis comes only where the text so shown does not fit.
TEST(CellTextLineEnds, OneLineShowsALineEndAsABlankOnEveryPath) {
  const QFontMetrics fm(QApplication::font());
  for (const LineEnds& e : kLineEnds) {
    QString blanks = e.text;
    blanks.replace(u'\r', u' ').replace(u'\n', u' ');
    const int advance = fm.horizontalAdvance(blanks);
    for (const int alignment : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << e.what << " alignment " << alignment);
      const int margins = alignment == 0 ? 2 : 4;
      auto draw = [&](const QString& text, int width, bool endEllipsis) {
        const QRect cell(5, 3, width, fm.height() + 6);
        QImage image = White(cell.right() + 30, cell.bottom() + 10);
        QPainter p(&image);
        p.setPen(Qt::black);
        DrawAlignedTextX(p, cell, false, 2, 2, text, alignment, 0, false, endEllipsis, 0, 0, false, true);
        return image;
      };
      const int wide = advance + 40;
      EXPECT_TRUE(draw(e.text, wide, false) == draw(blanks, wide, false)) << "one line";
      EXPECT_TRUE(draw(e.text, wide, true) == draw(blanks, wide, true)) << "end ellipsis, room to spare";
      // Left-aligned both paths start at the same point: the ellipsis flag alone changes nothing.
      if (alignment == 0) {
        EXPECT_TRUE(draw(e.text, wide, true) == draw(e.text, wide, false)) << "either path";
      }
      EXPECT_TRUE(draw(e.text, advance + margins, true) == draw(blanks, advance + margins, true)) << "exact fit";
      EXPECT_TRUE(draw(e.text, advance + margins - 1, true) == draw(blanks, advance + margins - 1, true))
          << "a pixel short";
    }
  }
}

// Tabs stand where the cell drew them, on every path and alignment: a match after a tab is
// highlighted on its glyphs.
TEST(CellTextTabs, HighlightsAfterATabLandOnTheirGlyphs) {
  const QFontMetrics fm(QApplication::font());
  const QString text = QStringLiteral("a\tone\ttwo two\tthree two");
  for (const bool rightToLeft : {false, true})
  for (const bool wordWrap : {false, true})
    for (const bool endEllipsis : {false, true})
      for (const int alignment : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "wrap " << wordWrap << " ellipsis " << endEllipsis << " alignment "
                                        << alignment << (rightToLeft ? " right to left" : ""));
        const QRect cell(5, 3, fm.horizontalAdvance(QStringLiteral("x")) * 60, fm.height() * 3);
        QImage drawn = White(cell.right() + 10, cell.bottom() + 10);
        {
          QPainter p(&drawn);
          p.setPen(ToQColor(clWindowText));
          // A right-to-left grid paints with a painter that reads right to left.
          if (rightToLeft) p.setLayoutDirection(Qt::RightToLeft);
          DrawAlignedTextX(p, cell, false, 2, 2, text, alignment, 0, wordWrap, endEllipsis, 0, 0, rightToLeft,
                           !wordWrap);
        }
        ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& hp, TColor colour) {
          if (rightToLeft) hp.setLayoutDirection(Qt::RightToLeft);
          DrawSearchTextHighlightsX(hp, cell, 2, 2, text, alignment, 0, wordWrap, QStringLiteral("two"), false,
                                    colour, endEllipsis);
        });
      }
}

}  // namespace cell_text_line_ends
