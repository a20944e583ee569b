// The keyboard where a plain walk of the tables is not enough: Tab starting outside the columns it
// walks, the Delete key's character as the desktop's window system delivers it, the ways the focus
// comes into the grid, and the scroll bars changed while the grid has the focus and an editor.
#include "tests/grid/base/grid/input_grid.h"
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace velmora::grid;
using velmora::grid::testing::EditAboveGrid;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TestGrid;
using velmora::grid::testing::TextGrid;

namespace {

// Tab and Shift+Tab walk the scrolling columns only; from the last frozen column, with no scrolling
// column a tab stop, the walk never meets its starting column again.
TEST(GridKeysAtTheEdges, TabFromAFrozenColumnEndsWithoutATabStopToFind) {
  for (const bool back : {false, true}) {
    for (const bool anyStop : {false, true}) {
      const std::string what = std::string(back ? "Shift+Tab" : "Tab") + (anyStop ? ", column 3 a tab stop" : "");
      ShownGrid s(kDefaultGridOptions | goTabs);
      TextGrid& g = *s.grid;
      g.SetColCount(5);
      g.SetRowCount(6);
      g.SetFixedCols(2);
      g.SetFrozenColCount(1);
      for (int c = 0; c < 5; ++c) g.SetTabStops(c, anyStop && c == 3);
      g.FocusCell(2, 3, true);
      s.Key(Qt::Key_Left);
      ASSERT_EQ(g.Current(), GridCoordX(1, 3)) << what;
      s.Key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
      EXPECT_GE(g.Col(), 1) << what;
      EXPECT_LE(g.Col(), 4) << what;
      EXPECT_EQ(g.Current(), g.Anchor()) << what;
      // A tab stop there is still found: the next one to the right, or back on the row above.
      if (anyStop) {
        EXPECT_EQ(g.Current(), GridCoordX(3, back ? 2 : 3)) << what;
      }
      EXPECT_EQ(QApplication::focusWidget(), &g) << what;
    }
  }
}

// With two frozen columns Tab from the first of them passes the second before the walked ones:
// the round that ends a walk without a tab stop still reaches a tab stop on the last column.
TEST(GridKeysAtTheEdges, TabFromTheFirstOfTwoFrozenColumnsReachesTheLastColumnsTabStop) {
  ShownGrid s(kDefaultGridOptions | goTabs);
  TextGrid& g = *s.grid;
  g.SetColCount(5);
  g.SetRowCount(6);
  g.SetFixedCols(2);
  g.SetFrozenColCount(2);
  for (int c = 0; c < 5; ++c) g.SetTabStops(c, c == 4);
  g.FocusCell(2, 3, true);
  s.Key(Qt::Key_Left);
  s.Key(Qt::Key_Left);
  ASSERT_EQ(g.Current(), GridCoordX(0, 3));
  s.Key(Qt::Key_Tab);
  EXPECT_EQ(g.Current(), GridCoordX(4, 3));
  EXPECT_EQ(g.Current(), g.Anchor());
  // With no tab stop at all the walk still ends, inside the grid.
  g.SetTabStops(4, false);
  s.Key(Qt::Key_Left);
  s.Key(Qt::Key_Left);
  s.Key(Qt::Key_Left);
  s.Key(Qt::Key_Left);
  ASSERT_EQ(g.Current(), GridCoordX(0, 3));
  s.Key(Qt::Key_Tab);
  EXPECT_GE(g.Col(), 1);
  EXPECT_EQ(QApplication::focusWidget(), &g);
}

// Tab and Shift+Tab from every column the current cell can stand in, with up to three frozen
// columns (with and without a fixed column before them), any single tab stop or none, both
// layouts: the walk always ends, inside the grid, and lands on the first tab stop in its way.
TEST(GridKeysAtTheEdges, TabWalksEndOnTheFirstTabStopInTheirWay) {
  constexpr int kCols = 7;
  constexpr int kRows = 5;
  // Where the walk stops by the key's own rule: the first tab stop met, or the starting column
  // met again; nothing when it meets neither.
  const auto expected = [](int fixedCols, int stop, int col, int row, bool back) -> std::optional<TGridCoord> {
    const int start = col;
    for (int i = 0; i < 2 * kCols * kRows; ++i) {
      if (back) {
        if (--col < fixedCols) {
          col = kCols - 1;
          if (--row < 1) row = kRows - 1;
        }
      } else if (++col > kCols - 1) {
        col = fixedCols;
        if (++row > kRows - 1) row = 1;
      }
      if (col == stop || col == start) return GridCoordX(col, row);
    }
    return std::nullopt;
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const int frozen : {0, 1, 2, 3}) {
      for (const int before : {0, 1}) {
        const int fixedCols = frozen + before;
        ShownGrid s(kDefaultGridOptions | goTabs, QSize(330, 130), direction);
        TextGrid& g = *s.grid;
        g.SetColCount(kCols);
        g.SetRowCount(kRows);
        g.SetFixedCols(fixedCols);
        g.SetFrozenColCount(frozen);
        for (int stop = -1; stop < kCols; ++stop) {
          for (int c = 0; c < kCols; ++c) g.SetTabStops(c, c == stop);
          for (int col = fixedCols - frozen; col < kCols; ++col) {
            for (const int row : {1, kRows - 1}) {
              for (const bool back : {false, true}) {
                const std::string what =
                    std::string(direction == Qt::RightToLeft ? "right to left, " : "") + std::to_string(frozen) +
                    " frozen after " + std::to_string(before) + " fixed, tab stop " + std::to_string(stop) +
                    ", from (" + std::to_string(col) + ", " + std::to_string(row) + ")" +
                    (back ? " Shift+Tab" : " Tab");
                g.FocusCell(col, row, true);
                ASSERT_EQ(g.Current(), GridCoordX(col, row)) << what;
                s.Key(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                ASSERT_EQ(QApplication::focusWidget(), &g) << what;
                EXPECT_EQ(g.Current(), g.Anchor()) << what;
                if (const auto landing = expected(fixedCols, stop, col, row, back)) {
                  EXPECT_EQ(g.Current(), *landing) << what;
                } else {
                  EXPECT_GE(g.Col(), fixedCols - frozen) << what;
                  EXPECT_LT(g.Col(), kCols) << what;
                  EXPECT_GE(g.Row(), 1) << what;
                  EXPECT_LT(g.Row(), kRows) << what;
                }
                // A tab stop the walk can reach is where it ends.
                if (stop >= fixedCols) {
                  EXPECT_EQ(g.Col(), stop) << what;
                }
              }
            }
          }
        }
      }
    }
  }
}

// The window system of the desktop gives the Delete key the DEL character as its text, where the
// platform the grid follows types nothing: Delete is a key, never typing that starts the editor.
TEST(GridKeysAtTheEdges, TheDeleteKeyTypesNothingIntoTheCell) {
  ShownGrid s(kDefaultGridOptions | goEditing);
  TextGrid& g = *s.grid;
  g.texts[{1, 1}] = QStringLiteral("abc");
  QTest::sendKeyEvent(QTest::Click, &g, Qt::Key_Delete, QStringLiteral("\x7f"), Qt::NoModifier);
  QApplication::processEvents();
  EXPECT_FALSE(s.EditorShown());
  EXPECT_FALSE(g.EditorMode());
  EXPECT_EQ(QApplication::focusWidget(), &g);
  // Backspace and a letter do start it, the letter arriving in the editor.
  QTest::sendKeyEvent(QTest::Click, &g, Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.EditorShown(); }));
  s.Key(Qt::Key_Escape);
  g.SetEditorMode(false);
  ASSERT_FALSE(s.EditorShown());
  QTest::keyClick(&g, Qt::Key_X);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.EditorShown() && s.Editor()->EditText() == QStringLiteral("x"); }));
}

