// Drawing and value helpers at their edges: search highlights written glyph on glyph over the
// cell text for margins other than the vertical offset, tabs, words longer than the line and
// wrapped right-to-left text; tree buttons at different horizontal and vertical scales; shaded
// line colours per segment; pictures placed by alignment and cut at the cell; comparisons of an
// array with Null and the numeric field types.
#include "data/data_types.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"
#include "tests/grid/base/text_highlights.h"
#include "grid/base/tools/value_helpers.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace velmora;
using namespace velmora::grid;

namespace drawing_helpers {

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// A white highlight written in the text colour over the text where the cell drew it leaves the
// picture as it was; one pixel off, the glyphs show twice or lose their edges.
struct HighlightCase {
  const char* what;
  QString text, search;
  int alignment, layout;
  bool wordWrap, endEllipsis;
  int dx, dy;
  QSize cell;
  bool rightToLeft = false;
};

void ExpectHighlightsOnTheGlyphs(const HighlightCase& c);

TEST(CellTextHighlights, LandOnTheDrawnGlyphsForEveryMarginAndShape) {
  using Case = HighlightCase;
  const QString longWord = QStringLiteral("supercalifragilisticexpialidocious two");
  const Case cases[] = {
      {"left, margin 6 and offset 1", QStringLiteral("one two three"), QStringLiteral("two"), 0, 0, false, false, 6,
       1, {200, 22}},
      {"right, margin 6 and offset 1", QStringLiteral("one two three"), QStringLiteral("two"), 1, 0, false, false,
       6, 1, {200, 22}},
      {"centre, margin 5, centred", QStringLiteral("one two three"), QStringLiteral("two"), 2, 1, false, false, 5, 3,
       {201, 41}},
      {"bottom, offset 4", QStringLiteral("one two three"), QStringLiteral("two"), 0, 2, false, false, 2, 4,
       {200, 41}},
      {"tab before the match", QStringLiteral("one\ttwo"), QStringLiteral("two"), 0, 0, false, false, 2, 2,
       {200, 22}},
      {"wrapped, right, margin 6", QStringLiteral("first two line second two words"), QStringLiteral("two"), 1, 0,
       true, false, 6, 2, {110, 90}},
      {"wrapped, a word longer than the line", longWord, QStringLiteral("two"), 0, 0, true, false, 2, 2,
       {90, 90}},
      {"wrapped, centre, margin 4", QStringLiteral("alpha two beta gamma two delta"), QStringLiteral("two"), 2, 0,
       true, false, 4, 2, {101, 90}},
      {"one line right to left in a right-to-left grid", QStringLiteral("שלום two עולם"), QStringLiteral("two"), 0,
       0, false, false, 2, 2, {200, 22}, true},
  };
  for (const Case& c : cases) ExpectHighlightsOnTheGlyphs(c);
}

// Wrapped text that begins right to left: each line's matches are marked where that line's
// glyphs are, in a left-to-right and a right-to-left grid.
// Expects the highlights on the drawn glyphs; they land beside the wrapped lines' matches.
TEST(CellTextHighlights, LandOnTheGlyphsOfWrappedRightToLeftText) {
  const HighlightCase cases[] = {
      {"left-to-right grid", QStringLiteral("שלום two עולם שלום two"), QStringLiteral("two"), 1, 0, true, false, 2,
       2, {90, 90}, false},
      {"right-to-left grid", QStringLiteral("שלום two עולם שלום two"), QStringLiteral("two"), 1, 0, true, false, 2,
       2, {90, 90}, true},
  };
  for (const HighlightCase& c : cases) ExpectHighlightsOnTheGlyphs(c);
}

void ExpectHighlightsOnTheGlyphs(const HighlightCase& c) {
  SCOPED_TRACE(c.what);
  const QRect cell(QPoint(5, 3), c.cell);
  QImage drawn = White(cell.width() + 10, cell.height() + 6);
  {
    QPainter p(&drawn);
    p.setPen(ToQColor(clWindowText));
    DrawAlignedTextX(p, cell, false, c.dx, c.dy, c.text, c.alignment, c.layout, c.wordWrap, c.endEllipsis, 0, 0,
                     c.rightToLeft, !c.wordWrap);
  }
  ExpectHighlightsOnTheDrawnGlyphs(drawn, [&](QPainter& p, TColor colour) {
    DrawSearchTextHighlightsX(p, cell, c.dx, c.dy, c.text, c.alignment, c.layout, c.wordWrap, c.search, false,
                              colour, c.endEllipsis);
  });
}

// A collapsed node at a horizontal scale other than its vertical one: the box is
// 2 * Round(4 * sx) + 1 wide and 2 * Round(4 * sy) + 1 high, the plus sign's strokes are inset
// by Round(2 * sx) and Round(2 * sy), the line to the right starts Round(sx) after the box and
// the line down Round(sy) below it.
TEST(TreeButton, EachAxisTakesItsOwnScale) {
  struct Case {
    double sx, sy;
  };
  for (const Case c : {Case{1.5, 1.0}, Case{1.0, 2.0}, Case{2.0, 1.25}}) {
    SCOPED_TRACE(::testing::Message() << c.sx << " x " << c.sy);
    const auto round = [](double v) { return int(std::nearbyint(v)); };
    const int hx = round(4 * c.sx), hy = round(4 * c.sy), ix = round(2 * c.sx), iy = round(2 * c.sy);
    const int gx = round(c.sx), gy = round(c.sy);
    QImage image = White(60, 60);
    const int cx = 30, cy = 30;
    const bool parity = ((cx + hx + gx + cy) & 1) != 0;
    {
      QPainter p(&image);
      p.setPen(Qt::black);
      DrawTreeElementX(p, QRect(0, 0, 60, 60), 6, parity, c.sx, c.sy, false, false, tvgsClassicX,
                       QApplication::palette());
    }
    auto black = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    // Box sides.
    EXPECT_TRUE(black(cx - hx, cy + 1));
    EXPECT_TRUE(black(cx + hx, cy + 1));
    EXPECT_TRUE(black(cx + 1, cy - hy));
    EXPECT_TRUE(black(cx + 1, cy + hy));
    EXPECT_FALSE(black(cx - hx - 1, cy + 1));
    EXPECT_FALSE(black(cx + 1, cy - hy - 1));
    // The sign's strokes.
    int across = 0, down = 0;
    for (int i = -hx + 1; i < hx; ++i) across += black(cx + i, cy);
    for (int i = -hy + 1; i < hy; ++i) down += black(cx, cy + i);
    EXPECT_EQ(across, 2 * (hx - ix) + 1);
    EXPECT_EQ(down, 2 * (hy - iy) + 1);
    // The line to the right: its first dot Round(sx) after the box's side.
    for (int x = cx + hx + 1; x < cx + hx + gx; ++x) EXPECT_FALSE(black(x, cy)) << x;
    EXPECT_TRUE(black(cx + hx + gx, cy));
    // The line down: nothing before Round(sy) below the box, then a dot at once or one later as
    // the dots' parity asks.
    const int start = cy + hy + gy;
    for (int y = cy + hy + 1; y < start; ++y) EXPECT_FALSE(black(cx, y)) << y;
    EXPECT_TRUE(black(cx, start) || black(cx, start + 1));
  }
}

// Segment k of m takes from + (to - from) * k / (m - 1); a single segment takes the from colour.
TEST(ShadedLines, EachSegmentTakesItsStep) {
  QImage image = White(20, 20);
  {
    QPainter p(&image);
    DrawShadedLinesX(p, QPoint(2, 2), {{0, 0}, {10, 0}, {0, 1}, {10, 1}, {0, 2}, {10, 2}}, TColor::Rgb(0, 0, 0),
                     TColor::Rgb(200, 100, 50));
    DrawShadedLinesX(p, QPoint(2, 10), {{0, 0}, {10, 0}}, TColor::Rgb(10, 20, 30), TColor::Rgb(200, 100, 50));
  }
  EXPECT_EQ(image.pixel(5, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 3), qRgb(100, 50, 25));
  EXPECT_EQ(image.pixel(5, 4), qRgb(200, 100, 50));
  EXPECT_EQ(image.pixel(5, 10), qRgb(10, 20, 30));
  // A polyline leaves out its end point.
  EXPECT_EQ(image.pixel(11, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(12, 2), qRgb(255, 255, 255));
}

// Every segment leaves out its end point, whichever way it runs, and is one pixel for each step
// along its longer side; a segment that starts where it ends draws nothing.
TEST(ShadedLines, NoSegmentDrawsItsEndPoint) {
  struct Case {
    const char* what;
    QPoint from, to;
    std::vector<QPoint> drawn;
  } cases[] = {
      {"right", {2, 2}, {6, 2}, {{2, 2}, {5, 2}}},
      {"up", {3, 9}, {3, 4}, {{3, 9}, {3, 5}}},
      {"down and right", {2, 2}, {7, 7}, {{2, 2}, {6, 6}}},
      {"up and left", {9, 9}, {5, 5}, {{9, 9}, {6, 6}}},
      {"down and left", {9, 2}, {4, 7}, {{9, 2}, {5, 6}}},
      {"shallow, leftwards", {10, 6}, {1, 3}, {{10, 6}}},
      {"steep, upwards", {4, 10}, {6, 1}, {{4, 10}}},
      {"a point", {6, 6}, {6, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage image = White(12, 12);
    {
      QPainter p(&image);
      DrawShadedLinesX(p, QPoint(0, 0), {c.from, c.to}, TColor::Rgb(0, 0, 0), TColor::Rgb(0, 0, 0));
    }
    EXPECT_EQ(image.pixel(c.to), qRgb(255, 255, 255));
    for (const QPoint& point : c.drawn) EXPECT_EQ(image.pixel(point), qRgb(0, 0, 0)) << point.x() << "," << point.y();
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) black += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    }
    EXPECT_EQ(black, std::max(std::abs(c.to.x() - c.from.x()), std::abs(c.to.y() - c.from.y())));
  }
}

// Left at left + dx, right at right - width + dx, centred + dx, vertically centred; a picture
// larger than the cell is cut at the cell's edges.
TEST(PictureInCell, PlacedByAlignmentAndCutAtTheCell) {
  QPixmap red(10, 10);
  red.fill(Qt::red);
  struct Case {
    int alignment, dx;
    QRect cell;
    int left;
  };
  for (const Case c : {Case{0, 3, QRect(5, 5, 40, 20), 8}, Case{1, 0, QRect(5, 5, 40, 20), 35},
                       Case{1, -2, QRect(5, 5, 40, 20), 33}, Case{2, 1, QRect(5, 5, 41, 20), 21}}) {
    SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment << " dx " << c.dx);
    QImage image = White(60, 40);
    {
      QPainter p(&image);
      DrawImageInRectX(nullptr, &red, p, c.cell, 0, c.dx, c.alignment, image.rect());
    }
    const int top = c.cell.top() + (c.cell.height() - 10) / 2;
    EXPECT_EQ(image.pixel(c.left, top), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(c.left + 9, top + 9), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(c.left - 1, top), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(c.left + 10, top), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(c.left, top - 1), qRgb(255, 255, 255));
  }
  QPixmap big(30, 30);
  big.fill(Qt::blue);
  QImage image = White(60, 60);
  {
    QPainter p(&image);
    DrawImageInRectX(nullptr, &big, p, QRect(10, 10, 20, 20), 0, 0, 2, image.rect());
  }
  int blue = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (image.pixel(x, y) == qRgb(0, 0, 255)) {
        ++blue;
        EXPECT_TRUE(QRect(10, 10, 20, 20).contains(x, y)) << x << "," << y;
      }
  EXPECT_EQ(blue, 400);
  // A cell outside the clip draws nothing.
  QImage none = White(60, 60);
  {
    QPainter p(&none);
    DrawImageInRectX(nullptr, &red, p, QRect(10, 10, 20, 20), 0, 0, 0, QRect(40, 40, 10, 10));
  }
  EXPECT_EQ(none, White(60, 60));
}

// An array against Null is not comparable and not equal, in either order; the numeric field
// types are exactly the seven the library counts as numbers.
TEST(ValueHelperEdges, ArrayAgainstNullAndTheNumericTypes) {
  const Variant arr(std::vector<Variant>{1, 2});
  EXPECT_EQ(VarCompareX(arr, Variant::Null()), 3);
  EXPECT_EQ(VarCompareX(Variant::Null(), arr), 3);
  EXPECT_FALSE(VarEqualsX(arr, Variant::Null()));
  EXPECT_FALSE(VarEqualsX(Variant(), arr));
  struct Case {
    FieldType type;
    bool numeric;
  };
  for (const Case c : {Case{ftSmallint, true}, Case{ftInteger, true}, Case{ftWord, true}, Case{ftFloat, true},
                       Case{ftCurrency, true}, Case{ftBCD, true}, Case{ftFMTBcd, true}, Case{ftAutoInc, false},
                       Case{ftString, false}, Case{ftBoolean, false}, Case{ftDate, false},
                       Case{ftDateTime, false}}) {
    EXPECT_EQ(IsNumericFieldTypeX(c.type), c.numeric) << int(c.type);
  }
}

// Reading order from the first letter's class: left to right 0, right to left or an Arabic digit
// 1, anything else (digits, blanks, punctuation) the default; an empty text 0.
TEST(ReadingOrder, TakenFromTheFirstLettersClass) {
  struct Case {
    QString text;
    int defaultMode, want;
  };
  const Case cases[] = {
      {QString(), 1, 0},
      {QStringLiteral("abc"), 1, 0},
      {QStringLiteral("商品"), 1, 0},
      {QStringLiteral("שלום"), 0, 1},
      {QStringLiteral("مرحبا"), 0, 1},
      {QString(QChar(0x0661)) + QChar(0x0662), 0, 1},
      {QStringLiteral("12 abc"), 5, 5},
      {QStringLiteral(" abc"), 7, 7},
      {QStringLiteral("-abc"), 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetTextBiDiModeX(c.text, c.defaultMode), c.want) << c.text.toStdString();
}

// A second click counts as double up to the double-click time and distance, edges included.
TEST(DoubleClickTest, EdgesOfTimeAndDistanceCount) {
  const int t = DoubleClickTimeX(), d = DoubleClickDistanceX();
  const QPoint a(100, 100);
  struct Case {
    QPoint b;
    qint64 elapsed;
    bool want;
  };
  const Case cases[] = {
      {a, 0, true},
      {a, t, true},
      {a, t + 1, false},
      {a + QPoint(d, -d), 10, true},
      {a + QPoint(-d - 1, 0), 10, false},
      {a + QPoint(0, d + 1), 10, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDoubleClickX(a, c.b, c.elapsed), c.want) << c.b.x() << "," << c.b.y() << " after " << c.elapsed;
}

// One line on the fast path: a text wider than its cell is cut at the cell whatever its
// alignment, and a cell lower than the text (less the offset) draws it from the top in every
// layout.
TEST(CellTextOneLine, CutAtTheCellAndFromTheTopWhenTheCellIsLow) {
  const QString text = QStringLiteral("a rather long cell text 商品 that does not fit");
  const QRect cell(20, 10, 60, 20);
  for (int alignment : {0, 1, 2}) {
    SCOPED_TRACE(alignment);
    QImage image = White(120, 40);
    {
      QPainter p(&image);
      p.setPen(Qt::black);
      DrawAlignedTextX(p, cell, false, 2, 2, text, alignment, 0, false, false, 0, 0, false, true);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
        ++ink;
        EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
      }
    EXPECT_GT(ink, 0);
  }
  const int textHeight = QFontMetrics(QApplication::font()).height();
  const QRect low(10, 10, 100, textHeight + 1);
  QImage top = White(120, 60);
  {
    QPainter p(&top);
    p.setPen(Qt::black);
    DrawAlignedTextX(p, low, false, 2, 2, QStringLiteral("Xy商"), 0, 0, false, false, 0, 0, false, true);
  }
  for (int layout : {1, 2}) {
    QImage other = White(120, 60);
    {
      QPainter p(&other);
      p.setPen(Qt::black);
      DrawAlignedTextX(p, low, false, 2, 2, QStringLiteral("Xy商"), 0, layout, false, false, 0, 0, false, true);
    }
    EXPECT_EQ(other, top) << "layout " << layout;
  }
}

// A list picture centred in its rectangle; a selected one blended half with the highlight
// colour; one larger than the rectangle cut at it.
TEST(PictureInCell, ListPictureCentredBlendedWhenSelectedAndCut) {
  TImageListX images(10, 10);
  QPixmap red(10, 10);
  red.fill(Qt::red);
  images.Add(red);
  const QColor highlight = ToQColor(clHighlight);
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    QImage image = White(60, 40);
    {
      QPainter p(&image);
      DrawImageListImageCenteredX(p, QRect(10, 10, 31, 20), images, 0, selected);
    }
    // Centred: x 20..29, y 15..24.
    EXPECT_EQ(image.pixel(19, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(25, 14), qRgb(255, 255, 255));
    const QColor c = image.pixelColor(25, 20);
    const QColor want = selected ? QColor((255 + highlight.red()) / 2, highlight.green() / 2, highlight.blue() / 2)
                                 : QColor(Qt::red);
    EXPECT_NEAR(c.red(), want.red(), 3);
    EXPECT_NEAR(c.green(), want.green(), 3);
    EXPECT_NEAR(c.blue(), want.blue(), 3);
  }
  QImage cut = White(40, 40);
  {
    QPainter p(&cut);
    DrawImageListImageCenteredX(p, QRect(10, 10, 6, 6), images, 0, false);
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(cut.pixel(x, y) == qRgb(255, 0, 0), QRect(10, 10, 6, 6).contains(x, y)) << x << "," << y;
}

}  // namespace drawing_helpers
