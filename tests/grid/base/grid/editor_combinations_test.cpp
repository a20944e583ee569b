// The in-place editor met in combination: the focus leaving by Tab, a cell that refuses the
// text handed back to it, a change of font, and right to left.
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/keyboard_context_menu.h"
#include "tests/grid/base/grid/input_grid.h"
#include "tests/grid/base/wheel_turn.h"
#include "tests/support/window_system.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::ShownGrid;
using velmora::grid::testing::TextGrid;

namespace combinations {

struct ComboGrid : ShownGrid {
  explicit ComboGrid(TGridOptionsX extra = 0) : ShownGrid(kDefaultGridOptions | goEditing | extra) {
    grid->texts[{1, 1}] = QStringLiteral("abc");
    grid->texts[{1, 2}] = QStringLiteral("def");
  }
  QLineEdit* Line() const { return Editor()->LineBody(); }
};

// Without Tabs the window walks its controls on Tab also from the shown editor, with the typed
// text in the cell; with Tabs the grid walks its cells.
TEST(GridEditorCombinations, TabFromTheShownEditor) {
  const struct {
    const char* what;
    TGridOptionsX extra;
    Qt::KeyboardModifiers modifiers;
    bool leavesTheGrid;
  } cases[] = {
      {"Tab without Tabs", 0, Qt::NoModifier, true},
      {"Shift+Tab without Tabs", 0, Qt::ShiftModifier, true},
      {"Tab with Tabs", goTabs, Qt::NoModifier, false},
      {"Tab without Tabs, the editor always shown", goAlwaysShowEditor, Qt::NoModifier, true},
      {"Tab with Tabs, the editor always shown", goTabs | goAlwaysShowEditor, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComboGrid s(c.extra);
    s.grid->InvalidateEditor();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Key(Qt::Key_Z);
    s.Key(Qt::Key_Tab, c.modifiers);
    EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abcz"));
    if (c.leavesTheGrid) {
      EXPECT_EQ(QApplication::focusWidget(), s.other);
      EXPECT_EQ(s.EditorShown(), (c.extra & goAlwaysShowEditor) != 0);
      EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
    } else {
      EXPECT_EQ(s.grid->Current(), GridCoordX(2, 1));
      EXPECT_TRUE(s.grid->hasFocus() || s.Editor()->EditHasFocus());
      // An editor always shown is open over the next cell, loaded with its text.
      if (c.extra & goAlwaysShowEditor) {
        ASSERT_TRUE(s.EditorShown());
        EXPECT_EQ(GridCoordX(s.grid->InplaceCol(), s.grid->InplaceRow()), GridCoordX(2, 1));
        EXPECT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(2, 1));
        EXPECT_TRUE(s.Editor()->EditHasFocus());
      }
    }
  }
}

// A cell that refuses the text handed back as the editor goes: the refusal is reported once,
// the editor is hidden all the same and forgets its cell (a click's release shows it again,
// loaded afresh), and opened again it holds the cell's own text, handing nothing of the refused
// one to any cell.
TEST(GridEditorCombinations, ACellRefusingTheTextStillLosesItsEditor) {
  const struct {
    const char* what;
    std::function<void(ShownGrid&)> leave;
    TGridCoord after;  // the current cell after the refused leave
  } cases[] = {
      {"Enter", [](ShownGrid& s) { s.Key(Qt::Key_Return); }, GridCoordX(1, 1)},
      {"Down", [](ShownGrid& s) { s.Key(Qt::Key_Down); }, GridCoordX(1, 2)},
      {"a click on another cell", [](ShownGrid& s) { s.Click(CellCentre(2, 2)); }, GridCoordX(1, 1)},
      {"the focus going to another control", [](ShownGrid& s) { s.other->setFocus(); }, GridCoordX(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComboGrid s;
    TextGrid* grid = s.grid;
    QStringList reports;
    const ErrorReporter previous = SetErrorReporter([&](const QString& m) { reports << m; });
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Key(Qt::Key_Z);
    grid->refusesText = true;
    c.leave(s);
    grid->refusesText = false;
    EXPECT_EQ(reports, QStringList{QStringLiteral("the cell refuses the text")});
    EXPECT_EQ(grid->Current(), c.after);
    // The release of a click shows the editor again: then loaded afresh for the current cell.
    if (s.EditorShown()) {
      EXPECT_EQ(GridCoordX(grid->InplaceCol(), grid->InplaceRow()), grid->Current());
      EXPECT_EQ(s.Editor()->Text(), grid->Text(c.after.X, c.after.Y));
    } else {
      EXPECT_EQ(grid->InplaceCol(), -1);
      EXPECT_EQ(grid->InplaceRow(), -1);
    }
    EXPECT_EQ(grid->Text(1, 1), QStringLiteral("abcz"));  // handed over as it was typed
    // Back on the grid: F2 opens the current cell with its own text, which goes back unchanged.
    if (s.EditorShown()) s.Key(Qt::Key_Return);
    grid->setFocus();
    const std::size_t handed = grid->handedOver.size();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    const TGridCoord cell = grid->Current();
    EXPECT_EQ(s.Editor()->Text(), grid->Text(cell.X, cell.Y));
    EXPECT_EQ(grid->InplaceCol(), cell.X);
    s.Key(Qt::Key_Return);
    EXPECT_EQ(grid->Text(1, 2), QStringLiteral("def"));
    for (std::size_t i = handed; i < grid->handedOver.size(); ++i)
      EXPECT_EQ(grid->handedOver[i].second, grid->Text(grid->handedOver[i].first.X, grid->handedOver[i].first.Y));
    EXPECT_EQ(reports.size(), 1);
    SetErrorReporter(previous);
  }
}

// The editor stays over the cell it was loaded for when the view changes under it: the grid
// resized or turned right to left, a column widened before it.
TEST(GridEditorCombinations, TheShownEditorStaysOverItsCellWhenTheViewChanges) {
  const struct {
    const char* what;
    Qt::LayoutDirection direction;
    std::function<void(TextGrid&)> change;
  } cases[] = {
      {"widened right to left", Qt::RightToLeft, [](TextGrid& g) { g.setFixedSize(400, 130); }},
      {"narrowed right to left", Qt::RightToLeft, [](TextGrid& g) { g.setFixedSize(300, 130); }},
      {"widened left to right", Qt::LeftToRight, [](TextGrid& g) { g.setFixedSize(400, 130); }},
      {"turned right to left", Qt::LeftToRight, [](TextGrid& g) { g.setLayoutDirection(Qt::RightToLeft); }},
      {"turned left to right", Qt::RightToLeft, [](TextGrid& g) { g.setLayoutDirection(Qt::LeftToRight); }},
      {"a column before it widened", Qt::RightToLeft, [](TextGrid& g) { g.SetColWidths(0, 90); }},
      {"a row above it heightened", Qt::LeftToRight, [](TextGrid& g) { g.SetRowHeights(0, 40); }},
      {"the default row height", Qt::LeftToRight, [](TextGrid& g) { g.SetDefaultRowHeight(30); }},
      {"the default column width", Qt::RightToLeft, [](TextGrid& g) { g.SetDefaultColWidth(80); }},
      {"thicker grid lines", Qt::LeftToRight, [](TextGrid& g) { g.SetGridLineWidth(3); }},
      {"thicker grid lines right to left", Qt::RightToLeft, [](TextGrid& g) { g.SetGridLineWidth(3); }},
      {"no vertical lines", Qt::LeftToRight,
       [](TextGrid& g) { g.SetOptions(g.GridOptions() & ~TGridOptionsX(goVertLines | goFixedVertLines)); }},
      {"no fixed column", Qt::LeftToRight, [](TextGrid& g) { g.SetFixedCols(0); }},
      {"no scroll bars right to left", Qt::RightToLeft, [](TextGrid& g) { g.SetScrollBars(ssNone); }},
      {"flat", Qt::LeftToRight, [](TextGrid& g) { g.SetFlat(!g.Flat()); }},
      {"resized while hidden, right to left", Qt::RightToLeft, [](TextGrid& g) {
         g.hide();
         g.setFixedSize(420, 130);
         g.show();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComboGrid s;
    s.grid->setLayoutDirection(c.direction);
    QApplication::processEvents();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    ASSERT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(1, 1));
    c.change(*s.grid);
    QApplication::processEvents();
    if (!s.EditorShown()) {
      // Closed by the change, the editor handed its text over and comes back with F2.
      EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abc"));
      s.grid->setFocus();
      s.Key(Qt::Key_F2);
    }
    ASSERT_TRUE(s.EditorShown());
    // Fewer fixed columns take the current cell back to the first one.
    const TGridCoord cell = s.grid->Current();
    EXPECT_EQ(s.Editor()->geometry(), s.grid->CalcCellDrawRect(cell.X, cell.Y));
    EXPECT_EQ(s.Editor()->Text(), s.grid->Text(cell.X, cell.Y));
    EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abc"));
  }
}

// Keys the editor hands to the grid leave its text alone, and those it keeps do their editing.
TEST(GridEditorCombinations, KeysSharedBetweenTheEditorAndTheGrid) {
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  const struct {
    const char* what;
    TGridOptionsX extra;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;  // the editor's text after the key, the caret after "a" before it; empty: the cell moves
  } cases[] = {
      {"Ctrl+Delete is the grid's", 0, Qt::Key_Delete, Qt::ControlModifier, QStringLiteral("abc")},
      {"Insert is the grid's", 0, Qt::Key_Insert, Qt::NoModifier, QStringLiteral("abc")},
      {"Shift+Insert pastes", 0, Qt::Key_Insert, Qt::ShiftModifier, QStringLiteral("azzbc")},
      {"Delete deletes the next character", 0, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("ac")},
      {"Ctrl+Right moves the cell", goAlwaysShowEditor, Qt::Key_Right, Qt::ControlModifier, QString()},
      {"Ctrl+Left moves the cell", goAlwaysShowEditor, Qt::Key_Left, Qt::ControlModifier, QString()},
      {"Ctrl+End moves the cell", goAlwaysShowEditor, Qt::Key_End, Qt::ControlModifier, QString()},
      {"Ctrl+Home moves the cell", goAlwaysShowEditor, Qt::Key_Home, Qt::ControlModifier, QString()},
      {"End in the text moves the caret", goAlwaysShowEditor, Qt::Key_End, Qt::NoModifier, QStringLiteral("abc")},
      {"Home in the text moves the caret", goAlwaysShowEditor, Qt::Key_Home, Qt::NoModifier, QStringLiteral("abc")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComboGrid s;
    s.grid->SetColCount(9);
    s.grid->SetRowCount(9);
    s.grid->texts[{2, 2}] = QStringLiteral("abc");
    s.grid->FocusCell(2, 2, true);
    s.grid->SetOptions(s.grid->GridOptions() | c.extra);
    if (!s.EditorShown()) s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Editor()->setFocus();
    s.Editor()->SetCursorPosition(1);
    s.Key(c.key, c.modifiers);
    const bool stays = !c.text.isEmpty();
    EXPECT_EQ(s.grid->Current() == GridCoordX(2, 2), stays);
    if (stays) {
      EXPECT_EQ(s.Editor()->Text(), c.text);
    }
    EXPECT_EQ(s.grid->Text(2, 2), stays ? c.text : QStringLiteral("abc"));
  }
}

// The focus leaves for another window and comes back: an editor still shown has it again and
// takes the typing; one the program hid meanwhile leaves it to its grid, not to the control
// first in the window.
TEST(GridEditorCombinations, TheFocusComingBackFromAnotherWindow) {
  for (const bool hiddenMeanwhile : {false, true}) {
    SCOPED_TRACE(hiddenMeanwhile ? "editor hidden meanwhile" : "editor still shown");
    velmora::grid::testing::EditAboveGrid s;
    auto* grid = new TextGrid;
    delete s.layout->replaceWidget(s.grid, grid);
    delete s.grid;
    s.grid = nullptr;
    grid->SetOptions(kDefaultGridOptions | goEditing);
    grid->texts[{1, 1}] = QStringLiteral("abc");
    ASSERT_TRUE(velmora::ShowActive(grid));
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->isVisible());
    ASSERT_TRUE(grid->InplaceEditor()->EditHasFocus());
    QWidget elsewhere;
    auto* field = new QLineEdit(&elsewhere);
    elsewhere.resize(200, 60);
    ASSERT_TRUE(velmora::ShowActive(field));
    if (hiddenMeanwhile) grid->SetEditorMode(false);
    elsewhere.hide();
    ASSERT_TRUE(velmora::ShowActive(&s.window));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    if (hiddenMeanwhile) {
      EXPECT_EQ(QApplication::focusWidget(), grid);
    } else {
      EXPECT_TRUE(grid->InplaceEditor()->EditHasFocus());
    }
    // In the editor the caret goes after the text; on the grid a letter opens the editor.
    if (!hiddenMeanwhile) QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_EQ(grid->Text(1, 1), hiddenMeanwhile ? QStringLiteral("z") : QStringLiteral("abcz"));
    EXPECT_TRUE(s.edit->text().isEmpty());
  }
}

// A button's mnemonic pressed while the editor holds typed or committed text stores what a
// click stores: the cell has the text when the button's handler runs.
TEST(GridEditorCombinations, AMnemonicWhileEditingSeesTheCellsNewText) {
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "input-method commit" : "typed");
    ComboGrid s;
    auto* save = new QPushButton(QStringLiteral("&Save"), &s.window);
    s.window.layout()->addWidget(save);
    save->show();
    QString stored;
    QObject::connect(save, &QPushButton::clicked, [&] { stored = s.grid->Text(1, 1); });
    ASSERT_TRUE(velmora::ShowActive(s.grid));
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    if (committed) {
      QInputMethodEvent event;
      event.setCommitString(QStringLiteral("中"));
      QApplication::sendEvent(s.Line(), &event);
    } else {
      s.Key(Qt::Key_Z);
    }
    const QString typed = committed ? QStringLiteral("abc中") : QStringLiteral("abcz");
    s.Key(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored.isEmpty(); }));
    EXPECT_EQ(stored, typed);
    EXPECT_EQ(s.Editor()->Text() == typed || !s.EditorShown(), true);
  }
}

