// The horizontal bar after the layout direction changes under a shown grid, and the wheel turned
// over the bars rather than over the cells.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::grid;
using velmora::grid::testing::EditAboveGrid;
using velmora::grid::testing::TestGrid;

namespace scroll_bar_direction_and_wheel {

void WheelOver(QWidget* widget, QPoint angle) {
  const QPointF at(widget->width() / 2, widget->height() / 2);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

struct BarKind {
  const char* what;
  std::function<void(TestGrid&)> setUp;
  std::function<void(TestGrid&)> scroll;  // moves the view off its start
};

// A grid turned right to left (and back) while shown writes its bar's position again: its thumb
// stands where the shown columns are, and a thumb let go from there moves the view as the bar
// shows it.
TEST(GridScrollBarDirection, ADirectionChangedWhileShownPutsTheThumbWhereTheShownColumnsAre) {
  const BarKind kinds[] = {
      {"whole columns", [](TestGrid& g) { g.SetColCount(20); }, [](TestGrid& g) { g.SetLeftCol(4); }},
      {"columns by pixels",
       [](TestGrid& g) {
         g.SetColCount(20);
         g.SetOptions(g.GridOptions() | goRowSelect);
       },
       [](TestGrid& g) { g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
      {"one wide column",
       [](TestGrid& g) {
         g.SetFixedCols(0);
         g.SetColCount(1);
         g.SetColWidths(0, 900);
       },
       [](TestGrid& g) { g.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
  };
  for (const BarKind& k : kinds) {
    SCOPED_TRACE(k.what);
    TestGrid g;
    g.SetRowCount(3);
    k.setUp(g);
    g.resize(400, 200);
    g.show();
    QApplication::processEvents();
    QScrollBar* bar = g.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisibleTo(&g));
    ASSERT_EQ(bar->value(), 0);
    // At the start: the thumb goes to the right end, where the first columns now are, and back.
    g.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    g.setLayoutDirection(Qt::LeftToRight);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // Off the start: the thumb's place from the right end is its place from the left before.
    k.scroll(g);
    const int left = g.LeftCol(), offset = g.GetLeftColOffset();
    const int ltrValue = bar->value();
    ASSERT_GT(ltrValue, 0);
    g.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum() - bar->value(), ltrValue - bar->minimum());
    EXPECT_EQ(g.LeftCol(), left);
    EXPECT_EQ(g.GetLeftColOffset(), offset);
    // The thumb let go at the bar's right end brings the first columns.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(g.LeftCol(), g.FixedCols());
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
  }
}

// The bars are the grid's: a wheel notch turned over either of them moves the current row as one
// over the cells does, whether the columns go by whole cells or by pixels. A sideways tilt over
// the horizontal bar moves no row.
TEST(GridScrollBarWheel, ANotchOverEitherBarMovesTheCurrentRowAsOverTheCells) {
  for (bool pixels : {false, true}) {
    SCOPED_TRACE(pixels ? "columns by pixels" : "whole columns");
    TestGrid g;
    g.SetRowCount(100);
    g.SetColCount(20);
    if (pixels) g.SetOptions(g.GridOptions() | goRowSelect);
    g.resize(400, 240);
    g.show();
    QApplication::processEvents();
    QScrollBar* vbar = g.verticalScrollBar();
    QScrollBar* hbar = g.horizontalScrollBar();
    ASSERT_TRUE(vbar->isVisibleTo(&g));
    ASSERT_TRUE(hbar->isVisibleTo(&g));
    const int row = g.Row();
    WheelOver(vbar, QPoint(0, -120));
    EXPECT_EQ(g.Row(), row + 1);
    WheelOver(hbar, QPoint(0, -120));
    EXPECT_EQ(g.Row(), row + 2);
    EXPECT_EQ(g.LeftCol(), g.FixedCols());
    EXPECT_EQ(g.GetLeftColOffset(), 0);
    WheelOver(vbar, QPoint(0, 120));
    EXPECT_EQ(g.Row(), row + 1);
    WheelOver(hbar, QPoint(-120, 0));
    EXPECT_EQ(g.Row(), row + 1);
  }
}

// The wheel as the platform delivers it, through the window to the widget under the pointer, with
// its modifiers, and in the parts a high-resolution wheel sends (pixels given as well).
void TurnOver(QWidget* over, int notches, Qt::KeyboardModifiers modifiers, int parts) {
  QWidget* window = over->window();
  const QPoint at = over->rect().center();
  const int sign = notches < 0 ? -1 : 1;
  for (int i = 0; i < parts * notches * sign; ++i) {
    const int angle = sign * 120 / parts;
    QWheelEvent event(over->mapTo(window, QPointF(at)), over->mapToGlobal(QPointF(at)), QPoint(0, angle),
                      QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->windowHandle(), &event);
  }
  QApplication::processEvents();
}

// Over either bar, with Shift or Ctrl held, in whole notches or in the parts of a high-resolution
// wheel, and while another control has the focus: the current row moves as the same turn over
// the cells moves it, and the focus stays where the turn over the cells leaves it.
TEST(GridScrollBarWheel, EveryTurnOverABarIsTheTurnOverTheCells) {
  EditAboveGrid bench;
  TestGrid& g = *bench.grid;
  g.SetRowCount(100);
  g.SetColCount(20);
  ASSERT_TRUE(velmora::ShowActive(&bench.window));
  for (const bool pixels : {false, true}) {
    g.SetOptions(pixels ? g.GridOptions() | goRowSelect : g.GridOptions() & ~goRowSelect);
    for (const bool focused : {true, false}) {
      (focused ? static_cast<QWidget*>(&g) : bench.edit)->setFocus();
      QApplication::processEvents();
      for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                    Qt::KeyboardModifiers(Qt::ShiftModifier),
                                                    Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        for (const int parts : {1, 8}) {
          SCOPED_TRACE(::testing::Message() << (pixels ? "columns by pixels" : "whole columns")
                                            << (focused ? "" : ", focus elsewhere") << ", modifiers "
                                            << int(modifiers) << ", " << parts << " parts");
          g.SetRow(50);
          QApplication::processEvents();
          QWidget* const focusBefore = QApplication::focusWidget();
          TurnOver(g.viewport(), -2, modifiers, parts);
          const int overCells = g.Row() - 50;
          QWidget* const focusAfterCells = QApplication::focusWidget();
          ASSERT_NE(overCells, 0);
          for (QScrollBar* bar : {g.verticalScrollBar(), g.horizontalScrollBar()}) {
            ASSERT_TRUE(bar->isVisible());
            focusBefore->setFocus();
            g.SetRow(50);
            QApplication::processEvents();
            const int left = g.LeftCol(), offset = g.GetLeftColOffset();
            TurnOver(bar, -2, modifiers, parts);
            EXPECT_EQ(g.Row() - 50, overCells) << (bar == g.verticalScrollBar() ? "vertical" : "horizontal");
            EXPECT_EQ(g.LeftCol(), left);
            EXPECT_EQ(g.GetLeftColOffset(), offset);
            EXPECT_EQ(QApplication::focusWidget(), focusAfterCells);
          }
        }
      }
    }
  }
}

// The direction changed while the bar's position is not written (the grid hidden, or the bar's
// updates held) or with the cell's editor open: once the grid shows and its bars are updated
// again, the thumb stands where the shown columns are.
TEST(GridScrollBarDirection, ADirectionChangedWhereNoPositionIsWrittenIsWrittenLater) {
  enum class While { Hidden, BarUpdatesHeld, EditorOpen };
  for (const While w : {While::Hidden, While::BarUpdatesHeld, While::EditorOpen}) {
    // A row-select grid opens no editor.
    for (const bool pixels : {false, true}) {
      if (pixels && w == While::EditorOpen) continue;
      SCOPED_TRACE(::testing::Message() << int(w) << (pixels ? " columns by pixels" : " whole columns"));
      TestGrid g;
      g.SetRowCount(30);
      g.SetColCount(20);
      if (pixels) g.SetOptions(g.GridOptions() | goRowSelect);
      if (w == While::EditorOpen) g.SetOptions(g.GridOptions() | goEditing | goAlwaysShowEditor);
      g.resize(400, 200);
      ASSERT_TRUE(velmora::ShowActive(&g));
      QScrollBar* bar = g.horizontalScrollBar();
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      QApplication::processEvents();
      const int ltrValue = bar->value();
      ASSERT_GT(ltrValue, bar->minimum());
      ASSERT_LT(ltrValue, bar->maximum());
      if (w == While::EditorOpen) {
        g.SetCol(g.LeftCol() + 1);
        QApplication::processEvents();
        ASSERT_NE(g.InplaceEditor(), nullptr);
        ASSERT_TRUE(g.InplaceEditor()->isVisible());
      }
      const int left = g.LeftCol(), offset = g.GetLeftColOffset();
      if (w == While::Hidden) g.hide();
      if (w == While::BarUpdatesHeld) g.LockScrollBarUpdate();
      g.setLayoutDirection(Qt::RightToLeft);
      QApplication::processEvents();
      if (w == While::Hidden) {
        ASSERT_TRUE(velmora::ShowActive(&g));
      }
      if (w == While::BarUpdatesHeld) {
        g.UnlockScrollBarUpdate();
        g.UpdateScrollRange();
      }
      QApplication::processEvents();
      EXPECT_EQ(g.LeftCol(), left);
      EXPECT_EQ(g.GetLeftColOffset(), offset);
      EXPECT_EQ(bar->maximum() - bar->value(), ltrValue - bar->minimum());
      if (w == While::EditorOpen) {
        EXPECT_TRUE(g.InplaceEditor()->isVisible());
        EXPECT_EQ(g.InplaceEditor()->geometry(), g.CalcCellDrawRect(g.Col(), g.Row()));
      }
    }
  }
}

// A disabled grid, by itself or with its window, moves no row for a turn over its bars, as it
// moves none for a turn over its cells.
TEST(GridScrollBarWheel, ADisabledGridMovesNoRowForATurnOverItsBars) {
  for (const bool byWindow : {false, true}) {
    SCOPED_TRACE(byWindow ? "window disabled" : "grid disabled");
    QWidget window;
    auto* g = new TestGrid(&window);
    g->SetRowCount(100);
    g->SetColCount(20);
    g->setGeometry(0, 0, 400, 240);
    window.resize(400, 240);
    ASSERT_TRUE(velmora::ShowActive(&window));
    ASSERT_TRUE(g->verticalScrollBar()->isVisible());
    ASSERT_TRUE(g->horizontalScrollBar()->isVisible());
    g->SetRow(50);
    (byWindow ? &window : static_cast<QWidget*>(g))->setEnabled(false);
    QApplication::processEvents();
    for (QWidget* over : {static_cast<QWidget*>(g->viewport()), static_cast<QWidget*>(g->verticalScrollBar()),
                          static_cast<QWidget*>(g->horizontalScrollBar())}) {
      SCOPED_TRACE(over == g->viewport() ? "over the cells" : over == g->verticalScrollBar() ? "vertical" : "horizontal");
      TurnOver(over, -1, Qt::NoModifier, 1);
      EXPECT_EQ(g->Row(), 50);
      EXPECT_EQ(g->LeftCol(), g->FixedCols());
    }
    // Enabled again, the turn over a bar moves the row.
    (byWindow ? &window : static_cast<QWidget*>(g))->setEnabled(true);
    TurnOver(g->verticalScrollBar(), -1, Qt::NoModifier, 1);
    EXPECT_EQ(g->Row(), 51);
  }
}

}  // namespace scroll_bar_direction_and_wheel
