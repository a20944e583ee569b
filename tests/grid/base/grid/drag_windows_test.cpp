// The move marker and the drag box: where the marker lands and how large it is, the one claim
// at a time, its shapes per direction, and the pixels of both markers and of the sizing line
// over a real grid (written as PNG files when GRID_SHOTS_DIR names a folder).
#include "grid/base/grid/drag_windows.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/value_helpers.h"
#include "tests/grid/base/grid/input_grid.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::ShownGrid;

namespace {

const QColor kRed(255, 0, 0);

void SaveShot(const QImage& image, const char* name) {
  const QString dir = qEnvironmentVariable("GRID_SHOTS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  image.save(QDir(dir).filePath(QLatin1String(name)));
}

TEST(GridDragWindows, VerticalMarkerPlacementAndShapes) {
  QWidget window;
  window.resize(300, 200);
  QWidget control(&window);
  control.setGeometry(20, 30, 200, 150);
  window.show();
  QApplication::processEvents();
  TGridMoveLineX* line = GridMoveLineX();
  QObject owner;
  line->ShowLine(&control, QPoint(50, 20), true, 100, &owner);
  EXPECT_EQ(line->geometry(), QRect(control.mapTo(&window, QPoint(47, 16)), QSize(7, 108)));
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(line->CapturedBy(), &owner);
  // The vertical set shows, its line stretched between the two arrows.
  for (int i = 0; i < TGridMoveLineX::kShapeCount; ++i)
    EXPECT_EQ(line->Shape(i)->isVisible(), i < 7) << i;
  EXPECT_EQ(line->Shape(3)->objectName(), QStringLiteral("sLine"));
  EXPECT_EQ(line->Shape(3)->geometry(), QRect(3, 3, 1, 102));
  EXPECT_EQ(line->Shape(6)->geometry(), QRect(0, 107, 7, 1));
  // Moving keeps the size and the claim.
  line->MoveToClientPoint(&control, QPoint(60, 20));
  EXPECT_EQ(line->geometry(), QRect(control.mapTo(&window, QPoint(57, 16)), QSize(7, 108)));
  EXPECT_EQ(line->CapturedBy(), &owner);
  // A second show, by anyone, is refused while it is claimed.
  QObject other;
  for (QObject* who : {&owner, &other}) {
    try {
      line->ShowLine(&control, QPoint(10, 10), true, 50, who);
      ADD_FAILURE() << "shown twice";
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("GridMoveLine already captured"));
    }
  }
  line->HideLine();
  EXPECT_FALSE(line->isVisible());
  EXPECT_EQ(line->CapturedBy(), nullptr);
  line->ShowLine(&control, QPoint(10, 10), false, 50, &other);
  EXPECT_EQ(line->geometry(), QRect(control.mapTo(&window, QPoint(7, 6)), QSize(58, 7)));
  for (int i = 0; i < TGridMoveLineX::kShapeCount; ++i)
    EXPECT_EQ(line->Shape(i)->isVisible(), i >= 7) << i;
  EXPECT_EQ(line->Shape(13)->geometry(), QRect(57, 0, 1, 7));
  line->HideLine();
}

TEST(GridDragWindows, DragBoxIsAnOverlayInTheShadowColour) {
  QWidget window;
  window.resize(200, 100);
  window.show();
  QApplication::processEvents();
  TGridDragBoxX* box = GridDragBoxX();
  EXPECT_EQ(box, GridDragBoxX());
  EXPECT_EQ(box->Alpha(), 200);
  box->SetAlpha(255);
  box->ShowAtClientPoint(&window, QPoint(10, 10), 40, 20);
  EXPECT_EQ(box->parentWidget(), &window);
  const QImage image = window.grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 20), ToQColor(cl3DDkShadow));
  box->hide();
  box->SetAlpha(200);
}

