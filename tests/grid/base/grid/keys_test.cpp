// The grid worked from the keyboard: every row of the two key tables, Tab through the tab
// stops, Shift extending the selection, Ctrl scrolling without moving the cell, row select and
// frozen columns, in both layout directions; and which keys reach the grid at all.
#include "tests/grid/base/grid/input_grid.h"
#include "tests/support/active_window.h"

#include <QStyle>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TextGrid;

namespace {

// A 10 x 20 grid whose view shows columns 0..4 and rows 0..4 in full; a page is 3 cells.
struct KeyCase {
  // Label printed with every failed expectation; the test also looks for "scrolls only" in it to
  // add the pixel-scroll check.
  const char* what;
  // The key as pressed in left-to-right layout; in right-to-left layout Mirrored swaps Left and
  // Right before it is sent.
  int key;
  Qt::KeyboardModifiers modifiers;
  // Or'ed onto kDefaultGridOptions when the grid for the case is built.
  TGridOptionsX extraOptions;
  // Runs after the counts are set and before the key; null leaves the grid at its starting cell
  // (1,1).
  std::function<void(TextGrid&)> setup;
  // The current cell expected once the key has been handled.
  TGridCoord current;
  TGridCoord anchor;      // (-1, -1): the current cell
  TGridCoord topLeft;     // (-1, -1): not checked
};

// Marker for the anchor and topLeft fields only: the test replaces it with the expected current
// cell for the anchor, and skips the top-left check.
const TGridCoord kSame{-1, -1};

// The true argument moves the anchor along with the cell, so the case starts with a one-cell
// selection. The collapse case calls FocusCell with false instead, leaving the two-cell selection
// that Shift+Down would make.
void StartAt(TextGrid& g, int col, int row) { g.FocusCell(col, row, true); }

// Each row runs twice, once per layout direction, on a fresh 10 x 20 grid that starts at (1,1).
// With a page of 3, PgDn from row 1 lands on row 4 and scrolls the top row to 4, and PgUp from row
// 9 with the top at 7 lands on row 6 with the top at 4. Ctrl+Right from column 1 goes to column 4
// and makes it the left column. With tab stops left only on columns 2 and 4, Tab goes 2 to 4 and
// then wraps to column 2 of the next row.
const KeyCase kCases[] = {
    // Without Ctrl.
    {"Down", Qt::Key_Down, Qt::NoModifier, 0, nullptr, {1, 2}, kSame, {1, 1}},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0, [](TextGrid& g) { StartAt(g, 1, 3); }, {1, 2}, kSame, kSame},
    {"Up on the first row", Qt::Key_Up, Qt::NoModifier, 0, nullptr, {1, 1}, kSame, kSame},
    {"Right", Qt::Key_Right, Qt::NoModifier, 0, nullptr, {2, 1}, kSame, kSame},
    {"Left", Qt::Key_Left, Qt::NoModifier, 0, [](TextGrid& g) { StartAt(g, 3, 1); }, {2, 1}, kSame, kSame},
    {"Down on the last row", Qt::Key_Down, Qt::NoModifier, 0, [](TextGrid& g) { StartAt(g, 2, 19); },
     {2, 19}, kSame, kSame},
    {"Home", Qt::Key_Home, Qt::NoModifier, 0, [](TextGrid& g) { StartAt(g, 3, 2); }, {1, 2}, kSame, kSame},
    {"End", Qt::Key_End, Qt::NoModifier, 0, [](TextGrid& g) { StartAt(g, 3, 2); }, {9, 2}, kSame, kSame},
    {"PgDn", Qt::Key_PageDown, Qt::NoModifier, 0, nullptr, {1, 4}, kSame, {1, 4}},
    {"PgUp", Qt::Key_PageUp, Qt::NoModifier, 0, [](TextGrid& g) { g.SetTopRow(7); StartAt(g, 1, 9); },
     {1, 6}, kSame, {1, 4}},
    {"Home with row select", Qt::Key_Home, Qt::NoModifier, goRowSelect,
     [](TextGrid& g) { StartAt(g, 1, 3); }, {1, 1}, {9, 1}, kSame},
    {"End with row select", Qt::Key_End, Qt::NoModifier, goRowSelect, nullptr, {1, 19}, {9, 19}, kSame},
    {"Left with row select scrolls only", Qt::Key_Left, Qt::NoModifier, goRowSelect,
     [](TextGrid& g) { g.ScrollByPixels(40, 0); }, {1, 1}, {9, 1}, kSame},
    {"Right with row select scrolls only", Qt::Key_Right, Qt::NoModifier, goRowSelect,
     [](TextGrid& g) { g.ScrollByPixels(40, 0); }, {1, 1}, {9, 1}, kSame},
    {"Shift+Down extends", Qt::Key_Down, Qt::ShiftModifier, 0, nullptr, {1, 2}, {1, 1}, kSame},
    {"Down after Shift+Down collapses", Qt::Key_Down, Qt::NoModifier, 0,
     [](TextGrid& g) { g.FocusCell(1, 2, false); }, {1, 3}, kSame, kSame},
    {"Home stops before frozen columns", Qt::Key_Home, Qt::NoModifier, 0,
     [](TextGrid& g) { g.SetFixedCols(2); g.SetFrozenColCount(1); StartAt(g, 4, 1); }, {2, 1}, kSame, kSame},
    {"Left enters the last frozen column", Qt::Key_Left, Qt::NoModifier, 0,
     [](TextGrid& g) { g.SetFixedCols(2); g.SetFrozenColCount(1); }, {1, 1}, kSame, kSame},
    // Tab.
    {"Tab", Qt::Key_Tab, Qt::NoModifier, goTabs, nullptr, {2, 1}, kSame, kSame},
    {"Tab wraps to the next row", Qt::Key_Tab, Qt::NoModifier, goTabs, [](TextGrid& g) { StartAt(g, 9, 1); },
     {1, 2}, kSame, kSame},
    {"Tab on the last cell", Qt::Key_Tab, Qt::NoModifier, goTabs, [](TextGrid& g) { StartAt(g, 9, 19); },
     {1, 1}, kSame, kSame},
    {"Shift+Tab on the first cell moves the anchor too", Qt::Key_Tab, Qt::ShiftModifier, goTabs | goRangeSelect,
     nullptr, {9, 19}, kSame, kSame},
    {"Tab skips to the next tab stop", Qt::Key_Tab, Qt::NoModifier, goTabs,
     [](TextGrid& g) { for (int c : {1, 3, 5, 6, 7, 8, 9}) g.SetTabStops(c, false); StartAt(g, 2, 1); },
     {4, 1}, kSame, kSame},
    {"Tab from the last tab stop wraps to the first", Qt::Key_Tab, Qt::NoModifier, goTabs,
     [](TextGrid& g) { for (int c : {1, 3, 5, 6, 7, 8, 9}) g.SetTabStops(c, false); StartAt(g, 4, 1); },
     {2, 2}, kSame, kSame},
    {"Shift+Tab back through the tab stops", Qt::Key_Tab, Qt::ShiftModifier, goTabs,
     [](TextGrid& g) { for (int c : {1, 3, 5, 6, 7, 8, 9}) g.SetTabStops(c, false); StartAt(g, 2, 2); },
     {4, 1}, kSame, kSame},
    // With Ctrl.
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0, [](TextGrid& g) { StartAt(g, 3, 3); }, {1, 1}, kSame, {1, 1}},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 0, nullptr, {9, 19}, kSame, kSame},
    {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, 0, [](TextGrid& g) { StartAt(g, 1, 3); }, {1, 1}, kSame, kSame},
    {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 0, nullptr, {1, 4}, kSame, {1, 1}},
    {"Ctrl+Right pages", Qt::Key_Right, Qt::ControlModifier, 0, nullptr, {4, 1}, kSame, {4, 1}},
    {"Ctrl+Left pages back", Qt::Key_Left, Qt::ControlModifier, 0,
     [](TextGrid& g) { g.SetLeftCol(5); StartAt(g, 6, 1); }, {3, 1}, kSame, {2, 1}},
    {"Ctrl+Right with row select does nothing", Qt::Key_Right, Qt::ControlModifier, goRowSelect, nullptr,
     {1, 1}, {9, 1}, {1, 1}},
    {"Ctrl+Down scrolls without moving the cell", Qt::Key_Down, Qt::ControlModifier, 0, nullptr,
     {1, 1}, kSame, {1, 2}},
    {"Ctrl+Up scrolls back", Qt::Key_Up, Qt::ControlModifier, 0, [](TextGrid& g) { g.SetTopRow(3); },
     {1, 1}, kSame, {1, 2}},
    {"Ctrl+Up at the top stays", Qt::Key_Up, Qt::ControlModifier, 0, nullptr, {1, 1}, kSame, {1, 1}},
};