// Text an input method commits on the grid opens the editor as typing does: a character the
// cell does not take is refused there, the rest replaces the cell's text.
TEST(GridEditorCombinations, ACommitOnTheGridKeepsTheCellsCharacterRule) {
  ComboGrid s;
  s.grid->refusedKeys = QStringLiteral("1");
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral("1癨2"));
  QApplication::sendEvent(s.grid, &event);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.EditorShown() && s.Editor()->Text() == QStringLiteral("癨2"); }));
  s.Key(Qt::Key_Return);
  EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("癨2"));
}

// The editor's menu opened from the keyboard (Shift+F10, the Menu key) offers paste only in a
// cell that may change, and its paste reaches the cell as a typed change does.
TEST(GridEditorCombinations, TheKeyboardMenuOfTheEditorPastesOnlyWhereTheCellMayChange) {
  InstallKeyboardContextMenus(qApp);
  QApplication::clipboard()->setText(QStringLiteral("zz"));
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } ways[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"Menu", Qt::Key_Menu, Qt::NoModifier}};
  for (const int limit : {0, -1}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(way.what);
      ComboGrid s;
      s.grid->editLimit = limit;
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown());
      velmora::PressMenuRequestKey(QApplication::focusWidget(), Qt::Key(way.key), way.modifiers);
      QMenu* menu = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
      // The line edit's own menu: its actions carry no names here, only their texts.
      QAction* paste = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().remove(u'&').startsWith(QStringLiteral("Paste"))) paste = action;
      EXPECT_EQ(paste != nullptr && paste->isEnabled(), limit == 0) << limit;
      if (paste && paste->isEnabled()) paste->trigger();
      menu->close();
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
      EXPECT_FALSE(s.Line()->isReadOnly());
      s.Key(Qt::Key_Return);
      EXPECT_EQ(s.grid->Text(1, 1), limit == 0 ? QStringLiteral("abczz") : QStringLiteral("abc")) << limit;
    }
  }
}

