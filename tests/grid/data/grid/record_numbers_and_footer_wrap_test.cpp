// Record numbers in the indicator and the wrapping of footer text, probed on grabbed pixels held
// against what the font itself draws: numbers thinned out by the step while the grid is scrolled,
// numbers in a grid whose font is sized in pixels, and footer text that wraps exactly when the
// rows hold more than one line of the grid font.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_indicator_params.h"

#include "grid/base/tools/color.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/data/grid/db_grid_bookmark_list.h"

#include <QImage>

#include <stdexcept>
#include <vector>

namespace velmora::grid {
namespace {

QImage Grab(TDBGridX& grid) {
  QApplication::processEvents();
  return grid.viewport()->grab().toImage();
}

// The part of a data row's indicator cell that holds its record number: the cell less its 3-D
// frame and lines, and the glyph at its right.
QRect NumberRect(TDBGridX& grid, int row) {
  const QRect cell = grid.CellRect(0, row);
  return QRect(cell.left() + 2, cell.top() + 2, cell.width() - kIndicatorWidth - 2, cell.height() - 4);
}

// Whether the ink in the rectangle is what the font draws for the text (within a quarter, as
// antialiasing at another position may shift a little); an empty text means no ink at all.
::testing::AssertionResult ShowsText(const QImage& image, const QRect& rect, const QFont& font, const QString& text) {
  const QColor ground = GroundOf(image, rect);
  const double ink = InkToward(image, rect, ground, Qt::black);
  const double expected = text.isEmpty() ? 0 : TextInk(font, text, ground, Qt::black);
  if (std::abs(ink - expected) <= std::max(1.0, expected * 0.25)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "ink " << ink << " where \"" << text.toStdString() << "\" draws "
                                       << expected;
}

// The record number the indicator shows for a record, the way the user reads the rule: every
// number on the step, the first, the last and the current one; between them a dot, or a dash
// half way on an even step.
QString ExpectedNumber(int recNo, int step, int count, bool current) {
  if (recNo == 1 || recNo % step == 0 || recNo == count || current) return QString::number(recNo);
  if (step % 2 == 0 && recNo % step == step / 2) return QStringLiteral("-");
  return QStringLiteral("·");
}

TEST(RecordNumbers, ScrolledRowsShowTheirOwnNumbersThinnedByTheStep) {
  ClassicLook classic;
  GridDb d(30);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  ShowGrid(grid, d.source, 420, 240);
  d.items.Open();
  const QFont small = SmallerByOnePointX(grid.font());
  for (const int step : {5, 10}) {
    SCOPED_TRACE(step);
    grid.IndicatorParams().SetRecNoShowStep(step);
    // To the last record and back up a few rows, as the user would: the window now ends at it.
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.items.RecNo() == 27; }));
    const QImage image = Grab(grid);
    int rows = 0;
    for (int row = grid.TitleOffset(); row < grid.TitleOffset() + grid.VisibleDataRowCount(); ++row) {
      const int recNo = int(grid.IdAtRow(row));  // the items are numbered by ID
      SCOPED_TRACE(recNo);
      EXPECT_TRUE(ShowsText(image, NumberRect(grid, row), small, ExpectedNumber(recNo, step, 30, recNo == 27)));
      ++rows;
    }
    EXPECT_GE(rows, 5);
  }
}

// Record numbers and the footer's record count stand one step smaller than the grid font,
// whether that font is sized in points or in pixels.
TEST(RecordNumbers, StandOneStepSmallerThanTheGridFontInPointsOrPixels) {
  const struct {
    const char* name;
    bool pixels;
  } cases[] = {{"points", false}, {"pixels", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClassicLook classic;
    GridDb d(12);
    RecordingGrid grid;
    QFont font = grid.font();
    if (c.pixels) font.setPixelSize(std::max(12, QFontInfo(font).pixelSize() + 2));
    else font.setPointSizeF(std::max(9.0, QFontInfo(font).pointSizeF()));
    grid.setFont(font);
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    grid.SetFooterRowCount(1);
    ShowGrid(grid, d.source, 420, 300);
    d.items.Open();
    const QImage image = Grab(grid);
    const QFont small = SmallerByOnePointX(grid.font());
    // Row 2 (not current) shows "2"; the indicator's footer counts the twelve records.
    EXPECT_TRUE(ShowsText(image, NumberRect(grid, grid.TitleOffset() + 1), small, QStringLiteral("2")));
    const QRect footer = grid.CellRect(0, grid.RowCount()).adjusted(2, 2, -2, -2);
    EXPECT_TRUE(ShowsText(image, footer, small, QStringLiteral("12")));
  }
}

// A footer that wraps does so exactly when the grid's rows are taller than one text line of the
// grid font with the room above it and the cell margin; one pixel less keeps the text on one line.
TEST(FooterWrap, WrapsExactlyWhenTheRowsHoldMoreThanOneLine) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->SetWidth(90);
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("一二三四五六七八九十 一二三四五六七八九十 一二三四五六七八九十"));
  const GridFontMetricsX m = MeasureGridFontX(grid.font());
  const int oneLine = m.ExternalLeading + m.CharHeight + m.InternalLeading + grid.CellTextMargin();
  const auto footerShot = [&](bool wrap) {
    name->Footer().SetWordWrap(wrap);
    const QImage image = Grab(grid);
    return image.copy(grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.RowCount()));
  };
  const struct {
    int rowHeight;
    bool wraps;
  } cases[] = {{oneLine, false}, {oneLine + 1, true}, {2 * m.CharHeight + 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowHeight);
    grid.SetRowHeight(c.rowHeight);
    QApplication::processEvents();
    const QImage oneLineText = footerShot(false);
    const QImage wrapped = footerShot(true);
    EXPECT_EQ(wrapped != oneLineText, c.wraps);
  }
}