// In right-to-left layout the horizontal keys swap their sense.
int Mirrored(int key) {
  // Only Left and Right are swapped; Home, End, Up, Down and Tab keep their sense in both
  // directions.
  if (key == Qt::Key_Left) return Qt::Key_Right;
  if (key == Qt::Key_Right) return Qt::Key_Left;
  return key;
}

// Loops over both directions and all cases inside one test. The failure text names the case and
// "ltr" or "rtl", so a failure points to its row.
TEST(GridKeys, BothTablesInBothDirections) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const KeyCase& c : kCases) {
      const char* dir = direction == Qt::LeftToRight ? "ltr" : "rtl";
      // The bars take their room outside the 330 x 130 view.
      const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      // Built anew for every case, so no case inherits scrolling, selection or options from the
      // one before it.
      ShownGrid s(kDefaultGridOptions | c.extraOptions, QSize(330 + bar, 130 + bar), direction);
      TextGrid& g = *s.grid;
      // The counts are set before setup so that cells such as (9,19) and row 19 exist when setup
      // focuses them.
      g.SetColCount(10);
      g.SetRowCount(20);
      // These asserts guard the geometry that every expected cell and top-left depends on: a 330 x
      // 130 view, with columns 1..4 and rows 1..4 fully shown.
      ASSERT_EQ(g.UseRightToLeftAlignment(), direction == Qt::RightToLeft);
      ASSERT_EQ(g.viewport()->size(), QSize(330, 130));
      if (c.setup) c.setup(g);
      // Read after setup, because the "scrolls only" cases first scroll 40 pixels so that a Left
      // press has room to move back.
      const int scrollBefore = g.HorzScrollPos();
      // Sending the mirrored key lets one set of expected cells hold in both directions.
      const int key = direction == Qt::RightToLeft ? Mirrored(c.key) : c.key;
      s.Key(key, c.modifiers);
      EXPECT_EQ(g.Current(), c.current) << c.what << " " << dir;
      EXPECT_EQ(g.Anchor(), c.anchor == kSame ? c.current : c.anchor) << c.what << " " << dir;
      // Only rows that give a real top-left are checked; the others leave the scroll position
      // unchecked.
      if (!(c.topLeft == kSame)) {
        EXPECT_EQ(GridCoordX(g.LeftCol(), g.TopRow()), c.topLeft) << c.what << " " << dir;
      }
      if (QByteArray(c.what).contains("scrolls only")) {
        // Pixel scrolling goes by the key itself, in either direction.
        const int step = g.GetHorzScrollStep();
        // key is the key actually sent, so the "Right" row sent as Left in right-to-left layout
        // expects a move of -step.
        EXPECT_EQ(g.HorzScrollPos() - scrollBefore, key == Qt::Key_Left ? -step : step) << c.what << " " << dir;
      }
      // After every key the focus is still in the grid, Tab rows included.
      EXPECT_EQ(QApplication::focusWidget(), &g) << c.what << " " << dir;
    }
  }
}

