// Pixels of a grabbed grid: fills and the focus frame per option, the crossing pixel of two
// lines, cells without vertical lines, the background picture showing through plain cells, the
// vertical lines fading out below the rows, and the paint lock.
#include "tests/grid/base/grid/test_grid.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace velmora::grid;
using velmora::grid::testing::Grab;
using velmora::grid::testing::TestGrid;

namespace {

// A shown, focused grid in the classic look, whose focus frame is a dotted pattern.
template <class Grid>
struct ClassicGrid {
  std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
  Grid grid;
  explicit ClassicGrid(TGridOptionsX options = kDefaultGridOptions, QSize size = QSize(330, 130)) {
    grid.setStyle(classic.get());
    grid.SetOptions(options);
    grid.resize(size);
    EXPECT_TRUE(velmora::ShowActive(&grid));
    QApplication::processEvents();
  }
  QColor Color(TColor c) const { return grid.Resolve(c); }
};
using Shown = ClassicGrid<TestGrid>;

// Pixels of a horizontal run that differ from a colour.
int Differing(const QImage& image, int y, int x0, int x1, const QColor& color) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += image.pixelColor(x, y) != color;
  return n;
}

TEST(GridPaint, FocusFrameAndSelectionColoursPerOption) {
  // Current cell (1, 1) spans x 65..128 and y 25..48.
  struct Case {
    const char* what;
    TGridOptionsX options;
    bool highlighted;
    bool frame;
  };
  const Case cases[] = {
      {"plain: region colour and a frame", kDefaultGridOptions, false, true},
      {"focus drawn selected", kDefaultGridOptions | goDrawFocusSelected, true, true},
      {"editor always shown: no frame", kDefaultGridOptions | goEditing | goAlwaysShowEditor, false, false},
  };
  for (const Case& c : cases) {
    Shown s(c.options);
    ASSERT_TRUE(s.grid.IsActiveControl()) << c.what;
    const QImage image = Grab(s.grid);
    const QColor fill = s.Color(c.highlighted ? clHighlight : clWindow);
    EXPECT_EQ(image.pixelColor(97, 37), fill) << c.what;
    EXPECT_EQ(Differing(image, 25, 66, 127, fill) > 0, c.frame) << c.what;
    // The next cell is plain.
    EXPECT_EQ(image.pixelColor(160, 37), s.Color(clWindow)) << c.what;
    EXPECT_EQ(Differing(image, 25, 131, 192, s.Color(clWindow)), 0) << c.what;
  }
}

TEST(GridPaint, RowSelectFillsTheRowAndFramesItWhole) {
  Shown s(kDefaultGridOptions | goRowSelect);
  const QImage image = Grab(s.grid);
  const QColor highlight = s.Color(clHighlight);
  for (int x : {97, 160, 225, 290}) EXPECT_EQ(image.pixelColor(x, 37), highlight) << x;
  EXPECT_EQ(image.pixelColor(30, 37), s.Color(clBtnFace));
  // One frame round the selection: along its top edge over every column, none between cells.
  EXPECT_GT(Differing(image, 25, 196, 320, highlight), 0);
  EXPECT_EQ(Differing(image, 26, 131, 192, highlight), 0);
}

TEST(GridPaint, RangeSelectionIsHighlightedButTheFocusedCellIsNot) {
  Shown s;
  s.grid.MoveAnchor(GridCoordX(3, 3), false);
  const QImage image = Grab(s.grid);
  EXPECT_EQ(image.pixelColor(97, 37), s.Color(clWindow));
  EXPECT_EQ(image.pixelColor(160, 62), s.Color(clHighlight));
  EXPECT_EQ(image.pixelColor(225, 86), s.Color(clHighlight));
  EXPECT_EQ(image.pixelColor(290, 86), s.Color(clWindow));
}

TEST(GridPaint, TheDarkerLineTakesTheCrossingPixel) {
  // Cell (2, 2): x 130..193, y 50..73; its right line at x 194, its bottom line at y 74.
  struct Case {
    const char* what;
    TColor vert;
    TColor horz;
    TColor crossing;
  };
  const TColor light = TColor::Rgb(200, 200, 200);
  const TColor dark = TColor::Rgb(20, 20, 20);
  const Case cases[] = {
      {"light right line, dark bottom line", light, dark, dark},
      {"dark right line, light bottom line", dark, light, dark},
  };
  for (const Case& c : cases) {
    Shown s;
    s.grid.GridLineColors().SetDataVertColor(c.vert);
    s.grid.GridLineColors().SetDataHorzColor(c.horz);
    const QImage image = Grab(s.grid);
    EXPECT_EQ(image.pixelColor(194, 74), s.Color(c.crossing)) << c.what;
    EXPECT_EQ(image.pixelColor(194, 60), s.Color(c.vert)) << c.what;
    EXPECT_EQ(image.pixelColor(160, 74), s.Color(c.horz)) << c.what;
    EXPECT_EQ(image.pixelColor(194, 73), s.Color(c.vert)) << c.what;
    EXPECT_EQ(image.pixelColor(193, 74), s.Color(c.horz)) << c.what;
  }
}

