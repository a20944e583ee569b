// The edges of the cell-text overflow test (an exact fit, one pixel less, the ellipsis narrowing
// of a right-aligned cell, the height allowance) and of reading a field as a 32-bit integer at
// the ends of the signed range; a font snapshot restoring a size between whole points.
#include "axis_fixture.h"

#include "grid/base/axis/axis_routines.h"

#include "data/field.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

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

}  // namespace
}  // namespace velmora::grid