// A cell's length limit holds for every way text comes in: typing, an input-method commit and a
// paste stop at the limit, and the cell gets what the editor shows.
TEST(GridEditorCombinations, TheCellsLengthLimitHoldsForEveryWayIn) {
  QApplication::clipboard()->setText(QStringLiteral("中文字典"));
  const struct {
    const char* what;
    std::function<void(ComboGrid&)> enter;
  } ways[] = {
      {"typed", [](ComboGrid& s) { QTest::keyClicks(s.Line(), QStringLiteral("wxyz")); }},
      {"committed", [](ComboGrid& s) {
         QInputMethodEvent event;
         event.setCommitString(QStringLiteral("中文字典"));
         QApplication::sendEvent(s.Line(), &event);
       }},
      {"pasted", [](ComboGrid& s) { s.Key(Qt::Key_V, Qt::ControlModifier); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ComboGrid s;
    s.grid->editLimit = 5;
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    way.enter(s);
    QApplication::processEvents();
    EXPECT_EQ(s.Editor()->Text().size(), 5);
    EXPECT_TRUE(s.Editor()->Text().startsWith(QStringLiteral("abc")));
    const QString shown = s.Editor()->Text();
    s.Key(Qt::Key_Return);
    EXPECT_EQ(s.grid->Text(1, 1), shown);
  }
}

// The grid's key-press event sees a character before the editor and may change it: the editor
// takes the changed character, typed in the editor or on the grid, and none when it is cleared.
TEST(GridEditorCombinations, TheGridsKeyPressEventChangesWhatTheEditorTakes) {
  const struct {
    const char* what;
    bool openFirst;  // F2 before typing, else the letter opens the editor
  } ways[] = {{"typed in the editor", true}, {"typed on the grid", false}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    ComboGrid s;
    s.grid->OnKeyPress = [](TCustomGridX*, QChar& key) {
      if (key == u'q') key = QChar();
      else key = key.toUpper();
    };
    if (way.openFirst) s.Key(Qt::Key_F2);
    s.Key(Qt::Key_Z);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.EditorShown(); }));
    QApplication::processEvents();
    s.Key(Qt::Key_Q);
    s.Key(Qt::Key_Y);
    QApplication::processEvents();
    const QString expected = way.openFirst ? QStringLiteral("abcZY") : QStringLiteral("ZY");
    EXPECT_EQ(s.Editor()->Text(), expected);
    s.Key(Qt::Key_Return);
    EXPECT_EQ(s.grid->Text(1, 1), expected);
  }
}

