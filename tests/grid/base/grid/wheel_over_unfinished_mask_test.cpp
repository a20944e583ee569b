// The wheel over the plain grid while its editor holds text its mask does not take yet: a notch
// that would move the current row is held to the mask as the Down key is; a notch that moves
// nothing, or only scrolls pixels, checks nothing.
#include "grid/base/tools/error_reporter.h"
#include "tests/grid/base/grid/input_grid.h"
#include "tests/grid/base/wheel_turn.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::TextGrid;

namespace wheelmask {

class MaskedGrid : public TextGrid {
 public:
  QString GetEditMask(int, int) override { return QStringLiteral("000;1;_"); }
  bool IsSmoothVertScroll() override { return pixels; }
  bool pixels = false;
};

// A window of its own, so that a report of the refusal may free it.
struct Fixture {
  QPointer<QWidget> window = new QWidget;
  QPointer<MaskedGrid> grid = new MaskedGrid;
  QStringList told;
  bool freeOnReport = false;
  ErrorReporter previous;

  explicit Fixture(TGridOptionsX extra, bool pixels = false, Qt::LayoutDirection direction = Qt::LeftToRight) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    layout->addWidget(new QLineEdit);
    window->setLayoutDirection(direction);
    grid->pixels = pixels;
    grid->SetRowCount(30);
    grid->SetOptions(kDefaultGridOptions | goEditing | extra);
    grid->setFixedSize(330, 130);
    for (int row = 1; row < 30; ++row) grid->texts[{1, row}] = QStringLiteral("%1").arg(100 + row);
    previous = SetErrorReporter([this](const QString& m) {
      told << m;
      if (freeOnReport) delete window;
    });
    EXPECT_TRUE(velmora::ShowActive(grid));
    QApplication::processEvents();
  }
  ~Fixture() {
    SetErrorReporter(previous);
    delete window;
  }
  // The editor on (1, row) with its last digit erased. F2 opens it, or, always shown, leaves the
  // caret after the text with nothing selected, so that Left stays in the text.
  QLineEdit* OpenUnfinished(int row) {
    grid->SetRow(row);
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    if (!grid->InplaceEditor() || !grid->InplaceEditor()->isVisible()) return nullptr;
    QLineEdit* line = grid->InplaceEditor()->LineBody();
    QTest::keyClick(line, Qt::Key_Left);
    QTest::keyClick(line, Qt::Key_Delete);
    return line;
  }
};

// One wheel event as the platform brings it: to the window under the pointer, over the widget.
void Delta(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* window = over->window();
  const QPoint at = over->rect().center();
  QWheelEvent event(over->mapTo(window, QPointF(at)), over->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window->windowHandle(), &event);
}

// Notches in one event, or one notch in parts as a fine wheel sends it; positive is up.
void Notch(QWidget* over, int direction, Qt::KeyboardModifiers modifiers, int parts, int notches = 1) {
  const QPointer<QWidget> alive(over);
  for (int i = 0; i < parts && alive; ++i) Delta(over, direction * notches * WheelNotchesX::kNotch / parts, modifiers);
}

enum class Way { DownKey, UpKey, CellsDown, CellsUp, BarDown, BarUp };

// Which way the user leaves the cell: the keys are the measure the wheel is held to.
void Leave(Fixture& f, Way way, Qt::KeyboardModifiers modifiers, int parts, int notches) {
  QWidget* cells = f.grid->viewport();
  QWidget* bar = f.grid->verticalScrollBar();
  switch (way) {
    case Way::DownKey: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); break;
    case Way::UpKey: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); break;
    case Way::CellsDown: Notch(cells, -1, modifiers, parts, notches); break;
    case Way::CellsUp: Notch(cells, 1, modifiers, parts, notches); break;
    case Way::BarDown: Notch(bar, -1, modifiers, parts, notches); break;
    case Way::BarUp: Notch(bar, 1, modifiers, parts, notches); break;
  }
}

struct Turn {
  const char* what;
  Way way;
  Qt::KeyboardModifiers modifiers;
  int parts, notches;
};

const Turn kTurns[] = {
    {"the Down key", Way::DownKey, Qt::NoModifier, 1, 1},
    {"the Up key", Way::UpKey, Qt::NoModifier, 1, 1},
    {"a notch down over the cells", Way::CellsDown, Qt::NoModifier, 1, 1},
    {"a notch up over the cells", Way::CellsUp, Qt::NoModifier, 1, 1},
    {"a notch down over the bar", Way::BarDown, Qt::NoModifier, 1, 1},
    {"a notch up over the bar", Way::BarUp, Qt::NoModifier, 1, 1},
    {"a notch with Shift", Way::CellsDown, Qt::ShiftModifier, 1, 1},
    {"a notch with Ctrl", Way::CellsUp, Qt::ControlModifier, 1, 1},
    {"a fine notch in two halves", Way::CellsDown, Qt::NoModifier, 2, 1},
    {"a fast turn of three notches at once", Way::BarDown, Qt::NoModifier, 1, 3},
};