// The rows whose indicator shows the current-record arrow on the screen: ink of the glyph's dark
// colour in the middle of the glyph strip at the cell's right, where the arrow stands. A record
// number as wide as its room may touch the strip's edge in some fonts, never its middle.
std::vector<int> RowsWithTheArrow(TDBGridX& grid, const QImage& image) {
  std::vector<int> rows;
  for (int row = grid.TitleOffset(); row < grid.TitleOffset() + grid.VisibleDataRowCount(); ++row) {
    const QRect cell = grid.CellRect(0, row);
    const QRect strip(cell.right() - kIndicatorWidth + 1, cell.top() + 2, kIndicatorWidth - 2, cell.height() - 4);
    const QRect arrow(strip.center().x() - 2, strip.top(), 5, strip.height());
    if (InkToward(image, arrow, GroundOf(image, strip), Qt::black) > 4) rows.push_back(row);
  }
  return rows;
}

// The current record moved while the grid was hidden: once shown, and after one more move by the
// keyboard, the arrow stands on the current record's row alone.
TEST(IndicatorArrow, FollowsARecordMovedWhileTheGridWasHidden) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const int top = grid.TitleOffset();
  EXPECT_EQ(RowsWithTheArrow(grid, OnScreen(&grid)), (std::vector<int>{top}));
  grid.hide();
  QApplication::processEvents();
  d.items.MoveBy(4);
  ASSERT_TRUE(ShowActive(&grid));
  EXPECT_EQ(RowsWithTheArrow(grid, OnScreen(&grid)), (std::vector<int>{top + 4}));
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(RowsWithTheArrow(grid, OnScreen(&grid)), (std::vector<int>{top + 5}));
  // Without the glyph column's arrow, the current row shows its number and nothing else.
  grid.SetOptions(grid.Options() & ~dgIndicator);
  QApplication::processEvents();
  ASSERT_GT(grid.IndicatorOffset(), 0);
  const QImage image = Grab(grid);
  const QRect cell = grid.CellRect(0, top + 5).adjusted(2, 2, -2, -2);
  EXPECT_TRUE(ShowsText(image, cell, SmallerByOnePointX(grid.font()), QStringLiteral("6")));
}

// A footer handler that raises ends the paint, is reported once, and leaves the canvas as it was
// for the next paint: the other footer and the data cells are painted as before.
TEST(FooterHandlers, ARaisingHandlerLeavesTheNextPaintWhole) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->Footer().SetValueType(fvtStaticText);
  name->Footer().SetValue(QStringLiteral("合计"));
  const QImage before = Grab(grid);
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  for (const bool params : {true, false}) {
    SCOPED_TRACE(params);
    errors.clear();
    const auto raise = [](auto&&...) { throw std::runtime_error("footer handler failed"); };
    if (params) grid.OnGetFooterParams = raise;
    else grid.OnDrawFooterCell = raise;
    Grab(grid);
    EXPECT_EQ(errors.size(), 1);
    grid.OnGetFooterParams = nullptr;
    grid.OnDrawFooterCell = nullptr;
    EXPECT_EQ(Grab(grid), before);
  }
  SetErrorReporter(previous);
}

// The glyph stands as far from the indicator's right edge with record numbers as without them:
// centred in its narrower strip beside the numbers, and one pixel right of centre in the whole
// strip. So it does not jump when the numbers are switched on, in browse and in edit alike.
TEST(IndicatorArrow, KeepsItsPlaceWhetherRecordNumbersShowOrNot) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const int row = grid.TitleOffset();
  const auto glyphRightGap = [&] {
    const QImage image = Grab(grid);
    const QRect cell = grid.CellRect(0, row);
    // The strip of the glyph, less the cell's 3-D frame at its right.
    const QRect strip(cell.right() - kIndicatorWidth + 1, cell.top() + 2, kIndicatorWidth - 2, cell.height() - 4);
    const QColor ground = GroundOf(image, strip);
    int right = -1;
    for (int x = strip.left(); x <= strip.right(); ++x)
      if (InkToward(image, QRect(x, strip.top(), 1, strip.height()), ground, Qt::black) > 0.5) right = x;
    return right < 0 ? -1 : cell.right() - right;
  };
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing);
    if (editing) d.items.Edit();
    grid.SetOptionsX(grid.OptionsX() & ~dghShowRecNo);
    const int without = glyphRightGap();
    grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    const int with = glyphRightGap();
    EXPECT_GE(without, 0);
    EXPECT_EQ(without, with);
  }
  d.items.Cancel();
}