// In the open editor the desktop's Delete, with its DEL character, is a key the edit carries
// out, with Shift (cut) too, also in a cell whose character rule takes digits only.
TEST(GridKeysAtTheEdges, TheDeleteKeyDeletesInTheEditorOfACellTakingDigitsOnly) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    bool selectOne;
    QString left;
  };
  const Case cases[] = {
      {"Delete", Qt::NoModifier, false, QStringLiteral("1345")},
      {"Shift+Delete cutting the selected 2", Qt::ShiftModifier, true, QStringLiteral("1345")},
  };
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goEditing);
    TextGrid& g = *s.grid;
    g.texts[{1, 1}] = QStringLiteral("12345");
    // Every character but the digits is refused, DEL among them.
    for (ushort ch = 32; ch < 128; ++ch)
      if (!QChar(ch).isDigit()) g.refusedKeys += QChar(ch);
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown()) << c.what;
    s.Key(Qt::Key_Home);
    s.Key(Qt::Key_Right);
    if (c.selectOne) s.Key(Qt::Key_Right, Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QStringLiteral("\x7f"), c.modifiers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.Editor()->EditText() == c.left; }))
        << c.what << ": " << s.Editor()->EditText().toStdString();
    EXPECT_TRUE(s.EditorShown()) << c.what;
  }
}