// A grid whose cells take an edit mask.
class MaskedGrid : public TextGrid {
 public:
  QString GetEditMask(int, int) override { return mask; }
  QString mask;
};

// A character the grid's key-press event changed is held to the cell's rules as a typed one
// is: the length limit, a cell that may not change, the keys the cell refuses, the mask; one
// changed to a control character puts nothing in.
TEST(GridEditorCombinations, AChangedCharacterKeepsTheCellsRules) {
  const struct {
    const char* what;
    QString mask;
    int limit;
    QString refused;
    QChar from, to;
    QString text, expected;  // the cell's text, and the editor's after the key typed at its end
                             // (at its start where masked)
  } cases[] = {
      {"within the limit", {}, 4, {}, u'z', u'Z', QStringLiteral("abc"), QStringLiteral("abcZ")},
      {"past the limit", {}, 3, {}, u'z', u'Z', QStringLiteral("abc"), QStringLiteral("abc")},
      {"a cell that may not change", {}, -1, {}, u'z', u'Z', QStringLiteral("abc"), QStringLiteral("abc")},
      {"backspace in a cell that may not change", {}, -1, {}, u'z', u'\b', QStringLiteral("abc"),
       QStringLiteral("abc")},
      {"changed to backspace", {}, 0, {}, u'z', u'\b', QStringLiteral("abc"), QStringLiteral("ab")},
      {"changed to a refused key", {}, 0, QStringLiteral("Z"), u'z', u'Z', QStringLiteral("abc"),
       QStringLiteral("abc")},
      {"changed to a control character", {}, 0, {}, u'z', QChar(1), QStringLiteral("abc"), QStringLiteral("abc")},
      {"a digit typed where the mask wants one", QStringLiteral("000;1;_"), 0, {}, u'7', u'7',
       QStringLiteral("123"), QStringLiteral("723")},
      {"a letter changed to a digit the mask wants", QStringLiteral("000;1;_"), 0, {}, u'z', u'7',
       QStringLiteral("123"), QStringLiteral("723")},
      {"a digit changed to a letter the mask refuses", QStringLiteral("000;1;_"), 0, {}, u'5', u'x',
       QStringLiteral("123"), QStringLiteral("123")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ShownGrid s(kDefaultGridOptions | goEditing);
    auto* grid = new MaskedGrid;
    delete s.window.layout()->replaceWidget(s.grid, grid);
    delete s.grid;
    s.grid = grid;
    grid->SetOptions(kDefaultGridOptions | goEditing);
    grid->setFixedSize(330, 130);
    QApplication::processEvents();
    grid->mask = c.mask;
    grid->editLimit = c.limit;
    grid->refusedKeys = c.refused;
    grid->texts[{1, 1}] = c.text;
    const QChar from = c.from, to = c.to;
    grid->OnKeyPress = [from, to](TCustomGridX*, QChar& key) {
      if (key == from) key = to;
    };
    grid->setFocus();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Key(c.mask.isEmpty() ? Qt::Key_End : Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), from.toLatin1());
    QApplication::processEvents();
    EXPECT_EQ(s.Editor()->Text(), c.expected);
  }
}