// With the default options, Tab moves focus to the window's other widget and leaves the current
// cell at (1,1).
TEST(GridKeys, TabLeavesTheGridWithoutTabs) {
  ShownGrid s;
  s.Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), s.other);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  // Row select keeps Tab for the window even with Tabs.
  ShownGrid r(kDefaultGridOptions | goTabs | goRowSelect);
  r.Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), r.other);
}

// Keys that CanGridAcceptKey refuses, and Enter without goEditing, are left to the window; Enter
// is taken only once editing is on.
TEST(GridKeys, RefusedKeysAndEnterWithoutEditingGoToTheWindow) {
  class Refusing : public TextGrid {
   public:
    // Refuses only Down, so the test can compare a refused key with an accepted one.
    bool CanGridAcceptKey(int key, int) override { return key != Qt::Key_Down; }
  };
  QWidget window;
  // Owned by window through the Qt parent, which deletes it when window goes out of scope.
  auto* grid = new Refusing;
  grid->setParent(&window);
  grid->resize(330, 130);
  EXPECT_TRUE(velmora::ShowActive(grid));
  // The refused Down leaves the current cell at (1,1), while Right is handled and moves to (2,1).
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->Current(), GridCoordX(1, 1));
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(grid->Current(), GridCoordX(2, 1));
  // Built by hand and sent directly so that isAccepted can be read afterwards; an unaccepted event
  // is passed on to the parent.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(grid, &enter);
  EXPECT_FALSE(enter.isAccepted());
  // SetOptions replaces the whole option set, so this is the default set plus editing.
  grid->SetOptions(kDefaultGridOptions | goEditing);
  QKeyEvent editing(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(grid, &editing);
  EXPECT_TRUE(editing.isAccepted());
  EXPECT_TRUE(grid->EditorMode());
}

