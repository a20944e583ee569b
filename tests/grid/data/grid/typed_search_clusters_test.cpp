// Characters of more than one code unit or more than one code point in the incremental search:
// committed by an input method as typed by a key, taken back by Backspace as a whole, and marked
// in the found cell over the whole glyph the font draws for them.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/grid_startup.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace velmora::grid {
namespace {

void Commit(QWidget& widget, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(&widget, &commit);
  QApplication::processEvents();
}

// As the platform delivers a character typed on a key with no key code of its own.
void TypeCharacter(QWidget& widget, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
  QApplication::sendEvent(&widget, &release);
  QApplication::processEvents();
}

class TypedSearchClusters : public ::testing::Test {
 protected:
  TypedSearchClusters() { DBGridGlobals().IncSearchTimeoutMs = 10 * 60 * 1000; }
  ~TypedSearchClusters() override { DBGridGlobals().IncSearchTimeoutMs = savedTimeout_; }
  const int savedTimeout_ = DBGridGlobals().IncSearchTimeoutMs;
};

// A character beyond the first plane, typed on a key or committed by an input method, starts or
// extends the search whole in every way the grid takes typed letters for the search; Backspace
// takes it back whole.
TEST_F(TypedSearchClusters, AnInputMethodCommitSearchesAsAKeyDoes) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct Case {
    const char* what;
    bool editing;
    unsigned optionsX;
    bool byCommit;
  } cases[] = {
      {"read-only grid, typed on a key", false, dghIncSearch, false},
      {"read-only grid, committed", false, dghIncSearch, true},
      {"editable grid preferring the search, typed on a key", true, dghPreferIncSearch, false},
      {"editable grid preferring the search, committed", true, dghPreferIncSearch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d;
    int id = 0;
    for (const QString& name : {QStringLiteral("apple"), smile + QStringLiteral(" sun"), smile + QStringLiteral(" sky")})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions(c.editing ? grid.Options() | dgEditing : grid.Options() & ~dgEditing);
    grid.SetOptionsX(grid.OptionsX() | c.optionsX);
    ShowGrid(grid, d.source, 500, 260);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    const auto type = [&](const QString& text) {
      if (c.byCommit) Commit(grid, text);
      else TypeCharacter(grid, text);
    };
    type(smile);
    EXPECT_FALSE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible()) << "the editor opened";
    EXPECT_EQ(grid.IncrementalSearchText(), smile);
    EXPECT_EQ(d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    type(QStringLiteral(" "));
    type(QStringLiteral("s"));
    type(QStringLiteral("k"));
    EXPECT_EQ(grid.IncrementalSearchText(), smile + QStringLiteral(" sk"));
    EXPECT_EQ(d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.IncrementalSearchText(), smile);
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.IncrementalSearchText(), QString()) << "half a pair is left";
    EXPECT_TRUE(grid.IncrementalSearchActive());
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
}

// A half of a pair alone (a broken commit) searches as the code unit it is, and the other half,
// committed next, completes the character.
TEST_F(TypedSearchClusters, AHalfOfAPairAloneIsCompletedByTheOtherHalf) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  GridDb d;
  int id = 0;
  for (const QString& name : {QStringLiteral("apple"), smile + QStringLiteral(" sun")})
    d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() & ~dgEditing);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
  ShowGrid(grid, d.source, 500, 260);
  grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Name"))->Index());
  grid.setFocus();
  QApplication::processEvents();
  Commit(grid, smile.left(1));
  EXPECT_EQ(grid.IncrementalSearchText(), smile.left(1));
  grid.viewport()->grab();  // painting half a pair draws no box and does not fail
  Commit(grid, smile.mid(1));
  EXPECT_EQ(grid.IncrementalSearchText(), smile);
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
  QTest::keyClick(&grid, Qt::Key_Escape);
}