int Target(Way way, int from) {
  const bool down = way == Way::DownKey || way == Way::CellsDown || way == Way::BarDown;
  return down ? from + 1 : from - 1;
}

// Refused as the key is: told once, the cell, the editor, its text and the focus kept, nothing
// handed to the cell; with the editor opened by F2 and with the editor always shown, right to
// left as well.
TEST(GridWheelOverUnfinishedMask, ANotchLeavingTheCellIsRefusedAsAKeyIs) {
  for (const TGridOptionsX extra : {TGridOptionsX(0), TGridOptionsX(goAlwaysShowEditor)}) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      for (const Turn& t : kTurns) {
        SCOPED_TRACE(std::string(t.what) + (extra ? ", always shown" : ", opened by F2") +
                     (direction == Qt::RightToLeft ? ", right to left" : ""));
        Fixture f(extra, false, direction);
        QLineEdit* line = f.OpenUnfinished(5);
        ASSERT_TRUE(line);
        ASSERT_EQ(line->displayText(), QStringLiteral("10_"));
        const auto handed = f.grid->handedOver.size();
        Leave(f, t.way, t.modifiers, t.parts, t.notches);
        QApplication::processEvents();
        EXPECT_EQ(f.told.size(), 1) << f.told.join(u'\n').toStdString();
        EXPECT_EQ(f.grid->Current(), GridCoordX(1, 5));
        ASSERT_TRUE(f.grid->InplaceEditor()->isVisible());
        EXPECT_EQ(line->displayText(), QStringLiteral("10_"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
        EXPECT_EQ(f.grid->handedOver.size(), handed);
        // The text finished, the same turn moves on and hands it over.
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, Qt::Key_9);
        QTest::keyClick(line, Qt::Key_9);
        ASSERT_EQ(line->displayText(), QStringLiteral("199"));
        Leave(f, t.way, t.modifiers, t.parts, 1);
        QApplication::processEvents();
        EXPECT_EQ(f.told.size(), 1) << f.told.join(u'\n').toStdString();
        EXPECT_EQ(f.grid->Current(), GridCoordX(1, Target(t.way, 5)));
        EXPECT_EQ(f.grid->Text(1, 5), QStringLiteral("199"));
      }
    }
  }
}

// A finished value goes with the notch exactly as with the key: handed to its cell the same
// number of times, and the editor follows where the key takes it.
TEST(GridWheelOverUnfinishedMask, AFinishedValueIsHandedOverAsByTheKey) {
  for (const TGridOptionsX extra : {TGridOptionsX(0), TGridOptionsX(goAlwaysShowEditor)}) {
    std::vector<std::pair<TGridCoord, QString>> byKey;
    bool shownAfterKey = false;
    for (const Way way : {Way::DownKey, Way::CellsDown, Way::BarDown}) {
      SCOPED_TRACE(std::string(extra ? "always shown, " : "opened by F2, ") + std::to_string(int(way)));
      Fixture f(extra);
      QLineEdit* line = f.OpenUnfinished(5);
      ASSERT_TRUE(line);
      QTest::keyClick(line, Qt::Key_7);
      ASSERT_EQ(line->displayText(), QStringLiteral("107"));
      f.grid->handedOver.clear();
      Leave(f, way, Qt::NoModifier, 1, 1);
      QApplication::processEvents();
      EXPECT_TRUE(f.told.isEmpty()) << f.told.join(u'\n').toStdString();
      EXPECT_EQ(f.grid->Current(), GridCoordX(1, 6));
      EXPECT_EQ(f.grid->Text(1, 5), QStringLiteral("107"));
      const bool shown = f.grid->InplaceEditor()->isVisible();
      if (way == Way::DownKey) {
        byKey = f.grid->handedOver;
        shownAfterKey = shown;
        continue;
      }
      EXPECT_EQ(shown, shownAfterKey);
      ASSERT_EQ(f.grid->handedOver.size(), byKey.size());
      for (size_t i = 0; i < byKey.size(); ++i) {
        EXPECT_EQ(f.grid->handedOver[i].first, byKey[i].first);
        EXPECT_EQ(f.grid->handedOver[i].second, byKey[i].second);
      }
    }
  }
}