// A 3-D footer cell keeps its frame when the application draws the cell itself: the frame comes
// before the drawing event, whether the default drawing is on or off.
TEST(FooterFrame, AThreeDFooterIsFramedForTheApplicationsOwnDrawingToo) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  grid.SetFooterRowCount(1);
  grid.SetOptionsX(grid.OptionsX() | dghFooter3D);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const auto frame = [&] {
    const QImage image = Grab(grid);
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.RowCount());
    // The frame's top and left lines and its bottom line, away from the corners.
    return std::vector<QRgb>{image.pixel(cell.center().x(), cell.top()), image.pixel(cell.left(), cell.center().y()),
                             image.pixel(cell.center().x(), cell.bottom() - grid.RowLineWidth())};
  };
  const std::vector<QRgb> drawnByTheGrid = frame();
  EXPECT_NE(drawnByTheGrid[0], drawnByTheGrid[2]);  // light above, dark below
  grid.DefaultDrawing = false;
  grid.InvalidateGrid();
  EXPECT_EQ(frame(), drawnByTheGrid);
}

// Under visual styles the current record's arrow is drawn, not a bitmap: dark grey (the dark
// shadow colour taken 30% toward black) on a plain row, white on a selected one.
TEST(IndicatorArrow, TheDrawnArrowIsDarkGreyOrWhiteOnASelectedRecord) {
  ClassicLook platformLook(false);
  ASSERT_TRUE(StyleServicesEnabledX());
  GridDb d(12);
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgMultiSelect);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const int row = grid.TitleOffset();
  const auto arrowPixels = [&](TColor colour) {
    const QImage image = Grab(grid);
    const QRect cell = grid.CellRect(0, row);
    return PixelsOf(image, QRect(cell.right() - kIndicatorWidth + 1, cell.top(), kIndicatorWidth, cell.height()),
                    grid.Resolve(colour));
  };
  const TColor grey = MixColorsPercentX(cl3DDkShadow, clBlack, 30);
  EXPECT_GE(arrowPixels(grey), 9);
  EXPECT_EQ(arrowPixels(clWindowText), 0);
  // A Ctrl+click on its indicator selects the current record, as a user marks it.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, grid.CellRect(0, row).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.SelectedRows().Count() == 1; }));
  ASSERT_EQ(grid.Row(), row);
  EXPECT_GE(arrowPixels(clWhite), 9);
  EXPECT_EQ(arrowPixels(grey), 0);
}

// Entering and leaving edit mode repaints the current row's indicator on the screen: the edit
// glyph while editing, the arrow again after a cancel, with or without record numbers.
TEST(IndicatorArrow, TheScreenFollowsTheDatasetsEditMode) {
  for (const bool numbers : {false, true}) {
    SCOPED_TRACE(numbers);
    ClassicLook classic;
    GridDb d(12);
    RecordingGrid grid;
    if (numbers) grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
    ShowGrid(grid, d.source, 420, 300);
    d.items.Open();
    d.items.MoveBy(3);
    const int row = grid.TitleOffset() + 3;
    const auto strip = [&] {
      const QRect cell = grid.CellRect(0, row);
      return OnScreen(&grid).copy(QRect(cell.right() - kIndicatorWidth + 1, cell.top(), kIndicatorWidth, cell.height()));
    };
    const QImage browsing = strip();
    d.items.Edit();
    EXPECT_NE(strip(), browsing);
    d.items.Cancel();
    EXPECT_EQ(strip(), browsing);
  }
}

// The indicator's footer counts the records the screen shows: empty while a record is being
// inserted, one more once it is posted, one less after a delete.
TEST(RecordNumbers, TheFootersCountFollowsInsertsAndDeletesOnTheScreen) {
  ClassicLook classic;
  GridDb d(12);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghShowRecNo);
  grid.SetFooterRowCount(1);
  ShowGrid(grid, d.source, 420, 300);
  d.items.Open();
  const QFont small = SmallerByOnePointX(grid.font());
  const auto count = [&] { return grid.CellRect(0, grid.RowCount()).adjusted(2, 2, -2, -2); };
  EXPECT_TRUE(ShowsText(OnScreen(&grid), count(), small, QStringLiteral("12")));
  d.items.Append();
  EXPECT_TRUE(ShowsText(OnScreen(&grid), count(), small, QString()));
  d.F("Name")->SetAsString(QStringLiteral("item 13"));
  d.items.Post();
  EXPECT_TRUE(ShowsText(OnScreen(&grid), count(), small, QStringLiteral("13")));
  d.items.First();
  d.items.Delete();
  d.items.Delete();
  EXPECT_TRUE(ShowsText(OnScreen(&grid), count(), small, QStringLiteral("11")));
}

}  // namespace
}  // namespace velmora::grid
