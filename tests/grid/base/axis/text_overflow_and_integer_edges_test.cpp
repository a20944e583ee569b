// The edges of the cell-text overflow test (an exact fit, one pixel less, the ellipsis narrowing
// of a right-aligned cell, the height allowance) and of reading a field as a 32-bit integer at
// the ends of the signed range; a font snapshot restoring a size between whole points.
#include "axis_fixture.h"

#include "grid/base/axis/axis_routines.h"

#include "data/field.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace velmora::grid {
namespace {

// A cell's line ends measure as they are drawn: wrapped, a return alone breaks like a line feed
// (the pair and the feed then return as one and two breaks); on one line each is a blank. A cell
// one line high whose wrapped text is drawn on two overflows.
TEST(TextOverflowEdges, LineEndsMeasureAsDrawn) {
  const QFont font = QApplication::font();
  const struct {
    const char* what;
    QString text, wrapped, oneLine;
  } cases[] = {
      {"return", QStringLiteral("Kettle\r12.50"), QStringLiteral("Kettle\n12.50"), QStringLiteral("Kettle 12.50")},
      {"pair", QStringLiteral("Kettle\r\n12.50"), QStringLiteral("Kettle\n12.50"), QStringLiteral("Kettle  12.50")},
      {"feed, return", QStringLiteral("Kettle\n\r12.50"), QStringLiteral("Kettle\n\n12.50"),
       QStringLiteral("Kettle  12.50")},
      {"two returns", QStringLiteral("Kettle\r\r12.50"), QStringLiteral("Kettle\n\n12.50"),
       QStringLiteral("Kettle  12.50")},
  };
  const QRect oneLineHigh(0, 0, 400, QFontMetrics(font).height() + 2);
  for (const auto& c : cases)
    for (const bool wrap : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << " wrap " << wrap);
      int w = 0, h = 0, ew = 0, eh = 0;
      const bool overflows = CalcCellTextOverflowX(0, font, 2, 0, c.text, oneLineHigh, wrap, w, h, taLeftJustify, false);
      const bool expected =
          CalcCellTextOverflowX(0, font, 2, 0, wrap ? c.wrapped : c.oneLine, oneLineHigh, wrap, ew, eh, taLeftJustify,
                                false);
      EXPECT_EQ(overflows, expected);
      EXPECT_EQ(overflows, wrap);
      EXPECT_EQ(w, ew);
      EXPECT_EQ(h, eh);
    }
}

TEST(TextOverflowEdges, ExactFitsOnePixelLessAndTheEllipsisNarrowing) {
  const QFont font = QApplication::font();
  const QString text = QStringLiteral("Kettle 12.50");
  const int margin = 2;
  // The text's own width and height, measured as the test measures it.
  int w = 0;
  int h = 0;
  CalcCellTextOverflowX(0, font, margin, 0, text, QRect(0, 0, 1000, 1000), false, w, h, taLeftJustify, false);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  const int fitWidth = w + margin + 4;  // cell width - margin - 4 == text width
  const int allowance = 3;
  const int fitHeight = h + allowance - 1;  // cell height - allowance + 1 == text height
  struct Case {
    const char* name;
    int width, height;
    FieldAlignment alignment;
    bool ellipsis;
    bool overflows;
  };
  const std::vector<Case> cases = {
      {"exact width", fitWidth, fitHeight, taLeftJustify, false, false},
      {"one pixel narrower", fitWidth - 1, fitHeight, taLeftJustify, false, true},
      {"exact width, ellipsis, left", fitWidth, fitHeight, taLeftJustify, true, false},
      {"exact width, ellipsis, right: 3 px in", fitWidth, fitHeight, taRightJustify, true, true},
      {"3 px more, ellipsis, right", fitWidth + 3, fitHeight, taRightJustify, true, false},
      {"exact width, ellipsis, centred: 3 px in", fitWidth, fitHeight, taCenter, true, true},
      {"exact width, right, no ellipsis", fitWidth, fitHeight, taRightJustify, false, false},
      {"one pixel lower", fitWidth, fitHeight - 1, taLeftJustify, false, true},
  };
  for (const Case& k : cases) {
    int tw = 0;
    int th = 0;
    EXPECT_EQ(CalcCellTextOverflowX(0, font, margin, allowance, text, QRect(5, 7, k.width, k.height), false, tw, th,
                                    k.alignment, k.ellipsis),
              k.overflows)
        << k.name;
    EXPECT_EQ(tw, w) << k.name;
    EXPECT_EQ(th, h) << k.name;
  }
  // A cell narrower than its margins measures at width 1 and overflows.
  int tw = 0;
  int th = 0;
  EXPECT_TRUE(CalcCellTextOverflowX(0, font, margin, 0, text, QRect(0, 0, 4, 40), true, tw, th, taLeftJustify, false));
  EXPECT_GT(tw, 0);
}