TEST(GridDragWindows, MarkersAndSizingLineOverAGrid) {
  ShownGrid s(kDefaultGridOptions | goColMoving | goRowMoving | goColSizing, QSize(330, 130));
  // A column moving onto column 3: the marker at the right edge of column 3.
  s.Press(CellCentre(2, 0));
  s.Move(CellCentre(3, 0));
  s.grid->WMTimer();
  QImage image = s.window.grab().toImage();
  const QPoint top = s.Viewport()->mapTo(&s.window, QPoint(259, 0));
  EXPECT_EQ(image.pixelColor(top + QPoint(0, 60)), kRed);
  // The bottom arrow's widest row: 7 pixels at the marker's foot, 125 + 8 high from y = -4.
  for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(image.pixelColor(top + QPoint(dx, 128)), kRed) << dx;
  EXPECT_NE(image.pixelColor(top + QPoint(-2, 60)), kRed);
  SaveShot(image, "column-move-marker.png");
  s.Release(CellCentre(3, 0));

  // A row moving from row 1 to row 3: the marker placed at the foot of row 3 (y 99), its
  // line one pixel above the point as the shapes lie.
  s.Press(CellCentre(0, 1));
  s.Move(CellCentre(0, 3));
  s.grid->WMTimer();
  image = s.window.grab().toImage();
  const QPoint left = s.Viewport()->mapTo(&s.window, QPoint(0, 98));
  EXPECT_EQ(image.pixelColor(left + QPoint(150, 0)), kRed);
  EXPECT_NE(image.pixelColor(left + QPoint(150, 2)), kRed);
  EXPECT_NE(image.pixelColor(left + QPoint(150, -2)), kRed);
  SaveShot(image, "row-move-marker.png");
  s.Release(CellCentre(0, 3));

  // The sizing line, inverted over the cells.
  s.Press(QPoint(129, 10));
  s.Move(QPoint(170, 10));
  image = s.window.grab().toImage();
  const QImage cells = s.Viewport()->grab().toImage();
  EXPECT_EQ(cells.pixelColor(170, 60), QColor(0, 0, 0));  // white cells turn black
  SaveShot(image, "sizing-line.png");
  s.Release(QPoint(170, 10));
}

// A move cut short by its grid going out of sight (its window hidden, or the grid itself on a
// page switched away) leaves no marker standing and none claimed: the next move, in this grid
// or another, shows its marker without an error.
TEST(GridDragWindows, AMoveCutShortByHidingLeavesTheMarkerFree) {
  const char* hidden[] = {"the window", "the grid"};
  for (const char* what : hidden) {
    SCOPED_TRACE(what);
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    {
      ShownGrid s(kDefaultGridOptions | goColMoving, QSize(330, 130));
      s.Press(CellCentre(2, 0));
      s.Move(CellCentre(3, 0));
      ASSERT_EQ(s.grid->GridState(), TGridStateX::ColMoving);
      TGridMoveLineX* marker = GridMoveLineX();
      ASSERT_EQ(marker->CapturedBy(), s.grid);
      QWidget* gone = what == std::string("the window") ? static_cast<QWidget*>(&s.window) : s.grid;
      gone->hide();
      QApplication::processEvents();
      EXPECT_EQ(marker->CapturedBy(), nullptr);
      gone->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.window));
      QApplication::processEvents();
      EXPECT_FALSE(marker->isVisible());
      // A new move in the same grid.
      s.Press(CellCentre(1, 0));
      s.Move(CellCentre(3, 0));
      EXPECT_EQ(s.grid->GridState(), TGridStateX::ColMoving);
      EXPECT_TRUE(marker->isVisible());
      EXPECT_EQ(marker->CapturedBy(), s.grid);
      s.Release(CellCentre(3, 0));
      EXPECT_FALSE(marker->isVisible());
      EXPECT_EQ(marker->CapturedBy(), nullptr);
    }
    SetErrorReporter(previous);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  }
}

}  // namespace