// A notch that moves no row (the first scrolling row up, the last down, half a notch) or that
// scrolls pixels checks nothing: the editor keeps its text, nothing is told, nothing handed over.
TEST(GridWheelOverUnfinishedMask, ANotchThatLeavesNoCellChecksNothing) {
  const struct {
    const char* what;
    int row;
    bool pixels;
    int direction, parts;
  } cases[] = {
      {"up from the first row", 1, false, 1, 1},
      {"down from the last row", 29, false, -1, 1},
      {"half a notch", 5, false, -1, 2},
      {"down by pixels", 5, true, -1, 1},
      {"up by pixels", 5, true, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(0, c.pixels);
    QLineEdit* line = f.OpenUnfinished(c.row);
    ASSERT_TRUE(line);
    const QString typed = line->displayText();
    ASSERT_TRUE(typed.endsWith(u'_'));
    const auto handed = f.grid->handedOver.size();
    // Pixels up start from a view scrolled down.
    if (c.pixels && c.direction > 0) Notch(f.grid->viewport(), -1, Qt::NoModifier, 1, 2);
    Delta(f.grid->viewport(), c.direction * WheelNotchesX::kNotch / c.parts);
    QApplication::processEvents();
    EXPECT_TRUE(f.told.isEmpty()) << f.told.join(u'\n').toStdString();
    EXPECT_EQ(f.grid->Current(), GridCoordX(1, c.row));
    ASSERT_TRUE(f.grid->InplaceEditor()->isVisible());
    EXPECT_EQ(line->displayText(), typed);
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(f.grid->handedOver.size(), handed);
  }
}

// The refusal's report frees the window, the grid and its editor with it: the rest of the turn,
// and the notches after it, go nowhere.
TEST(GridWheelOverUnfinishedMask, AReportThatFreesTheGridEndsTheTurn) {
  for (const bool overBar : {false, true}) {
    SCOPED_TRACE(overBar ? "over the bar" : "over the cells");
    Fixture f(0);
    QLineEdit* line = f.OpenUnfinished(5);
    ASSERT_TRUE(line);
    f.freeOnReport = true;
    QWidget* over = overBar ? static_cast<QWidget*>(f.grid->verticalScrollBar()) : f.grid->viewport();
    const QPointer<QWidget> window = f.window;
    Notch(over, -1, Qt::NoModifier, 1, 3);
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(f.told.size(), 1);
  }
}

}  // namespace wheelmask

namespace wheelmask {

// The grid's wheel handlers come first: one that keeps the notch leaves the row, the editor and
// its unfinished text alone and nothing is told; one that lets it go leaves the notch to the grid,
// held to the mask; one that frees the grid ends the turn there.
TEST(GridWheelOverUnfinishedMask, TheWheelHandlersComeFirst) {
  const struct {
    const char* what;
    int direction;  // positive is up
    bool keeps, frees;
    int toldAfter, rowAfter;
  } cases[] = {
      {"a handler keeping a notch down", -1, true, false, 0, 5},
      {"a handler keeping a notch up", 1, true, false, 0, 5},
      {"a handler letting a notch down go", -1, false, false, 1, 5},
      {"a handler letting a notch up go", 1, false, false, 1, 5},
      {"a handler freeing the grid", -1, false, true, 0, -1},
  };
  for (const auto& c : cases) {
    for (const bool overBar : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (overBar ? " over the bar" : " over the cells"));
      Fixture f(0);
      QLineEdit* line = f.OpenUnfinished(5);
      ASSERT_TRUE(line);
      int heard = 0;
      QPointer<QWidget> window = f.window;
      const auto handler = [&](TCustomGridX* grid, bool& handled) {
        EXPECT_EQ(grid, f.grid.data());
        ++heard;
        handled = c.keeps;
        if (c.frees) delete window;
      };
      (c.direction > 0 ? f.grid->OnMouseWheelUp : f.grid->OnMouseWheelDown) = handler;
      QWidget* over = overBar ? static_cast<QWidget*>(f.grid->verticalScrollBar()) : f.grid->viewport();
      Notch(over, c.direction, Qt::NoModifier, 1, 3);
      QApplication::processEvents();
      EXPECT_EQ(f.told.size(), c.toldAfter) << f.told.join(u'\n').toStdString();
      if (c.frees) {
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(heard, 1);
        continue;
      }
      // A kept notch goes on to the next; a refused one ends the turn.
      EXPECT_EQ(heard, c.keeps ? 3 : 1);
      EXPECT_EQ(f.grid->Current(), GridCoordX(1, c.rowAfter));
      ASSERT_TRUE(f.grid->InplaceEditor()->isVisible());
      EXPECT_EQ(line->displayText(), QStringLiteral("10_"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return line->hasFocus(); }));
    }
  }
}

}  // namespace wheelmask