// A key that moves the current cell while the shown editor holds an incomplete mask: the mask's
// error is told once, the cell stays, and the editor keeps its typed text and the focus.
TEST(GridEditorCombinations, AKeyMovingFromAnIncompleteMaskIsRefusedOnce) {
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TGridOptionsX extra;
  } keys[] = {
      {"Down", Qt::Key_Down, Qt::NoModifier, 0},
      {"PgDn", Qt::Key_PageDown, Qt::NoModifier, 0},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 0},
      {"Tab with Tabs", Qt::Key_Tab, Qt::NoModifier, goTabs},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.what);
    ShownGrid s(kDefaultGridOptions | goEditing | k.extra);
    auto* grid = new MaskedGrid;
    delete s.window.layout()->replaceWidget(s.grid, grid);
    delete s.grid;
    s.grid = grid;
    grid->SetOptions(kDefaultGridOptions | goEditing | k.extra);
    grid->setFixedSize(330, 130);
    QApplication::processEvents();
    grid->mask = QStringLiteral("000;1;_");
    grid->texts[{1, 1}] = QStringLiteral("123");
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& m) { errors << m; });
    grid->setFocus();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    QLineEdit* line = s.Editor()->LineBody();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_Backspace);
    ASSERT_EQ(line->displayText(), QStringLiteral("12_"));
    QTest::keyClick(line, k.key, k.modifiers);
    QApplication::processEvents();
    SetErrorReporter(previous);
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(grid->Current(), GridCoordX(1, 1));
    EXPECT_TRUE(s.EditorShown());
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->displayText(), QStringLiteral("12_"));
  }
}