TEST(GridPaint, WithoutVerticalLinesCellsAreAdjacent) {
  Shown s(goFixedHorzLines | goHorzLines | goRangeSelect);
  const TGridDrawInfoX info = s.grid.CalcDrawInfo();
  EXPECT_EQ(info.Horz.FixedEnd, 64);
  EXPECT_EQ(s.grid.CellRect(2, 2), QRect(128, 50, 64, 24));
  const QImage image = Grab(s.grid);
  // Across the whole data row no pixel is a line.
  EXPECT_EQ(Differing(image, 62, 64, 255, s.Color(clWindow)), 0);
  EXPECT_EQ(Differing(image, 86, 64, 255, s.Color(clWindow)), 0);
}

TEST(GridPaint, BackgroundPictureShowsThroughPlainCells) {
  Shown s;
  QPixmap red(40, 40);
  red.fill(Qt::red);
  s.grid.BackgroundData().SetPicture(red);
  s.grid.BackgroundData().SetPlacement(ipStretchX);
  s.grid.BackgroundData().SetVisible(true);
  s.grid.MoveAnchor(GridCoordX(2, 2), false);
  const QImage image = Grab(s.grid);
  EXPECT_EQ(image.pixelColor(290, 86), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(160, 62), s.Color(clHighlight));
  EXPECT_EQ(image.pixelColor(30, 86), s.Color(clBtnFace));
  // The empty space below the rows is the picture's too.
  EXPECT_EQ(image.pixelColor(160, 125), QColor(Qt::red));
}

TEST(GridPaint, VerticalLinesFadeThroughTheEmptyArea) {
  Shown s(kDefaultGridOptions | goExtendVertLines, QSize(330, 240));
  s.grid.SetRowCount(3);
  QApplication::processEvents();
  const TGridDrawInfoX info = s.grid.CalcDrawInfo();
  ASSERT_EQ(info.Vert.ShownEnd, 75);
  ASSERT_EQ(info.Vert.ContraStart, 240);
  const QImage image = Grab(s.grid);
  const QColor white = s.Color(clWindow);
  // Column 1's right line at x 129: the line colour at the top, the background at the bottom,
  // in between getting lighter.
  EXPECT_EQ(image.pixelColor(129, 75), s.Color(clSilver));
  EXPECT_EQ(image.pixelColor(129, 239), white);
  EXPECT_LT(image.pixelColor(129, 100).red(), image.pixelColor(129, 200).red());
  // The fixed column's line starts dark.
  EXPECT_EQ(image.pixelColor(64, 75), s.Color(clGray));
  EXPECT_EQ(image.pixelColor(100, 150), white);
  // Without the option the area stays plain.
  s.grid.SetOptions(kDefaultGridOptions);
  EXPECT_EQ(Grab(s.grid).pixelColor(129, 100), white);
}

TEST(GridPaint, NothingIsPaintedWhileBarUpdatesAreLocked) {
  Shown s;
  QImage image(330, 130, QImage::Format_RGB32);
  image.fill(Qt::green);
  const int before = s.grid.drawnCells;
  s.grid.LockScrollBarUpdate();
  {
    QPainter p(&image);
    s.grid.PaintTo(p, image.rect());
  }
  EXPECT_EQ(image.pixelColor(160, 62), QColor(Qt::green));
  EXPECT_EQ(s.grid.drawnCells, before);
  s.grid.UnlockScrollBarUpdate();
  {
    QPainter p(&image);
    s.grid.PaintTo(p, image.rect());
  }
  EXPECT_EQ(image.pixelColor(160, 62), s.Color(clWindow));
}

