// The yellow prefix of an incremental search over texts whose letters are more than one code unit
// or one shape: it covers the letters typed as the font draws them in that cell (a hooked bold
// font, a pair of surrogates, a mark over a letter, wide ideographs, a whole text, a line break),
// holds their ink where the cell drew it, and writes them in black whatever the cell's colours.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/grid_startup.h"

#include <QFontMetrics>
#include <QImage>
#include <QInputMethodEvent>
#include <QRegularExpression>

namespace velmora::grid {
namespace {

class TypedPrefixLetters : public ::testing::Test {
 protected:
  TypedPrefixLetters() { DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000; }
  ~TypedPrefixLetters() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
};

// Each case shows the text in the searched record and in the next one, and the typed letters alone
// in a third: the third cell's ink is where the font draws the typed letters, the second's what
// the cell draws around them.
TEST_F(TypedPrefixLetters, TheYellowHoldsTheTypedLettersAsTheCellDrawsThem) {
  struct Case {
    const char* what;
    const char* text;
    const char* typed;
    bool boldRed = false;  // a cell hook makes the font bold and red
    bool rowSelect = false;
  } cases[] = {
      {"latin", "item one", "it"},
      {"bold red from the cell hook", "item one", "it", true},
      {"bold red, whole row selected", "item one", "ite", true, true},
      {"the whole text", "item", "item"},
      {"a pair of surrogates", "\xF0\x9F\x98\x80 smile", "\xF0\x9F\x98\x80"},
      {"a letter after a pair of surrogates", "\xF0\x9D\x90\x80" "bc de", "\xF0\x9D\x90\x80" "b"},
      {"a mark over a letter", "e\xCC\x81tude", "e\xCC\x81"},
      {"a mark over the letter after the typed one", "ae\xCC\x81tude", "ae\xCC\x81"},
      {"wide ideographs", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "\xE6\xBC\xA2\xE5\xAD\x97"},
      {"before a line break", "ab\ncd", "ab"},
      {"before a tab", "ab\tcd", "ab"},
  };
  int judged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = QString::fromUtf8(c.text), typed = QString::fromUtf8(c.typed);
    // A font that spaces its marks as letters (it places none over a letter) cannot show a
    // cluster's one glyph.
    const QFontMetrics plain(QApplication::font());
    if (plain.horizontalAdvance(text) != plain.horizontalAdvance(QString(text).remove(QRegularExpression(QStringLiteral("\\p{M}")))))
      continue;
    GridDb d;
    int id = 0;
    for (const QString& name : {text, text, typed})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
                {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection | (c.rowSelect ? dgRowSelect : 0));
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    if (c.boldRed) {
      grid.OnGetCellParams = [](TCustomDBGridX*, TColumnX*, TFontX& font, TColor&, TGridDrawState) {
        font.Font.setBold(true);
        font.Color = TColor::Rgb(255, 0, 0);
      };
    }
    ShowGrid(grid, d.source, 500, 260);
    // The searched column leads, so a selected row searches it too.
    grid.GetFieldColumns(QStringLiteral("ID"))->SetVisible(false);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(240);
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    const auto cell = [&](int dataRow) {
      return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
    };
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(&grid, &commit);
    QApplication::processEvents();
    ASSERT_EQ(grid.IncrementalSearchText(), typed);
    ASSERT_EQ(grid.Row(), grid.TitleOffset());
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect yellow = YellowSpan(shot, cell(0));
    const QRect letters = InkSpan(shot, cell(2));
    // A font set without these letters draws nothing to judge the yellow by.
    if (letters.isEmpty()) continue;
    ++judged;
    ASSERT_FALSE(yellow.isEmpty()) << "no prefix shown";
    EXPECT_LE(yellow.left(), letters.left() + 1) << "prefix from " << yellow.left() << ", letters from " << letters.left();
    EXPECT_GE(yellow.right(), letters.right() - 1) << "prefix to " << yellow.right() << ", letters to " << letters.right();
    // No further than the typed letters' advance: the next letter stays unmarked.
    QFont font = name->Font().Font;
    if (c.boldRed) font.setBold(true);
    const int advance = QFontMetrics(font).horizontalAdvance(typed);
    EXPECT_LE(std::abs(yellow.width() - advance), 1) << "prefix " << yellow.width() << " wide, letters " << advance;
    // Inside the yellow the ink stands where the cell draws it in the next record, and is black.
    const QRect here = yellow.translated(cell(0).topLeft()), there = yellow.translated(cell(1).topLeft());
    const QRgb groundThere = GroundOf(shot, cell(1)).rgb() & 0xFFFFFF;
    int unlike = 0, coloured = 0, inkHere = 0;
    for (int y = 0; y < here.height(); ++y)
      for (int x = 0; x < here.width(); ++x) {
        const QRgb a = shot.pixel(here.left() + x, here.top() + y), b = shot.pixel(there.left() + x, there.top() + y);
        const bool ink = !IsSearchYellow(a);
        inkHere += ink;
        if (ink != ((b & 0xFFFFFF) != groundThere)) ++unlike;
        // Black over yellow blends to red equal to green; any other colour leans one way.
        if (ink && std::abs(qRed(a) - qGreen(a)) > 24) ++coloured;
      }
    EXPECT_GT(inkHere, 0) << "the typed letters are not written over the yellow";
    // Edge pixels of faint coverage may round to the ground on one colour and not on another.
    EXPECT_LE(unlike, inkHere / 5 + 2) << unlike << " of " << inkHere << " pixels of ink differ";
    EXPECT_EQ(coloured, 0) << "the typed letters are not black";
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
  if (judged == 0) GTEST_SKIP() << "no case this font set draws";
}

// Typed on past the end of a wrapped cell's first line, the prefix goes on over the typed letters
// of the next line. The typed letters alone, in a third record, wrap as the text does.
TEST_F(TypedPrefixLetters, TheYellowFollowsTheTypedLettersOntoTheNextLine) {
  GridDb d;
  const QString text = QStringLiteral("alpha beta gamma delta"), typed = QStringLiteral("alpha beta gam");
  int id = 0;
  for (const QString& name : {text, text, typed})
    d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  grid.SetRowLines(3);
  ShowGrid(grid, d.source, 500, 300);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  // Room for "alpha beta" and a little more, not for "gamma".
  const QFontMetrics fm(name->Font().Font);
  name->SetWidth(fm.horizontalAdvance(QStringLiteral("alpha beta g")) + 10);
  name->SetWordWrap(true);
  grid.SetSelectedIndex(name->Index());
  grid.setFocus();
  QApplication::processEvents();
  const auto cell = [&](int dataRow) {
    return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
  };
  QInputMethodEvent commit;
  commit.setCommitString(typed);
  QApplication::sendEvent(&grid, &commit);
  QApplication::processEvents();
  ASSERT_EQ(grid.IncrementalSearchText(), typed);
  ASSERT_EQ(grid.Row(), grid.TitleOffset());
  const QImage shot = grid.viewport()->grab().toImage();
  const QRect letters = InkSpan(shot, cell(2));
  ASSERT_GT(letters.height(), fm.height()) << "the typed letters do not wrap";
  // On every scan line of the typed letters' ink, from their first to their last, the cell shows
  // only black over yellow and the blends between them, not its own colours.
  const QRect own = cell(0), typedAlone = cell(2);
  const auto blackOverYellow = [](QRgb c) { return std::abs(qRed(c) - qGreen(c)) <= 24 && qBlue(c) <= 24; };
  ASSERT_FALSE(blackOverYellow(GroundOf(shot, own).rgb())) << "the current cell's own ground reads as marked";
  const QRgb ground = GroundOf(shot, typedAlone).rgb() & 0xFFFFFF;
  int unmarkedLines = 0;
  for (int y = letters.top(); y <= letters.bottom(); ++y) {
    int first = -1, last = -1;
    for (int x = 1; x < own.width() - 1; ++x)
      if ((shot.pixel(typedAlone.left() + x, typedAlone.top() + y) & 0xFFFFFF) != ground) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    int unmarked = 0;
    for (int x = first; x <= last; ++x) unmarked += !blackOverYellow(shot.pixel(own.left() + x, own.top() + y));
    if (unmarked > 0 && ++unmarkedLines <= 3)
      ADD_FAILURE() << "line " << y << ": " << unmarked << " pixels of the letters " << first << ".." << last
                    << " unmarked";
  }
  EXPECT_EQ(unmarkedLines, 0);
  QTest::keyClick(&grid, Qt::Key_Escape);
}

}  // namespace
}  // namespace velmora::grid