// A wheel notch that moves the current row while the shown editor holds an incomplete mask, over
// the cells or over the vertical bar: refused as a key is, told once, the cell, the editor, its
// text and the focus kept.
TEST(GridEditorCombinations, AWheelNotchFromAnIncompleteMaskIsRefusedOnce) {
  for (const bool overBar : {false, true}) {
    SCOPED_TRACE(overBar ? "over the bar" : "over the cells");
    ShownGrid s(kDefaultGridOptions | goEditing);
    auto* grid = new MaskedGrid;
    delete s.window.layout()->replaceWidget(s.grid, grid);
    delete s.grid;
    s.grid = grid;
    grid->SetOptions(kDefaultGridOptions | goEditing);
    grid->SetRowCount(30);
    grid->setFixedSize(330, 130);
    QApplication::processEvents();
    grid->mask = QStringLiteral("000;1;_");
    grid->texts[{1, 1}] = QStringLiteral("123");
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& m) { errors << m; });
    const auto restore = qScopeGuard([&] { SetErrorReporter(previous); });
    grid->setFocus();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    QLineEdit* line = s.Editor()->LineBody();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_Backspace);
    ASSERT_EQ(line->displayText(), QStringLiteral("12_"));
    QWidget* over = overBar ? static_cast<QWidget*>(grid->verticalScrollBar()) : grid->viewport();
    ASSERT_TRUE(over->isVisible());
    TurnWheel(over, -1, 1, QRectF(over->rect()).center());
    QApplication::processEvents();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(grid->Current(), GridCoordX(1, 1));
    EXPECT_TRUE(s.EditorShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
    EXPECT_EQ(line->displayText(), QStringLiteral("12_"));
  }
}