TEST(GridPaint, RightToLeftPaintsTheMirrorImage) {
  Shown s;
  s.grid.setLayoutDirection(Qt::RightToLeft);
  const QImage image = Grab(s.grid);
  // The fixed column now sits at the right: its line at 330 - 64 - 1, its shadow edge beside it.
  EXPECT_EQ(image.pixelColor(300, 62), s.Color(clBtnFace));
  EXPECT_EQ(image.pixelColor(265, 62), s.Color(clGray));
  EXPECT_EQ(image.pixelColor(266, 62), s.Color(clBtnShadow));
  EXPECT_EQ(image.pixelColor(264, 62), s.Color(clWindow));
  EXPECT_EQ(image.pixelColor(200, 74), s.Color(clSilver));
  // Cells get their screen rectangle on an unmirrored canvas, so texts read the right way.
  QImage target(330, 130, QImage::Format_RGB32);
  QPainter p(&target);
  s.grid.PaintTo(p, QRect(210, 55, 10, 10));
  EXPECT_EQ(s.grid.lastCell, (TGridCoord{1, 2}));
  EXPECT_EQ(s.grid.lastRect, QRect(201, 50, 64, 24));
}

TEST(GridPaint, PaintsAskedForUnderTheLockComeWhenItGoes) {
  Shown s;
  QApplication::processEvents();
  s.grid.LockScrollBarUpdate();
  s.grid.drawnCells = 0;
  s.grid.InvalidateGrid();
  QApplication::processEvents();
  EXPECT_EQ(s.grid.drawnCells, 0);
  s.grid.UnlockScrollBarUpdate();
  QApplication::processEvents();
  EXPECT_EQ(s.grid.drawnCells, 25);
}

TEST(GridPaint, OnlyCellsMeetingTheClipAreDrawn) {
  Shown s;
  QImage image(330, 130, QImage::Format_RGB32);
  QPainter p(&image);
  s.grid.drawnCells = 0;
  s.grid.PaintTo(p, image.rect());
  EXPECT_EQ(s.grid.drawnCells, 25);
  s.grid.drawnCells = 0;
  s.grid.PaintTo(p, QRect(140, 55, 10, 10));
  EXPECT_EQ(s.grid.drawnCells, 1);
  EXPECT_EQ(s.grid.lastCell, (TGridCoord{2, 2}));
  EXPECT_EQ(s.grid.lastState, TGridDrawState(0));
}

}  // namespace

namespace {

// A grid one of whose cells draws with a big bold font of its own.
class FontGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    seen[{col, row}] = Canvas()->font();
    if (col == 1 && row == 1) {
      QFont big = Canvas()->font();
      big.setBold(true);
      big.setPointSize(big.pointSize() + 10);
      Canvas()->setFont(big);
    }
  }
  std::map<std::pair<int, int>, QFont> seen;
};

// Each cell starts with the grid's font, whatever the cell before it set.
TEST(GridPaint, EveryCellStartsWithTheGridsFont) {
  FontGrid grid;
  grid.resize(330, 130);
  grid.show();
  Grab(grid);
  ASSERT_GT(grid.seen.size(), 10u);
  for (const auto& [cell, font] : grid.seen) {
    EXPECT_EQ(font.bold(), grid.font().bold()) << cell.first << "," << cell.second;
    EXPECT_EQ(font.pointSize(), grid.font().pointSize()) << cell.first << "," << cell.second;
  }
}

}  // namespace

namespace {

// Lines of 2, 3 and 8 pixels: every pixel of a line takes its colour, the cells fill the space
// between the lines, and the crossing block belongs wholly to the darker line.
TEST(GridPaint, WideLinesTakeTheirWholeWidth) {
  const TColor light = TColor::Rgb(200, 200, 200);
  const TColor dark = TColor::Rgb(20, 20, 20);
  for (int w : {2, 3, 8}) {
    for (bool darkVertical : {true, false}) {
      Shown s(kDefaultGridOptions, QSize(400, 200));
      s.grid.SetGridLineWidth(w);
      s.grid.GridLineColors().SetDataVertColor(darkVertical ? dark : light);
      s.grid.GridLineColors().SetDataHorzColor(darkVertical ? light : dark);
      const QImage image = Grab(s.grid);
      const int step = 64 + w, rowStep = 24 + w;
      // Cell (2, 2) and its lines.
      const int left = 2 * step, top = 2 * rowStep;
      EXPECT_EQ(s.grid.CellRect(2, 2), QRect(left, top, 64, 24)) << w;
      const QColor vert = s.Color(darkVertical ? dark : light);
      const QColor horz = s.Color(darkVertical ? light : dark);
      const QColor white = s.Color(clWindow);
      for (int i = 0; i < w; ++i) {
        SCOPED_TRACE(::testing::Message() << "width " << w << " pixel " << i << " dark vertical " << darkVertical);
        // The fixed column's line, over its whole width.
        EXPECT_EQ(image.pixelColor(64 + i, top + 12), s.Color(clGray));
        EXPECT_EQ(image.pixelColor(left + 64 + i, top + 12), vert);
        EXPECT_EQ(image.pixelColor(left + 32, top + 24 + i), horz);
        for (int j = 0; j < w; ++j)
          EXPECT_EQ(image.pixelColor(left + 64 + i, top + 24 + j), s.Color(dark));
      }
      // The cell's own pixels reach up to its lines and no further.
      EXPECT_EQ(image.pixelColor(left, top), white) << w;
      EXPECT_EQ(image.pixelColor(left + 63, top + 23), white) << w;
      EXPECT_EQ(image.pixelColor(left - 1, top + 12), vert) << w;
      EXPECT_EQ(image.pixelColor(left + 32, top - 1), horz) << w;
    }
  }
}

}  // namespace

