// Where the yellow prefix of an incremental search lands on texts of either reading direction, in
// grids of either direction, aligned any way, cut short by an ellipsis or wrapped: over the glyphs
// of the letters typed, found as the pixels in which two texts differing only in their first
// letter (the dot of an i, of a ب, a digit) are drawn differently.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/grid_startup.h"

#include <QImage>
#include <QInputMethodEvent>

namespace velmora::grid {
namespace {

// The bounding box of the pixels where the two cells' pictures differ in whether they hold ink.
QRect InkDifference(const QImage& image, const QRect& a, const QRect& b) {
  const QRgb groundA = image.pixel(a.left() + 1, a.top() + 1), groundB = image.pixel(b.left() + 1, b.top() + 1);
  QRect box;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool inkA = (image.pixel(a.left() + x, a.top() + y) & 0xFFFFFF) != (groundA & 0xFFFFFF);
      const bool inkB = (image.pixel(b.left() + x, b.top() + y) & 0xFFFFFF) != (groundB & 0xFFFFFF);
      if (inkA != inkB) box |= QRect(x, y, 1, 1);
    }
  return box;
}

QRect YellowBox(const QImage& image, const QRect& cell) {
  QRect box;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::yellow)) box |= QRect(x - cell.left(), y - cell.top(), 1, 1);
  return box;
}

class TypedPrefixPlacement : public ::testing::Test {
 protected:
  TypedPrefixPlacement() { DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000; }
  ~TypedPrefixPlacement() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
};

TEST_F(TypedPrefixPlacement, TheYellowCoversTheTypedLettersWhereverTheyAreDrawn) {
  struct Case {
    const char* what;
    bool rtl;
    FieldAlignment alignment;
    const char* text;   // the searched record's, shown twice
    const char* other;  // the same but for its first letter
    const char* typed;
    int width = 200;
    bool elide = false, wrap = false;
  } cases[] = {
      {"latin, left to right", false, taLeftJustify, "item one", "ıtem one", "i"},
      {"latin, right aligned", false, taRightJustify, "item one", "ıtem one", "it"},
      {"latin in a mirrored grid", true, taLeftJustify, "item one", "ıtem one", "it"},
      {"latin right aligned in a mirrored grid", true, taRightJustify, "item one", "ıtem one", "i"},
      {"arabic, left to right", false, taLeftJustify, "بحر واسع", "تحر واسع", "ب"},
      {"arabic right aligned, left to right", false, taRightJustify, "بحر واسع", "تحر واسع", "ب"},
      {"arabic centred, mirrored", true, taCenter, "بحر واسع", "تحر واسع", "ب"},
      {"arabic, mirrored", true, taLeftJustify, "بحر واسع", "تحر واسع", "ب"},
      {"number before latin, mirrored", true, taLeftJustify, "1 item", "2 item", "1"},
      {"number before arabic, mirrored", true, taRightJustify, "1 بحر", "2 بحر", "1"},
      {"number before arabic, left to right", false, taLeftJustify, "1 بحر", "2 بحر", "1"},
      {"elided, right aligned", false, taRightJustify, "item one two three four five six", "ıtem one two three four five six",
       "it", 90, true},
      {"elided, centred", false, taCenter, "item one two three four five six", "ıtem one two three four five six",
       "it", 90, true},
      {"typed past the letters an ellipsis leaves", false, taRightJustify, "item one two three four five six",
       "ıtem one two three four five six", "item one two", 70, true},
      {"elided, mirrored", true, taLeftJustify, "item one two three four five six", "ıtem one two three four five six",
       "it", 90, true},
      {"number before arabic, mirrored, with an ellipsis", true, taLeftJustify, "1 بحر", "2 بحر", "1", 200, true},
      {"latin before arabic, mirrored, with an ellipsis", true, taRightJustify, "item بحر", "ıtem بحر", "i", 200, true},
      {"arabic, mirrored, with an ellipsis", true, taLeftJustify, "بحر واسع", "تحر واسع", "ب", 200, true},
      {"wrapped, right aligned", false, taRightJustify, "item one two three four five", "ıtem one two three four five",
       "it", 90, false, true},
  };
  int judged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d;
    const QString text = QString::fromUtf8(c.text), other = QString::fromUtf8(c.other);
    int id = 0;
    for (const QString& name : {text, text, other})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
    d.items.Open();
    // Only a first letter as wide as the other keeps the rest of the text in its place.
    const QFontMetrics fm(QApplication::font());
    // A font set that draws the two in different widths, or from a fallback font, cannot show it.
    if (!FontHasLetters(QApplication::font(), text + other) || fm.horizontalAdvance(text) != fm.horizontalAdvance(other))
      continue;
    RecordingGrid grid;
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    if (c.rtl) grid.setLayoutDirection(Qt::RightToLeft);
    if (c.wrap) grid.SetRowLines(3);
    ShowGrid(grid, d.source, 500, 260);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(c.width);
    name->SetAlignment(c.alignment);
    name->SetEndEllipsis(c.elide);
    name->SetWordWrap(c.wrap);
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    const auto cell = [&](int dataRow) {
      return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
    };
    // Typed as an input method commits it.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(c.typed));
    QApplication::sendEvent(&grid, &commit);
    QApplication::processEvents();
    ASSERT_EQ(grid.IncrementalSearchText(), QString::fromUtf8(c.typed));
    ASSERT_EQ(grid.Row(), grid.TitleOffset());
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect first = InkDifference(shot, cell(1), cell(2));
    // A pair this font set lays out apart beyond its first letters (kerning, another cut by the
    // ellipsis) cannot show where the first letters stand.
    if (first.isEmpty() || first.width() > fm.horizontalAdvance(QString::fromUtf8(c.typed)) + 2) continue;
    ++judged;
    const QRect yellow = YellowBox(shot, cell(0));
    EXPECT_FALSE(yellow.isEmpty()) << "no prefix shown";
    EXPECT_TRUE(yellow.adjusted(-1, -1, 1, 1).contains(first))
        << "prefix at " << yellow.left() << ".." << yellow.right() << " x " << yellow.top() << ".." << yellow.bottom()
        << ", first letter at " << first.left() << ".." << first.right() << " x " << first.top() << ".."
        << first.bottom();
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
  if (judged == 0) GTEST_SKIP() << "no case this font set draws";
}

}  // namespace
}  // namespace velmora::grid