// However the focus comes in, the current cell is painted afresh with its focus frame; while the
// focus is elsewhere it has none.
TEST(GridFocusWaysIn, EveryWayInPaintsTheFocusFrame) {
  struct Way {
    const char* what;
    std::function<void(EditAboveGrid&)> enter;
  };
  const Way ways[] = {
      {"Tab", [](EditAboveGrid& w) { QTest::keyClick(w.edit, Qt::Key_Tab); }},
      {"Shift+Tab", [](EditAboveGrid& w) { QTest::keyClick(w.edit, Qt::Key_Backtab, Qt::ShiftModifier); }},
      {"a label's mnemonic", [](EditAboveGrid& w) { QTest::keyClick(w.edit, Qt::Key_C, Qt::AltModifier); }},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Way& way : ways) {
      const std::string what = std::string(way.what) + (direction == Qt::RightToLeft ? ", right to left" : "");
      EditAboveGrid w;
      auto* label = new QLabel(QStringLiteral("&Cells"), &w.window);
      label->setBuddy(w.grid);
      w.layout->addWidget(label);
      w.window.setLayoutDirection(direction);
      TestGrid& g = *w.grid;
      ASSERT_TRUE(velmora::ShowActive(&w.window)) << what;
      w.edit->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); })) << what;
      const int width = g.viewport()->width();
      const auto x = [&](int ltr) { return direction == Qt::RightToLeft ? width - 1 - ltr : ltr; };
      // The current cell (1, 1) spans x 65..128 and y 25..48, given left to right.
      const auto framed = [&] {
        const QImage image = velmora::grid::testing::Grab(g);
        int n = 0;
        for (int ltr = 67; ltr <= 126; ++ltr) n += image.pixelColor(x(ltr), 25) != image.pixelColor(x(96), 37);
        return n > 0;
      };
      ASSERT_FALSE(framed()) << what;
      way.enter(w);
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.hasFocus(); })) << what;
      EXPECT_EQ(g.Current(), GridCoordX(1, 1)) << what;
      QPoint first;
      EXPECT_EQ(velmora::grid::testing::ScreenPixelsOffAFullPaint(g, first), 0)
          << what << ": the screen is stale, first at " << first.x() << "," << first.y();
      EXPECT_TRUE(framed()) << what;
    }
}

// Scroll bars that come and go while the grid has the focus and a shown editor: the current cell,
// the focus and the editor over its cell stay, in both directions.
TEST(GridWindowSetup, ScrollBarsChangedWhileEditingKeepTheCellAndItsEditor) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const TScrollStyle from : {ssNone, ssBoth})
      for (const TScrollStyle to : {ssNone, ssVertical, ssHorizontal, ssBoth}) {
        if (from == to) continue;
        const std::string what = std::to_string(int(from)) + " to " + std::to_string(int(to)) +
                                 (direction == Qt::RightToLeft ? ", right to left" : "");
        ShownGrid s(kDefaultGridOptions | goEditing, QSize(330, 130), direction);
        TextGrid& g = *s.grid;
        g.SetColCount(10);
        g.SetRowCount(20);
        g.SetScrollBars(from);
        g.texts[{3, 2}] = QStringLiteral("abc");
        g.FocusCell(3, 2, true);
        s.Key(Qt::Key_F2);
        ASSERT_TRUE(s.EditorShown()) << what;
        g.SetScrollBars(to);
        ASSERT_TRUE(QTest::qWaitFor([&] {
          return s.EditorShown() && s.Editor()->geometry() == g.CalcCellDrawRect(g.Col(), g.Row());
        })) << what << ": editor at " << s.Editor()->geometry().x() << "," << s.Editor()->geometry().y();
        EXPECT_EQ(g.Current(), GridCoordX(3, 2)) << what;
        EXPECT_TRUE(s.Editor()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == s.Editor())
            << what;
        EXPECT_EQ(s.Editor()->EditText(), QStringLiteral("abc")) << what;
        // The keyboard still reaches the cell through the editor.
        s.Key(Qt::Key_Down);
        EXPECT_EQ(g.Current(), GridCoordX(3, 3)) << what;
      }
}

}  // namespace