namespace {

// A grid whose contra cells answer their own left and top line colours, as the data grid's
// footer and total column do.
class ContraLineGrid : public TestGrid {
 public:
  static constexpr TColor kFixedTop = TColor::Rgb(200, 0, 0);
  static constexpr TColor kDataTop = TColor::Rgb(0, 160, 0);
  static constexpr TColor kEvenLeft = TColor::Rgb(0, 0, 200);
  static constexpr TColor kOddLeft = TColor::Rgb(200, 200, 0);
  void GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn, int side) override {
    TestGrid::GetCellLineParams(col, row, fullLength, color, drawn, side);
    if (row == RowCount() && side == 0) color = col < FixedCols() ? kFixedTop : kDataTop;
    if (col == ColCount() && side == 1) color = row % 2 == 0 ? kEvenLeft : kOddLeft;
    // Below row 2 the bottom line of the contra column carries on in the next row's left colour.
    if (col == ColCount() && side == 2) color = row == 2 ? kOddLeft : TColor::Rgb(90, 90, 90);
  }
};

// One contra column and one contra row on a 400 x 200 grid of 64 x 24 cells: the contra column
// lies at x 335..398 after its boundary line at x 334, the contra row at y 175..198 after its
// boundary line at y 174.
template <class Grid>
struct ContraShown : ClassicGrid<Grid> {
  ContraShown() : ClassicGrid<Grid>(kDefaultGridOptions, QSize(400, 200)) {
    this->grid.SetContraColCount(1);
    this->grid.SetContraRowCount(1);
  }
};

TEST(GridPaint, ContraBoundaryLinesTakeTheCellsOwnSideColours) {
  ContraShown<ContraLineGrid> s;
  const TGridDrawInfoX info = s.grid.CalcDrawInfo();
  ASSERT_EQ(info.Horz.ContraStart, 334);
  ASSERT_EQ(info.Vert.ContraStart, 174);
  const QImage image = Grab(s.grid);
  // Above the contra row: each region in the top colour of its own cells.
  EXPECT_EQ(image.pixelColor(30, 174), s.Color(ContraLineGrid::kFixedTop));
  EXPECT_EQ(image.pixelColor(100, 174), s.Color(ContraLineGrid::kDataTop));
  EXPECT_EQ(image.pixelColor(300, 174), s.Color(ContraLineGrid::kDataTop));
  // Before the contra column: each row in its own left colour.
  EXPECT_EQ(image.pixelColor(334, 12), s.Color(ContraLineGrid::kEvenLeft));
  EXPECT_EQ(image.pixelColor(334, 37), s.Color(ContraLineGrid::kOddLeft));
  EXPECT_EQ(image.pixelColor(334, 62), s.Color(ContraLineGrid::kEvenLeft));
  EXPECT_EQ(image.pixelColor(334, 187), s.Color(ContraLineGrid::kOddLeft));
  // The crossing below row 2 takes the colour its bottom line shares with row 3's left line;
  // below row 1 the colours differ and row 1's line runs on.
  EXPECT_EQ(image.pixelColor(334, 74), s.Color(ContraLineGrid::kOddLeft));
  EXPECT_EQ(image.pixelColor(334, 49), s.Color(ContraLineGrid::kOddLeft));
  EXPECT_EQ(image.pixelColor(334, 24), s.Color(ContraLineGrid::kEvenLeft));
}

TEST(GridPaint, ContraCellsTakeTheDataLineColoursAndTheDataLookBesideFrozenRows) {
  ContraShown<TestGrid> s;
  TestGrid& grid = s.grid;
  grid.SetFixedRows(2);
  grid.SetFrozenRowCount(1);
  const TColor vert = TColor::Rgb(0, 0, 200), horz = TColor::Rgb(200, 0, 0);
  grid.GridLineColors().SetDataVertColor(vert);
  grid.GridLineColors().SetDataHorzColor(horz);
  const QImage image = Grab(grid);
  // The contra column's own right line and the contra row's bottom line.
  EXPECT_EQ(image.pixelColor(399, 62), grid.Resolve(vert));
  EXPECT_EQ(image.pixelColor(100, 199), grid.Resolve(horz));
  // The title row beside the contra column is fixed, the frozen row is data.
  EXPECT_EQ(image.pixelColor(360, 12), grid.Resolve(clBtnFace));
  EXPECT_EQ(image.pixelColor(360, 37), grid.Resolve(clWindow));
  grid.drawnCells = 0;
  QImage target(400, 200, QImage::Format_RGB32);
  QPainter p(&target);
  grid.PaintTo(p, QRect(360, 30, 4, 4));
  EXPECT_EQ(grid.lastCell, (TGridCoord{5, 1}));
  EXPECT_FALSE(grid.lastState & gdFixed);
}