TEST(FieldIntegerEdges, TheSignedRangeEndsAreKeptAndOneBeyondGivesTheDefault) {
  SqliteTestDb db;
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral(
      "SELECT 2147483647 AS MaxI, -2147483648 AS MinI, -2147483649 AS BelowI, 2147483648 AS AboveI, "
      "2147483647.0 AS MaxF, -2147483648.0 AS MinF, 2147483648.0 AS AboveF, -2147483649.0 AS BelowF, "
      "-7.0 AS NegF"));
  ds.Open();
  struct Case {
    const char* field;
    int expected;
  };
  const std::vector<Case> cases = {
      {"MaxI", 2147483647},  {"MinI", -2147483647 - 1}, {"BelowI", -9}, {"AboveI", -9}, {"MaxF", 2147483647},
      {"MinF", -2147483647 - 1}, {"AboveF", -9},         {"BelowF", -9}, {"NegF", -7},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(GetFieldValueAsIntegerX(ds.FieldByName(QString::fromLatin1(k.field)), -9), k.expected) << k.field;
  }
}

// Chinese forms use 10.5-point text: a snapshot of such a font, restored after a cell drew in
// 14 points, gives 10.5 points back.
TEST(FontSnapshotEdges, AHalfPointSizeIsRestoredWhole) {
  TFontX font{QApplication::font(), clWindowText};
  font.Font.setPointSizeF(10.5);
  TFontDataX data;
  SaveFontToFontDataX(font, data);
  TFontX drawn = font;
  drawn.Font.setPointSizeF(14);
  EXPECT_TRUE(RestoreFontFromFontDataX(data, drawn));
  EXPECT_EQ(drawn.Font.pointSizeF(), 10.5);
  EXPECT_EQ(drawn, font);
}

// A snapshot taken before a cell drew in another face comes back whole: the weight between
// regular and bold, italics, lines and a pixel size included.
TEST(FontSnapshotEdges, EveryFaceComesBackAsItWas) {
  struct Case {
    const char* what;
    std::function<void(QFont&)> saved;
    std::function<void(QFont&)> drawn;
  };
  const std::vector<Case> cases = {
      {"semibold, drawn italic", [](QFont& f) { f.setWeight(QFont::DemiBold); }, [](QFont& f) { f.setItalic(true); }},
      {"semibold, drawn bold", [](QFont& f) { f.setWeight(QFont::DemiBold); }, [](QFont& f) { f.setBold(true); }},
      {"light, drawn regular", [](QFont& f) { f.setWeight(QFont::Light); }, [](QFont& f) { f.setBold(false); }},
      {"bold, drawn black", [](QFont& f) { f.setBold(true); }, [](QFont& f) { f.setWeight(QFont::Black); }},
      {"underlined pixel size, drawn struck out at another size",
       [](QFont& f) {
         f.setPixelSize(13);
         f.setUnderline(true);
       },
       [](QFont& f) {
         f.setPixelSize(20);
         f.setStrikeOut(true);
       }},
      {"point size, drawn at a pixel size", [](QFont& f) { f.setPointSizeF(9.5); },
       [](QFont& f) { f.setPixelSize(11); }},
      {"pixel size, drawn at a point size", [](QFont& f) { f.setPixelSize(15); },
       [](QFont& f) { f.setPointSizeF(15); }},
      {"light italic struck out, drawn bold and plain",
       [](QFont& f) {
         f.setWeight(QFont::Light);
         f.setItalic(true);
         f.setStrikeOut(true);
       },
       [](QFont& f) {
         f.setBold(true);
         f.setItalic(false);
         f.setStrikeOut(false);
       }},
  };
  for (const Case& c : cases) {
    TFontX font{QApplication::font(), clWindowText};
    c.saved(font.Font);
    TFontDataX data;
    SaveFontToFontDataX(font, data);
    TFontX same = font;
    EXPECT_FALSE(RestoreFontFromFontDataX(data, same)) << c.what;
    TFontX drawn = font;
    c.drawn(drawn.Font);
    ASSERT_FALSE(drawn == font) << c.what;
    EXPECT_TRUE(RestoreFontFromFontDataX(data, drawn)) << c.what;
    EXPECT_EQ(drawn.Font.weight(), font.Font.weight()) << c.what;
    EXPECT_TRUE(drawn == font) << c.what;
  }
}