// Typed letters that end inside what the font draws as one shape (an emoji with its skin tone,
// a joined emoji sequence, a flag, a lam joined with an alef) are marked over the whole shape: the
// yellow reaches as far as the ink of the whole shape drawn alone, never to its half.
TEST_F(TypedSearchClusters, TheYellowCoversTheWholeShapeTheTypedLettersBelongTo) {
  struct Case {
    const char* what;
    const char* text;
    const char* typed;
    const char* shape;  // the shape the typed letters end in, from the text's start
  } cases[] = {
      {"an emoji, its skin tone not typed", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", "\xF0\x9F\x91\x8D",
       "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
      {"a joined sequence, its first emoji typed", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB dev",
       "\xF0\x9F\x91\xA9", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"},
      {"a flag, its first half typed", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA de", "\xF0\x9F\x87\xA9",
       "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
      // Alone, as a right-to-left text stands elsewhere in the cell than its first letters.
      {"a lam joined with an alef, the lam typed", "\xD9\x84\xD8\xA7", "\xD9\x84", "\xD9\x84\xD8\xA7"},
  };
  int judged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = QString::fromUtf8(c.text), typed = QString::fromUtf8(c.typed),
                  shape = QString::fromUtf8(c.shape);
    GridDb d;
    int id = 0;
    for (const QString& name : {text, shape})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 500, 260);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWidth(240);
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    Commit(grid, typed);
    ASSERT_EQ(grid.IncrementalSearchText(), typed);
    ASSERT_EQ(grid.Row(), grid.TitleOffset());
    const auto cell = [&](int dataRow) {
      return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
    };
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect yellow = YellowSpan(shot, cell(0));
    const QRect whole = InkSpan(shot, cell(1));
    // A font set without these letters draws nothing to judge the yellow by.
    if (whole.isEmpty()) continue;
    ++judged;
    ASSERT_FALSE(yellow.isEmpty()) << "no prefix shown";
    // The shape's ink, as drawn alone, lies inside the yellow (a pixel of slack for antialiasing).
    EXPECT_LE(yellow.left(), whole.left() + 1) << "yellow " << yellow.left() << ".." << yellow.right() << ", shape "
                                               << whole.left() << ".." << whole.right();
    EXPECT_GE(yellow.right(), whole.right() - 1) << "yellow " << yellow.left() << ".." << yellow.right()
                                                 << ", shape " << whole.left() << ".." << whole.right();
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
  if (judged == 0) GTEST_SKIP() << "no case this font set draws";
}

// Typed on past the lines a wrapped cell shows, the prefix marks every shown line's typed letters
// and stays inside the cell, whatever the alignment and with an ellipsis asked for.
TEST_F(TypedSearchClusters, AWrappedPrefixPastTheShownLinesStaysInTheCell) {
  struct Case {
    const char* what;
    FieldAlignment alignment;
    bool endEllipsis;
  } cases[] = {
      {"left", taLeftJustify, false},
      {"right", taRightJustify, false},
      {"centred", taCenter, false},
      {"left, ellipsis asked for", taLeftJustify, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta");
    const QString typed = QStringLiteral("alpha beta gamma delta epsilon z");
    GridDb d;
    int id = 0;
    for (const QString& name : {text, text, typed})
      d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(name), Variant(1.5), Variant(1)});
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions((grid.Options() & ~dgEditing) | dgAlwaysShowSelection);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    grid.SetRowLines(2);
    ShowGrid(grid, d.source, 500, 300);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    const QFontMetrics fm(name->Font().Font);
    name->SetWidth(fm.horizontalAdvance(QStringLiteral("alpha beta g")) + 10);
    name->SetWordWrap(true);
    name->SetAlignment(c.alignment);
    name->SetEndEllipsis(c.endEllipsis);
    grid.SetSelectedIndex(name->Index());
    grid.setFocus();
    QApplication::processEvents();
    Commit(grid, typed);
    ASSERT_EQ(grid.IncrementalSearchText(), typed);
    ASSERT_EQ(grid.Row(), grid.TitleOffset());
    const auto cell = [&](int dataRow) {
      return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.TitleOffset() + dataRow);
    };
    const QImage shot = grid.viewport()->grab().toImage();
    // No yellow outside the searched cell (the indicator's arrow aside).
    const QRect own = cell(0);
    const int dataLeft = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).left();
    int outside = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = dataLeft; x < shot.width(); ++x)
        outside += !own.contains(x, y) && IsSearchYellow(shot.pixel(x, y));
    EXPECT_EQ(outside, 0);
    // Where the typed letters alone leave ink, the searched cell shows black over yellow.
    const QRect alone = cell(2);
    const QRect letters = InkSpan(shot, alone);
    ASSERT_GT(letters.height(), fm.height()) << "the typed letters do not wrap";
    const QRgb ground = GroundOf(shot, alone).rgb() & 0xFFFFFF;
    const auto blackOverYellow = [](QRgb px) { return std::abs(qRed(px) - qGreen(px)) <= 24 && qBlue(px) <= 24; };
    // The first two lines, where the letters alone are the text's own; a line shown in part below
    // them sits where the text alone puts it.
    int unmarked = 0, ink = 0;
    for (int y = 1; y < std::min(own.height() - 1, 2 + 2 * fm.height()); ++y)
      for (int x = 1; x < own.width() - 1; ++x) {
        if ((shot.pixel(alone.left() + x, alone.top() + y) & 0xFFFFFF) == ground) continue;
        ++ink;
        // A pixel of slack beside the yellow's edge: a glyph may reach past its advance.
        bool marked = false;
        for (int dx = -1; dx <= 1; ++dx) {
          const QRgb px = shot.pixel(own.left() + std::clamp(x + dx, 0, own.width() - 1), own.top() + y);
          marked = marked || blackOverYellow(px) || IsSearchYellow(px);
        }
        unmarked += !marked;
      }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(unmarked, 0) << unmarked << " of " << ink << " pixels of the typed letters unmarked";
    QTest::keyClick(&grid, Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace velmora::grid