// Contra cells in the data look let the picture through as plain cells do; fixed ones do not.
TEST(GridPaint, BackgroundPictureShowsThroughPlainContraCells) {
  ContraShown<TestGrid> s;
  QPixmap red(40, 40);
  red.fill(Qt::red);
  s.grid.BackgroundData().SetPicture(red);
  s.grid.BackgroundData().SetPlacement(ipStretchX);
  s.grid.BackgroundData().SetVisible(true);
  const QImage image = Grab(s.grid);
  EXPECT_EQ(image.pixelColor(100, 187), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(360, 62), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(30, 187), s.Color(clBtnFace));
  EXPECT_EQ(image.pixelColor(360, 12), s.Color(clBtnFace));
}

}  // namespace

namespace {

// Row 0 draws no right lines; every other row does. The current row draws the themed selection.
class ThemedRowGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    if ((state & gdCurrent) && !(state & gdFixed)) DrawThemedSelection(col, row, state, rect);
  }
  void GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn, int side) override {
    TestGrid::GetCellLineParams(col, row, fullLength, color, drawn, side);
    if (row == 0 && side == 3) drawn = false;
  }
};

// The themed band of a selected row covers each cell's own right line, as the row's lines ask.
TEST(GridPaint, ThemedRowSelectionCoversTheRightLineOfTheRowItPaints) {
  ClassicGrid<ThemedRowGrid> s(kDefaultGridOptions | goRowSelect);
  ThemedRowGrid& grid = s.grid;
  grid.SetRow(2);
  const QImage image = Grab(grid);
  // Cell (2, 2) spans x 130..193; its right line at x 194.
  EXPECT_EQ(image.pixelColor(160, 62), grid.Resolve(clHighlight));
  EXPECT_EQ(image.pixelColor(194, 62), grid.Resolve(clHighlight));
  // Row 1 is not selected: its line stays.
  EXPECT_EQ(image.pixelColor(194, 37), grid.Resolve(clSilver));
}

}  // namespace