// The window's memory of its focus after the program hid the editor while the window was in the
// background: the grid where the editor had it, left alone where another control had it, and
// never the hidden editor where the grid itself is hidden.
TEST(GridEditorCombinations, TheFocusMemoryOfAWindowLeftWhileItsEditorIsHidden) {
  enum class Had { Editor, OtherControl, EditorOfAHiddenGrid };
  const struct {
    const char* what;
    TGridOptionsX extra;
    Had had;
  } cases[] = {
      {"the editor", 0, Had::Editor},
      {"the editor always shown", goAlwaysShowEditor, Had::Editor},
      {"another control beside an editor always shown", goAlwaysShowEditor, Had::OtherControl},
      {"the editor of a grid hidden meanwhile", 0, Had::EditorOfAHiddenGrid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComboGrid s(c.extra);
    s.grid->InvalidateEditor();
    if (!s.EditorShown()) s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown());
    s.Editor()->setFocus();
    if (c.had == Had::OtherControl) {
      QTest::mouseClick(s.other, Qt::LeftButton, {}, QPoint(4, 4));
      ASSERT_EQ(QApplication::focusWidget(), s.other);
      ASSERT_TRUE(s.EditorShown());
    }
    QWidget elsewhere;
    auto* field = new QLineEdit(&elsewhere);
    elsewhere.resize(200, 60);
    ASSERT_TRUE(velmora::ShowActive(field));
    if (c.had == Had::EditorOfAHiddenGrid) s.grid->hide();
    s.grid->SetEditorMode(false);
    ASSERT_FALSE(s.EditorShown());
    elsewhere.hide();
    ASSERT_TRUE(velmora::ShowActive(&s.window));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
    QWidget* const expected = c.had == Had::Editor ? static_cast<QWidget*>(s.grid) : s.other;
    EXPECT_EQ(QApplication::focusWidget(), expected);
    EXPECT_FALSE(s.Editor()->EditHasFocus());
    s.Key(Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_EQ(s.grid->Text(1, 1), c.had == Had::Editor ? QStringLiteral("z") : QStringLiteral("abc"));
  }
}

}  // namespace combinations