// Ctrl+Enter's character is a line feed, not the Enter that opens and closes the editor: the
// grid's key-press handler sees it as such, and Enter alone still opens the editor.
TEST(GridKeys, CtrlEnterIsALineFeedThatLeavesTheEditorAsItWas) {
  // The grid's key-press handler is hooked to record every character it receives.
  ShownGrid s(kDefaultGridOptions | goEditing);
  QString pressed;
  // Appends each character the grid passes to its key-press handler; the handler gets a reference,
  // so it could also change the key.
  s.grid->OnKeyPress = [&pressed](TCustomGridX*, QChar& key) { pressed += key; };
  s.Key(Qt::Key_Return, Qt::ControlModifier);
  // Exactly one character arrives, code 10, and it leaves the editor closed.
  EXPECT_EQ(pressed, QString(QChar(10)));
  EXPECT_FALSE(s.grid->EditorMode());
  EXPECT_FALSE(s.EditorShown());
  // The keypad Enter with Ctrl must not switch on editor mode either.
  s.Key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_FALSE(s.grid->EditorMode());
  // Plain Return still opens the editor, so the Ctrl cases above were not left closed for some
  // other reason.
  s.Key(Qt::Key_Return);
  EXPECT_TRUE(s.EditorShown());
}
// Shift held with Ctrl+End, Home and PgUp extends the selection from where it began.
TEST(GridKeys, ShiftWithTheFarKeysKeepsTheAnchor) {
  ShownGrid s;
  s.grid->SetColCount(10);
  s.grid->SetRowCount(20);
  // Ctrl+Shift+End jumps to the last cell (9,19) and keeps the anchor at the starting cell (1,1).
  s.Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(s.grid->Current(), GridCoordX(9, 19));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(1, 1));
  // Shift+Home goes to the first scrolling column of the current row 19, with the anchor
  // unchanged.
  s.Key(Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 19));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(1, 1));
  // Only the anchor is checked here; where the current cell lands after the page move is not
  // asserted.
  s.Key(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(1, 1));
}
// A cell the grid refuses stops the key's move there, Tab's wrap included; PgDn scrolls its page
// all the same.
TEST(GridKeys, ARefusedCellKeepsTheCurrentCellWhilePgDnStillScrolls) {
  // SelectCell refuses rows 3 and below: the grid can move through rows 1 and 2, and every move
  // into a later row is refused.
  class Refusing : public TextGrid {
   public:
    bool SelectCell(int, int row) override { return row < 3; }
  };
  QWidget window;
  auto* grid = new Refusing;
  grid->setParent(&window);
  grid->resize(330, 130);
  grid->SetColCount(10);
  grid->SetRowCount(20);
  EXPECT_TRUE(velmora::ShowActive(grid));
  // The first Down reaches row 2; the second would enter the refused row 3, so the current cell
  // stays at (1,2).
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->Current(), GridCoordX(1, 2));
  QTest::keyClick(grid, Qt::Key_Down);
  EXPECT_EQ(grid->Current(), GridCoordX(1, 2));
  grid->SetOptions(kDefaultGridOptions | goTabs);
  // Column 9 is the last, so the Tab press below would wrap to (1,3), a refused cell.
  grid->FocusCell(9, 2, true);
  QTest::keyClick(grid, Qt::Key_Tab);
  EXPECT_EQ(grid->Current(), GridCoordX(9, 2));
  // The page is taken from the current layout with the top row at 1, at least 1 cell, so the check
  // holds whatever room the scroll bars take.
  const int page = std::max(1, grid->CalcDrawInfo().Vert.LastFullCell - grid->TopRow());
  QTest::keyClick(grid, Qt::Key_PageDown);
  EXPECT_EQ(grid->Current(), GridCoordX(9, 2));
  // The top row moves by a whole page even though the current cell cannot follow.
  EXPECT_EQ(grid->TopRow(), 1 + page);
}

// Alt+Enter is a system key and brings no character: the closed cell's editor stays closed.
TEST(GridKeys, AltEnterBringsNoEnterThatOpensTheEditor) {
  // Alt+Return and the keypad Alt+Enter both reach the grid through its key handling.
  ShownGrid s(kDefaultGridOptions | goEditing);
  QString pressed;
  s.grid->OnKeyPress = [&pressed](TCustomGridX*, QChar& key) { pressed += key; };
  s.Key(Qt::Key_Return, Qt::AltModifier);
  s.Key(Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier);
  // An empty record means the handler received no character at all, not merely a different one.
  EXPECT_TRUE(pressed.isEmpty());
  EXPECT_FALSE(s.grid->EditorMode());
  EXPECT_FALSE(s.EditorShown());
}

}  // namespace