namespace {

// With frozen rows and frozen columns both, each frozen edge runs in the dark line colour along the
// other axis's frozen cells: the vertical one beside the frozen rows, the horizontal one under the
// frozen columns.
TEST(GridPaint, FrozenEdgesRunAlongTheFrozenCellsOfBothAxes) {
  Shown s;
  TestGrid& grid = s.grid;
  grid.SetFixedCols(2);
  grid.SetFrozenColCount(1);
  grid.SetFixedRows(2);
  grid.SetFrozenRowCount(1);
  grid.GridLineColors().SetDataVertColor(TColor::Rgb(0, 0, 200));
  grid.GridLineColors().SetDataHorzColor(TColor::Rgb(200, 0, 0));
  QApplication::processEvents();
  const TGridDrawInfoX info = grid.CalcDrawInfo();
  ASSERT_LT(info.Horz.FrozenStart, info.Horz.FixedEnd);
  ASSERT_LT(info.Vert.FrozenStart, info.Vert.FixedEnd);
  const QImage image = Grab(grid);
  const QColor dark = s.Color(grid.GridLineColors().GetActualDarkColor());
  const int midFrozenRow = (info.Vert.FrozenStart + info.Vert.FixedEnd) / 2;
  const int midFrozenCol = (info.Horz.FrozenStart + info.Horz.FixedEnd) / 2;
  EXPECT_EQ(image.pixelColor(info.Horz.FixedEnd - 1, midFrozenRow), dark);
  EXPECT_EQ(image.pixelColor(midFrozenCol, info.Vert.FixedEnd - 1), dark);
  // The vertical edge goes on beside the scrolling rows.
  const int midFirstScrollingRow = info.Vert.FixedEnd + grid.GetRowHeights(grid.TopRow()) / 2;
  EXPECT_EQ(image.pixelColor(info.Horz.FixedEnd - 1, midFirstScrollingRow), dark);
}

// The lines that close the fixed part, under the last fixed row and right of the last fixed
// column, run unbroken in the dark colour over the whole shown width and height, whatever is
// frozen (rows, columns, both or nothing), in both directions, beside contra cells, and after the
// cells scrolled on both axes; the screen then holds what a fresh paint draws.
TEST(GridPaint, TheFixedPartsClosingLinesRunUnbrokenWhateverIsFrozen) {
  struct Case {
    const char* what;
    int frozenCols, frozenRows;
    bool contra;
    bool rowSelect = false;  // the columns then scroll by pixels
  };
  const Case cases[] = {
      {"nothing frozen", 0, 0, false},      {"frozen rows only", 0, 2, false},
      {"frozen columns only", 2, 0, false}, {"both frozen", 2, 2, false},
      {"frozen rows beside contra cells", 0, 2, true},
      {"frozen columns beside contra cells", 2, 0, true},
      {"frozen rows, columns scrolled by pixels", 0, 2, false, true},
      {"both frozen, columns scrolled by pixels", 2, 2, true, true},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : "");
      std::unique_ptr<QStyle> classic{QStyleFactory::create("windows")};
      TestGrid grid;
      grid.setStyle(classic.get());
      grid.setLayoutDirection(direction);
      grid.SetColCount(14);
      grid.SetRowCount(30);
      grid.SetFixedCols(1 + c.frozenCols);
      grid.SetFrozenColCount(c.frozenCols);
      grid.SetFixedRows(1 + c.frozenRows);
      grid.SetFrozenRowCount(c.frozenRows);
      if (c.contra) {
        grid.SetContraColCount(1);
        grid.SetContraRowCount(1);
      }
      if (c.rowSelect) grid.SetOptions(grid.GridOptions() | goRowSelect);
      grid.GridLineColors().SetDarkColor(TColor::Rgb(200, 0, 0));
      grid.GridLineColors().SetBrightColor(TColor::Rgb(0, 0, 200));
      grid.resize(420, 260);
      ASSERT_TRUE(velmora::ShowActive(&grid)) << what;
      const auto expectClosingLines = [&](const char* step) {
        QPoint first;
        EXPECT_EQ(velmora::grid::testing::ScreenPixelsOffAFullPaint(grid, first), 0)
            << what << ", " << step << ": the screen is stale, first at " << first.x() << "," << first.y();
        const TGridDrawInfoX info = grid.CalcDrawInfo();
        const QImage image = Grab(grid);
        const QColor dark = grid.Resolve(TColor::Rgb(200, 0, 0));
        const auto at = [&](int x, int y) {
          return image.pixelColor(direction == Qt::RightToLeft ? image.width() - 1 - x : x, y);
        };
        int off = 0;
        QPoint firstOff(-1, -1);
        for (int x = 0; x < info.Horz.ShownEnd; ++x)
          if (at(x, info.Vert.FixedEnd - 1) != dark && off++ == 0) firstOff = QPoint(x, info.Vert.FixedEnd - 1);
        for (int y = 0; y < info.Vert.ShownEnd; ++y)
          if (at(info.Horz.FixedEnd - 1, y) != dark && off++ == 0) firstOff = QPoint(info.Horz.FixedEnd - 1, y);
        EXPECT_EQ(off, 0) << what << ", " << step << ": first off at " << firstOff.x() << "," << firstOff.y();
      };
      expectClosingLines("shown");
      const int barBefore = grid.horizontalScrollBar()->value();
      for (int i = 0; i < 4; ++i) grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      for (int i = 0; i < 3; ++i)
        grid.horizontalScrollBar()->triggerAction(direction == Qt::RightToLeft ? QAbstractSlider::SliderSingleStepSub
                                                                               : QAbstractSlider::SliderSingleStepAdd);
      ASSERT_GT(grid.TopRow(), grid.FixedRows()) << what;
      ASSERT_NE(grid.horizontalScrollBar()->value(), barBefore) << what;
      if (c.rowSelect) {
        ASSERT_GT(grid.GetLeftColOffset(), 0) << what;
      }
      expectClosingLines("scrolled");
    }
}