// The measured size is what the font draws for the text as it is (an ampersand is a character
// like any other, a Chinese or Hebrew glyph may come from another font): every ink pixel of the
// text drawn at the cell's corner lies inside it, and the ink reaches its far end.
TEST(TextOverflowEdges, MeasuredAsTheFontDrawsIt) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  for (const QString& text : {QStringLiteral("R&D"), QStringLiteral("&&x"), QStringLiteral("价格 12.50"),
                              QStringLiteral("שלום 12"), QStringLiteral("Wy")}) {
    int w = 0;
    int h = 0;
    EXPECT_FALSE(CalcCellTextOverflowX(0, font, 2, 0, text, QRect(0, 0, 2000, 200), false, w, h, taLeftJustify, false))
        << text.toStdString();
    EXPECT_GE(w, metrics.horizontalAdvance(text)) << text.toStdString();
    QImage image(w + 40, h + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(QRect(0, 0, image.width(), image.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    QRect ink;
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << text.toStdString();
    EXPECT_LE(ink.right(), w + 1) << text.toStdString();
    EXPECT_GE(ink.right(), w - metrics.averageCharWidth() - 2) << text.toStdString();
    EXPECT_LE(ink.bottom(), h) << text.toStdString();
    // A cell one pixel narrower than that width (less its margins) cuts the text.
    EXPECT_TRUE(CalcCellTextOverflowX(0, font, 2, 0, text, QRect(0, 0, w + 2 + 4 - 1, 200), false, w, h,
                                      taLeftJustify, false))
        << text.toStdString();
  }
}

// Black and black lighten to 135 (138 deeper), white and black meet at 186 (202 deeper), and a
// deeper channel beyond 255 is held there.
TEST(AxisRoutinesColours, MixAndLightenPerChannel) {
  struct Case {
    TColor a, b;
    bool deeper;
    TColor expected;
  };
  const std::vector<Case> cases = {
      {clBlack, clBlack, false, TColor::Rgb(135, 135, 135)},
      {clBlack, clBlack, true, TColor::Rgb(138, 138, 138)},
      {clWhite, clBlack, false, TColor::Rgb(186, 186, 186)},
      {clWhite, clBlack, true, TColor::Rgb(202, 202, 202)},
      {TColor::Rgb(255, 0, 0), TColor::Rgb(255, 255, 255), false, TColor::Rgb(237, 186, 186)},
      {TColor::Rgb(255, 0, 0), TColor::Rgb(255, 255, 255), true, TColor::Rgb(255, 202, 202)},
      {TColor::Rgb(0, 0, 255), TColor::Rgb(0, 0, 255), false, TColor::Rgb(135, 135, 237)},
  };
  for (const Case& c : cases) EXPECT_EQ(MixAndLightenColorsX(c.a, c.b, c.deeper), c.expected);
  // A system colour is blended as the colour it stands for.
  EXPECT_EQ(MixAndLightenColorsX(clWindow, clWindow, false),
            MixAndLightenColorsX(ColorToRGB(clWindow), ColorToRGB(clWindow), false));
}

// Each kind of field a table gives, with a value, a fraction and nothing in it.
TEST(FieldIntegerEdges, EveryKindOfFieldWithAndWithoutAValue) {
  SqliteTestDb db;
  db.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, I integer, B bigint, F real, M money, S varchar(5))"));
  db.Exec(QStringLiteral("INSERT INTO t VALUES (41, 7, 9, 3.0, 12.00, '5')"));
  db.Exec(QStringLiteral("INSERT INTO t VALUES (42, NULL, NULL, NULL, NULL, NULL)"));
  // A table's integer column holds whatever integer is put there.
  db.Exec(QStringLiteral("INSERT INTO t VALUES (43, 2147483648, 2147483648, 2147483648.0, 2147483648, 'x')"));
  db.Exec(QStringLiteral("INSERT INTO t VALUES (44, -2147483649, -2147483649, -2147483649.0, -2147483649, 'x')"));
  SqliteQueryDataSet ds(db.Main());
  ds.SetSql(QStringLiteral("SELECT * FROM t ORDER BY ID"));
  ds.Open();
  ASSERT_EQ(ds.FieldByName(QStringLiteral("ID"))->DataType(), ftAutoInc);
  ASSERT_EQ(ds.FieldByName(QStringLiteral("M"))->DataType(), ftBCD);
  struct Case {
    const char* field;
    int withValue;
  };
  const std::vector<Case> cases = {{"I", 7}, {"B", 9}, {"F", 3}, {"M", 12}, {"S", -9}};
  for (const Case& c : cases) {
    ds.First();
    EXPECT_EQ(GetFieldValueAsIntegerX(ds.FieldByName(QString::fromLatin1(c.field)), -9), c.withValue) << c.field;
    for (const char* row : {"nothing", "one beyond the top", "one beyond the bottom"}) {
      ds.Next();
      EXPECT_EQ(GetFieldValueAsIntegerX(ds.FieldByName(QString::fromLatin1(c.field)), -9), -9) << c.field << ", " << row;
    }
  }
}

}  // namespace
}  // namespace velmora::grid
