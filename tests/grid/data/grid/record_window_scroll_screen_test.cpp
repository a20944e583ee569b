// The record window scrolled by keys, the wheel and the program, with the rows moved on the
// screen rather than painted anew: what the screen then shows is what a whole repaint paints, left
// to right and right to left, with footers, row lines, record numbers, taller rows and hidden
// duplicates.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include <QWheelEvent>

#include <functional>

namespace velmora::grid {
namespace {

TEST(RecordWindowScrollScreen, MovedRowsShowWhatAWholeRepaintShows) {
  struct Look {
    const char* what;
    std::function<void(RecordingGrid&)> set;
  };
  const Look looks[] = {
      {"plain", [](RecordingGrid&) {}},
      {"right to left", [](RecordingGrid& g) { g.setLayoutDirection(Qt::RightToLeft); }},
      {"footer and row lines",
       [](RecordingGrid& g) {
         g.SetFooterRowCount(1);
         g.SetOptions(g.Options() | dgRowLines);
       }},
      {"record numbers", [](RecordingGrid& g) { g.SetOptionsX(g.OptionsX() | dghShowRecNo); }},
      {"rows of two lines, right to left",
       [](RecordingGrid& g) {
         g.SetRowLines(2);
         g.setLayoutDirection(Qt::RightToLeft);
       }},
      {"hidden duplicates", [](RecordingGrid& g) { g.GetColumn(1)->SetHideDuplicates(true); }},
  };
  struct Step {
    const char* what;
    std::function<void(RecordingGrid&, GridDb&)> run;
  };
  const Step steps[] = {
      {"Down past the bottom row", [](RecordingGrid& g, GridDb&) { QTest::keyClick(&g, Qt::Key_Down); }},
      {"Down again", [](RecordingGrid& g, GridDb&) { QTest::keyClick(&g, Qt::Key_Down); }},
      {"three on from the program", [](RecordingGrid&, GridDb& d) { d.items.MoveBy(3); }},
      {"Page Down", [](RecordingGrid& g, GridDb&) { QTest::keyClick(&g, Qt::Key_PageDown); }},
      {"wheel up",
       [](RecordingGrid& g, GridDb&) {
         const QPointF at = g.viewport()->rect().center();
         QWheelEvent wheel(at, g.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(g.viewport(), &wheel);
       }},
      {"Ctrl+Home", [](RecordingGrid& g, GridDb&) { QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier); }},
      {"Ctrl+End", [](RecordingGrid& g, GridDb&) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); }},
      {"Up past the top row, from the program",
       [](RecordingGrid& g, GridDb& d) { d.items.MoveBy(-(g.DataLinkX().ActiveRecord() + 1)); }},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.what);
    GridDb d(60);
    // Runs of equal names for the hidden duplicates.
    d.db.Exec(QStringLiteral("UPDATE items SET Name = 'n' || (ID / 3)"));
    RecordingGrid grid;
    ShowGrid(grid, d.source, 420, 230);
    d.items.Open();
    look.set(grid);
    QApplication::processEvents();
    d.items.MoveBy(grid.DataLinkX().RecordCount() - 1);  // to the bottom row
    (void)OnScreen(grid.viewport());
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.run(grid, d);
      const QImage screen = OnScreen(grid.viewport());
      const QImage whole = grid.viewport()->grab().toImage().convertToFormat(screen.format());
      ASSERT_EQ(screen.size(), whole.size());
      int differing = 0;
      int firstY = -1;
      for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
          if (screen.pixel(x, y) != whole.pixel(x, y)) {
            if (firstY < 0) firstY = y;
            ++differing;
          }
      EXPECT_EQ(differing, 0) << "first at y " << firstY << ", record " << d.F("ID")->AsInteger();
    }
  }
}

}  // namespace
}  // namespace velmora::grid