// Whatever the mix of fixed, frozen and contra cells, line width and direction, a paint covers
// every pixel of the grid: nothing of what lay under it shows through.
TEST(GridPaint, EveryPixelIsPaintedBesideTheContraBands) {
  struct Case {
    int cols, rows, lineWidth, frozenCols, frozenRows;
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {3, 3, 1, 0, 0, Qt::LeftToRight}, {3, 3, 3, 0, 0, Qt::LeftToRight}, {8, 12, 1, 0, 0, Qt::LeftToRight},
      {4, 4, 2, 1, 1, Qt::LeftToRight}, {3, 3, 1, 0, 0, Qt::RightToLeft}, {8, 12, 8, 1, 1, Qt::RightToLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " x " << c.rows << ", line " << c.lineWidth << ", frozen "
                                      << c.frozenCols << "/" << c.frozenRows << ", rtl "
                                      << (c.direction == Qt::RightToLeft));
    ContraShown<TestGrid> s;
    TestGrid& grid = s.grid;
    grid.setLayoutDirection(c.direction);
    grid.SetColCount(c.cols);
    grid.SetRowCount(c.rows);
    grid.SetGridLineWidth(c.lineWidth);
    if (c.frozenCols > 0) {
      grid.SetFixedCols(1 + c.frozenCols);
      grid.SetFrozenColCount(c.frozenCols);
    }
    if (c.frozenRows > 0) {
      grid.SetFixedRows(1 + c.frozenRows);
      grid.SetFrozenRowCount(c.frozenRows);
    }
    QApplication::processEvents();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    {
      QPainter p(&image);
      grid.PaintTo(p, image.rect());
    }
    int green = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::green) && green++ == 0) first = QPoint(x, y);
    EXPECT_EQ(green, 0) << "first at " << first.x() << "," << first.y();
  }
}

}  // namespace

namespace {

// The current cell as the focus comes and goes through a user's clicks, in both directions: with
// the grid focused it takes the region colour and a focus frame (highlighted with
// goDrawFocusSelected; the whole row highlighted and framed as one with goRowSelect); when another
// control takes the focus it is a selected cell that is not focused, highlighted and without a
// frame; a click back brings the focused look again, and the screen each time holds a fresh paint.
TEST(GridPaint, TheCurrentCellsLookFollowsTheFocusLeavingAndComingBack) {
  struct Case {
    const char* what;
    TGridOptionsX options;
    bool focusedHighlighted;
    bool rowFrame;  // one frame round the row, none between its cells
  };
  const Case cases[] = {
      {"plain", kDefaultGridOptions, false, false},
      {"focus drawn selected", kDefaultGridOptions | goDrawFocusSelected, true, false},
      {"row select", kDefaultGridOptions | goRowSelect, true, true},
  };
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (direction == Qt::RightToLeft ? ", right to left" : "");
      velmora::grid::testing::EditAboveGrid w;
      w.window.setLayoutDirection(direction);
      TestGrid& g = *w.grid;
      g.SetOptions(c.options);
      ASSERT_TRUE(velmora::ShowActive(&w.window)) << what;
      const int width = g.viewport()->width();
      const auto x = [&](int ltr) { return direction == Qt::RightToLeft ? width - 1 - ltr : ltr; };
      // Cell (2, 2) spans x 130..193 and y 50..73, given left to right; cell (3, 2) x 195..258.
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(x(160), 62));
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.hasFocus() && g.Row() == 2; })) << what;
      const QColor window = g.Resolve(clWindow), highlight = g.Resolve(clHighlight);
      const auto differing = [&](const QImage& image, int y, int x0, int x1, const QColor& color) {
        int n = 0;
        for (int ltr = x0; ltr <= x1; ++ltr) n += image.pixelColor(x(ltr), y) != color;
        return n;
      };
      const auto expectLook = [&](const char* step, bool focused) {
        QPoint first;
        EXPECT_EQ(velmora::grid::testing::ScreenPixelsOffAFullPaint(g, first), 0)
            << what << ", " << step << ": the screen is stale, first at " << first.x() << "," << first.y();
        const QImage image = Grab(g);
        const QColor fill = focused && !c.focusedHighlighted ? window : highlight;
        EXPECT_EQ(image.pixelColor(x(161), 62), fill) << what << ", " << step;
        // The cell's own top edge, inside its ends: framed only while focused (with goRowSelect by the
        // row's frame).
        EXPECT_EQ(differing(image, 50, 132, 191, fill) > 0, focused) << what << ", " << step;
        if (c.rowFrame) {
          // The row's next cell is part of the selection; the frame runs along the row's top edge.
          EXPECT_EQ(image.pixelColor(x(226), 62), highlight) << what << ", " << step;
          EXPECT_EQ(differing(image, 50, 196, 257, highlight) > 0, focused) << what << ", " << step;
        } else {
          EXPECT_EQ(image.pixelColor(x(226), 62), window) << what << ", " << step;
        }
      };
      expectLook("clicked", true);
      QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(5, 5));
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.edit->hasFocus(); })) << what;
      expectLook("the focus in the edit", false);
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(x(161), 62));
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.hasFocus(); })) << what;
      expectLook("clicked back", true);
    }
}

}  // namespace

namespace {

// A grid that keeps the state each cell was last drawn with.
class StateGrid : public TestGrid {
 public:
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    TestGrid::DrawCell(col, row, rect, state);
    states[{col, row}] = state;
  }
  std::map<std::pair<int, int>, TGridDrawState> states;
};

// Contra cells carry only their region's state (and the hot spot): the current row's contra
// cell is neither current, focused nor selected, so with goRowSelect the highlighted row stops
// before the contra column, in both directions, and a range selection does not reach it either.
TEST(GridPaint, ContraCellsStayOutOfTheCurrentRowAndTheSelection) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (bool rowSelect : {true, false}) {
      const std::string what = std::string(rowSelect ? "row select" : "range") +
                               (direction == Qt::RightToLeft ? ", right to left" : "");
      ContraShown<StateGrid> s;
      StateGrid& g = s.grid;
      g.setLayoutDirection(direction);
      if (rowSelect) g.SetOptions(g.GridOptions() | goRowSelect);
      const int width = g.viewport()->width();
      const auto x = [&](int ltr) { return direction == Qt::RightToLeft ? width - 1 - ltr : ltr; };
      // Row 2 (y 50..73) current; a range to the last column with the mouse.
      QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(x(100), 62));
      if (!rowSelect) {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x(300), 112));
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.GetSelection().Right == g.ColCount() - 1; })) << what;
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return g.Row() == 2; })) << what;
      g.states.clear();
      g.viewport()->repaint();
      const TGridDrawInfoX info = g.CalcDrawInfo();
      const int contraCol = g.ColCount();
      ASSERT_TRUE(g.states.count({contraCol, 2})) << what << ": the contra cell was not drawn";
      for (int row = 0; row < g.RowCount(); ++row) {
        const auto it = g.states.find({contraCol, row});
        if (it == g.states.end()) continue;
        EXPECT_FALSE(it->second & (gdCurrent | gdFocused | gdSelected)) << what << ", row " << row;
      }
      const QImage image = Grab(g);
      const int inContra = info.Horz.ContraStart + 20, inLast = info.Horz.ContraStart - 20;
      EXPECT_EQ(image.pixelColor(x(inLast), 62), g.Resolve(clHighlight)) << what;
      EXPECT_EQ(image.pixelColor(x(inContra), 62), g.Resolve(clWindow)) << what;
      if (!rowSelect) {
        EXPECT_EQ(image.pixelColor(x(inContra), 87), g.Resolve(clWindow)) << what;
      }
    }
}

}  // namespace

namespace {

// The space right of the last column and below the last row takes the grid's data colour, beside
// the title rows and under the fixed columns too; a background picture shows there instead.
TEST(GridPaint, TheEmptySpaceTakesTheDataColourBesideTitlesAndUnderFixedColumns) {
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    for (bool picture : {false, true}) {
      const std::string what = std::string(picture ? "picture" : "plain") +
                               (direction == Qt::RightToLeft ? ", right to left" : "");
      Shown s;
      TestGrid& g = s.grid;
      g.setLayoutDirection(direction);
      g.SetColor(TColor::Rgb(250, 240, 200));
      g.SetColCount(3);
      g.SetRowCount(3);
      QPixmap red(500, 500);
      red.fill(Qt::red);
      if (picture) {
        g.BackgroundData().SetPicture(red);
        g.BackgroundData().SetPlacement(ipStretchX);
        g.BackgroundData().SetVisible(true);
      }
      QApplication::processEvents();
      const TGridDrawInfoX info = g.CalcDrawInfo();
      ASSERT_LT(info.Horz.ShownEnd + 10, info.Horz.ScrollAreaEnd) << what;
      ASSERT_LT(info.Vert.ShownEnd + 10, info.Vert.ScrollAreaEnd) << what;
      const QImage image = Grab(g);
      const auto at = [&](int x, int y) {
        return image.pixelColor(direction == Qt::RightToLeft ? image.width() - 1 - x : x, y);
      };
      const QColor want = picture ? QColor(Qt::red) : g.Resolve(TColor::Rgb(250, 240, 200));
      const int right = (info.Horz.ShownEnd + info.Horz.ScrollAreaEnd) / 2;
      const int below = (info.Vert.ShownEnd + info.Vert.ScrollAreaEnd) / 2;
      EXPECT_EQ(at(right, 12), want) << what << ": beside the titles";
      EXPECT_EQ(at(right, 60), want) << what << ": beside the rows";
      EXPECT_EQ(at(30, below), want) << what << ": under the fixed column";
      EXPECT_EQ(at(100, below), want) << what << ": under the scrolling columns";
      EXPECT_EQ(at(right, below), want) << what << ": in the corner";
    }
}

}  // namespace
